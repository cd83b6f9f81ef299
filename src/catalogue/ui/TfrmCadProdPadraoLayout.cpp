/*
 * Creates and places the form's widgets without connecting any signals, which the constructor does
 * afterwards. The left column holds the product search, the product grid, the selected-product
 * label and a group with the quantity and range fields. The right column holds the entry grid with
 * its context-menu Excluir action and a usage hint. A bottom bar holds the four buttons. Each
 * widget is parented to the client panel or to the group, so Qt destroys them with the form.
 */
#include "catalogue/ui/TfrmCadProdPadrao.h"

#include "foundation/ui/Controls.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
// Gives every bottom-bar button the same minimum size of 118 by 34.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    QPushButton* b = actionButton(text, QString::fromLatin1(name), parent);
    b->setMinimumSize(118, 34);
    return b;
}

// The validator is parented to the field and deleted with it. It accepts partial text, including
// an empty field, so save still has to check what was typed.
QLineEdit* numberField(const char* name, const QString& pattern, QWidget* parent)
{
    QLineEdit* e = textField(QString::fromLatin1(name), parent);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    return e;
}

// Single selection makes the grid's current row the only row an action can act on.
QTableWidget* grid(const char* name, const QStringList& headers, QWidget* parent)
{
    QTableWidget* g = listGrid(QString::fromLatin1(name), headers, parent);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(24);
    return g;
}
} // namespace

void TfrmCadProdPadrao::buildLayout(Database&)
{
    // The fixed size keeps the two columns at their designed proportions.
    clientPanel()->setFixedSize(960, 560);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(banner(QStringLiteral("PRODUTO PADRÃO PARA COMANDAS"), QStringLiteral("lblTitulo"),
                            theme::Cash, clientPanel()));
    auto* body = new QHBoxLayout;
    body->setSpacing(12);

    auto* left = new QVBoxLayout;
    m_edtPesquisa = textField(QStringLiteral("edtPesquisa"), clientPanel(), 100);
    left->addWidget(fieldCaption(QStringLiteral("LOCALIZE A DESCRIÇÃO DO PRODUTO"), m_edtPesquisa, true));
    left->addWidget(m_edtPesquisa);
    m_gridProdutos =
        grid("gridProdutos", {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("UND")},
             clientPanel());
    m_gridProdutos->setAccessibleName(QStringLiteral("PRODUTOS"));
    // The description column takes the spare width; code and unit stay at 70 and 50.
    m_gridProdutos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    setColumnWidths(m_gridProdutos->horizontalHeader(), {{0, 70}, {2, 50}});
    left->addWidget(m_gridProdutos, 1);
    m_lblProdutoSelecionado = valueLabel(QStringLiteral("lblProdutoSelecionado"),
                                         QStringLiteral("PRODUTO SELECIONADO"), clientPanel(), 12);
    theme::setTextColor(m_lblProdutoSelecionado, theme::Code);
    left->addWidget(caption(QStringLiteral("PRODUTO SELECIONADO"), clientPanel()));
    left->addWidget(m_lblProdutoSelecionado);

    auto* record = new QGroupBox(clientPanel());
    record->setObjectName(QStringLiteral("gbProdutoPadrao"));
    auto* form = new QGridLayout(record);
    // Allows up to six integer digits and an optional dot or comma with up to three decimals, such
    // as "12,5" or "0.250". Every part may be empty, so "" and "," pass the validator and are left
    // for save to judge.
    m_edtQtVenda = numberField("edtQtVenda", QStringLiteral("[0-9]{0,6}([.,][0-9]{0,3})?"), record);
    // At most nine digits always fit in a qint64, so comandaNumber fails only on empty text.
    m_edtComandaInicial = numberField("edtComandaInicial", QStringLiteral("[0-9]{0,9}"), record);
    m_edtComandaFinal = numberField("edtComandaFinal", QStringLiteral("[0-9]{0,9}"), record);
    form->addWidget(fieldCaption(QStringLiteral("QUANTIDADE"), m_edtQtVenda, true), 0, 0);
    form->addWidget(m_edtQtVenda, 1, 0);
    form->addWidget(fieldCaption(QStringLiteral("NUM. INICIAL"), m_edtComandaInicial, true), 0, 1);
    form->addWidget(m_edtComandaInicial, 1, 1);
    form->addWidget(fieldCaption(QStringLiteral("NUM. FINAL"), m_edtComandaFinal, true), 0, 2);
    form->addWidget(m_edtComandaFinal, 1, 2);
    // Spans all three columns under the fields; showState sets its text.
    m_lblEntrada = valueLabel(QStringLiteral("lblEntrada"), QStringLiteral("Produto da entrada"), record, 11);
    form->addWidget(m_lblEntrada, 2, 0, 1, 3);
    left->addWidget(record);
    body->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    m_gridProdPadrao = grid("gridProdPadrao",
                            {QStringLiteral("DESCRIÇÃO"), QStringLiteral("QTDE"),
                             QStringLiteral("NUM.INICIAL"), QStringLiteral("NUM.FINAL")},
                            clientPanel());
    m_gridProdPadrao->setAccessibleName(QStringLiteral("PRODUTOS PADRÕES"));
    m_gridProdPadrao->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    setColumnWidths(m_gridProdPadrao->horizontalHeader(), {{1, 70}, {2, 95}, {3, 95}});
    // A right click shows the grid's own actions, here only EXCLUIR, which is parented to the
    // grid.
    m_gridProdPadrao->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_actExcluir = new QAction(QStringLiteral("EXCLUIR"), m_gridProdPadrao);
    m_actExcluir->setObjectName(QStringLiteral("actExcluir"));
    m_gridProdPadrao->addAction(m_actExcluir);
    right->addWidget(caption(QStringLiteral("PRODUTOS PADRÕES"), clientPanel()));
    right->addWidget(m_gridProdPadrao, 1);
    auto* hint = new QLabel(
        QStringLiteral("Duplo clique ou Enter numa linha: altera. Botão direito: exclui."), clientPanel());
    hint->setWordWrap(true);
    theme::setTextColor(hint, theme::Muted);
    right->addWidget(hint);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);

    // The constructor passes these buttons to RegisterRule and connects Fechar to accept.
    m_btnNovo = button(QStringLiteral("Novo"), "btnNovo", clientPanel());
    m_btnSalvar = button(QStringLiteral("Salvar"), "btnSalvar", clientPanel());
    m_btnCancelar = button(QStringLiteral("Cancelar"), "btnCancelar", clientPanel());
    m_btnFechar = button(QStringLiteral("ESC - Fechar"), "btnFechar", clientPanel());
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_btnNovo);
    bar->addWidget(m_btnSalvar);
    bar->addWidget(m_btnCancelar);
    // The stretch pushes Fechar to the right edge, apart from the record buttons.
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);
}

} // namespace vb
