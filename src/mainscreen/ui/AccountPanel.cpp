/*
 * Builds the left-hand account panel and keeps it in step with the selected account. The panel
 * holds an optional AccountRef. The charge buttons and the people box act on that account through
 * AccountActions and then call reloadAndRecompute, which reads fresh values with AccountReload and
 * hands them to show(). show() fills both line views and the value fields, and caches the rounded
 * products, service, cover and total. Adding service charges on that cached products value, so it
 * depends on an earlier reload. The print, add, view, cancel and closing buttons only forward
 * their clicks to the panel's matching request members.
 */
#include "mainscreen/ui/AccountPanel.h"

#include "foundation/core/Formats.h"
#include "foundation/core/LoginService.h"
#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Session.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"
#include "mainscreen/core/AccountActions.h"
#include "mainscreen/core/AccountReload.h"
#include "printing/core/Bill.h"
#include "printing/core/ReceiptPrinter.h"
#include "service/core/OrderCharges.h"

#include <array>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
// The placeholder text the number, order and date labels show when no account is selected.
const QString kNone = QStringLiteral("---");
} // namespace

AccountPanel::AccountPanel(Database& db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("pnEsquerdo"));
    // The main window gives the panel its width, after the screen it is on.
    setFixedWidth(372);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(buildQuickEntry());
    // The lines take what the screen leaves; the account's values always show whole.
    l->addWidget(buildViews(), 1);
    l->addWidget(buildAccount());
    // The plain-text copy of the last printout, kept for a look and for the preview.
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    // The memo is never added to the layout; printBill replaces its text and appendClosingHeading
    // appends to it.
    m_memo->hide();
    l->addWidget(buildLegend());
    // The order label starts with the placeholder. setAccount, forget and reset rewrite it, while
    // clear leaves it as it is.
    m_order->setText(kNone);
}

QWidget* AccountPanel::buildQuickEntry()
{
    m_quickEntry = new QGroupBox(this);
    m_quickEntry->setObjectName(QStringLiteral("pn_consumo"));
    auto* q = new QGridLayout(m_quickEntry);
    m_print = actionButton(QStringLiteral("Imprimir"), QStringLiteral("btnImp"), m_quickEntry);
    connect(m_print, &QPushButton::clicked, this, &AccountPanel::printRequested);
    q->addWidget(m_print, 0, 0);
    auto* add = actionButton(QStringLiteral("Adicionar"), QStringLiteral("btnAdicionar"), m_quickEntry);
    connect(add, &QPushButton::clicked, this, &AccountPanel::addRequested);
    q->addWidget(add, 0, 1);
    auto* lastCaption = new QLabel(QStringLiteral("Hora último pedido:"), m_quickEntry);
    q->addWidget(lastCaption, 1, 0);
    m_lastOrder = new QLabel(m_quickEntry);
    m_lastOrder->setObjectName(QStringLiteral("lblUltPedido"));
    m_lastOrder->setAccessibleDescription(QStringLiteral("Hora do último pedido da conta"));
    // The label stays empty until show() fills it with the account's last-order time.
    lastCaption->setBuddy(m_lastOrder);
    q->addWidget(m_lastOrder, 1, 1);
    auto* clearButton =
        actionButton(QStringLiteral("[ESC] Limpar"), QStringLiteral("btnLimpar"), m_quickEntry);
    connect(clearButton, &QPushButton::clicked, this, &AccountPanel::clear);
    q->addWidget(clearButton, 2, 0, 1, 2);
    return m_quickEntry;
}

QWidget* AccountPanel::buildViews()
{
    auto* views = new QTabWidget(this);
    views->setObjectName(QStringLiteral("pgConsumo"));
    // Keeps at least 96 pixels for the line views when the screen leaves little height.
    views->setMinimumHeight(96);
    m_lines = new QTreeWidget(views);
    m_lines->setObjectName(QStringLiteral("grid_consumo"));
    m_lines->setAccessibleName(QStringLiteral("Consumo detalhado"));
    m_lines->setHeaderLabels({QStringLiteral("CÓD."), QStringLiteral("PRODUTO"), QStringLiteral("QTDE"),
                              QStringLiteral("PREÇO"), QStringLiteral("TOTAL")});
    // Root decoration shows expand arrows on lines that have complements, which show() adds as
    // child items.
    m_lines->setRootIsDecorated(true);
    // Line key, account number, pizza group and size travel with each row without being shown.
    m_lines->setColumnCount(9);
    for (int c = 5; c < 9; ++c)
        m_lines->setColumnHidden(c, true);
    // Turned off so the spare width goes to the Stretch column, the product name, rather than to
    // whichever section is last.
    m_lines->header()->setStretchLastSection(false);
    // The code and the amounts as wide as they read, at whatever size the screen gives the text;
    // the product's name has the rest of the column.
    for (int c : {0, 2, 3, 4})
        m_lines->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    m_lines->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    views->addTab(m_lines, QStringLiteral("Detalhado"));
    // A flat table with one row per product, filled from AccountValues::products.
    m_summary = listGrid(QStringLiteral("DBGrid5"),
                         {QStringLiteral("CÓDIGO"), QStringLiteral("PRODUTO"), QStringLiteral("QTDE"),
                          QStringLiteral("PREÇO"), QStringLiteral("TOTAL")},
                         views);
    m_summary->setAccessibleName(QStringLiteral("Consumo sintético"));
    for (int c : {0, 2, 3, 4})
        m_summary->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    m_summary->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    views->addTab(m_summary, QStringLiteral("Sintético"));
    views->setCurrentIndex(0);
    return views;
}

QWidget* AccountPanel::buildAccount()
{
    auto* panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("pnConta"));
    auto* f = new QGridLayout(panel);
    int r = 0;
    // Each call places a caption and its value on row r and then moves r down. A caption passed in
    // is reused, so it keeps its own object name.
    auto labelRow = [&](const QString& text, QLabel* value, QLabel* captionLabel = nullptr) {
        if (!captionLabel) captionLabel = new QLabel(text, panel);
        captionLabel->setBuddy(value);
        f->addWidget(captionLabel, r, 0);
        f->addWidget(value, r++, 1, 1, 2);
    };
    m_number = valueLabel(QStringLiteral("lb_mesa"), QStringLiteral("Número da mesa ou comanda"), panel, 11);
    m_waiter = valueLabel(QStringLiteral("lb_funci"), QStringLiteral("Garçon da conta"), panel, 11);
    m_order = valueLabel(QStringLiteral("lblPedido"), QStringLiteral("Número do pedido"), panel, 11);
    m_dateLabel = valueLabel(QStringLiteral("lb_data"), QStringLiteral("Data de abertura"), panel, 11);
    m_timeLabel = valueLabel(QStringLiteral("lb_hora"), QStringLiteral("Hora de abertura"), panel, 11);
    m_waiterCaption = new QLabel(QStringLiteral("Garçon/Atend.:"), panel);
    m_waiterCaption->setObjectName(QStringLiteral("lbGarcon"));
    labelRow(QStringLiteral("Mesa/Comanda:"), m_number);
    // The waiter row reuses m_waiterCaption, which adaptToUser hides together with the name.
    labelRow(QString(), m_waiter, m_waiterCaption);
    labelRow(QStringLiteral("Pedido:"), m_order);
    auto* opening = new QLabel(QStringLiteral("Abertura"), panel);
    opening->setBuddy(m_dateLabel);
    // The caption is short: with date and time beside it across the panel, the captions of the
    // values need not give way to a date on a narrow screen.
    auto* when = new QHBoxLayout;
    when->addWidget(opening);
    when->addSpacing(8);
    when->addWidget(m_dateLabel);
    when->addWidget(m_timeLabel);
    when->addStretch();
    f->addLayout(when, r++, 0, 1, 3);

    auto* serviceAdd = actionButton(QStringLiteral("+"), QStringLiteral("brnServicoSoma"), panel);
    auto* serviceRemove = actionButton(QStringLiteral("−"), QStringLiteral("btnServicoMenos"), panel);
    auto* coverAdd = actionButton(QStringLiteral("+"), QStringLiteral("btnCovertSoma"), panel);
    auto* coverRemove = actionButton(QStringLiteral("−"), QStringLiteral("btnCovertMenos"), panel);
    serviceAdd->setAccessibleName(QStringLiteral("Adicionar taxa de serviço"));
    serviceRemove->setAccessibleName(QStringLiteral("Retirar taxa de serviço"));
    coverAdd->setAccessibleName(QStringLiteral("Adicionar couvert"));
    coverRemove->setAccessibleName(QStringLiteral("Retirar couvert"));
    // Kept together so adaptToUser can enable or disable all four buttons at once.
    m_chargeButtons = {serviceAdd, serviceRemove, coverAdd, coverRemove};
    for (QPushButton* b : m_chargeButtons)
        b->setFixedWidth(32);
    // Each value row puts the caption in column 0, the field in column 1 and any plus/minus
    // buttons in column 2; the field gets the caption's text without its colon.
    auto valueRow = [&](const QString& text, const QString& name, QPushButton* plus = nullptr,
                        QPushButton* minus = nullptr) {
        QLineEdit* edit = valueField(name, panel, QString(text).remove(QLatin1Char(':')));
        auto* captionLabel = new QLabel(text, panel);
        captionLabel->setBuddy(edit);
        f->addWidget(captionLabel, r, 0);
        f->addWidget(edit, r, 1);
        auto* pm = new QHBoxLayout;
        if (plus) pm->addWidget(plus);
        if (minus) pm->addWidget(minus);
        pm->addStretch();
        f->addLayout(pm, r++, 2);
        return edit;
    };
    m_productsField = valueRow(QStringLiteral("Valor do Produtos:"), QStringLiteral("edtVlProdutos"));
    m_serviceField = valueRow(QStringLiteral("Taxa de Serviço:"), QStringLiteral("edtVlServico"), serviceAdd,
                              serviceRemove);
    m_coverField =
        valueRow(QStringLiteral("Taxa de Couvert:"), QStringLiteral("edtVlCouvert"), coverAdd, coverRemove);
    m_complementsField = valueRow(QStringLiteral("Complementos:"), QStringLiteral("edtvlComplementos"));
    m_totalField = valueRow(QStringLiteral("Valor Comanda/Mesa:"), QStringLiteral("ed_total_comanda"));
    theme::setBold(m_totalField, 12);
    auto* peopleCaption = new QLabel(QStringLiteral("Qt.Pessoas"), panel);
    f->addWidget(peopleCaption, r, 0);
    m_people = new QSpinBox(panel);
    m_people->setObjectName(QStringLiteral("spQtPessoas"));
    m_people->setAccessibleName(QStringLiteral("Quantidade de pessoas"));
    // The range bounds the people count that cover can be charged for from this box.
    m_people->setRange(0, OrderCharges::MaxPeople);
    peopleCaption->setBuddy(m_people);
    f->addWidget(m_people, r++, 1);

    m_actions = new QWidget(panel);
    m_actions->setObjectName(QStringLiteral("pn_mesa"));
    auto* acts = new QHBoxLayout(m_actions);
    acts->setContentsMargins(0, 0, 0, 0);
    // Labels and handlers are paired by index, so both arrays must keep the same order and length.
    const std::pair<const char*, const char*> buttons[] = {
        {"F6 - Consumo", "bt_consumo"}, {"Cancelar", "bt_cancelar"}, {"Encerrar Mesa", "bt_EncerraConsumo"}};
    const std::array requests = {&AccountPanel::viewRequested, &AccountPanel::cancelRequested,
                                 &AccountPanel::closingRequested};
    for (size_t i = 0; i < requests.size(); ++i) {
        auto* b = actionButton(QString::fromUtf8(buttons[i].first), QString::fromLatin1(buttons[i].second),
                               m_actions);
        connect(b, &QPushButton::clicked, this, requests[i]);
        acts->addWidget(b);
    }
    f->addWidget(m_actions, r++, 0, 1, 3);
    // A stretch row under the last row keeps the rows packed at the top.
    f->setRowStretch(r, 1);

    connect(serviceAdd, &QPushButton::clicked, this, [this] {
        // Adding service needs the cached products value, so the account is checked here instead
        // of going through onAccount; m_products is whatever the last show() stored.
        if (m_account)
            guarded([this] {
                AccountActions(m_db).addService(*m_account, m_products);
                reloadAndRecompute();
            });
    });
    connect(serviceRemove, &QPushButton::clicked, this, [this] {
        // Removal runs only when waiterRefused() returns false. The lambda captures nothing, so it
        // converts to onAccount's function pointer.
        if (!waiterRefused())
            onAccount([](Database& db, const AccountRef& a) { AccountActions(db).removeService(a); });
    });
    connect(coverAdd, &QPushButton::clicked, this, [this] { guarded([this] { addCover(); }); });
    connect(coverRemove, &QPushButton::clicked, this, [this] {
        if (!waiterRefused())
            onAccount([](Database& db, const AccountRef& a) { AccountActions(db).removeCover(a); });
    });
    // A people count changed by the person at the counter charges the cover for it.
    connect(m_people, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        // show() also calls setValue after a reload, which emits valueChanged; the focus check
        // keeps those calls from charging cover while the box does not have focus.
        if (m_people->hasFocus()) guarded([this] { addCover(); });
    });
    return panel;
}

QWidget* AccountPanel::buildLegend()
{
    auto* legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("pnLegenda"));
    legend->setMinimumHeight(25);
    legend->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* lg = new QHBoxLayout(legend);
    lg->setContentsMargins(4, 2, 4, 2);
    lg->addWidget(new QLabel(QStringLiteral("F11 -Sair"), legend));
    lg->addStretch();
    lg->addWidget(new QLabel(QStringLiteral("F1 -Localiza/Lançar Mesa"), legend));
    return legend;
}

// Takes a plain function pointer, so only captureless lambdas fit. The action and the reload run
// together inside guarded, and nothing happens without an account.
void AccountPanel::onAccount(void (*action)(Database&, const AccountRef&))
{
    if (!m_account) return;
    guarded([this, action] {
        action(m_db, *m_account);
        reloadAndRecompute();
    });
}

void AccountPanel::addCover()
{
    if (!m_account) return;
    bool ok = false;
    // Reads the box's text, not value(). An entry that doesn't parse, or is zero or less, becomes
    // 1 and is written back with signals blocked so the valueChanged handler does not call
    // addCover again. For example, a box at 0 charges cover for one person and then shows 1.
    int people = m_people->text().toInt(&ok);
    if (!ok || people <= 0) {
        people = 1;
        const QSignalBlocker quiet(m_people);
        m_people->setValue(people);
    }
    AccountActions(m_db).addCover(*m_account, people);
    reloadAndRecompute();
}

// Only the reference and two labels change; nothing is reloaded, and an order of 0 or less shows
// the placeholder.
void AccountPanel::setAccount(const AccountRef& account)
{
    m_account = account;
    m_number->setText(account.label());
    m_order->setText(account.order > 0 ? account.orderText() : kNone);
}

void AccountPanel::showOpening(const QDate& date, const QTime& time)
{
    m_date = date;
    m_time = time;
    m_dateLabel->setText(fmt::date(date));
    m_timeLabel->setText(time.toString(QStringLiteral("HH:mm:ss")));
}

void AccountPanel::clearOpening()
{
    m_date = {};
    m_time = {};
    m_dateLabel->clear();
    m_timeLabel->clear();
}

void AccountPanel::clearLabels()
{
    // Drops the account and blanks the number, waiter, opening and total. The order label, the
    // lines and the other value fields stay as they are.
    m_account.reset();
    m_waiter->clear();
    m_number->clear();
    clearOpening();
    setTotal(Money());
}

void AccountPanel::showNumber(const QString& label)
{
    m_number->setText(label);
}

void AccountPanel::forget()
{
    // Afterwards nothing acts on an account, but the lines and value fields stay and the order
    // label goes back to the placeholder.
    m_account.reset();
    m_waiter->clear();
    m_number->setText(kNone);
    m_order->setText(kNone);
    enableActions(false);
}

void AccountPanel::setWaiterName(const QString& name)
{
    m_waiter->setText(name);
}

QString AccountPanel::waiterName() const
{
    return m_waiter->text();
}

void AccountPanel::setTotal(Money total)
{
    // m_total keeps the total rounded to two places, while the field shows fmt::money of the value
    // as passed in.
    m_total = total.rounded(2);
    m_totalField->setText(fmt::money(total));
}

void AccountPanel::setLastOrderTime(const QTime& time)
{
    m_lastOrder->setText(time.toString(QStringLiteral("HH:mm:ss")));
}

int AccountPanel::people() const
{
    return m_people->value();
}

void AccountPanel::enableActions(bool enabled)
{
    // Covers only the quick-entry group and the action row; the charge buttons and the people box
    // are switched by adaptToUser.
    m_quickEntry->setEnabled(enabled);
    m_actions->setEnabled(enabled);
}

void AccountPanel::setPrintEnabled(bool enabled)
{
    m_print->setEnabled(enabled);
}

void AccountPanel::reset()
{
    // Unlike clear(), this leaves the lines, the waiter name and every value field except the
    // total in place.
    m_account.reset();
    m_quickEntry->setEnabled(false);
    clearOpening();
    m_number->setText(kNone);
    m_order->setText(kNone);
    setTotal(Money());
    m_actions->setEnabled(false);
}

void AccountPanel::clear()
{
    // The order number stays in sight until another account is chosen, but nothing acts on it.
    m_account.reset();
    enableActions(false);
    m_date = {};
    m_time = {};
    m_dateLabel->setText(kNone);
    m_number->setText(kNone);
    m_waiter->setText(kNone);
    for (QLineEdit* e : {m_productsField, m_serviceField, m_coverField, m_totalField, m_complementsField})
        e->clear();
    m_products = m_service = m_cover = m_total = Money();
    m_lines->clear();
    m_summary->setRowCount(0);
    m_lastOrder->clear();
}

void AccountPanel::reloadAndRecompute()
{
    // With no account, the panel is filled from empty values, which zeroes every field and the
    // people box.
    if (!m_account) {
        show(AccountValues());
        return;
    }
    Session& session = Session::current();
    // The search column is ensured before the read, because readAndRecompute selects the product
    // code through that column name.
    SchemaUpgrade(m_db).ensureSearchField(session.searchFieldName);
    show(AccountReload(m_db).readAndRecompute(*m_account, session.searchFieldName));
}

void AccountPanel::show(const AccountValues& v)
{
    // Both views are rebuilt from scratch on every call.
    m_lines->clear();
    for (const ConsumptionLine& line : v.lines) {
        // Columns 5 to 8 carry the line key, account, pizza group and size into the hidden columns
        // set up in buildViews. Quantity and unit price show three decimals.
        auto* item = new QTreeWidgetItem(
            m_lines, {line.code, line.product, fmt::number(line.quantity, 3), fmt::number(line.unitPrice, 3),
                      fmt::money(line.total), QString::number(line.lineKey), QString::number(line.account),
                      QString::number(line.pizzaGroup), line.size});
        for (int c = 2; c <= 4; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // Each complement becomes a child row with "name | value" in the product column, and the
        // line is expanded so its complements show.
        for (const auto& extra : line.complements)
            new QTreeWidgetItem(item,
                                {QString(), extra.name + QStringLiteral(" | ") + fmt::money(extra.value)});
        item->setExpanded(true);
    }
    m_summary->setRowCount(int(v.products.size()));
    for (int r = 0; r < int(v.products.size()); ++r) {
        const ProductSummary& p = v.products[r];
        // Unlike the detailed view, the summary shows the unit price as money.
        const QString cells[] = {p.code, p.product, fmt::number(p.quantity, 3), fmt::money(p.unitPrice),
                                 fmt::money(p.total)};
        for (int c = 0; c < 5; ++c)
            m_summary->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_lastOrder->setText(v.lastOrderTime);
    m_complementsField->setText(fmt::money(v.complements));
    m_waiter->setText(v.waiterName);
    m_people->setValue(v.people);
    // The cached values are rounded to two places, while the fields show the values as read.
    m_products = v.productsValue.rounded(2);
    m_service = v.service.rounded(2);
    m_cover = v.cover.rounded(2);
    m_productsField->setText(fmt::money(v.productsValue));
    m_serviceField->setText(fmt::money(v.service));
    m_coverField->setText(fmt::money(v.cover));
    setTotal(v.total);
}

void AccountPanel::printBill()
{
    if (!m_account) return;
    Session& session = Session::current();
    PrintSettings settings;
    // An empty search field name falls back to CODPROD for the bill, and the waiter passed in is
    // m_currentWaiter, not the waiter label's text.
    const Printout printout = Bill(m_db).compose(
        {*m_account, m_currentWaiter, session.user.employeeCode,
         session.searchFieldName.isEmpty() ? QStringLiteral("CODPROD") : session.searchFieldName},
        settings, QDateTime::currentDateTime());
    // The settings are applied to the session after compose, so the memo font below uses
    // printFontSize as it stands at that point.
    settings.applyTo(session);
    QFont font = m_memo->font();
    font.setPointSize(session.printFontSize);
    m_memo->setFont(font);
    // The memo keeps a plain-text copy of the printout, and the printer job is sent separately.
    m_memo->setPlainText(printout.plain.join(QLatin1Char('\n')));
    printing::printJob(printout.printer);
}

void AccountPanel::appendClosingHeading()
{
    // The heading is fixed at 48 columns, whatever print width the session holds.
    m_memo->appendPlainText(QString(48, QLatin1Char('-')));
    m_memo->appendPlainText(QStringLiteral("            FECHAMENTO DE COMANDA               "));
    m_memo->appendPlainText(QString(48, QLatin1Char('-')));
    m_memo->appendPlainText(QStringLiteral("CODPROD DESCRICAO       QTDE   PRECO  SUBTOTAL  "));
    m_memo->appendPlainText(QString(48, QLatin1Char(' ')));
}

void AccountPanel::adaptToUser(bool waiter)
{
    // For a waiter, the waiter caption and name are hidden, and the people box and all four charge
    // buttons are disabled.
    m_waiterCaption->setVisible(!waiter);
    m_waiter->setVisible(!waiter);
    m_people->setEnabled(!waiter);
    for (QPushButton* b : m_chargeButtons)
        b->setEnabled(!waiter);
}

} // namespace vb
