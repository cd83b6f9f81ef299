/*
 * Builds the payables window's widgets: a banner, a two-tab page (Detalhes at index 0, Listagem at
 * index 1) and a bottom button bar. Each widget is stored in the member pointers that the window's
 * logic uses. The constructor calls buildLayout before any connect, since the members are null
 * until then. Validators, masks and column limits set here restrict input, so codes and amounts
 * reach typed() already limited to digits and the expected shapes.
 */
#include "backoffice/ui/TfrmLancPagamentos.h"

#include "foundation/ui/Controls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vb {

namespace {
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    // A fixed minimum size lets every button in the bar line up at the same width and height.
    QPushButton* b = actionButton(text, QString::fromLatin1(name), parent);
    b->setMinimumSize(118, 34);
    return b;
}

// Creates a "..." button whose popup holds two actions: "make" first, then "find". The constructor
// fetches them by index 0 and 1, so this order must hold.
QToolButton* menuButton(const char* name, const QString& make, const char* makeName, const QString& find,
                        const char* findName, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    // NoFocus keeps Tab moving from the code field to the next input instead of stopping on this
    // button.
    b->setFocusPolicy(Qt::NoFocus);
    // InstantPopup opens the menu on any click, without a separate arrow.
    b->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(b);
    menu->addAction(make)->setObjectName(QString::fromLatin1(makeName));
    menu->addAction(find)->setObjectName(QString::fromLatin1(findName));
    b->setMenu(menu);
    return b;
}
} // namespace

void TfrmLancPagamentos::buildLayout()
{
    clientPanel()->setMinimumSize(940, 600);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->addWidget(banner(QStringLiteral("LANÇAMENTO DE CONTAS A PAGAR"), QStringLiteral("lblTitulo"),
                            theme::Cash, clientPanel()));
    m_pages = new QTabWidget(clientPanel());
    m_pages->setObjectName(QStringLiteral("pcContas"));
    auto* details = new QWidget(m_pages);
    details->setObjectName(QStringLiteral("tsDetalhes"));
    buildDetails(details);
    // The addTab order sets the indices that setCurrentIndex(0) and setCurrentIndex(1) rely on
    // throughout the window.
    m_pages->addTab(details, QStringLiteral("Detalhes"));
    auto* listing = new QWidget(m_pages);
    listing->setObjectName(QStringLiteral("tsListagem"));
    buildListing(listing);
    m_pages->addTab(listing, QStringLiteral("Listagem"));
    outer->addWidget(m_pages, 1);

    m_btnNovo = button(QStringLiteral("Novo"), "btnNovo", clientPanel());
    m_btnSalvar = button(QStringLiteral("Salvar"), "btnSalvar", clientPanel());
    m_btnCancelar = button(QStringLiteral("Cancelar"), "btnCancelar", clientPanel());
    m_btnExcluir = button(QStringLiteral("Excluir"), "btnExcluir", clientPanel());
    m_btnFechar = button(QStringLiteral("ESC - Fechar"), "btnFechar", clientPanel());
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {m_btnNovo, m_btnSalvar, m_btnCancelar, m_btnExcluir})
        bar->addWidget(b);
    // The stretch pushes Fechar alone to the right edge, away from the editing buttons.
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);
}

void TfrmLancPagamentos::buildDetails(QWidget* page)
{
    // All widgets are created first and then placed in a four-column grid, row by row, with a
    // caption row above each row of fields.
    auto* form = new QGridLayout(page);
    form->setHorizontalSpacing(10);
    // Date inputs take the "99/99/9999" mask, which gives the dd/MM/yyyy shape typedDate parses.
    const auto masked = [page](const char* name, const QString& mask) {
        QLineEdit* e = textField(QString::fromLatin1(name), page);
        e->setInputMask(mask);
        e->setMaximumWidth(120);
        return e;
    };
    m_lblCodDebito = valueLabel(QStringLiteral("lblCodDebito"), QStringLiteral("Lançamento"), page, 14);
    theme::setTextColor(m_lblCodDebito, theme::Code);
    m_lblDtLancamento =
        valueLabel(QStringLiteral("lblDtLancamento"), QStringLiteral("Data do lançamento"), page, 11);
    m_lblUsuario = valueLabel(QStringLiteral("lblUsuario"), QStringLiteral("Usuário"), page, 10);
    m_lblCodUsuario =
        valueLabel(QStringLiteral("lblCodUsuario"), QStringLiteral("Código do usuário"), page, 10);

    m_edtCodFornec = textField(QStringLiteral("edtCodFornec"), page, 11);
    // Allows up to 11 digits or nothing, so the value always fits the qint64 from typedCode, and
    // an empty field reads as 0.
    m_edtCodFornec->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), m_edtCodFornec));
    m_edtCodFornec->setMaximumWidth(120);
    m_lblFornecedor =
        valueLabel(QStringLiteral("lblFornecedor"), QStringLiteral("Nome do fornecedor"), page, 10);
    m_btnMenuFornecedor =
        menuButton("btnMenuFornecedor", QStringLiteral("NOVO FORNECEDOR"), "actNovoFornecedor",
                   QStringLiteral("PROCURAR FORNECEDOR"), "actProcurarFornecedor", page);
    m_btnProcuraFornecedor =
        actionButton(QStringLiteral("Procurar"), QStringLiteral("btnProcuraFornecedor"), page);

    m_edtCodConta = textField(QStringLiteral("edtCodConta"), page, 9);
    // Nine-digit range, 0 to 999999999. Blank reads as 0, which typed() marks as a missing
    // account.
    m_edtCodConta->setValidator(new QIntValidator(0, 999999999, m_edtCodConta));
    m_edtCodConta->setMaximumWidth(120);
    m_lblConta =
        valueLabel(QStringLiteral("lblConta"), QStringLiteral("Descrição da conta gerencial"), page, 10);
    m_btnMenuConta = menuButton("btnMenuConta", QStringLiteral("NOVA CONTA GERENCIAL"), "actNovaConta",
                                QStringLiteral("PROCURAR CONTA GERENCIAL"), "actProcurarConta", page);
    m_btnProcuraConta = actionButton(QStringLiteral("Procurar"), QStringLiteral("btnProcuraConta"), page);

    m_edtHistorico = textField(QStringLiteral("edtHistorico"), page);
    limitToColumns(m_edtHistorico, m_db, {{QStringLiteral("contaspagar"), QStringLiteral("historico")}}, 300);
    m_edtVencimento = masked("edtVencimento", QStringLiteral("99/99/9999;_"));
    m_edtValor = textField(QStringLiteral("edtValor"), page);
    m_edtValor->setAlignment(Qt::AlignRight);
    // Up to 13 digits or dots, then an optional comma with up to two decimals. "1.250,75" is
    // accepted, while "12,345" is refused at its third decimal. No minus sign can be typed.
    m_edtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]{0,13}(,[0-9]{0,2})?")), m_edtValor));
    m_edtValor->setMaximumWidth(150);
    m_edtBarras = textField(QStringLiteral("edtBarras"), page);
    limitToColumns(m_edtBarras, m_db, {{QStringLiteral("contaspagar"), QStringLiteral("Barras")}}, 80);
    m_edtNumNota = textField(QStringLiteral("edtNumNota"), page, 9);
    // Nine-digit invoice number. Blank becomes 0 in typedCode, and showPayable shows a zero as
    // blank.
    m_edtNumNota->setValidator(new QIntValidator(0, 999999999, m_edtNumNota));
    m_edtNumNota->setMaximumWidth(120);
    m_edtEmissao = masked("edtEmissao", QStringLiteral("99/99/9999;_"));
    m_edtDuplicata = textField(QStringLiteral("edtDuplicata"), page);
    limitToColumns(m_edtDuplicata, m_db, {{QStringLiteral("contaspagar"), QStringLiteral("Duplicata")}}, 20);
    m_edtDuplicata->setMaximumWidth(200);
    m_chkDocRecebido = new QCheckBox(QStringLiteral("DOCUMENTO RECEBIDO"), page);
    m_chkDocRecebido->setObjectName(QStringLiteral("chkDocRecebido"));
    m_chkNotaEletronica = new QCheckBox(QStringLiteral("NOTA ELETRÔNICA"), page);
    m_chkNotaEletronica->setObjectName(QStringLiteral("chkNotaEletronica"));

    int row = 0;
    form->addWidget(caption(QStringLiteral("LANÇAMENTO"), page), row, 0);
    form->addWidget(caption(QStringLiteral("DATA LANCAMENTO"), page), row, 1);
    form->addWidget(caption(QStringLiteral("Usuário:"), page), row, 2);
    form->addWidget(caption(QStringLiteral("Cód. Usuár.:"), page), row, 3);
    ++row;
    form->addWidget(m_lblCodDebito, row, 0);
    form->addWidget(m_lblDtLancamento, row, 1);
    form->addWidget(m_lblUsuario, row, 2);
    form->addWidget(m_lblCodUsuario, row, 3);
    ++row;
    // The pointer is kept because startNew and showPayable relabel this caption between supplier
    // and employee.
    m_lblParte = fieldCaption(QStringLiteral("COD. FORNECEDOR"), m_edtCodFornec, true);
    m_lblParte->setObjectName(QStringLiteral("lblParte"));
    form->addWidget(m_lblParte, row++, 0, 1, 4);
    {
        auto* line = new QHBoxLayout;
        line->addWidget(m_edtCodFornec);
        line->addWidget(m_btnMenuFornecedor);
        line->addWidget(m_btnProcuraFornecedor);
        line->addSpacing(10);
        line->addWidget(m_lblFornecedor, 1);
        // Each code row spans all four columns: code, menu button, search button, then the
        // looked-up name taking the spare width.
        form->addLayout(line, row++, 0, 1, 4);
    }
    form->addWidget(fieldCaption(QStringLiteral("CONTA GERENCIAL"), m_edtCodConta, true), row++, 0, 1, 4);
    {
        auto* line = new QHBoxLayout;
        line->addWidget(m_edtCodConta);
        line->addWidget(m_btnMenuConta);
        line->addWidget(m_btnProcuraConta);
        line->addSpacing(10);
        line->addWidget(m_lblConta, 1);
        form->addLayout(line, row++, 0, 1, 4);
    }
    form->addWidget(fieldCaption(QStringLiteral("HISTÓRICO"), m_edtHistorico, true), row++, 0, 1, 4);
    form->addWidget(m_edtHistorico, row++, 0, 1, 4);
    form->addWidget(fieldCaption(QStringLiteral("VENCIMENTO"), m_edtVencimento, true), row, 0);
    form->addWidget(fieldCaption(QStringLiteral("VALOR"), m_edtValor, true), row, 1);
    // The barcode caption spans columns 2 and 3, and its field below does the same.
    form->addWidget(fieldCaption(QStringLiteral("CÓDIGO DE BARRAS"), m_edtBarras, true), row++, 2, 1, 2);
    form->addWidget(m_edtVencimento, row, 0);
    form->addWidget(m_edtValor, row, 1);
    form->addWidget(m_edtBarras, row++, 2, 1, 2);
    form->addWidget(fieldCaption(QStringLiteral("Nº NOTA"), m_edtNumNota, true), row, 0);
    form->addWidget(fieldCaption(QStringLiteral("EMISSÃO"), m_edtEmissao, true), row, 1);
    form->addWidget(fieldCaption(QStringLiteral("DUPLICATA"), m_edtDuplicata, true), row++, 2);
    form->addWidget(m_edtNumNota, row, 0);
    form->addWidget(m_edtEmissao, row, 1);
    form->addWidget(m_edtDuplicata, row++, 2);
    form->addWidget(m_chkDocRecebido, row, 0, 1, 2);
    form->addWidget(m_chkNotaEletronica, row++, 2, 1, 2);
    // Equal stretch across the four columns, and a stretch on the empty last row keeps the form at
    // the top of the page.
    for (int c = 0; c < 4; ++c)
        form->setColumnStretch(c, 1);
    form->setRowStretch(row, 1);
}

void TfrmLancPagamentos::buildListing(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    const QDate today = QDate::currentDate();
    m_dtVenc1 = dateField(QStringLiteral("dtVenc1"), page);
    m_dtVenc1->setAccessibleName(QStringLiteral("Vencimento desde"));
    // The default due-date window runs from 365 days before today to 180 days after. Setting the
    // dates here, before the constructor connects dateChanged, triggers no refresh.
    m_dtVenc1->setDate(today.addDays(-365));
    m_dtVenc2 = dateField(QStringLiteral("dtVenc2"), page);
    m_dtVenc2->setAccessibleName(QStringLiteral("Vencimento até"));
    m_dtVenc2->setDate(today.addDays(180));
    m_cbFiltro = new QComboBox(page);
    m_cbFiltro->setObjectName(QStringLiteral("cbFiltro"));
    // refreshList turns the index straight into the enum, so the item order is the enum order:
    // Abertas 0, Quitadas 1, Todas 2.
    m_cbFiltro->addItems({QStringLiteral("Abertas"), QStringLiteral("Quitadas"), QStringLiteral("Todas")});
    m_cbFiltros = new QComboBox(page);
    m_cbFiltros->setObjectName(QStringLiteral("cbFiltros"));
    // The order matches PayableFilter::By 0 to 4. Any index past 4 would be clamped to Cód. Conta.
    m_cbFiltros->addItems({QStringLiteral("Fornecedor"), QStringLiteral("Fantasia"), QStringLiteral("Valor"),
                           QStringLiteral("Lançamento"), QStringLiteral("Cód. Conta")});
    top->addWidget(caption(QStringLiteral("PERÍODO DO VENCIMENTO:"), page));
    top->addWidget(m_dtVenc1);
    top->addWidget(new QLabel(QStringLiteral("a"), page));
    top->addWidget(m_dtVenc2);
    top->addSpacing(16);
    top->addWidget(fieldCaption(QStringLiteral("Filtro:"), m_cbFiltro, true));
    top->addWidget(m_cbFiltro);
    top->addSpacing(16);
    top->addWidget(fieldCaption(QStringLiteral("Filtros:"), m_cbFiltros, true));
    top->addWidget(m_cbFiltros);
    top->addStretch();
    layout->addLayout(top);
    m_edtPesquisa = textField(QStringLiteral("edtPesquisa"), page, 100);
    m_lblPesquisa = fieldCaption(QStringLiteral("DIGITE O NOME DO FORNECEDOR:"), m_edtPesquisa, true);
    layout->addWidget(m_lblPesquisa);
    layout->addWidget(m_edtPesquisa);
    // These six columns match the six cells refreshList builds per row. Column 5 is the amount,
    // right-aligned there, and column 4, the name, takes the spare width below.
    m_grid = listGrid(QStringLiteral("gridContas"),
                      {QStringLiteral("CÓDIGO"), QStringLiteral("LANÇAMENTO"), QStringLiteral("VENCIMENTO"),
                       QStringLiteral("CÓD.FORNEC."), QStringLiteral("FORNECEDOR"), QStringLiteral("VALOR")},
                      page);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    setColumnWidths(m_grid->horizontalHeader(), {{0, 80}, {1, 110}, {2, 110}, {3, 100}, {5, 120}});
    m_grid->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    m_grid->setToolTip(
        QStringLiteral("Caso a letra esteja na cor azul esse lançamento foi feito para um funcionário"));
    // A right-click lists the grid's own actions, here only BAIXAR DÉBITO, which the constructor
    // wires to settleCurrent.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_actBaixar = new QAction(QStringLiteral("BAIXAR DÉBITO"), m_grid);
    m_actBaixar->setObjectName(QStringLiteral("actBaixarDebito"));
    m_grid->addAction(m_actBaixar);
    layout->addWidget(m_grid, 1);
    // The legend describes the same colours and strike-out that refreshList applies to each row.
    auto* hint =
        new QLabel(QStringLiteral("Vermelho: vencida e em aberto.   Riscada: quitada.   Azul: lançamento "
                                  "de funcionário.   Botão direito na lista: BAIXAR DÉBITO."),
                   page);
    theme::setTextColor(hint, theme::Muted);
    layout->addWidget(hint);
}

} // namespace vb
