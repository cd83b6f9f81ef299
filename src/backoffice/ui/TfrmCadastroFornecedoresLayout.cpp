/*
 * Builds the supplier window's widgets: a four-column details grid of captions over fields, a list
 * tab with filter, search and count, and the button bar. Most text fields are limited by their
 * cadfornec columns. CNPJ, CPF, CEP and contact phone use input masks instead, which is why
 * typed() tests those fields for digits rather than for empty text. Every widget the other methods
 * use is stored in a member here, so the constructor runs buildLayout before it creates the
 * RegisterRule.
 */
#include "backoffice/ui/TfrmCadastroFornecedores.h"

#include "foundation/ui/Controls.h"
#include "platform/documents/TaxIds.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    // Gives every button in the bar the same minimum size.
    QPushButton* b = actionButton(text, QString::fromLatin1(name), parent);
    b->setMinimumSize(118, 34);
    return b;
}
} // namespace

void TfrmCadastroFornecedores::buildLayout(Database& db)
{
    clientPanel()->setMinimumSize(900, 560);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->addWidget(banner(QStringLiteral("CADASTRO DE FORNECEDORES"), QStringLiteral("lblTitulo"),
                            theme::Cash, clientPanel()));
    m_pages = new QTabWidget(clientPanel());
    m_pages->setObjectName(QStringLiteral("pcCadastro"));

    auto* details = new QWidget(m_pages);
    details->setObjectName(QStringLiteral("tsDetalhes"));
    auto* form = new QGridLayout(details);
    form->setHorizontalSpacing(10);
    // Text field limited through limitToColumns by its cadfornec column, with fallback passed
    // along with that column.
    const auto text = [&](const char* name, const QString& column, int fallback) {
        QLineEdit* e = textField(QString::fromLatin1(name), details);
        limitToColumns(e, db, {{QStringLiteral("cadfornec"), column}}, fallback);
        return e;
    };
    // Masked fields skip the column limit. The input mask sets their length.
    const auto masked = [&](const char* name, const QString& mask) {
        QLineEdit* e = textField(QString::fromLatin1(name), details);
        e->setInputMask(mask);
        return e;
    };
    m_lblCodigo =
        valueLabel(QStringLiteral("lblCodigo"), QStringLiteral("Código do fornecedor"), details, 14);
    theme::setTextColor(m_lblCodigo, theme::Code);
    m_edtCNPJ = masked("edtCNPJ", taxid::cnpjInputMask);
    m_edtIE = text("edtIE", QStringLiteral("ie"), 50);
    m_edtCPF = masked("edtCPF", taxid::cpfInputMask);
    m_edtFantasia = text("edtFantasia", QStringLiteral("fantasia"), 100);
    m_edtRazaoSocial = text("edtRazaoSocial", QStringLiteral("fornecedor"), 90);
    m_edtEndereco = text("edtEndereco", QStringLiteral("endereco"), 60);
    m_edtBairro = text("edtBairro", QStringLiteral("bairro"), 50);
    m_edtCidade = text("edtCidade", QStringLiteral("cidade"), 30);
    m_edtUF = text("edtUF", QStringLiteral("uf"), 2);
    // In a Qt input mask, '9' is an optional digit and '_' after the semicolon is the blank shown.
    // The text can therefore hold only separators when nothing is typed.
    m_edtCEP = masked("edtCEP", QStringLiteral("99.999-999;_"));
    m_edtTelefone1 = text("edtTelefone1", QStringLiteral("tel1"), 20);
    m_edtTelefone2 = text("edtTelefone2", QStringLiteral("tel2"), 20);
    m_edtTelefone3 = text("edtTelefone3", QStringLiteral("tel3"), 20);
    m_edtTelContato = masked("edtTelContato", QStringLiteral("(99)99999-9999;_"));
    m_edtContato = text("edtContato", QStringLiteral("contato"), 50);
    m_edtEmail = text("edtEmail", QStringLiteral("email"), 80);
    m_edtPrazoEntrega = textField(QStringLiteral("edtPrazoEntrega"), details, 3);
    // The three-character limit and the 0..999 validator keep delivery days a non-negative whole
    // number for toInt.
    m_edtPrazoEntrega->setValidator(new QIntValidator(0, 999, m_edtPrazoEntrega));
    m_edtPrazoEntrega->setMaximumWidth(80);
    m_cbAtivo = new QComboBox(details);
    m_cbAtivo->setObjectName(QStringLiteral("cbAtivo"));
    m_cbAtivo->addItem(QStringLiteral("Sim"), QStringLiteral("S"));
    m_cbAtivo->addItem(QStringLiteral("Não"), QStringLiteral("N"));
    m_cbClassificacao = new QComboBox(details);
    m_cbClassificacao->setObjectName(QStringLiteral("cbClassificacao"));
    // The data letters M, S and D are what typed() stores as kind. D is its fallback, and
    // showCurrent falls back to index 0.
    m_cbClassificacao->addItem(QStringLiteral("Mercadoria"), QStringLiteral("M"));
    m_cbClassificacao->addItem(QStringLiteral("Serviços"), QStringLiteral("S"));
    m_cbClassificacao->addItem(QStringLiteral("Diversos"), QStringLiteral("D"));

    // Four columns of caption over field; a field may span several.
    int row = 0;
    // put captures row by reference, so each call places its caption and field on the current pair
    // of rows. row += 2 moves to the next pair.
    const auto put = [&](const QString& label, QWidget* w, int col, int span = 1) {
        form->addWidget(fieldCaption(label, w, true), row, col, 1, span);
        form->addWidget(w, row + 1, col, 1, span);
    };
    form->addWidget(caption(QStringLiteral("CÓDIGO"), details), row, 0);
    form->addWidget(m_lblCodigo, row + 1, 0);
    put(QStringLiteral("CNPJ"), m_edtCNPJ, 1);
    put(QStringLiteral("INSCRIÇÃO ESTADUAL"), m_edtIE, 2);
    put(QStringLiteral("CPF"), m_edtCPF, 3);
    row += 2;
    put(QStringLiteral("RAZÃO SOCIAL"), m_edtRazaoSocial, 0, 2);
    put(QStringLiteral("FANTASIA"), m_edtFantasia, 2, 2);
    row += 2;
    put(QStringLiteral("ENDEREÇO"), m_edtEndereco, 0, 2);
    put(QStringLiteral("BAIRRO"), m_edtBairro, 2);
    put(QStringLiteral("CIDADE"), m_edtCidade, 3);
    row += 2;
    put(QStringLiteral("UF"), m_edtUF, 0);
    put(QStringLiteral("CEP:"), m_edtCEP, 1);
    put(QStringLiteral("TELEFONE 1"), m_edtTelefone1, 2);
    put(QStringLiteral("TELEFONE 2"), m_edtTelefone2, 3);
    row += 2;
    put(QStringLiteral("TELEFONE 3"), m_edtTelefone3, 0);
    put(QStringLiteral("TEL.CONTATO"), m_edtTelContato, 1);
    put(QStringLiteral("CONTATO"), m_edtContato, 2, 2);
    row += 2;
    put(QStringLiteral("E-MAIL:"), m_edtEmail, 0, 2);
    put(QStringLiteral("Prazo de Entrega de Mercadorias:"), m_edtPrazoEntrega, 2);
    row += 2;
    put(QStringLiteral("Ativo:"), m_cbAtivo, 0);
    put(QStringLiteral("Classificação:"), m_cbClassificacao, 1);
    row += 2;
    for (int c = 0; c < 4; ++c)
        form->setColumnStretch(c, 1);
    // row ends one past the last field row, and stretching it keeps the form at the top.
    form->setRowStretch(row, 1);
    m_pages->addTab(details, QStringLiteral("DETALHES"));

    auto* listing = new QWidget(m_pages);
    listing->setObjectName(QStringLiteral("tsListagem"));
    auto* ll = new QVBoxLayout(listing);
    auto* search = new QHBoxLayout;
    m_cbFiltro = new QComboBox(listing);
    m_cbFiltro->setObjectName(QStringLiteral("cbFiltro"));
    // The item order Fantasia, Razão Social, CNPJ, CPF must match the caption table in
    // followFilter and the Suppliers::By cast in reload.
    m_cbFiltro->addItems({QStringLiteral("Fantasia"), QStringLiteral("Razão Social"), QStringLiteral("CNPJ"),
                          QStringLiteral("CPF")});
    m_edtPesquisa = textField(QStringLiteral("edtPesquisa"), listing, 100);
    // Kept in a member so followFilter can change its text. It starts on the first filter's
    // caption.
    m_lblPesquisa = fieldCaption(QStringLiteral("DIGITE O NOME FANTASIA"), m_edtPesquisa, true);
    m_lblPesquisa->setObjectName(QStringLiteral("lblPesquisa"));
    m_lblQuantidade = valueLabel(QStringLiteral("lblQuantidade"),
                                 QStringLiteral("Quantidade de fornecedores"), listing, 10);
    search->addWidget(fieldCaption(QStringLiteral("Filtro:"), m_cbFiltro, true));
    search->addWidget(m_cbFiltro);
    search->addSpacing(12);
    search->addWidget(m_lblPesquisa);
    search->addWidget(m_edtPesquisa, 1);
    search->addSpacing(12);
    search->addWidget(caption(QStringLiteral("Quantidade:"), listing));
    search->addWidget(m_lblQuantidade);
    ll->addLayout(search);
    m_grid = listGrid(QStringLiteral("gridFornecedores"),
                      {QStringLiteral("CÓDIGO"), QStringLiteral("FORNECEDOR"), QStringLiteral("ENDEREÇO"),
                       QStringLiteral("BAIRRO"), QStringLiteral("UF"), QStringLiteral("CEP"),
                       QStringLiteral("CNPJ"), QStringLiteral("FANTASIA")},
                      listing);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    // Widths are set for the first seven columns. The eighth, FANTASIA, takes the remaining space
    // through setStretchLastSection.
    setColumnWidths(m_grid->horizontalHeader(),
                    {{0, 70}, {1, 220}, {2, 180}, {3, 110}, {4, 40}, {5, 90}, {6, 150}});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    ll->addWidget(m_grid, 1);
    m_pages->addTab(listing, QStringLiteral("LISTAGEM"));
    outer->addWidget(m_pages, 1);

    m_btnNovo = button(QStringLiteral("Novo"), "btnNovo", clientPanel());
    m_btnSalvar = button(QStringLiteral("Salvar"), "btnSalvar", clientPanel());
    m_btnCancelar = button(QStringLiteral("Cancelar"), "btnCancelar", clientPanel());
    m_btnExcluir = button(QStringLiteral("Excluir"), "btnExcluir", clientPanel());
    m_btnFechar = button(QStringLiteral("ESC - Fechar"), "btnFechar", clientPanel());
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {m_btnNovo, m_btnSalvar, m_btnCancelar, m_btnExcluir})
        bar->addWidget(b);
    // The stretch pushes Fechar to the right end, apart from the record buttons.
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);
}

} // namespace vb
