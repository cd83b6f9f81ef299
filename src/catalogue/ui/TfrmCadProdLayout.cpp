/*
 * Builds the product register window. The record column goes on the left, the search list and
 * section panel on the right, and the button bar below. The constructor calls each build function
 * before it connects buttons and grid signals, because those functions create the widgets the
 * connections use. It then limits text fields to their database columns, loads the CFOP, NCM and
 * section-filter lists, prepares the catalogue, fills the sections and printers, and runs the
 * first search. Each build function wires its own controls to watch, so touching any record
 * control starts editing.
 */
#include "catalogue/ui/TfrmCadProd.h"

#include "catalogue/core/FiscalCodes.h"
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
#include <QGuiApplication>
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
#include <QScreen>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

// How the product register is laid out: its controls, their captions and names, and what each
// one is wired to. What the window does with them is in TfrmCadProd.cpp.

namespace vb {

namespace {

// A label that runs onClick on a left-button press. Every press still reaches QLabel's own
// handler.
class ClickableLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && onClick) onClick();
        QLabel::mousePressEvent(event);
    }
};

// Capitals as the user types, keeping the cursor where it was.
void upperWhileTyped(QLineEdit* edit)
{
    // Hooked to textEdited, so the setText below does not trigger it again. The cursor is saved
    // because setText moves it to the end, which would break typing in the middle of a word.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(pos);
    });
}

// Stock may go below zero; a price may not.
enum class Sign { Any, NotNegative };

// The validator accepts up to twelve digits or dots, then an optional comma with up to four
// decimals. For example, "1.234,5678" is accepted and "12,34567" is not. Sign::Any also allows a
// leading minus, as in "-3,5".
QLineEdit* amountEdit(const char* name, QWidget* parent, Sign sign)
{
    auto* edit = textField(QString::fromLatin1(name), parent);
    edit->setAlignment(Qt::AlignRight);
    const QString digits = QStringLiteral("[0-9.]{0,12}(,[0-9]{0,4})?");
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(sign == Sign::Any ? QStringLiteral("-?") + digits : digits), edit));
    return edit;
}

// Each entry shows its caption and carries its code as data. The list starts with nothing chosen,
// so a record with no code shows none.
QComboBox* codeList(const char* name, QWidget* parent, const std::vector<fiscal::TaxSituation>& codes)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    for (const auto& c : codes)
        combo->addItem(c.caption(), c.code);
    combo->setCurrentIndex(-1);
    return combo;
}

// Long descriptions fit the page; the open list is wide enough to read them.
void fitCombo(QComboBox* combo, int popupWidth = 560)
{
    // The closed combo is only twelve characters wide, while its open list is at least popupWidth
    // pixels wide.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    combo->view()->setMinimumWidth(popupWidth);
}

// Every grid on this window allows one selected row, uses 22-pixel rows and alternates row
// colours.
QTableWidget* grid(const char* name, const QStringList& headers, QWidget* parent)
{
    auto* g = listGrid(QString::fromLatin1(name), headers, parent);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setAlternatingRowColors(true);
    return g;
}

// With autoDefault off, a focused button does not become the dialog's default. Enter therefore
// reaches windowKey instead of clicking it.
QPushButton* button(const QString& text, const char* name, QWidget* parent, int width = 118)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumSize(width, 34);
    return b;
}
} // namespace

TfrmCadProd::TfrmCadProd(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_catalog(db)
{
    setObjectName(QStringLiteral("frmCadProd"));
    setWindowTitle(QStringLiteral("PRODUTOS"));
    // Narrower on a 1024-wide screen, so that nothing of the record is cut off at its edges.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // On a 1024-wide screen, room is 1000 and the clamp keeps 1000. On a 1920-wide screen, room is
    // 1896 and the clamp gives 1100. With no screen, the panel is 1100 wide.
    const int room = screen ? screen->availableGeometry().width() - 24 : 1100;
    clientPanel()->setFixedSize(std::clamp(room, 1000, 1100), 675);

    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    auto* body = new QHBoxLayout;
    body->setSpacing(10);
    body->addWidget(buildRecord());
    auto* right = new QVBoxLayout;
    // The search list takes spare height; the section panel has a fixed height.
    right->addWidget(buildSearch(), 1);
    right->addWidget(buildSectionPanel());
    body->addLayout(right, 1);
    outer->addLayout(body, 1);

    m_btnNovo = button(QStringLiteral("Novo [F1]"), "btnNovo", clientPanel());
    m_btnSalvar = button(QStringLiteral("Salvar [F2]"), "btnSalvar", clientPanel());
    m_btnCancelar = button(QStringLiteral("Cancelar [F3]"), "btnCancelar", clientPanel());
    m_btnComposicao = button(QStringLiteral("Composição"), "btnComposicao", clientPanel());
    m_btnCombos = button(QStringLiteral("Combos"), "btnCombos", clientPanel());
    m_btnFechar = button(QStringLiteral("ESC - Fechar"), "btnFechar", clientPanel());
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_btnNovo);
    bar->addWidget(m_btnSalvar);
    bar->addWidget(m_btnCancelar);
    bar->addSpacing(30);
    bar->addWidget(m_btnComposicao);
    bar->addWidget(m_btnCombos);
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);

    connect(m_btnNovo, &QPushButton::clicked, this, &TfrmCadProd::newProduct);
    connect(m_btnSalvar, &QPushButton::clicked, this, &TfrmCadProd::saveProduct);
    connect(m_btnCancelar, &QPushButton::clicked, this, &TfrmCadProd::cancelProduct);
    // Fechar is disabled while a record is being written, so neither it nor Esc can accept the
    // dialog then.
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnComposicao, &QPushButton::clicked, this, &TfrmCadProd::openRecipeWindow);
    connect(m_btnCombos, &QPushButton::clicked, this, [this] { openComboList(this, m_db); });
    // The row and column arguments are dropped; currentRowChanged reads the current row itself.
    connect(m_gridProdutos, &QTableWidget::currentCellChanged, this, [this] { currentRowChanged(); });
    // activated fires only on a user's choice, so filling the filter list below does not start a
    // search.
    connect(m_cbFiltroSecao, &QComboBox::activated, this, [this] { search(); });

    // Each field takes what its column holds on this installation.
    const std::pair<QLineEdit*, ColumnName> columns[] = {
        {m_edtDescricao, {QStringLiteral("cadprod"), QStringLiteral("descricao")}},
        {m_edtUnd, {QStringLiteral("cadprod"), QStringLiteral("und")}},
        {m_edtReferencia, {QStringLiteral("cadprod"), QStringLiteral("referencia")}},
        {m_edtNcm, {QStringLiteral("cadprod"), QStringLiteral("NomenclaturaMercosul")}},
        {m_edtSecao, {QStringLiteral("cadsecao"), QStringLiteral("secao")}},
    };
    // Needs the build functions to have run, since it reads the maxLength each field was given
    // there, such as 100 for the description.
    for (const auto& [field, column] : columns)
        limitToColumns(field, db, {column}, field->maxLength());
    // The search field accepts as many characters as the description, so any description can be
    // typed whole.
    m_edtLocalizar->setMaxLength(m_edtDescricao->maxLength());

    // Each load is wrapped on its own, so a failure in one leaves its lists empty without skipping
    // the steps after it.
    guarded([this] {
        for (const NamedCode& c : m_catalog.cfops())
            m_cbCfop->addItem(c.name, c.code);
        for (const auto& [code, name] : m_catalog.ncms())
            m_cbNcm->addItem(name, code);
    });
    // The window opens on the CFOP and NCM page.
    m_pcFiscal->setCurrentIndex(0);
    guarded([this] {
        for (const NamedCode& s : m_catalog.sectionFilter())
            m_cbFiltroSecao->addItem(s.name, s.code);
        m_cbFiltroSecao->setCurrentIndex(0);
    });
    // The catalogue is prepared before the sections and printers are filled and before the first
    // search.
    guarded([this] { m_catalog.prepare(); });
    guarded([this] { fillLists(); });
    // search selects the first product and shows it.
    search();
    // Also sets the section buttons when fillLists failed before listSections could do so.
    updateSectionButtons();
}

QWidget* TfrmCadProd::buildRecord()
{
    m_pnRegistro = new QWidget(clientPanel());
    m_pnRegistro->setObjectName(QStringLiteral("pnRegistro"));
    // The record column has a fixed width; the right side takes the remaining width.
    m_pnRegistro->setFixedWidth(590);
    auto* column = new QVBoxLayout(m_pnRegistro);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildProductBox());

    // The single prices and the pizza prices take turns in the same place, so switching a product
    // to pizza does not move the rest of the record.
    auto* prices = new QWidget(m_pnRegistro);
    // The fixed height keeps the rows below in place, and the stretch keeps whichever box is
    // visible at the top.
    prices->setFixedHeight(112);
    auto* pricesLayout = new QVBoxLayout(prices);
    pricesLayout->setContentsMargins(0, 0, 0, 0);
    pricesLayout->addWidget(buildPriceBox(prices));
    pricesLayout->addWidget(buildPizzaPriceBox(prices));
    pricesLayout->addStretch();
    column->addWidget(prices);

    auto* types = new QHBoxLayout;
    // Both type boxes share the row in a 3 to 2 ratio, as the fiscal tabs and recipe grid do
    // below.
    types->addWidget(buildTypeBox(), 3);
    types->addWidget(buildType2Box(), 2);
    column->addLayout(types);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildFiscal(), 3);
    bottom->addWidget(buildRecipeBox(), 2);
    column->addLayout(bottom, 1);
    return m_pnRegistro;
}

QGroupBox* TfrmCadProd::buildProductBox()
{
    auto* gbProduto = new QGroupBox(QStringLiteral("PRODUTO"), m_pnRegistro);
    gbProduto->setObjectName(QStringLiteral("gbProduto"));
    auto* g = new QGridLayout(gbProduto);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);

    // Clicking either the code label or its caption opens the hidden code editor.
    auto* code = new ClickableLabel(gbProduto);
    code->onClick = [this] { showCodeEditor(); };
    m_lblCodigo = code;
    m_lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    m_lblCodigo->setAccessibleDescription(QStringLiteral("Código do produto"));
    m_lblCodigo->setMinimumWidth(90);
    m_lblCodigo->setFrameShape(QFrame::Panel);
    m_lblCodigo->setFrameShadow(QFrame::Sunken);
    theme::setBold(m_lblCodigo, 13);
    theme::setTextColor(m_lblCodigo, theme::Code);
    m_lblCodigo->setStyleSheet(QStringLiteral("padding: 1px 6px;"));
    m_lblCodigo->setCursor(Qt::PointingHandCursor);
    m_lblCodigo->setToolTip(QStringLiteral("Clique para alterar o código"));
    // The code editor takes up to nine digits and nothing else. It stays hidden until clicked, and
    // new, save and cancel hide it again.
    m_edtCodigo = textField(QStringLiteral("edtCodigo"), gbProduto, 9);
    m_edtCodigo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edtCodigo));
    m_edtCodigo->setFixedWidth(90);
    m_edtCodigo->hide();
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(m_lblCodigo);
    codeRow->addWidget(m_edtCodigo);
    codeRow->addStretch();
    auto* codeCaption = new ClickableLabel(QStringLiteral("CÓDIGO"), gbProduto);
    theme::setBold(codeCaption);
    codeCaption->setBuddy(m_edtCodigo);
    codeCaption->onClick = [this] { showCodeEditor(); };
    g->addWidget(codeCaption, 0, 0);
    g->addLayout(codeRow, 0, 1, 1, 5);

    // These creation lengths are narrowed in the constructor to what each database column holds.
    m_edtDescricao = textField(QStringLiteral("edtDescricao"), gbProduto, 100);
    g->addWidget(fieldCaption(QStringLiteral("DESCRIÇÃO"), m_edtDescricao, true), 1, 0);
    g->addWidget(m_edtDescricao, 1, 1, 1, 5);

    m_edtUnd = textField(QStringLiteral("edtUnd"), gbProduto, 6);
    m_edtReferencia = textField(QStringLiteral("edtReferencia"), gbProduto, 30);
    g->addWidget(fieldCaption(QStringLiteral("UND"), m_edtUnd, true), 2, 0);
    g->addWidget(m_edtUnd, 2, 1);
    g->addWidget(fieldCaption(QStringLiteral("REFERENCIA"), m_edtReferencia, true), 2, 2);
    g->addWidget(m_edtReferencia, 2, 3, 1, 3);

    m_cbSecao = new QComboBox(gbProduto);
    m_cbSecao->setObjectName(QStringLiteral("cbSecao"));
    fitCombo(m_cbSecao, 220);
    m_cbImpressora = new QComboBox(gbProduto);
    m_cbImpressora->setObjectName(QStringLiteral("cbImpressora"));
    fitCombo(m_cbImpressora, 220);
    // Shows the code of the chosen printer next to its name.
    m_lblCodImpressora = new QLabel(gbProduto);
    m_lblCodImpressora->setObjectName(QStringLiteral("lblCodImpressora"));
    m_lblCodImpressora->setAccessibleDescription(QStringLiteral("Código da impressora"));
    m_lblCodImpressora->setMinimumWidth(28);
    m_lblCodImpressora->setAlignment(Qt::AlignCenter);
    m_lblCodImpressora->setFrameShape(QFrame::Panel);
    m_lblCodImpressora->setFrameShadow(QFrame::Sunken);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(m_cbImpressora, 1);
    printerRow->addWidget(m_lblCodImpressora);
    g->addWidget(fieldCaption(QStringLiteral("SEÇÃO"), m_cbSecao, true), 3, 0);
    g->addWidget(m_cbSecao, 3, 1);
    g->addWidget(fieldCaption(QStringLiteral("IMPRESSORA:"), m_cbImpressora, true), 3, 2);
    g->addLayout(printerRow, 3, 3, 1, 3);

    // Quantities and stock use Sign::Any, so they accept negative values.
    m_edtQtMinVenda = amountEdit("edtQtMinVenda", gbProduto, Sign::Any);
    m_edtEstoqueMinimo = amountEdit("edtEstoqueMinimo", gbProduto, Sign::Any);
    m_edtEstoque = amountEdit("edtEstoque", gbProduto, Sign::Any);
    g->addWidget(fieldCaption(QStringLiteral("QT.MÍN. VENDA"), m_edtQtMinVenda, true), 4, 0);
    g->addWidget(m_edtQtMinVenda, 4, 1);
    g->addWidget(fieldCaption(QStringLiteral("EST. MÍNIMO"), m_edtEstoqueMinimo, true), 4, 2);
    g->addWidget(m_edtEstoqueMinimo, 4, 3);
    g->addWidget(fieldCaption(QStringLiteral("ESTOQUE"), m_edtEstoque, true), 4, 4);
    g->addWidget(m_edtEstoque, 4, 5);

    m_chkPizza = new QCheckBox(QStringLiteral("PIZZA"), gbProduto);
    m_chkPizza->setObjectName(QStringLiteral("chkPizza"));
    m_chkExcluido = new QCheckBox(QStringLiteral("EXCLUÍDO"), gbProduto);
    m_chkExcluido->setObjectName(QStringLiteral("chkExcluido"));
    m_chkEnviaBalanca = new QCheckBox(QStringLiteral("ENVIAR PARA BALANÇA"), gbProduto);
    m_chkEnviaBalanca->setObjectName(QStringLiteral("chkEnviaBalanca"));
    auto* flags = new QHBoxLayout;
    for (QCheckBox* box : {m_chkPizza, m_chkExcluido, m_chkEnviaBalanca}) {
        theme::setBold(box);
        flags->addWidget(box);
        flags->addSpacing(16);
    }
    flags->addStretch();
    g->addLayout(flags, 5, 0, 1, 6);

    // The search field and the section name also turn to capitals as they are typed.
    for (QLineEdit* e : {m_edtDescricao, m_edtUnd, m_edtReferencia})
        upperWhileTyped(e);
    // The code editor is watched too, so typing a new code starts editing the product.
    for (QLineEdit* e : {m_edtCodigo, m_edtDescricao, m_edtUnd, m_edtReferencia, m_edtQtMinVenda,
                         m_edtEstoqueMinimo, m_edtEstoque})
        watch(e);
    for (QComboBox* c : {m_cbSecao, m_cbImpressora})
        watch(c);
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(m_chkPizza), static_cast<QAbstractButton*>(m_chkExcluido),
          static_cast<QAbstractButton*>(m_chkEnviaBalanca)})
        watch(b);

    // The code label follows the typed code, so it still shows that code once the editor is
    // hidden.
    connect(m_edtCodigo, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_lblCodigo->setText(text); });
    // Updated only on a user's choice; showRecord sets this label itself.
    connect(m_cbImpressora, &QComboBox::activated, this,
            [this] { m_lblCodImpressora->setText(m_cbImpressora->currentData().toString()); });
    // Ticking PIZZA switches the single prices for the four size prices straight away.
    connect(m_chkPizza, &QCheckBox::clicked, this, &TfrmCadProd::updatePriceFields);
    connect(m_chkExcluido, &QCheckBox::clicked, this, &TfrmCadProd::updatePriceFields);
    return gbProduto;
}

QGroupBox* TfrmCadProd::buildPriceBox(QWidget* parent)
{
    auto* box = new QGroupBox(QStringLiteral("PREÇO DE VENDA"), parent);
    // The object name is pnPreco, and m_pnPreco is the panel that updatePriceFields hides for
    // pizzas.
    box->setObjectName(QStringLiteral("pnPreco"));
    m_pnPreco = box;
    auto* single = new QGridLayout(box);
    // Prices use Sign::NotNegative, so a minus sign cannot be typed.
    m_edtPreco = amountEdit("edtPreco", box, Sign::NotNegative);
    m_edtPrecoApp = amountEdit("edtPrecoApp", box, Sign::NotNegative);
    for (QLineEdit* e : {m_edtPreco, m_edtPrecoApp}) {
        e->setFixedWidth(130);
        theme::setBold(e, 12);
    }
    QLabel* lblPreco = fieldCaption(QStringLiteral("PREÇO"), m_edtPreco, true);
    lblPreco->setObjectName(QStringLiteral("lblPreco"));
    QLabel* lblPrecoApp = fieldCaption(QStringLiteral("PREÇO APP"), m_edtPrecoApp, true);
    lblPrecoApp->setObjectName(QStringLiteral("lblPrecoApp"));
    single->addWidget(lblPreco, 0, 0);
    single->addWidget(lblPrecoApp, 0, 1);
    single->addWidget(m_edtPreco, 1, 0);
    single->addWidget(m_edtPrecoApp, 1, 1);
    single->setColumnStretch(2, 1);

    watch(m_edtPreco);
    watch(m_edtPrecoApp);
    return box;
}

QGroupBox* TfrmCadProd::buildPizzaPriceBox(QWidget* parent)
{
    m_gbPrecosPizza = new QGroupBox(QStringLiteral("PREÇOS DA PIZZA"), parent);
    m_gbPrecosPizza->setObjectName(QStringLiteral("gbPrecosPizza"));
    auto* sizes = new QGridLayout(m_gbPrecosPizza);
    sizes->setVerticalSpacing(2);
    // The index of each name is the size index used in m_edtTamanho, m_edtTamanhoApp and the
    // product's size price arrays.
    static const char* const sizeNames[] = {"edtPequena", "edtMedia", "edtGrande", "edtFamilia"};
    static const char* const sizeAppNames[] = {"edtPequenaApp", "edtMediaApp", "edtGrandeApp",
                                               "edtFamiliaApp"};
    const QString sizeCaptions[] = {QStringLiteral("PEQUENA"), QStringLiteral("MÉDIA"),
                                    QStringLiteral("GRANDE"), QStringLiteral("FAMÍLIA")};
    for (int i = 0; i < 4; ++i) {
        m_edtTamanho[i] = amountEdit(sizeNames[i], m_gbPrecosPizza, Sign::NotNegative);
        m_edtTamanhoApp[i] = amountEdit(sizeAppNames[i], m_gbPrecosPizza, Sign::NotNegative);
        auto* pair = new QGridLayout;
        pair->setVerticalSpacing(1);
        pair->addWidget(fieldCaption(sizeCaptions[i], m_edtTamanho[i], true), 0, 0);
        pair->addWidget(fieldCaption(sizeCaptions[i] + QStringLiteral(" APP"), m_edtTamanhoApp[i], true), 0,
                        1);
        pair->addWidget(m_edtTamanho[i], 1, 0);
        pair->addWidget(m_edtTamanhoApp[i], 1, 1);
        // The sizes go into a two-by-two grid: i / 2 gives the row and i % 2 the column. For
        // example, GRANDE with i = 2 goes to row 1, column 0.
        sizes->addLayout(pair, i / 2, i % 2);
    }
    sizes->setHorizontalSpacing(18);

    for (int i = 0; i < 4; ++i) {
        watch(m_edtTamanho[i]);
        watch(m_edtTamanhoApp[i]);
    }
    return m_gbPrecosPizza;
}

QGroupBox* TfrmCadProd::buildTypeBox()
{
    auto* tipo = new QGroupBox(QStringLiteral("TIPO DE PRODUTO"), m_pnRegistro);
    tipo->setObjectName(QStringLiteral("rgTipoProduto"));
    auto* tipoLayout = new QHBoxLayout(tipo);
    // Button ids 0 to 2 are the indexes into kTypes that showRecord and readRecord use.
    m_tipo = new QButtonGroup(this);
    const char* tipoNames[] = {"rbProduto", "rbServico", "rbComposto"};
    const QString tipoCaptions[] = {QStringLiteral("PRODUTO"), QStringLiteral("SERVIÇO"),
                                    QStringLiteral("COMPOSTO")};
    for (int i = 0; i < 3; ++i) {
        auto* rb = new QRadioButton(tipoCaptions[i], tipo);
        rb->setObjectName(QString::fromLatin1(tipoNames[i]));
        m_tipo->addButton(rb, i);
        tipoLayout->addWidget(rb);
        watch(rb);
    }
    return tipo;
}

QGroupBox* TfrmCadProd::buildType2Box()
{
    auto* tipo2 = new QGroupBox(QStringLiteral("TIPO DE PRODUTO 2:"), m_pnRegistro);
    tipo2->setObjectName(QStringLiteral("rgTipoProduto2"));
    auto* tipo2Layout = new QHBoxLayout(tipo2);
    // Button ids 0 and 1 index kTypes2.
    m_tipo2 = new QButtonGroup(this);
    const char* tipo2Names[] = {"rbMateriaPrima", "rbProdutoFinal"};
    const QString tipo2Captions[] = {QStringLiteral("MATÉRIA-PRIMA"), QStringLiteral("PRODUTO FINAL")};
    for (int i = 0; i < 2; ++i) {
        auto* rb = new QRadioButton(tipo2Captions[i], tipo2);
        rb->setObjectName(QString::fromLatin1(tipo2Names[i]));
        m_tipo2->addButton(rb, i);
        tipo2Layout->addWidget(rb);
        watch(rb);
    }
    return tipo2;
}

QGroupBox* TfrmCadProd::buildRecipeBox()
{
    auto* gbComposicao = new QGroupBox(QStringLiteral("COMPOSIÇÃO"), m_pnRegistro);
    gbComposicao->setObjectName(QStringLiteral("gbComposicao"));
    auto* recipeLayout = new QVBoxLayout(gbComposicao);
    recipeLayout->setContentsMargins(4, 4, 4, 4);
    m_gridComposicao =
        grid("gridComposicao", {QStringLiteral("DESCRIÇÃO"), QStringLiteral("QTDE")}, gbComposicao);
    m_gridComposicao->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    setColumnWidths(m_gridComposicao->horizontalHeader(), {{1, 60}});
    // The recipe grid only displays lines; they are edited in the recipe window.
    m_gridComposicao->setFocusPolicy(Qt::NoFocus);
    recipeLayout->addWidget(m_gridComposicao);
    return gbComposicao;
}

QWidget* TfrmCadProd::buildFiscal()
{
    m_pcFiscal = new QTabWidget(m_pnRegistro);
    m_pcFiscal->setObjectName(QStringLiteral("pcFiscal"));

    auto* cfopPage = new QWidget(m_pcFiscal);
    cfopPage->setObjectName(QStringLiteral("tsCfopNcm"));
    auto* cfop = new QVBoxLayout(cfopPage);
    // A CFOP is up to four digits.
    m_edtCfop = textField(QStringLiteral("edtCfop"), cfopPage, 4);
    m_edtCfop->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edtCfop));
    m_edtCfop->setFixedWidth(60);
    m_cbCfop = new QComboBox(cfopPage);
    m_cbCfop->setObjectName(QStringLiteral("cbCfop"));
    fitCombo(m_cbCfop);
    m_edtNcm = textField(QStringLiteral("edtNcm"), cfopPage, 10);
    m_edtNcm->setFixedWidth(90);
    m_cbNcm = new QComboBox(cfopPage);
    m_cbNcm->setObjectName(QStringLiteral("cbNcm"));
    fitCombo(m_cbNcm);
    // One caption stands over a code and its description; a screen reader tells the two apart.
    m_cbCfop->setAccessibleName(QStringLiteral("CFOP VENDA NO PDV - DESCRIÇÃO"));
    cfop->addWidget(fieldCaption(QStringLiteral("CFOP VENDA NO PDV"), m_edtCfop, true));
    auto* cfopRow = new QHBoxLayout;
    cfopRow->addWidget(m_edtCfop);
    cfopRow->addWidget(m_cbCfop, 1);
    cfop->addLayout(cfopRow);
    m_cbNcm->setAccessibleName(QStringLiteral("NOMENCLATURA MERCOSUL - DESCRIÇÃO"));
    cfop->addWidget(fieldCaption(QStringLiteral("NOMENCLATURA MERCOSUL"), m_edtNcm, true));
    auto* ncmRow = new QHBoxLayout;
    ncmRow->addWidget(m_edtNcm);
    ncmRow->addWidget(m_cbNcm, 1);
    cfop->addLayout(ncmRow);
    cfop->addStretch();
    m_pcFiscal->addTab(cfopPage, QStringLiteral("CFOP E NCM"));

    // The combos are created with the tab widget as their parent and then moved onto their page
    // here.
    auto page = [this](const char* name, const QString& title, const QString& first, QComboBox* a,
                       const QString& second, QComboBox* b) {
        auto* w = new QWidget(m_pcFiscal);
        w->setObjectName(QString::fromLatin1(name));
        a->setParent(w);
        b->setParent(w);
        fitCombo(a);
        fitCombo(b);
        auto* l = new QVBoxLayout(w);
        l->addWidget(fieldCaption(first, a, true));
        l->addWidget(a);
        l->addWidget(fieldCaption(second, b, true));
        l->addWidget(b);
        l->addStretch();
        m_pcFiscal->addTab(w, title);
    };
    m_cbCstIcms = codeList("cbCstIcms", m_pcFiscal, fiscal::cstIcms());
    m_cbCstIpi = codeList("cbCstIpi", m_pcFiscal, fiscal::cstIpi());
    // PIS and COFINS use the same code table.
    m_cbCstPis = codeList("cbCstPis", m_pcFiscal, fiscal::cstPisCofins());
    m_cbCstCofins = codeList("cbCstCofins", m_pcFiscal, fiscal::cstPisCofins());
    page("tsCst", QStringLiteral("CST"), QStringLiteral("CST ICMS"), m_cbCstIcms, QStringLiteral("CST IPI"),
         m_cbCstIpi);
    page("tsPisCofins", QStringLiteral("PIS / COFINS"), QStringLiteral("CST PIS"), m_cbCstPis,
         QStringLiteral("CST COFINS"), m_cbCstCofins);

    watch(m_edtCfop);
    watch(m_edtNcm);
    for (QComboBox* c : {m_cbCfop, m_cbNcm, m_cbCstIcms, m_cbCstIpi, m_cbCstPis, m_cbCstCofins})
        watch(c);
    // The code and its description are one choice: typing the code finds the description and
    // choosing the description writes the code.
    connect(m_cbCfop, &QComboBox::activated, this,
            [this] { m_edtCfop->setText(m_cbCfop->currentData().toString()); });
    // An empty text clears the chosen description. A code the list lacks also clears it, because
    // findData returns -1.
    connect(m_edtCfop, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_cbCfop->setCurrentIndex(text.isEmpty() ? -1 : m_cbCfop->findData(text.toLongLong()));
    });
    connect(m_cbNcm, &QComboBox::activated, this,
            [this] { m_edtNcm->setText(m_cbNcm->currentData().toString()); });
    // NCM codes are matched as trimmed text, unlike CFOP, which is matched as a number.
    connect(m_edtNcm, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_cbNcm->setCurrentIndex(text.isEmpty() ? -1 : m_cbNcm->findData(text.trimmed()));
    });
    return m_pcFiscal;
}

QWidget* TfrmCadProd::buildSearch()
{
    auto* box = new QGroupBox(QStringLiteral("PRODUTOS CADASTRADOS"), clientPanel());
    box->setObjectName(QStringLiteral("gbLocalizar"));
    auto* l = new QVBoxLayout(box);
    QLabel* searchCaption = caption(QStringLiteral("LOCALIZE A DESCRIÇÃO DO PRODUTO"), box);
    l->addWidget(searchCaption);
    // Starts at 100 characters; the constructor later matches it to the description's limit.
    m_edtLocalizar = textField(QStringLiteral("edtLocalizar"), box, 100);
    searchCaption->setBuddy(m_edtLocalizar);
    upperWhileTyped(m_edtLocalizar);
    l->addWidget(m_edtLocalizar);
    auto* row = new QHBoxLayout;
    QLabel* sectionCaption = caption(QStringLiteral("SEÇÃO"), box);
    row->addWidget(sectionCaption);
    m_cbFiltroSecao = new QComboBox(box);
    m_cbFiltroSecao->setObjectName(QStringLiteral("cbFiltroSecao"));
    sectionCaption->setBuddy(m_cbFiltroSecao);
    // The record and the section panel have a "SEÇÃO" of their own.
    m_cbFiltroSecao->setAccessibleName(QStringLiteral("SEÇÃO (PRODUTOS CADASTRADOS)"));
    fitCombo(m_cbFiltroSecao, 220);
    row->addWidget(m_cbFiltroSecao, 1);
    // Only a hint: windowKey runs the search when Enter is pressed in the search field.
    QLabel* hint = caption(QStringLiteral(" [ENTER PESQUISAR]"), box);
    hint->setObjectName(QStringLiteral("lblEnterPesquisar"));
    theme::setTextColor(hint, theme::Alert);
    row->addWidget(hint);
    l->addLayout(row);

    m_gridProdutos = grid("gridProdutos",
                          {QStringLiteral("CÓDIGO"), QStringLiteral("REFERENCIA"),
                           QStringLiteral("DESCRIÇÃO"), QStringLiteral("UND"), QStringLiteral("PREÇO")},
                          box);
    auto* header = m_gridProdutos->horizontalHeader();
    // The four fixed widths leave the description column to stretch over the remaining width.
    setColumnWidths(header, {{0, 56}, {1, 92}, {3, 40}, {4, 72}});
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    l->addWidget(m_gridProdutos, 1);
    return box;
}

QWidget* TfrmCadProd::buildSectionPanel()
{
    auto* box = new QGroupBox(QStringLiteral("CADASTRO DE SEÇÃO"), clientPanel());
    box->setObjectName(QStringLiteral("gbSecao"));
    // The fixed height lets the search list above take all the spare height.
    box->setFixedHeight(178);
    auto* l = new QHBoxLayout(box);
    m_gridSecoes = grid("gridSecoes", {QStringLiteral("CÓDIGO"), QStringLiteral("SEÇÃO")}, box);
    setColumnWidths(m_gridSecoes->horizontalHeader(), {{0, 58}});
    m_gridSecoes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    l->addWidget(m_gridSecoes, 1);

    auto* side = new QVBoxLayout;
    QLabel* sectionCaption = caption(QStringLiteral("SEÇÃO"), box);
    side->addWidget(sectionCaption);
    // Starts at 50 characters; the constructor narrows it to the section column.
    m_edtSecao = textField(QStringLiteral("edtSecao"), box, 50);
    sectionCaption->setBuddy(m_edtSecao);
    m_edtSecao->setAccessibleName(QStringLiteral("SEÇÃO (CADASTRO DE SEÇÃO)"));
    m_edtSecao->setMinimumWidth(190);
    upperWhileTyped(m_edtSecao);
    side->addWidget(m_edtSecao);
    auto* buttons = new QHBoxLayout;
    m_btnNovaSecao = button(QStringLiteral("Novo"), "btnNovaSecao", box, 60);
    m_btnSalvarSecao = button(QStringLiteral("Salvar"), "btnSalvarSecao", box, 60);
    m_btnCancelarSecao = button(QStringLiteral("Cancelar"), "btnCancelarSecao", box, 60);
    for (QPushButton* b : {m_btnNovaSecao, m_btnSalvarSecao, m_btnCancelarSecao})
        buttons->addWidget(b);
    side->addLayout(buttons);
    side->addStretch();
    l->addLayout(side);

    connect(m_gridSecoes, &QTableWidget::currentCellChanged, this, [this] { currentSectionChanged(); });
    // Typing into the name of a selected section starts editing it; with no selection the call
    // does nothing.
    connect(m_edtSecao, &QLineEdit::textEdited, this, [this] { startSectionEditing(); });
    connect(m_btnNovaSecao, &QPushButton::clicked, this, &TfrmCadProd::newSection);
    connect(m_btnSalvarSecao, &QPushButton::clicked, this, &TfrmCadProd::saveSection);
    connect(m_btnCancelarSecao, &QPushButton::clicked, this, &TfrmCadProd::cancelSection);
    return box;
}

} // namespace vb
