/*
 * Collects the comanda numbers typed into the field, each with its current value, in m_list and
 * joins them all with one ComandaJoin call. addComanda checks the number, addTyped prepares and
 * values the comanda, and rebuild redraws the grid and totals from m_list after every change, so
 * grid rows index m_list directly. After a join succeeds, the list is emptied, the showJoined
 * callback gets the target, and the dialog accepts.
 */
#include "service/ui/TfrmUnirComandas.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/NumericKeypad.h"
#include "foundation/ui/UiGuard.h"
#include "service/core/AccountOpening.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
enum Column { ColX = 0, ColComanda = 1, ColValue = 2 };
}

TfrmUnirComandas::TfrmUnirComandas(Database& db, const JoinHandOver& handOver, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_handOver(handOver)
    , m_join(db)
{
    setObjectName(QStringLiteral("frmUnirComandas"));
    setWindowTitle(QStringLiteral("UNIR COMANDAS"));
    // Same CODPROD fallback as the account view, read once when the window opens.
    const QString field = Session::current().searchFieldName;
    m_searchField = field.isEmpty() ? QStringLiteral("CODPROD") : field;

    QWidget* p = clientPanel();
    auto* l = new QVBoxLayout(p);
    l->addWidget(banner(QStringLiteral("UNIR COMANDAS"), QStringLiteral("lbTitulo"), theme::Brand, p));

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    m_grid = listGrid(QStringLiteral("grid_consumo"),
                      {QStringLiteral("X"), QStringLiteral("Comanda"), QStringLiteral("Valor")}, p);
    m_grid->horizontalHeader()->setSectionResizeMode(ColComanda, QHeaderView::Stretch);
    setColumnWidths(m_grid->horizontalHeader(), {{ColX, 36}, {ColValue, 130}});
    left->addWidget(m_grid, 1);
    auto* totals = new QGridLayout;
    m_count = valueLabel(QStringLiteral("lblQtde"), QStringLiteral("Quantidade de comandas"), p, 14);
    m_value = valueLabel(QStringLiteral("lblValor"), QStringLiteral("Valor das comandas"), p, 14);
    totals->addWidget(caption(QStringLiteral("QUANTIDADE:"), p, 12), 0, 0);
    totals->addWidget(m_count, 0, 1);
    totals->addWidget(caption(QStringLiteral("VALOR:"), p, 12), 1, 0);
    totals->addWidget(m_value, 1, 1);
    totals->setColumnStretch(1, 1);
    left->addLayout(totals);
    body->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    auto* prompt = caption(QStringLiteral("Número da Mesa/Comanda"), p, 12);
    right->addWidget(prompt);
    m_edit = new QLineEdit(p);
    m_edit->setObjectName(QStringLiteral("EDIT1"));
    m_edit->setAlignment(Qt::AlignRight);
    theme::setBold(m_edit, 22);
    // Nine digits and a digits-only pattern keep the text within toLongLong's range. The pattern
    // still allows empty text, which addComanda reads as zero.
    m_edit->setMaxLength(9);
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    prompt->setBuddy(m_edit);
    right->addWidget(m_edit);
    right->addWidget(new NumericKeypad(m_edit, p));
    right->addStretch(1);
    body->addLayout(right, 2);
    l->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    // The order matters: made[0] to made[4] are wired below by index.
    const std::pair<const char*, const char*> actions[] = {{"F2 - Marcar Todos", "btnMarcarTodos"},
                                                           {"F3 - Desmarcar Todos", "btnDesmarcarTodos"},
                                                           {"F4 - Cancelar Item", "btnCancelarItem"},
                                                           {"F5 - Unir Comandas", "btnUnirComandas"},
                                                           {"ESC - Fechar", "btnFechar"}};
    std::vector<QPushButton*> made;
    for (const auto& [text, name] : actions) {
        made.push_back(actionButton(QString::fromUtf8(text), QString::fromLatin1(name), p));
        buttons->addWidget(made.back());
    }
    l->addLayout(buttons);
    connect(made[0], &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(made[1], &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(made[2], &QPushButton::clicked, this, [this] { removeChecked(); });
    connect(made[3], &QPushButton::clicked, this, [this] { guarded([this] { joinAll(); }); });
    connect(made[4], &QPushButton::clicked, this, &QDialog::reject);

    resize(760, 520);
    rebuild();
}

void TfrmUnirComandas::rebuild()
{
    // Every cell is recreated, so every check is cleared on each rebuild.
    m_grid->setRowCount(int(m_list.size()));
    Money sum;
    for (int r = 0; r < int(m_list.size()); ++r) {
        const Listed& row = m_list[size_t(r)];
        auto* x = new QTableWidgetItem;
        x->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        x->setCheckState(Qt::Unchecked);
        m_grid->setItem(r, ColX, x);
        m_grid->setItem(r, ColComanda, new QTableWidgetItem(QString::number(row.comanda)));
        auto* value = new QTableWidgetItem(fmt::money(row.value));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(r, ColValue, value);
        sum += row.value;
    }
    // The count shows at least two digits, e.g. 3 comandas as "03".
    m_count->setText(QStringLiteral("%1").arg(m_list.size(), 2, 10, QLatin1Char('0')));
    m_value->setText(fmt::money(sum));
    m_edit->clear();
    m_edit->setFocus();
    m_edit->selectAll();
}

void TfrmUnirComandas::addComanda()
{
    const qint64 number = m_edit->text().toLongLong();
    if (number <= 0) {
        m_edit->clear();
        return;
    }
    // addTyped runs inside guarded, and rebuild runs after it either way, clearing and refocusing
    // the field.
    guarded([this, number] { addTyped(number); });
    rebuild();
}

void TfrmUnirComandas::addTyped(qint64 number)
{
    // A number already listed is refused and its row made current, so it is never listed twice.
    for (size_t r = 0; r < m_list.size(); ++r) {
        if (m_list[r].comanda != number) continue;
        Dialogs::inform(QStringLiteral("Comanda já inserida"));
        m_grid->setCurrentCell(int(r), ColComanda);
        return;
    }
    // prepare runs before the value check. prepared.created records whether it created the
    // account, which decides below whether the account is handed to removeIfEmpty.
    const ComandaJoin::Prepared prepared = m_join.prepare(number, m_handOver.waiterCode, m_searchField);
    auto value = m_join.value(number);
    // No value means nothing to join. The quickSettlement callback gets the prepared account, and
    // the value is read again afterwards in case the callback filled the comanda.
    if (!value) {
        // Nothing to join: the comanda may be settled on the spot, or filled there first.
        if (m_handOver.quickSettlement) m_handOver.quickSettlement(prepared.account);
        value = m_join.value(number);
        if (!value) {
            // Only an account this call created goes to removeIfEmpty; one that existed before is
            // left alone.
            if (prepared.created) AccountOpening(m_db).removeIfEmpty(prepared.account);
            return;
        }
    }
    m_list.push_back({number, *value});
}

void TfrmUnirComandas::checkAll(bool checked)
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->item(r, ColX)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmUnirComandas::removeChecked()
{
    // Rows map to m_list by index, so the kept entries are copied in grid order.
    std::vector<Listed> kept;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->item(r, ColX)->checkState() != Qt::Checked) kept.push_back(m_list[size_t(r)]);
    // When nothing was removed, nothing was checked, and that is reported as an error.
    if (kept.size() == m_list.size()) {
        Dialogs::error(QStringLiteral("Favor selecionar uma Comanda"));
        return;
    }
    m_list = std::move(kept);
    rebuild();
}

void TfrmUnirComandas::joinAll()
{
    if (m_list.empty()) {
        Dialogs::warn(QStringLiteral("Por favor selecionar mais de uma Comanda para prosseguir"));
        return;
    }
    std::vector<qint64> numbers;
    for (const Listed& row : m_list)
        numbers.push_back(row.comanda);
    ComandaJoin::Joined joined;
    try {
        // join takes all the numbers at once; a ComandaGone names the one comanda that could not
        // be joined.
        joined = m_join.join(numbers);
    } catch (const ComandaGone& gone) {
        // What became of it is on the other workstation; the rest of the list can still be joined.
        Dialogs::warn(gone.message());
        // Only the gone comanda leaves the list, so F5 can be pressed again for the rest.
        std::erase_if(m_list, [&gone](const Listed& row) { return row.comanda == gone.comanda; });
        rebuild();
        return;
    }
    Dialogs::inform(QStringLiteral("União feita com sucesso para Comanda ") +
                    QString::number(joined.target.number));
    m_list.clear();
    rebuild();
    // The callback gets the target account the join returned, before the dialog accepts.
    if (m_handOver.showJoined) m_handOver.showJoined(joined.target);
    accept();
}

bool TfrmUnirComandas::windowKey(QObject* target, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter adds a number only when the field is the target; elsewhere it falls through to the
        // default handling.
        if (target != m_edit) return false;
        addComanda();
        return true;
    case Qt::Key_F2:
        checkAll(true);
        return true;
    case Qt::Key_F3:
        checkAll(false);
        return true;
    case Qt::Key_F4:
        removeChecked();
        return true;
    case Qt::Key_F5:
        // F4 calls removeChecked directly while F5 goes through guarded, matching how the buttons
        // are wired.
        guarded([this] { joinAll(); });
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

} // namespace vb
