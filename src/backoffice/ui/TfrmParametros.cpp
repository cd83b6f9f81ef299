/*
 * Runs the general-parameters window: the stored row and its choice lists are read through
 * GeneralParameters, shown in the controls, and written back on Salvar. The constructor builds the
 * layout, reads the values and the lists under guarded, shows them, wires the signals and then
 * starts in editing mode. Any user edit calls setEditing(true), and that switches Fechar against
 * Salvar and Cancelar. m_values holds the row last loaded or saved; save copies it and overwrites
 * only the fields the window shows.
 */
#include "backoffice/ui/TfrmParametros.h"

#include "delivery/ui/DeliveryWindows.h"
#include "devices/ui/DevicesWindows.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Session.h"
#include "foundation/ui/UiGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace vb {

namespace {
// Selects the item whose data equals code. An unknown code falls back to index 0, which fill makes
// the empty entry.
void choose(QComboBox* box, qint64 code)
{
    const int i = box->findData(code);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

// Refills a list of choices keeping what was chosen.
void fill(QComboBox* box, const std::vector<ParameterChoice>& choices)
{
    // The selection is read before clear() so it survives the refill. The blocker stops
    // currentIndexChanged, and with it showFeeValue, from firing on each intermediate index.
    const qint64 chosen = box->currentData().toLongLong();
    const QSignalBlocker quiet(box);
    box->clear();
    // The leading item with code 0 stands for "no choice" and is where choose lands when the old
    // code is no longer listed.
    box->addItem(QString(), qint64(0));
    for (const ParameterChoice& c : choices)
        box->addItem(c.name, c.code);
    choose(box, chosen);
}

// Blank text gives a default Money, so a cleared field is saved, not refused. Other text goes
// through Money::fromDisplay; save reports an empty result as an invalid value.
std::optional<Money> amount(const QLineEdit* field)
{
    const QString typed = field->text().trimmed();
    return typed.isEmpty() ? std::optional<Money>(Money()) : Money::fromDisplay(typed);
}
} // namespace

// Returned by reference to a static, so assigning to it replaces the lister for every window in
// the process until it is assigned again.
std::function<QStringList()>& TfrmParametros::installedQueues()
{
    static std::function<QStringList()> queues = [] { return QPrinterInfo::availablePrinterNames(); };
    return queues;
}

TfrmParametros::TfrmParametros(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_params(db)
{
    setObjectName(QStringLiteral("frmParametros"));
    setWindowTitle(QStringLiteral("PARAMETROS"));
    buildLayout();
    // showValues below runs whatever the outcome of this block, so a failed read shows m_values as
    // it stood.
    guarded([this] {
        m_params.prepare();
        m_values = m_params.values();
        readLists();
    });
    showValues();
    watchChanges();
    connect(m_btnSalvar, &QPushButton::clicked, this, &TfrmParametros::save);
    connect(m_btnCancelar, &QPushButton::clicked, this, &TfrmParametros::cancel);
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnAtualizarImpressoras, &QPushButton::clicked, this, &TfrmParametros::refreshPrinters);
    connect(m_btnNovaTaxa, &QPushButton::clicked, this, &TfrmParametros::newDeliveryFee);
    connect(m_btnBalanca, &QPushButton::clicked, this, [this] { openScaleSetup(this); });
    setEditing(true);
}

void TfrmParametros::watchChanges()
{
    auto edit = [this] { setEditing(true); };
    for (QComboBox* c : {m_cbImpressoraPadrao, m_cbTipoPesquisa, m_cbTaxaEntrega, m_cbProdTxServico})
        connect(c, &QComboBox::activated, this, edit);
    // Unlike the edit hooks, this follows programmatic index changes too, so the fee label tracks
    // choose. While fill blocks signals it is silent, so callers of fill call showFeeValue
    // themselves.
    connect(m_cbTaxaEntrega, &QComboBox::currentIndexChanged, this, &TfrmParametros::showFeeValue);
    for (QLineEdit* e : {m_edtTaxaServico, m_edtVlCovert, m_edtPixChave, m_edtPixNome, m_edtPixCidade})
        connect(e, &QLineEdit::textEdited, this, edit);
    for (QSpinBox* s : {m_spTamanhoFonte, m_spQtColunas, m_spQtCovert})
        connect(s, &QSpinBox::valueChanged, this, edit);
    for (QCheckBox* c : {m_chkBloqueio, m_chkSintetico, m_chkContaRecebimento})
        connect(c, &QCheckBox::clicked, this, edit);
    for (QCheckBox* c : m_chkCovert)
        connect(c, &QCheckBox::clicked, this, edit);
}

// Fechar is the inverse of Salvar and Cancelar, so it is enabled only while nothing is pending.
void TfrmParametros::setEditing(bool editing)
{
    m_editing = editing;
    m_btnSalvar->setEnabled(editing);
    m_btnCancelar->setEnabled(editing);
    m_btnFechar->setEnabled(!editing);
}

void TfrmParametros::readLists()
{
    const auto printers = m_params.printers();
    fill(m_cbImpressoraPadrao, printers);
    // Grid row i holds the same printer as combo item i + 1, because fill puts the empty entry
    // first.
    m_gridImpressoras->setRowCount(int(printers.size()));
    for (int i = 0; i < int(printers.size()); ++i) {
        m_gridImpressoras->setItem(i, 0, new QTableWidgetItem(QString::number(printers[size_t(i)].code)));
        m_gridImpressoras->setItem(i, 1, new QTableWidgetItem(printers[size_t(i)].name));
    }
    // Kept because showFeeValue looks up the selected fee's value in it.
    m_fees = m_params.deliveryFees();
    fill(m_cbTaxaEntrega, m_fees);
    fill(m_cbProdTxServico, m_params.serviceProducts());
}

void TfrmParametros::showValues()
{
    const ParameterValues& v = m_values;
    // QSpinBox emits valueChanged on setValue, which would mark the window edited. The other
    // controls are watched through activated, textEdited and clicked, which only user actions
    // raise.
    const QSignalBlocker a(m_spTamanhoFonte), b(m_spQtColunas), c(m_spQtCovert);
    choose(m_cbImpressoraPadrao, v.defaultPrinter);
    // The search type is keyed by a string, so choose (qint64) does not apply. An unknown key
    // falls to the first item, "INTERNO".
    const int search = m_cbTipoPesquisa->findData(v.searchType);
    m_cbTipoPesquisa->setCurrentIndex(search >= 0 ? search : 0);
    choose(m_cbTaxaEntrega, v.deliveryFee);
    showFeeValue();
    m_edtTaxaServico->setText(fmt::number(v.servicePercent, 2));
    m_spTamanhoFonte->setValue(v.fontSize);
    m_spQtColunas->setValue(v.columns);
    m_chkBloqueio->setChecked(v.blockPayables);
    m_chkSintetico->setChecked(v.synthetic);
    m_chkContaRecebimento->setChecked(v.billAfterSettlement);
    choose(m_cbProdTxServico, v.serviceProduct);
    for (int d = 0; d < 7; ++d)
        m_chkCovert[size_t(d)]->setChecked(v.coverDays[size_t(d)]);
    m_spQtCovert->setValue(v.coverPeople);
    m_edtVlCovert->setText(fmt::money(v.coverValue));
    m_edtPixChave->setText(v.pixKey);
    m_edtPixNome->setText(v.pixName);
    m_edtPixCidade->setText(v.pixCity);
}

void TfrmParametros::showFeeValue()
{
    const qint64 code = m_cbTaxaEntrega->currentData().toLongLong();
    Money value;
    // Linear scan; if codes repeat, the last match wins. Code 0, the empty entry, leaves the label
    // blank.
    for (const ParameterChoice& f : m_fees)
        if (f.code == code) value = f.value;
    m_lblValorEntrega->setText(code > 0 ? fmt::money(value) : QString());
}

void TfrmParametros::save()
{
    if (!m_editing) return;
    // Starting from a copy keeps any field of the row that the window does not show.
    ParameterValues v = m_values;
    v.defaultPrinter = m_cbImpressoraPadrao->currentData().toLongLong();
    v.searchType = m_cbTipoPesquisa->currentData().toString();
    v.deliveryFee = m_cbTaxaEntrega->currentData().toLongLong();
    v.fontSize = m_spTamanhoFonte->value();
    v.columns = m_spQtColunas->value();
    v.blockPayables = m_chkBloqueio->isChecked();
    v.synthetic = m_chkSintetico->isChecked();
    v.billAfterSettlement = m_chkContaRecebimento->isChecked();
    v.serviceProduct = m_cbProdTxServico->currentData().toLongLong();
    for (int d = 0; d < 7; ++d)
        v.coverDays[size_t(d)] = m_chkCovert[size_t(d)]->isChecked();
    v.coverPeople = m_spQtCovert->value();
    const auto service = amount(m_edtTaxaServico);
    const auto cover = amount(m_edtVlCovert);
    if (!service || !cover) {
        Dialogs::warn(QStringLiteral("Valor inválido."));
        (service ? m_edtVlCovert : m_edtTaxaServico)->setFocus();
        return;
    }
    v.servicePercent = service->toDouble();
    v.coverValue = *cover;
    v.pixKey = m_edtPixChave->text().trimmed();
    v.pixName = m_edtPixNome->text().trimmed().toUpper();
    v.pixCity = m_edtPixCidade->text().trimmed().toUpper();
    // refusal yields a message for a row it rejects and nothing for one that may be saved.
    if (const auto why = GeneralParameters::refusal(v)) {
        Dialogs::warn(*why);
        return;
    }
    // m_values and the session change only after the write succeeds. On failure the window stays
    // in editing mode.
    if (!guarded([&] { m_params.save(v); }, this)) return;
    m_values = v;
    // This workstation follows the saved row at once; the others when they next connect.
    Session& session = Session::current();
    const QString field = SchemaUpgrade::searchFieldFor(v.searchType);
    // An empty field name leaves the session's current search field as it was.
    if (!field.isEmpty()) session.searchFieldName = field;
    session.printWidth = v.columns;
    session.printFontSize = v.fontSize;
    setEditing(false);
}

void TfrmParametros::cancel()
{
    // Rereads the stored row instead of restoring m_values, so Cancelar also shows any change
    // saved elsewhere since loading.
    guarded([this] { m_values = m_params.values(); });
    showValues();
    setEditing(false);
}

void TfrmParametros::refreshPrinters()
{
    guarded(
        [this] {
            // The current queue names go to addMissingPrinters, which returns the local and
            // network lists shown below. readLists then reloads the combo and the grid so that
            // added printers appear there.
            const GeneralParameters::PrinterLists lists = m_params.addMissingPrinters(installedQueues()());
            m_lstLocais->clear();
            m_lstLocais->addItems(lists.local);
            m_lstRede->clear();
            m_lstRede->addItems(lists.network);
            readLists();
        },
        this);
}

void TfrmParametros::newDeliveryFee()
{
    openDeliveryFees(this, m_db);
    // The fee list is reread after the fee window closes. fill keeps the selected fee when its
    // code still exists, and showFeeValue runs because fill blocks signals.
    guarded([this] {
        m_fees = m_params.deliveryFees();
        fill(m_cbTaxaEntrega, m_fees);
    });
    showFeeValue();
}

bool TfrmParametros::windowKey(QObject*, QKeyEvent* event)
{
    // Esc is always consumed, never passed on. It closes the window only while Fechar is enabled,
    // that is, outside editing mode.
    if (event->key() != Qt::Key_Escape) return false;
    if (m_btnFechar->isEnabled()) m_btnFechar->click();
    return true;
}

} // namespace vb
