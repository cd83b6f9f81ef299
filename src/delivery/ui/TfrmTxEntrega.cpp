/*
 * Keeps the table of delivery fees, each with an area description, a value and the courier's
 * share, through a RegisterRule that runs the Novo, Salvar, Cancelar and Fechar flow. The form
 * hands the rule its hooks: blank clears the fields for a new fee, showCurrent copies the grid's
 * current fee into them, save checks the input and writes through m_fees returning the fee's code,
 * reload rereads all fees and reselects a code, and hasCurrent tells whether a row is selected.
 * The grid's current row indexes m_rows, so reload always rebuilds the two together.
 */
#include "delivery/ui/TfrmTxEntrega.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/RegisterRule.h"

#include <QGridLayout>
#include <QGroupBox>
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
// Action button with the size all buttons of this window share.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    QPushButton* b = actionButton(text, QString::fromLatin1(name), parent);
    b->setMinimumSize(118, 34);
    return b;
}

QLineEdit* moneyField(const char* name, QWidget* parent)
{
    QLineEdit* e = textField(QString::fromLatin1(name), parent, 13);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(130);
    // Up to ten digits or dots, then optionally a comma and at most two decimals: "1.250,50" is
    // accepted, and a third decimal can't be typed after "12,34". An empty field passes too.
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,10}(,[0-9]{0,2})?")), e));
    return e;
}

QTableWidgetItem* cell(const QString& text, bool number = false)
{
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// An empty field counts as zero; any other text is read by Money::fromDisplay, and an empty result
// means text that couldn't be read.
std::optional<Money> typedMoney(const QLineEdit* field)
{
    const QString typed = field->text().trimmed();
    return typed.isEmpty() ? std::optional<Money>(Money()) : Money::fromDisplay(typed);
}
} // namespace

TfrmTxEntrega::TfrmTxEntrega(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_fees(db)
{
    setObjectName(QStringLiteral("frmTxEntrega"));
    setWindowTitle(QStringLiteral("TAXAS DE ENTREGA"));
    buildLayout(db);

    // The rule calls these hooks to run the form; save returns the fee's code, or nothing when the
    // fee was not saved.
    RegisterRule::Hooks hooks;
    hooks.blank = [this] { return blank(); };
    hooks.show = [this] { showCurrent(); };
    hooks.save = [this](bool inserting) { return save(inserting); };
    hooks.reload = [this](std::optional<qint64> key) { reload(key); };
    hooks.hasCurrent = [this] { return current() != nullptr; };
    // The rule gets the buttons in the order Novo, Salvar, Cancelar, Fechar.
    m_rule = new RegisterRule({m_btnNovo, m_btnSalvar, m_btnCancelar, m_btnFechar}, std::move(hooks), this);
    m_rule->watch(m_edtDescricao, RegisterRule::Case::Upper);
    m_rule->watch(m_edtValor);
    m_rule->watch(m_edtEntregador);
    m_rule->setList(m_gridTaxas);
    m_rule->setRecordFields({m_edtDescricao, m_edtValor, m_edtEntregador});
    // Fechar closes the window directly, beside whatever the rule does with that button.
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    // First load with no key to keep, so the first fee becomes current.
    m_rule->reload(std::nullopt);
}

void TfrmTxEntrega::buildLayout(Database& db)
{
    clientPanel()->setFixedSize(820, 480);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(
        banner(QStringLiteral("TAXAS DE ENTREGA"), QStringLiteral("lblTitulo"), theme::Cash, clientPanel()));

    auto* record = new QGroupBox(clientPanel());
    record->setObjectName(QStringLiteral("gbTaxa"));
    auto* form = new QGridLayout(record);
    m_lblCodigo = valueLabel(QStringLiteral("lblCodigo"), QStringLiteral("Código da taxa"), record, 14);
    theme::setTextColor(m_lblCodigo, theme::Code);
    m_lblCodigo->setMinimumWidth(90);
    m_edtDescricao = textField(QStringLiteral("edtDescricao"), record);
    limitToColumns(m_edtDescricao, db, {{QStringLiteral("cadtaxaentrega"), QStringLiteral("descricao")}}, 60);
    m_edtValor = moneyField("edtValor", record);
    m_edtEntregador = moneyField("edtEntregador", record);
    form->addWidget(caption(QStringLiteral("CÓDIGO"), record), 0, 0);
    form->addWidget(m_lblCodigo, 1, 0);
    form->addWidget(fieldCaption(QStringLiteral("DESCRIÇÃO"), m_edtDescricao, true), 0, 1);
    form->addWidget(m_edtDescricao, 1, 1);
    form->addWidget(fieldCaption(QStringLiteral("VALOR"), m_edtValor, true), 0, 2);
    form->addWidget(m_edtValor, 1, 2);
    form->addWidget(fieldCaption(QStringLiteral("ENTREGADOR"), m_edtEntregador, true), 0, 3);
    form->addWidget(m_edtEntregador, 1, 3);
    form->setColumnStretch(1, 1);
    outer->addWidget(record);

    m_gridTaxas = listGrid(QStringLiteral("gridTaxas"),
                           {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR"),
                            QStringLiteral("ENTREGADOR")},
                           clientPanel());
    m_gridTaxas->setAccessibleName(QStringLiteral("TAXAS DE ENTREGA"));
    m_gridTaxas->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gridTaxas->verticalHeader()->setDefaultSectionSize(24);
    m_gridTaxas->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    setColumnWidths(m_gridTaxas->horizontalHeader(), {{0, 80}, {2, 110}, {3, 110}});
    outer->addWidget(m_gridTaxas, 1);

    m_btnNovo = button(QStringLiteral("Novo"), "btnNovo", clientPanel());
    m_btnSalvar = button(QStringLiteral("Salvar"), "btnSalvar", clientPanel());
    m_btnCancelar = button(QStringLiteral("Cancelar"), "btnCancelar", clientPanel());
    m_btnFechar = button(QStringLiteral("ESC - Fechar"), "btnFechar", clientPanel());
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_btnNovo);
    bar->addWidget(m_btnSalvar);
    bar->addWidget(m_btnCancelar);
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);
}

const DeliveryFee* TfrmTxEntrega::current() const
{
    const int row = m_gridTaxas->currentRow();
    // nullptr with no current row, or a row past m_rows.
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[row] : nullptr;
}

void TfrmTxEntrega::showCurrent()
{
    const DeliveryFee* f = current();
    // With no current fee every field is emptied.
    m_lblCodigo->setText(f ? QString::number(f->code) : QString());
    m_edtDescricao->setText(f ? f->area : QString());
    m_edtValor->setText(f ? fmt::money(f->value) : QString());
    m_edtEntregador->setText(f ? fmt::money(f->courierShare) : QString());
}

bool TfrmTxEntrega::blank()
{
    // The code is the database's to give, when the fee is saved.
    m_lblCodigo->clear();
    m_edtDescricao->clear();
    // A new fee starts at zero for both amounts, not empty.
    m_edtValor->setText(fmt::money(Money()));
    m_edtEntregador->setText(fmt::money(Money()));
    m_edtDescricao->setFocus();
    return true;
}

std::optional<qint64> TfrmTxEntrega::save(bool inserting)
{
    const QString area = m_edtDescricao->text().trimmed();
    // A description is required; the save stops on the field so it can be typed.
    if (area.isEmpty()) {
        Dialogs::warn(QStringLiteral("Digite a descrição da taxa."));
        m_edtDescricao->setFocus();
        return std::nullopt;
    }
    const auto value = typedMoney(m_edtValor);
    const auto share = typedMoney(m_edtEntregador);
    // Value is checked before share; an unreadable or negative amount stops the save and focuses
    // that field, while zero is allowed.
    for (const auto& [amount, field] : {std::pair{value, m_edtValor}, std::pair{share, m_edtEntregador}}) {
        if (!amount || *amount < Money()) {
            Dialogs::warn(QStringLiteral("Valor inválido."));
            field->setFocus();
            return std::nullopt;
        }
    }
    // A new fee's code comes from the insert; an update needs a current row and returns its code,
    // so the reload can select the saved fee again.
    if (inserting) return m_fees.insert(area, *value, *share);
    const DeliveryFee* f = current();
    if (!f) return std::nullopt;
    m_fees.update(f->code, area, *value, *share);
    return f->code;
}

void TfrmTxEntrega::reload(std::optional<qint64> key)
{
    // Without a key, the code of the current fee is taken now, before m_rows is replaced, since
    // current reads m_rows.
    if (!key)
        if (const DeliveryFee* f = current()) key = f->code;
    m_rows = m_fees.fees();
    m_gridTaxas->setRowCount(int(m_rows.size()));
    // Falls back to the first row when the key is missing or not found, and to no row (-1) when
    // there are no fees.
    int row = m_rows.empty() ? -1 : 0;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const DeliveryFee& f = m_rows[i];
        m_gridTaxas->setItem(i, 0, cell(QString::number(f.code), true));
        m_gridTaxas->setItem(i, 1, cell(f.area));
        m_gridTaxas->setItem(i, 2, cell(fmt::money(f.value), true));
        m_gridTaxas->setItem(i, 3, cell(fmt::money(f.courierShare), true));
        if (key && f.code == *key) row = i;
    }
    m_gridTaxas->setCurrentCell(row, 0);
}

bool TfrmTxEntrega::windowKey(QObject*, QKeyEvent* event)
{
    // Escape is handed to the rule; every other key keeps its default handling.
    if (event->key() != Qt::Key_Escape) return false;
    m_rule->escape();
    return true;
}

} // namespace vb
