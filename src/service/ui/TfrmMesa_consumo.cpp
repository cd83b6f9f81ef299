/*
 * Shows the lines of one handed-over account in a checkable tree and lets the user cancel or move
 * the ticked ones. The constructor fills the header labels and the first grid straight from the
 * hand-over. After that, every change goes through AccountView or LineTransfer, and reload then
 * reads the lines again from the database, keeping ticks by line key. Both actions first check
 * that the account is still Open, because its state can change after the view was opened. The
 * F-keys in windowKey call the same methods as the buttons, with cancel and transfer run inside
 * guarded.
 */
#include "service/ui/TfrmMesa_consumo.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/LoginService.h"
#include "foundation/core/Session.h"
#include "foundation/ui/UiGuard.h"
#include "service/core/AccountView.h"
#include "service/core/LineTransfer.h"
#include "service/ui/TfrmTransf_Mesa.h"

#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace vb {

TfrmMesa_consumo::TfrmMesa_consumo(Database& db, const AccountViewHandOver& handOver, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_handOver(handOver)
{
    setObjectName(QStringLiteral("frmMesa_consumo"));
    setWindowTitle(QStringLiteral("CONSUMO DA MESA"));
    build();
    const AccountRef& a = m_handOver.account;
    m_number->setText(a.label());
    m_order->setText(a.orderText());
    m_date->setText(fmt::date(m_handOver.date));
    m_time->setText(m_handOver.time.toString(QStringLiteral("HH:mm:ss")));
    // A numeric waiter code is zero-padded to three digits, so "7" or "07" shows as "007"; a
    // non-numeric code is shown as it stands.
    bool numeric = false;
    const int code = m_handOver.waiterCode.toInt(&numeric);
    m_waiterCode->setText(numeric ? QString::number(code).rightJustified(3, QLatin1Char('0'))
                                  : m_handOver.waiterCode);
    m_waiter->setText(m_handOver.waiterName);
    showLines(m_handOver.lines);
    m_grid->setFocus();
}

QString TfrmMesa_consumo::searchField() const
{
    // Falls back to CODPROD when the session names no search field; reload and cancelItems pass
    // this name on to AccountView.
    const QString field = Session::current().searchFieldName;
    return field.isEmpty() ? QStringLiteral("CODPROD") : field;
}

void TfrmMesa_consumo::showLines(const std::vector<ConsumptionLine>& lines)
{
    // The grid is rebuilt from scratch, so every tick is lost here; reload puts them back by key.
    m_grid->clear();
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    for (const ConsumptionLine& line : lines) {
        auto* item = new QTreeWidgetItem(m_grid);
        // The hidden key column is how a ticked row maps back to its database line.
        item->setText(ColKey, QString::number(line.lineKey));
        item->setCheckState(ColX, Qt::Unchecked);
        item->setText(ColCode, line.code);
        item->setText(ColProduct, line.product.trimmed());
        // Quantity uses Brazilian formatting with three decimals, e.g. 1.5 shows as "1,500".
        item->setText(ColQty, brazil.toString(line.quantity, 'f', 3));
        item->setText(ColPrice, fmt::money(line.unitPrice));
        item->setText(ColTotal, fmt::money(line.total));
        item->setText(ColNote, line.note);
        // Hidden flag that tickedKeys reads to leave cancelled lines out.
        item->setText(ColCancelled, line.cancelled ? QStringLiteral("1") : QStringLiteral("0"));
        for (int c : {ColQty, ColPrice, ColTotal})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (m_grid->topLevelItemCount() > 0) m_grid->setCurrentItem(m_grid->topLevelItem(0));
    // The lines read are this account's own: its kind and its order, never a comanda of the same
    // number.
    m_total->setText(fmt::money(AccountView::total(lines)));
}

void TfrmMesa_consumo::reload()
{
    // What was ticked stays ticked, where the line is still there.
    const std::vector<qint64> ticked = tickedKeys();
    // Old ticks are matched to the new rows by line key, not by position, so lines that were added
    // or removed do not shift the ticks onto other lines.
    showLines(AccountView(m_db).lines(m_handOver.account, searchField()));
    for (int i = 0; i < m_grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_grid->topLevelItem(i);
        if (std::find(ticked.begin(), ticked.end(), item->text(ColKey).toLongLong()) != ticked.end())
            item->setCheckState(ColX, Qt::Checked);
    }
}

// Returns the keys of the checked rows, skipping any row whose hidden cancelled flag is "1". A
// cancelled line is therefore never sent to cancel or transfer again, even after F2 has ticked
// every row.
std::vector<qint64> TfrmMesa_consumo::tickedKeys() const
{
    std::vector<qint64> keys;
    for (int i = 0; i < m_grid->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_grid->topLevelItem(i);
        if (item->checkState(ColX) == Qt::Checked && item->text(ColCancelled) != QLatin1String("1"))
            keys.push_back(item->text(ColKey).toLongLong());
    }
    return keys;
}

void TfrmMesa_consumo::tickAll(bool ticked)
{
    for (int i = 0; i < m_grid->topLevelItemCount(); ++i)
        m_grid->topLevelItem(i)->setCheckState(ColX, ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmMesa_consumo::cancelItems()
{
    // When waiterRefused returns true, the action stops before any database read.
    if (waiterRefused()) return;
    AccountView view(m_db);
    const AccountView::State state = view.state(m_handOver.account);
    // A non-open account is reloaded so the grid shows what the database now holds, and the user
    // is then told whether the bill was requested or the account closed.
    if (state != AccountView::State::Open) {
        reload();
        Dialogs::warn(state == AccountView::State::BillRequested
                          ? LineTransfer::message(LineTransfer::Outcome::BillRequested)
                          : LineTransfer::message(LineTransfer::Outcome::SourceClosed));
        return;
    }
    if (m_grid->topLevelItemCount() == 0) return;
    if (Dialogs::instance().message(QStringLiteral("Confirma o cancelamento do(s) item(s) selecionado(s)?"),
                                    QStringLiteral("Atenção"), Dialogs::Icon::Warning,
                                    Dialogs::Yes | Dialogs::No | Dialogs::NoPreselected) != Dialogs::Yes)
        return;
    // The keys are taken before the ticks are cleared. Confirming with nothing ticked only clears
    // the ticks and reloads.
    const std::vector<qint64> keys = tickedKeys();
    tickAll(false);
    if (!keys.empty()) {
        const auto done = view.cancel(m_handOver.account, keys, Session::current().user.loginName,
                                      m_handOver.waiterName, searchField());
        // cancel returns the account state it found. When that state is not Open, the same
        // warnings as above are shown, and the reload that follows shows which lines actually
        // changed.
        if (done.state != AccountView::State::Open)
            Dialogs::warn(done.state == AccountView::State::BillRequested
                              ? LineTransfer::message(LineTransfer::Outcome::BillRequested)
                              : LineTransfer::message(LineTransfer::Outcome::SourceClosed));
    }
    reload();
}

void TfrmMesa_consumo::transfer()
{
    if (waiterRefused()) return;
    const AccountRef& source = m_handOver.account;
    // Only a table can be a transfer source; for a comanda the user gets an information message.
    if (source.kind != AccountKind::Table) {
        Dialogs::inform(QStringLiteral("Não posso transferir por não se tratar de uma mesa"));
        return;
    }
    // Reloads first, so the ticked keys are taken from the current lines, with the ticks kept by
    // key.
    reload();
    const AccountView::State state = AccountView(m_db).state(source);
    if (state != AccountView::State::Open) {
        Dialogs::warn(state == AccountView::State::BillRequested
                          ? LineTransfer::message(LineTransfer::Outcome::BillRequested)
                          : LineTransfer::message(LineTransfer::Outcome::SourceClosed));
        return;
    }
    if (m_grid->topLevelItemCount() == 0) return;
    const std::vector<qint64> keys = tickedKeys();
    if (keys.empty()) {
        Dialogs::error(QStringLiteral("Favor selecionar um produto!"), QStringLiteral("Erro"));
        return;
    }
    const auto destination = TfrmTransf_Mesa::choose(this);
    if (!destination) return;
    // An account is the same only when both kind and number match; a table and a comanda with
    // equal numbers are different accounts.
    if (destination->kind == source.kind && destination->number == source.number) {
        Dialogs::error(LineTransfer::message(LineTransfer::Outcome::SameAccount), QStringLiteral("Erro"));
        return;
    }
    const LineTransfer::Result moved = LineTransfer(m_db).moveLines(source, *destination, keys);
    // Any outcome other than Moved refreshes the grid and then shows LineTransfer's own message
    // for that outcome.
    if (moved.outcome != LineTransfer::Outcome::Moved) {
        reload();
        Dialogs::warn(LineTransfer::message(moved.outcome));
        return;
    }
    // The hand-over callback gets the destination the transfer returned, before this view
    // refreshes.
    if (m_handOver.markDestination) m_handOver.markDestination(moved.destination);
    reload();
    Dialogs::inform(QStringLiteral("Transferência feita com sucesso!"), QStringLiteral("Aviso"));
    // When no lines remain the view closes, and the closing warning appears only if the transfer
    // reported that it closed the source.
    if (m_grid->topLevelItemCount() == 0) {
        // An account that took an advance stays open to be settled.
        if (moved.sourceClosed) Dialogs::warn(QStringLiteral("Mesa sem consumo!\rA mesma será encerrada!"));
        accept();
    }
}

void TfrmMesa_consumo::closeView()
{
    accept();
}

bool TfrmMesa_consumo::windowKey(QObject* target, QKeyEvent* event)
{
    // Returning true consumes the key. Space toggles only when the grid is the target and has a
    // current row; otherwise it passes through to other handling.
    switch (event->key()) {
    case Qt::Key_F2:
        tickAll(true);
        return true;
    case Qt::Key_F3:
        tickAll(false);
        return true;
    case Qt::Key_F4:
        guarded([this] { cancelItems(); });
        return true;
    case Qt::Key_F5:
        guarded([this] { transfer(); });
        return true;
    case Qt::Key_Escape:
        closeView();
        return true;
    case Qt::Key_Space:
        if (target == m_grid && m_grid->currentItem()) {
            QTreeWidgetItem* item = m_grid->currentItem();
            item->setCheckState(ColX, item->checkState(ColX) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace vb
