/*
 * Runs the product register: one state machine for the product record and a separate one for
 * sections, each moving between Browsing, Inserting and Editing. search fills m_products from the
 * catalogue, showProducts rebuilds the grid and picks a row, showRecord copies one Product into
 * the controls, and readRecord copies the controls back over a base Product. Touching any watched
 * control moves Browsing to Editing; Novo takes a draft from the catalogue and moves to Inserting.
 * Salvar writes through the catalogue and reloads the list, and Cancelar shows the stored record
 * again. m_showing keeps row-change handlers quiet while a grid is being refilled.
 */
#include "catalogue/ui/TfrmCadProd.h"

#include "catalogue/core/FiscalCodes.h"
#include "catalogue/core/Recipe.h"
#include "catalogue/ui/CatalogueWindows.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <algorithm>
#include <functional>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
// A button's id in m_tipo is its index here, so this order must match the PRODUTO, SERVIÇO,
// COMPOSTO buttons added with ids 0 to 2 in buildTypeBox.
const QStringList kTypes = {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("C")};
// Ids 0 and 1 of m_tipo2, MATÉRIA-PRIMA and PRODUTO FINAL, map to "S" and "N".
const QStringList kTypes2 = {QStringLiteral("S"), QStringLiteral("N")};

// What the screen shows has two decimals; a value the user did not touch keeps every decimal the
// database holds.
Money readMoney(const QLineEdit* edit, Money original)
{
    // A field whose text still equals the formatted original counts as untouched. Text that cannot
    // be read gives a default Money.
    if (edit->text() == fmt::money(original)) return original;
    return Money::fromDisplay(edit->text()).value_or(Money());
}

// Follows the same rule as readMoney, comparing against fmt::decimal. Text is parsed with
// Money::fromDisplay, so quantities are typed in the same display form as prices; unreadable text
// gives 0.0.
double readQuantity(const QLineEdit* edit, double original)
{
    if (edit->text() == fmt::decimal(original)) return original;
    const auto m = Money::fromDisplay(edit->text());
    return m ? m->toDouble() : 0.0;
}

QString readFlag(const QAbstractButton* box, const QString& original)
{
    // When the box still means what the stored text means, that text is kept as it is. Only a box
    // the user actually changed writes "S" or "N".
    if (box->isChecked() == Product::isSet(original)) return original;
    return box->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
}

void checkValue(QButtonGroup* group, const QStringList& values, const QString& value)
{
    // The stored value is trimmed before lookup, and its index is the id of the button to check.
    const int id = values.indexOf(value.trimmed());
    if (id >= 0) {
        group->button(id)->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its last checked button. Exclusivity is therefore
    // dropped while every button is cleared, for a value with no button or an empty record.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

void selectData(QComboBox* combo, const QVariant& value)
{
    // A null value gives -1, which means nothing is chosen; findData also gives -1 for a value the
    // list lacks.
    combo->setCurrentIndex(value.isNull() ? -1 : combo->findData(value));
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The table that receives the item through setItem takes ownership of it.
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    return item;
}
} // namespace

void TfrmCadProd::watch(QLineEdit* edit)
{
    // textEdited fires only on typing, not on setText, so filling the record from showRecord never
    // starts editing.
    connect(edit, &QLineEdit::textEdited, this, &TfrmCadProd::startEditing);
}

void TfrmCadProd::watch(QComboBox* combo)
{
    // activated fires only on a user's choice, not on setCurrentIndex.
    connect(combo, &QComboBox::activated, this, &TfrmCadProd::startEditing);
}

void TfrmCadProd::watch(QAbstractButton* button)
{
    connect(button, &QAbstractButton::clicked, this, &TfrmCadProd::startEditing);
}

// listSections also rebuilds both section combos. The printer list starts with nothing chosen, so
// a record with a null printer shows none.
void TfrmCadProd::fillLists()
{
    listSections(std::nullopt);
    m_cbImpressora->clear();
    for (const NamedCode& p : m_catalog.printers())
        m_cbImpressora->addItem(p.name, p.code);
    m_cbImpressora->setCurrentIndex(-1);
}

void TfrmCadProd::fillSectionCombos()
{
    // The chosen section is remembered by its code and chosen again after the rebuild, when the
    // code is still listed.
    const QVariant chosen = m_cbSecao->currentData();
    m_cbSecao->clear();
    for (const NamedCode& s : m_sections)
        m_cbSecao->addItem(s.name, s.code);
    selectData(m_cbSecao, chosen);

    const QVariant filter = m_cbFiltroSecao->currentData();
    m_cbFiltroSecao->clear();
    for (const NamedCode& s : m_catalog.sectionFilter())
        m_cbFiltroSecao->addItem(s.name, s.code);
    // When the previous filter code is gone, findData returns -1 and std::max falls back to the
    // first entry.
    m_cbFiltroSecao->setCurrentIndex(std::max(0, m_cbFiltroSecao->findData(filter)));
}

void TfrmCadProd::search()
{
    guarded([this] {
        // Replaces the whole list. The first row is selected, or none when nothing matched.
        m_products = m_catalog.search(m_edtLocalizar->text(), m_cbFiltroSecao->currentData().toLongLong());
        showProducts(std::nullopt);
    });
}

void TfrmCadProd::showProducts(const std::optional<qint64>& select)
{
    // Clearing and refilling the grid emits currentCellChanged; m_showing makes currentRowChanged
    // ignore those signals.
    m_showing = true;
    m_gridProdutos->clearContents();
    m_gridProdutos->setRowCount(int(m_products.size()));
    int row = m_products.empty() ? -1 : 0;
    const QColor silver(0xC0, 0xC0, 0xC0);
    for (int i = 0; i < int(m_products.size()); ++i) {
        const Product& p = m_products[i];
        QTableWidgetItem* items[] = {
            cell(p.code.toString(), Qt::AlignRight | Qt::AlignVCenter),
            cell(p.reference),
            cell(p.description),
            cell(p.unit),
            cell(fmt::money(p.price), Qt::AlignRight | Qt::AlignVCenter),
        };
        // The five items match the grid's five columns. Withdrawn products are drawn white on
        // silver.
        for (int c = 0; c < 5; ++c) {
            if (p.isWithdrawn()) {
                items[c]->setBackground(silver);
                items[c]->setForeground(Qt::white);
            }
            m_gridProdutos->setItem(i, c, items[c]);
        }
        // Products with a null code never match. If two rows share the code, the later row is
        // chosen.
        if (select && !p.code.isNull() && p.code.toLongLong() == *select) row = i;
    }
    // A row of -1 clears the current cell. m_current is set only after m_showing is reset, and is
    // set directly because the signal was ignored.
    m_gridProdutos->setCurrentCell(row, 0);
    if (row >= 0)
        m_gridProdutos->scrollToItem(m_gridProdutos->item(row, 0), QAbstractItemView::PositionAtCenter);
    m_showing = false;
    m_current = row;
    showRecord(row >= 0 ? m_products[row] : Product());
    updateButtons();
}

const Product* TfrmCadProd::current() const
{
    // The returned pointer points into m_products, so it stops being valid when a search replaces
    // that vector.
    return m_current >= 0 && m_current < int(m_products.size()) ? &m_products[m_current] : nullptr;
}

void TfrmCadProd::currentRowChanged()
{
    // While a record is being inserted or edited, a row change must not overwrite what was typed.
    if (m_showing || m_state != State::Browsing) return;
    m_current = m_gridProdutos->currentRow();
    showRecord(current() ? *current() : Product());
    updateButtons();
}

void TfrmCadProd::showRecord(const Product& p)
{
    // The same text goes to the label and to the hidden code editor, so opening the editor starts
    // from the shown code.
    const QString code = p.code.isNull() ? QString() : QString::number(p.code.toLongLong());
    m_lblCodigo->setText(code);
    m_edtCodigo->setText(code);
    m_edtDescricao->setText(p.description);
    m_edtUnd->setText(p.unit);
    m_edtReferencia->setText(p.reference);
    m_edtPreco->setText(fmt::money(p.price));
    m_edtPrecoApp->setText(fmt::money(p.priceApp));
    // The four sizes follow the order of the edits built in buildPizzaPriceBox: PEQUENA, MÉDIA,
    // GRANDE, FAMÍLIA.
    for (int i = 0; i < 4; ++i) {
        m_edtTamanho[i]->setText(fmt::money(p.sizePrices[i]));
        m_edtTamanhoApp[i]->setText(fmt::money(p.sizePricesApp[i]));
    }
    m_edtQtMinVenda->setText(fmt::decimal(p.minSaleQuantity));
    m_edtEstoqueMinimo->setText(fmt::decimal(p.minimumStock));
    m_edtEstoque->setText(fmt::decimal(p.stock));
    selectData(m_cbSecao, p.section);
    selectData(m_cbImpressora, p.printer);
    m_lblCodImpressora->setText(p.printer.isNull() ? QString() : p.printer.toString());
    m_chkPizza->setChecked(p.isPizza());
    m_chkExcluido->setChecked(p.isWithdrawn());
    m_chkEnviaBalanca->setChecked(Product::isSet(p.sendToScale));
    checkValue(m_tipo, kTypes, p.type);
    checkValue(m_tipo2, kTypes2, p.rawMaterial);
    m_edtCfop->setText(p.cfopPdv);
    // The CFOP list holds numeric data, so the text is matched as a number; an empty CFOP leaves
    // nothing chosen.
    m_cbCfop->setCurrentIndex(p.cfopPdv.isEmpty() ? -1 : m_cbCfop->findData(p.cfopPdv.toLongLong()));
    m_edtNcm->setText(p.ncm);
    // NCM entries are matched as trimmed text.
    m_cbNcm->setCurrentIndex(p.ncm.isEmpty() ? -1 : m_cbNcm->findData(p.ncm.trimmed()));
    // A CST code the list lacks leaves that list with nothing chosen.
    m_cbCstIcms->setCurrentIndex(m_cbCstIcms->findData(p.cstIcms.trimmed()));
    m_cbCstIpi->setCurrentIndex(m_cbCstIpi->findData(p.cstIpi.trimmed()));
    m_cbCstPis->setCurrentIndex(m_cbCstPis->findData(p.cstPis.trimmed()));
    m_cbCstCofins->setCurrentIndex(m_cbCstCofins->findData(p.cstCofins.trimmed()));
    // Must follow the pizza checkbox, so the right price panel shows.
    updatePriceFields();
    // An empty record passes an empty code to the recipe query.
    showRecipe(code);
}

Product TfrmCadProd::readRecord(const Product& base) const
{
    // Copying the base first keeps every field the screen does not show.
    Product p = base;
    const QString code = m_edtCodigo->text().trimmed();
    // The code editor accepts only digits, so any non-empty text converts. A blank code is stored
    // as null.
    p.code = code.isEmpty() ? QVariant() : QVariant(code.toLongLong());
    p.description = m_edtDescricao->text();
    p.unit = m_edtUnd->text();
    p.reference = m_edtReferencia->text();
    p.price = readMoney(m_edtPreco, base.price);
    p.priceApp = readMoney(m_edtPrecoApp, base.priceApp);
    for (int i = 0; i < 4; ++i) {
        p.sizePrices[i] = readMoney(m_edtTamanho[i], base.sizePrices[i]);
        p.sizePricesApp[i] = readMoney(m_edtTamanhoApp[i], base.sizePricesApp[i]);
    }
    p.minSaleQuantity = readQuantity(m_edtQtMinVenda, base.minSaleQuantity);
    p.minimumStock = readQuantity(m_edtEstoqueMinimo, base.minimumStock);
    p.stock = readQuantity(m_edtEstoque, base.stock);
    // A list with nothing chosen leaves the product's value as it was.
    if (m_cbSecao->currentIndex() >= 0) p.section = m_cbSecao->currentData().toLongLong();
    if (m_cbImpressora->currentIndex() >= 0) p.printer = m_cbImpressora->currentData().toLongLong();
    p.pizza = readFlag(m_chkPizza, base.pizza);
    p.withdrawn = readFlag(m_chkExcluido, base.withdrawn);
    p.sendToScale = readFlag(m_chkEnviaBalanca, base.sendToScale);
    // When no type is checked, checkedId is -1 and the base value is kept.
    if (m_tipo->checkedId() >= 0) p.type = kTypes.at(m_tipo->checkedId());
    if (m_tipo2->checkedId() >= 0) p.rawMaterial = kTypes2.at(m_tipo2->checkedId());
    p.cfopPdv = m_edtCfop->text();
    p.ncm = m_edtNcm->text();
    const std::pair<QComboBox*, QString*> codes[] = {{m_cbCstIcms, &p.cstIcms},
                                                     {m_cbCstIpi, &p.cstIpi},
                                                     {m_cbCstPis, &p.cstPis},
                                                     {m_cbCstCofins, &p.cstCofins}};
    // CST data is stored as text and is written only when something is chosen.
    for (const auto& [combo, value] : codes)
        if (combo->currentIndex() >= 0) *value = combo->currentData().toString();
    return p;
}

void TfrmCadProd::showRecipe(const QString& code)
{
    // Cleared before the query, so a failing query leaves the grid empty instead of showing the
    // previous product's lines.
    m_gridComposicao->setRowCount(0);
    guarded([this, &code] {
        const auto lines = m_catalog.recipe(code);
        m_gridComposicao->setRowCount(int(lines.size()));
        for (int i = 0; i < int(lines.size()); ++i) {
            m_gridComposicao->setItem(i, 0, cell(lines[i].description));
            m_gridComposicao->setItem(
                i, 1, cell(Recipe::quantityText(lines[i].quantity), Qt::AlignRight | Qt::AlignVCenter));
        }
    });
}

void TfrmCadProd::openRecipeWindow()
{
    const Product* p = current();
    // Needs a stored composite product while browsing; a draft has no lines to open yet.
    if (m_state != State::Browsing || !p || !p->isComposite() || p->code.isNull()) return;
    const qint64 code = p->code.toLongLong();
    openRecipe(this, m_db, {code, p->description});
    // The recipe window writes each line at once; the register shows what it left.
    showRecipe(QString::number(code));
}

void TfrmCadProd::updatePriceFields()
{
    const bool pizza = m_chkPizza->isChecked();
    m_pnPreco->setVisible(!pizza);
    m_gbPrecosPizza->setVisible(pizza);
}

void TfrmCadProd::updateButtons()
{
    const bool browsing = m_state == State::Browsing;
    m_btnNovo->setEnabled(browsing);
    m_btnSalvar->setEnabled(!browsing);
    m_btnCancelar->setEnabled(!browsing);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_btnFechar, m_edtLocalizar, m_cbFiltroSecao, m_gridProdutos})
        w->setEnabled(browsing);
    const Product* p = current();
    m_btnComposicao->setEnabled(browsing && p && p->isComposite());
    // With nothing listed there is no record to type into until "Novo".
    m_pnRegistro->setEnabled(!browsing || p);
}

void TfrmCadProd::startEditing()
{
    // Without a current product there is nothing to edit. While inserting, the state is already
    // not Browsing, so the call does nothing.
    if (m_state != State::Browsing || !current()) return;
    m_state = State::Editing;
    updateButtons();
}

void TfrmCadProd::showCodeEditor()
{
    // The code editor opens only when the record panel accepts input.
    if (!m_pnRegistro->isEnabled()) return;
    m_edtCodigo->show();
    m_edtCodigo->setFocus();
    m_edtCodigo->selectAll();
}

void TfrmCadProd::newProduct()
{
    if (m_state != State::Browsing) return;
    m_edtCodigo->hide();
    // A failed request for a draft leaves the window browsing.
    if (!guarded([this] { m_draft = m_catalog.newProduct(); })) return;
    m_state = State::Inserting;
    showRecord(*m_draft);
    updateButtons();
    m_edtDescricao->setFocus();
}

void TfrmCadProd::saveProduct()
{
    m_edtCodigo->hide();
    if (m_state == State::Browsing) return;
    // A null original tells the catalogue to insert. Editing passes the listed product, which is
    // also the base for unchanged values.
    const Product* original = m_state == State::Editing ? current() : nullptr;
    const Product edited = readRecord(original ? *original : *m_draft);
    qint64 code = 0;
    // A refused statement leaves the record on screen, still being edited, so nothing typed is lost.
    if (!guarded([&] { code = m_catalog.save(edited, original); }, this)) return;
    m_state = State::Browsing;
    m_draft.reset();
    // The list is reloaded only after a successful save. If the reload fails, showProducts still
    // runs on whatever m_products holds.
    guarded([this, code] {
        m_products = m_catalog.search(m_edtLocalizar->text(), m_cbFiltroSecao->currentData().toLongLong());
        // A product the search would not list stays in view until the next search.
        const bool listed = std::any_of(m_products.begin(), m_products.end(),
                                        [code](const Product& p) { return p.code.toLongLong() == code; });
        if (!listed)
            if (auto saved = m_catalog.find(code)) m_products.push_back(*saved);
    });
    // Selects the saved product by the code the catalogue returned.
    showProducts(code);
}

void TfrmCadProd::cancelProduct()
{
    m_edtCodigo->hide();
    if (m_state == State::Browsing) return;
    // Another workstation may have the code the given-up product was proposed.
    if (m_state == State::Inserting) m_catalog.releaseCode();
    m_state = State::Browsing;
    m_draft.reset();
    // Typed changes are discarded by showing the stored record again.
    showRecord(current() ? *current() : Product());
    updateButtons();
}

void TfrmCadProd::listSections(const std::optional<qint64>& select)
{
    // Sections are read from the database again on every call.
    m_sections = m_catalog.sections();
    m_showing = true;
    m_gridSecoes->setRowCount(int(m_sections.size()));
    int row = m_sections.empty() ? -1 : 0;
    for (int i = 0; i < int(m_sections.size()); ++i) {
        m_gridSecoes->setItem(i, 0,
                              cell(QString::number(m_sections[i].code), Qt::AlignRight | Qt::AlignVCenter));
        m_gridSecoes->setItem(i, 1, cell(m_sections[i].name));
        if (select && m_sections[i].code == *select) row = i;
    }
    // m_showing suppresses the row-change signal here. currentSectionChanged is called explicitly
    // below, after the combos are refilled.
    m_gridSecoes->setCurrentCell(row, 0);
    m_showing = false;
    fillSectionCombos();
    currentSectionChanged();
}

void TfrmCadProd::currentSectionChanged()
{
    // While a section is being written, moving in the grid must not replace the typed name.
    if (m_showing || m_sectionState != State::Browsing) return;
    const int row = m_gridSecoes->currentRow();
    m_edtSecao->setText(row >= 0 && row < int(m_sections.size()) ? m_sections[row].name : QString());
    updateSectionButtons();
}

void TfrmCadProd::startSectionEditing()
{
    if (m_sectionState != State::Browsing) return;
    const int row = m_gridSecoes->currentRow();
    // Typing with no section selected is ignored.
    if (row < 0 || row >= int(m_sections.size())) return;
    m_sectionState = State::Editing;
    updateSectionButtons();
}

void TfrmCadProd::newSection()
{
    if (m_sectionState != State::Browsing) return;
    m_sectionState = State::Inserting;
    m_edtSecao->clear();
    updateSectionButtons();
    m_edtSecao->setFocus();
}

void TfrmCadProd::saveSection()
{
    if (m_sectionState == State::Browsing) return;
    const int row = m_gridSecoes->currentRow();
    // A null code makes saveSection insert a new section; an edited section keeps the code of its
    // row.
    const QVariant code =
        m_sectionState == State::Editing && row >= 0 ? QVariant(m_sections[row].code) : QVariant();
    qint64 saved = 0;
    // A refused save keeps the section state and the typed name.
    if (!guarded([&] { saved = m_catalog.saveSection(code, m_edtSecao->text()); }, this)) return;
    m_sectionState = State::Browsing;
    // Re-lists the sections and selects the saved one by its code.
    guarded([this, saved] { listSections(saved); });
    updateSectionButtons();
}

void TfrmCadProd::cancelSection()
{
    if (m_sectionState == State::Browsing) return;
    m_sectionState = State::Browsing;
    // Restores the name of the selected section.
    currentSectionChanged();
    updateSectionButtons();
}

void TfrmCadProd::updateSectionButtons()
{
    const bool browsing = m_sectionState == State::Browsing;
    m_btnNovaSecao->setEnabled(browsing);
    m_btnSalvarSecao->setEnabled(!browsing);
    m_btnCancelarSecao->setEnabled(!browsing);
    m_gridSecoes->setEnabled(browsing);
    // The name field accepts input while writing, or when a section is selected to be renamed.
    m_edtSecao->setEnabled(!browsing || m_gridSecoes->currentRow() >= 0);
}

// Esc, F1, F2 and F3 click the matching button only when it is enabled, yet they are consumed
// either way. So Esc cannot close the window while Fechar is disabled during editing. Enter
// searches only from the search field and is otherwise passed on.
bool TfrmCadProd::windowKey(QObject* target, QKeyEvent* event)
{
    QPushButton* pressed = nullptr;
    switch (event->key()) {
    case Qt::Key_Escape:
        pressed = m_btnFechar;
        break;
    case Qt::Key_F1:
        pressed = m_btnNovo;
        break;
    case Qt::Key_F2:
        pressed = m_btnSalvar;
        break;
    case Qt::Key_F3:
        pressed = m_btnCancelar;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (target != m_edtLocalizar) return false;
        search();
        return true;
    default:
        return false;
    }
    if (pressed->isEnabled()) pressed->click();
    return true;
}

} // namespace vb
