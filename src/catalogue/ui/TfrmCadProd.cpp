#include "catalogue/ui/TfrmCadProd.h"

#include "catalogue/core/FiscalCodes.h"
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
const QStringList kTypes = {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("C")};
const QStringList kTypes2 = {QStringLiteral("S"), QStringLiteral("N")};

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

QLineEdit* amountEdit(const char* name, QWidget* parent, Sign sign)
{
    auto* edit = textField(QString::fromLatin1(name), parent);
    edit->setAlignment(Qt::AlignRight);
    const QString digits = QStringLiteral("[0-9.]{0,12}(,[0-9]{0,4})?");
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(sign == Sign::Any ? QStringLiteral("-?") + digits : digits), edit));
    return edit;
}

// What the screen shows has two decimals; a value the user did not touch keeps every decimal the
// database holds.
Money readMoney(const QLineEdit* edit, Money original)
{
    if (edit->text() == fmt::money(original)) return original;
    return Money::fromDisplay(edit->text()).value_or(Money());
}

double readQuantity(const QLineEdit* edit, double original)
{
    if (edit->text() == fmt::decimal(original)) return original;
    const auto m = Money::fromDisplay(edit->text());
    return m ? m->toDouble() : 0.0;
}

QString readFlag(const QAbstractButton* box, const QString& original)
{
    if (box->isChecked() == Product::isSet(original)) return original;
    return box->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
}

void checkValue(QButtonGroup* group, const QStringList& values, const QString& value)
{
    const int id = values.indexOf(value.trimmed());
    if (id >= 0) {
        group->button(id)->setChecked(true);
        return;
    }
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

void selectData(QComboBox* combo, const QVariant& value)
{
    combo->setCurrentIndex(value.isNull() ? -1 : combo->findData(value));
}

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
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    combo->view()->setMinimumWidth(popupWidth);
}

QTableWidget* grid(const char* name, const QStringList& headers, QWidget* parent)
{
    auto* g = listGrid(QString::fromLatin1(name), headers, parent);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setAlternatingRowColors(true);
    return g;
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    return item;
}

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
    , m_catalog(db)
{
    setObjectName(QStringLiteral("frmCadProd"));
    setWindowTitle(QStringLiteral("PRODUTOS"));
    clientPanel()->setFixedSize(1100, 675);

    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    auto* body = new QHBoxLayout;
    body->setSpacing(10);
    body->addWidget(buildRecord());
    auto* right = new QVBoxLayout;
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
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    // The recipe window and the combo list are still to come: their buttons already keep their
    // place and their rules, and do nothing when pressed.
    connect(m_btnComposicao, &QPushButton::clicked, this, [] {});
    connect(m_btnCombos, &QPushButton::clicked, this, [] {});
    connect(m_gridProdutos, &QTableWidget::currentCellChanged, this, [this] { currentRowChanged(); });
    connect(m_cbFiltroSecao, &QComboBox::activated, this, [this] { search(); });

    // Each field takes what its column holds on this installation.
    const std::pair<QLineEdit*, ColumnName> columns[] = {
        {m_edtDescricao, {QStringLiteral("cadprod"), QStringLiteral("descricao")}},
        {m_edtUnd, {QStringLiteral("cadprod"), QStringLiteral("und")}},
        {m_edtReferencia, {QStringLiteral("cadprod"), QStringLiteral("referencia")}},
        {m_edtNcm, {QStringLiteral("cadprod"), QStringLiteral("NomenclaturaMercosul")}},
        {m_edtSecao, {QStringLiteral("cadsecao"), QStringLiteral("secao")}},
    };
    for (const auto& [field, column] : columns)
        limitToColumns(field, db, {column}, field->maxLength());
    m_edtLocalizar->setMaxLength(m_edtDescricao->maxLength());

    guarded([this] {
        for (const NamedCode& c : m_catalog.cfops())
            m_cbCfop->addItem(c.name, c.code);
        for (const auto& [code, name] : m_catalog.ncms())
            m_cbNcm->addItem(name, code);
    });
    m_pcFiscal->setCurrentIndex(0);
    guarded([this] {
        for (const NamedCode& s : m_catalog.sectionFilter())
            m_cbFiltroSecao->addItem(s.name, s.code);
        m_cbFiltroSecao->setCurrentIndex(0);
    });
    guarded([this] { m_catalog.prepare(); });
    guarded([this] { fillLists(); });
    search();
    updateSectionButtons();
}

QWidget* TfrmCadProd::buildRecord()
{
    m_pnRegistro = new QWidget(clientPanel());
    m_pnRegistro->setObjectName(QStringLiteral("pnRegistro"));
    m_pnRegistro->setFixedWidth(590);
    auto* column = new QVBoxLayout(m_pnRegistro);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildProductBox());

    // The single prices and the pizza prices take turns in the same place, so switching a product
    // to pizza does not move the rest of the record.
    auto* prices = new QWidget(m_pnRegistro);
    prices->setFixedHeight(112);
    auto* pricesLayout = new QVBoxLayout(prices);
    pricesLayout->setContentsMargins(0, 0, 0, 0);
    pricesLayout->addWidget(buildPriceBox(prices));
    pricesLayout->addWidget(buildPizzaPriceBox(prices));
    pricesLayout->addStretch();
    column->addWidget(prices);

    auto* types = new QHBoxLayout;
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

    for (QLineEdit* e : {m_edtDescricao, m_edtUnd, m_edtReferencia})
        upperWhileTyped(e);
    for (QLineEdit* e : {m_edtCodigo, m_edtDescricao, m_edtUnd, m_edtReferencia, m_edtQtMinVenda,
                         m_edtEstoqueMinimo, m_edtEstoque})
        watch(e);
    for (QComboBox* c : {m_cbSecao, m_cbImpressora})
        watch(c);
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(m_chkPizza), static_cast<QAbstractButton*>(m_chkExcluido),
          static_cast<QAbstractButton*>(m_chkEnviaBalanca)})
        watch(b);

    connect(m_edtCodigo, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_lblCodigo->setText(text); });
    connect(m_cbImpressora, &QComboBox::activated, this,
            [this] { m_lblCodImpressora->setText(m_cbImpressora->currentData().toString()); });
    connect(m_chkPizza, &QCheckBox::clicked, this, &TfrmCadProd::updatePriceFields);
    connect(m_chkExcluido, &QCheckBox::clicked, this, &TfrmCadProd::updatePriceFields);
    return gbProduto;
}

QGroupBox* TfrmCadProd::buildPriceBox(QWidget* parent)
{
    auto* box = new QGroupBox(QStringLiteral("PREÇO DE VENDA"), parent);
    box->setObjectName(QStringLiteral("pnPreco"));
    m_pnPreco = box;
    auto* single = new QGridLayout(box);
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
    connect(m_edtCfop, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_cbCfop->setCurrentIndex(text.isEmpty() ? -1 : m_cbCfop->findData(text.toLongLong()));
    });
    connect(m_cbNcm, &QComboBox::activated, this,
            [this] { m_edtNcm->setText(m_cbNcm->currentData().toString()); });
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
    setColumnWidths(header, {{0, 56}, {1, 92}, {3, 40}, {4, 72}});
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    l->addWidget(m_gridProdutos, 1);
    return box;
}

QWidget* TfrmCadProd::buildSectionPanel()
{
    auto* box = new QGroupBox(QStringLiteral("CADASTRO DE SEÇÃO"), clientPanel());
    box->setObjectName(QStringLiteral("gbSecao"));
    box->setFixedHeight(178);
    auto* l = new QHBoxLayout(box);
    m_gridSecoes = grid("gridSecoes", {QStringLiteral("CÓDIGO"), QStringLiteral("SEÇÃO")}, box);
    setColumnWidths(m_gridSecoes->horizontalHeader(), {{0, 58}});
    m_gridSecoes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    l->addWidget(m_gridSecoes, 1);

    auto* side = new QVBoxLayout;
    QLabel* sectionCaption = caption(QStringLiteral("SEÇÃO"), box);
    side->addWidget(sectionCaption);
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
    connect(m_edtSecao, &QLineEdit::textEdited, this, [this] { startSectionEditing(); });
    connect(m_btnNovaSecao, &QPushButton::clicked, this, &TfrmCadProd::newSection);
    connect(m_btnSalvarSecao, &QPushButton::clicked, this, &TfrmCadProd::saveSection);
    connect(m_btnCancelarSecao, &QPushButton::clicked, this, &TfrmCadProd::cancelSection);
    return box;
}

void TfrmCadProd::watch(QLineEdit* edit)
{
    connect(edit, &QLineEdit::textEdited, this, &TfrmCadProd::startEditing);
}

void TfrmCadProd::watch(QComboBox* combo)
{
    connect(combo, &QComboBox::activated, this, &TfrmCadProd::startEditing);
}

void TfrmCadProd::watch(QAbstractButton* button)
{
    connect(button, &QAbstractButton::clicked, this, &TfrmCadProd::startEditing);
}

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
    const QVariant chosen = m_cbSecao->currentData();
    m_cbSecao->clear();
    for (const NamedCode& s : m_sections)
        m_cbSecao->addItem(s.name, s.code);
    selectData(m_cbSecao, chosen);

    const QVariant filter = m_cbFiltroSecao->currentData();
    m_cbFiltroSecao->clear();
    for (const NamedCode& s : m_catalog.sectionFilter())
        m_cbFiltroSecao->addItem(s.name, s.code);
    m_cbFiltroSecao->setCurrentIndex(std::max(0, m_cbFiltroSecao->findData(filter)));
}

void TfrmCadProd::search()
{
    guarded([this] {
        m_products = m_catalog.search(m_edtLocalizar->text(), m_cbFiltroSecao->currentData().toLongLong());
        showProducts(std::nullopt);
    });
}

void TfrmCadProd::showProducts(const std::optional<qint64>& select)
{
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
        for (int c = 0; c < 5; ++c) {
            if (p.isWithdrawn()) {
                items[c]->setBackground(silver);
                items[c]->setForeground(Qt::white);
            }
            m_gridProdutos->setItem(i, c, items[c]);
        }
        if (select && !p.code.isNull() && p.code.toLongLong() == *select) row = i;
    }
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
    return m_current >= 0 && m_current < int(m_products.size()) ? &m_products[m_current] : nullptr;
}

void TfrmCadProd::currentRowChanged()
{
    if (m_showing || m_state != State::Browsing) return;
    m_current = m_gridProdutos->currentRow();
    showRecord(current() ? *current() : Product());
    updateButtons();
}

void TfrmCadProd::showRecord(const Product& p)
{
    const QString code = p.code.isNull() ? QString() : QString::number(p.code.toLongLong());
    m_lblCodigo->setText(code);
    m_edtCodigo->setText(code);
    m_edtDescricao->setText(p.description);
    m_edtUnd->setText(p.unit);
    m_edtReferencia->setText(p.reference);
    m_edtPreco->setText(fmt::money(p.price));
    m_edtPrecoApp->setText(fmt::money(p.priceApp));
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
    m_cbCfop->setCurrentIndex(p.cfopPdv.isEmpty() ? -1 : m_cbCfop->findData(p.cfopPdv.toLongLong()));
    m_edtNcm->setText(p.ncm);
    m_cbNcm->setCurrentIndex(p.ncm.isEmpty() ? -1 : m_cbNcm->findData(p.ncm.trimmed()));
    m_cbCstIcms->setCurrentIndex(m_cbCstIcms->findData(p.cstIcms.trimmed()));
    m_cbCstIpi->setCurrentIndex(m_cbCstIpi->findData(p.cstIpi.trimmed()));
    m_cbCstPis->setCurrentIndex(m_cbCstPis->findData(p.cstPis.trimmed()));
    m_cbCstCofins->setCurrentIndex(m_cbCstCofins->findData(p.cstCofins.trimmed()));
    updatePriceFields();
    showRecipe(code);
}

Product TfrmCadProd::readRecord(const Product& base) const
{
    Product p = base;
    const QString code = m_edtCodigo->text().trimmed();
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
    if (m_tipo->checkedId() >= 0) p.type = kTypes.at(m_tipo->checkedId());
    if (m_tipo2->checkedId() >= 0) p.rawMaterial = kTypes2.at(m_tipo2->checkedId());
    p.cfopPdv = m_edtCfop->text();
    p.ncm = m_edtNcm->text();
    const std::pair<QComboBox*, QString*> codes[] = {{m_cbCstIcms, &p.cstIcms},
                                                     {m_cbCstIpi, &p.cstIpi},
                                                     {m_cbCstPis, &p.cstPis},
                                                     {m_cbCstCofins, &p.cstCofins}};
    for (const auto& [combo, value] : codes)
        if (combo->currentIndex() >= 0) *value = combo->currentData().toString();
    return p;
}

void TfrmCadProd::showRecipe(const QString& code)
{
    m_gridComposicao->setRowCount(0);
    guarded([this, &code] {
        const auto lines = m_catalog.recipe(code);
        m_gridComposicao->setRowCount(int(lines.size()));
        for (int i = 0; i < int(lines.size()); ++i) {
            m_gridComposicao->setItem(i, 0, cell(lines[i].description));
            m_gridComposicao->setItem(
                i, 1, cell(fmt::decimal(lines[i].quantity), Qt::AlignRight | Qt::AlignVCenter));
        }
    });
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
    if (m_state != State::Browsing || !current()) return;
    m_state = State::Editing;
    updateButtons();
}

void TfrmCadProd::showCodeEditor()
{
    if (!m_pnRegistro->isEnabled()) return;
    m_edtCodigo->show();
    m_edtCodigo->setFocus();
    m_edtCodigo->selectAll();
}

void TfrmCadProd::newProduct()
{
    if (m_state != State::Browsing) return;
    m_edtCodigo->hide();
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
    const Product* original = m_state == State::Editing ? current() : nullptr;
    const Product edited = readRecord(original ? *original : *m_draft);
    qint64 code = 0;
    // A refused statement leaves the record on screen, still being edited, so nothing typed is lost.
    if (!guarded([&] { code = m_catalog.save(edited, original); }, this)) return;
    m_state = State::Browsing;
    m_draft.reset();
    guarded([this, code] {
        m_products = m_catalog.search(m_edtLocalizar->text(), m_cbFiltroSecao->currentData().toLongLong());
        // A product the search would not list stays in view until the next search.
        const bool listed = std::any_of(m_products.begin(), m_products.end(),
                                        [code](const Product& p) { return p.code.toLongLong() == code; });
        if (!listed)
            if (auto saved = m_catalog.find(code)) m_products.push_back(*saved);
    });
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
    showRecord(current() ? *current() : Product());
    updateButtons();
}

void TfrmCadProd::listSections(const std::optional<qint64>& select)
{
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
    m_gridSecoes->setCurrentCell(row, 0);
    m_showing = false;
    fillSectionCombos();
    currentSectionChanged();
}

void TfrmCadProd::currentSectionChanged()
{
    if (m_showing || m_sectionState != State::Browsing) return;
    const int row = m_gridSecoes->currentRow();
    m_edtSecao->setText(row >= 0 && row < int(m_sections.size()) ? m_sections[row].name : QString());
    updateSectionButtons();
}

void TfrmCadProd::startSectionEditing()
{
    if (m_sectionState != State::Browsing) return;
    const int row = m_gridSecoes->currentRow();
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
    const QVariant code =
        m_sectionState == State::Editing && row >= 0 ? QVariant(m_sections[row].code) : QVariant();
    qint64 saved = 0;
    if (!guarded([&] { saved = m_catalog.saveSection(code, m_edtSecao->text()); }, this)) return;
    m_sectionState = State::Browsing;
    guarded([this, saved] { listSections(saved); });
    updateSectionButtons();
}

void TfrmCadProd::cancelSection()
{
    if (m_sectionState == State::Browsing) return;
    m_sectionState = State::Browsing;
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
    m_edtSecao->setEnabled(!browsing || m_gridSecoes->currentRow() >= 0);
}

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
