/*
 * Builds every control of the parameters window and assigns all the pointers that TfrmParametros
 * reads, so buildLayout must run before any connect or value is read. A left group holds the
 * general fields, the covert days and the PIX data. A right column holds the printer grid, the
 * local and network lists, and the printer and scale buttons. The Salvar, Cancelar and Fechar bar
 * sits across the bottom. Each control gets an object name matching its member.
 */
#include "backoffice/ui/BackofficeControls.h"
#include "backoffice/ui/TfrmParametros.h"
#include "foundation/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

using backoffice::barButton;
using backoffice::checkBox;

namespace {
// Only creates the box and names it; items come later from fill or, for the search type, from
// buildLayout.
QComboBox* combo(const char* name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Wide enough for a wrong value to be typed, so the window can say why it is wrong.
QSpinBox* spin(const char* name, int maximum, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    // The lower bound is -999 for every spin box; only the maximum varies, 999 for font size and
    // columns and 100 for covert people.
    s->setRange(-999, maximum);
    s->setMaximumWidth(90);
    return s;
}

QLineEdit* decimalField(const char* name, QWidget* parent)
{
    QLineEdit* e = textField(QString::fromLatin1(name), parent, 10);
    e->setAlignment(Qt::AlignRight);
    // Since the whole text must match, up to seven digits or dots may come before an optional
    // comma with up to two digits. For example, "1.234,56" passes, while empty text and a trailing
    // comma such as "12," are also accepted and left to amount() in save.
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,7}(,[0-9]{0,2})?")), e));
    e->setMaximumWidth(110);
    return e;
}
} // namespace

void TfrmParametros::buildLayout()
{
    clientPanel()->setMinimumWidth(980);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(
        banner(QStringLiteral("PARAMETROS"), QStringLiteral("lblTitulo"), theme::Cash, clientPanel()));
    auto* body = new QHBoxLayout;
    body->setSpacing(12);

    auto* general = new QGroupBox(clientPanel());
    general->setObjectName(QStringLiteral("gbParametros"));
    auto* form = new QGridLayout(general);
    m_cbImpressoraPadrao = combo("cbImpressoraPadrao", general);
    m_cbTipoPesquisa = combo("cbTipoPesquisa", general);
    // The item data is the stored key, not the caption. showValues finds the item by data, save
    // stores currentData().toString(), and that key is passed to SchemaUpgrade::searchFieldFor.
    m_cbTipoPesquisa->addItem(QStringLiteral("CÓDIGO INTERNO"), QStringLiteral("INTERNO"));
    m_cbTipoPesquisa->addItem(QStringLiteral("CÓDIGO BARRAS"), QStringLiteral("BARRAS"));
    m_cbTipoPesquisa->addItem(QStringLiteral("REFERENCIA"), QStringLiteral("REFERENCIA"));
    m_cbTaxaEntrega = combo("cbTaxaEntrega", general);
    m_lblValorEntrega =
        valueLabel(QStringLiteral("lblValorEntrega"), QStringLiteral("Valor da entrega"), general, 0);
    m_btnNovaTaxa = actionButton(QStringLiteral("+"), QStringLiteral("btnNovaTaxa"), general);
    m_btnNovaTaxa->setToolTip(QStringLiteral("Nova taxa de entrega"));
    m_btnNovaTaxa->setAccessibleName(QStringLiteral("Nova taxa de entrega"));
    m_btnNovaTaxa->setFixedWidth(34);
    m_edtTaxaServico = decimalField("edtTaxaServico", general);
    m_spTamanhoFonte = spin("spTamanhoFonte", 999, general);
    m_spQtColunas = spin("spQtColunas", 999, general);
    m_cbProdTxServico = combo("cbProdTxServico", general);
    m_chkBloqueio = checkBox(QStringLiteral("BLOQUEAR CONTAS A PAGAR"), "chkBloqueioPagamentos", general);
    m_chkSintetico = checkBox(QStringLiteral("IMPRIMIR SINTETICO"), "chkImpSintetico", general);
    m_chkContaRecebimento =
        checkBox(QStringLiteral("IMPRIMIR CONTA APÓS RECEBIMENTO"), "chkImpContaRecebimento", general);

    int row = 0;
    // Puts the caption in column 0, right-aligned, and the field in column 1, then advances row.
    // Rows placed by hand must bump row themselves, as the fee rows do with row++.
    auto line = [&](const QString& text, QWidget* field) {
        form->addWidget(fieldCaption(text, field, true), row, 0, Qt::AlignRight);
        form->addWidget(field, row, 1);
        ++row;
    };
    line(QStringLiteral("IMPRESSORA PADRÃO:"), m_cbImpressoraPadrao);
    line(QStringLiteral("TIPO DE PESQUISA NO PEDIDO:"), m_cbTipoPesquisa);
    // The fee row cannot use line because column 1 is a layout holding the combo and the "+"
    // button; the caption still names the combo.
    auto* fee = new QHBoxLayout;
    fee->addWidget(m_cbTaxaEntrega, 1);
    fee->addWidget(m_btnNovaTaxa);
    form->addWidget(fieldCaption(QStringLiteral("TAXA DE ENTREGA PADRÃO:"), m_cbTaxaEntrega, true), row, 0,
                    Qt::AlignRight);
    form->addLayout(fee, row++, 1);
    form->addWidget(caption(QStringLiteral("VALOR DA ENTREGA:"), general), row, 0, Qt::AlignRight);
    form->addWidget(m_lblValorEntrega, row++, 1);
    line(QStringLiteral("TAXA DE SERVIÇO:"), m_edtTaxaServico);
    line(QStringLiteral("PRODUTO TAXA DE SERVIÇOS"), m_cbProdTxServico);
    line(QStringLiteral("TAM. DA FONTE:"), m_spTamanhoFonte);
    line(QStringLiteral("QT.COLUNAS:"), m_spQtColunas);
    // The check boxes sit in column 1 with no caption, since their own text labels them.
    form->addWidget(m_chkBloqueio, row++, 1);
    form->addWidget(m_chkSintetico, row++, 1);
    form->addWidget(m_chkContaRecebimento, row++, 1);

    auto* cover = new QGroupBox(QStringLiteral("DIAS DE COVERT"), general);
    cover->setObjectName(QStringLiteral("gbCovert"));
    auto* days = new QGridLayout(cover);
    // names and captions share one index, Sunday first. m_chkCovert[d] follows that order, and
    // showValues and save pair it with coverDays[d].
    const char* const names[7] = {"chkCovertDom", "chkCovertSeg", "chkCovertTer", "chkCovertQua",
                                  "chkCovertQui", "chkCovertSex", "chkCovertSab"};
    const char* const captions[7] = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                                     "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
    for (int d = 0; d < 7; ++d) {
        m_chkCovert[size_t(d)] = checkBox(QString::fromUtf8(captions[d]), names[d], cover);
        // d / 4 and d % 4 lay out two rows of four. Sunday to Wednesday fill row 0, columns 0 to
        // 3; Thursday to Saturday fill row 1, columns 0 to 2. Row 2 is left for the quantity and
        // the value.
        days->addWidget(m_chkCovert[size_t(d)], d / 4, d % 4);
    }
    m_spQtCovert = spin("spQtCovert", 100, cover);
    m_edtVlCovert = decimalField("edtVlCovert", cover);
    days->addWidget(fieldCaption(QStringLiteral("QT. COVERT"), m_spQtCovert, true), 2, 0);
    days->addWidget(m_spQtCovert, 2, 1);
    days->addWidget(fieldCaption(QStringLiteral("VALOR COVERT"), m_edtVlCovert, true), 2, 2);
    days->addWidget(m_edtVlCovert, 2, 3);
    // The covert box and, below, the PIX box span both form columns.
    form->addWidget(cover, row++, 0, 1, 2);

    auto* pix = new QGroupBox(QStringLiteral("PIX"), general);
    pix->setObjectName(QStringLiteral("gbPix"));
    auto* pixForm = new QGridLayout(pix);
    m_edtPixChave = textField(QStringLiteral("edtPixChave"), pix, 77);
    m_edtPixChave->setPlaceholderText(QStringLiteral("sem chave, sem QR code"));
    m_edtPixNome = textField(QStringLiteral("edtPixNome"), pix, 25);
    m_edtPixCidade = textField(QStringLiteral("edtPixCidade"), pix, 15);
    for (QLineEdit* e : {m_edtPixNome, m_edtPixCidade})
        e->setPlaceholderText(QStringLiteral("o da empresa"));
    pixForm->addWidget(fieldCaption(QStringLiteral("CHAVE"), m_edtPixChave, true), 0, 0);
    // The key spans columns 1 to 3, while name and city share row 1.
    pixForm->addWidget(m_edtPixChave, 0, 1, 1, 3);
    pixForm->addWidget(fieldCaption(QStringLiteral("NOME"), m_edtPixNome, true), 1, 0);
    pixForm->addWidget(m_edtPixNome, 1, 1);
    pixForm->addWidget(fieldCaption(QStringLiteral("CIDADE"), m_edtPixCidade, true), 1, 2);
    pixForm->addWidget(m_edtPixCidade, 1, 3);
    form->addWidget(pix, row++, 0, 1, 2);
    // Only the field column stretches, so captions keep their width as the window widens.
    form->setColumnStretch(1, 1);
    // Stretch 3 here against 2 for the printer column splits extra width 3:2.
    body->addWidget(general, 3);

    auto* printers = new QVBoxLayout;
    printers->addWidget(caption(QStringLiteral("IMPRESSORAS"), clientPanel()));
    m_gridImpressoras = listGrid(QStringLiteral("gridImpressoras"),
                                 {QStringLiteral("CÓDIGO"), QStringLiteral("IMPRESSORA")}, clientPanel());
    m_gridImpressoras->setAccessibleName(QStringLiteral("IMPRESSORAS"));
    m_gridImpressoras->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_gridImpressoras->verticalHeader()->setDefaultSectionSize(22);
    // Stretch 2 for the grid against 1 for each list gives the grid half of the spare height.
    printers->addWidget(m_gridImpressoras, 2);
    m_lstLocais = new QListWidget(clientPanel());
    m_lstLocais->setObjectName(QStringLiteral("lstImpressorasLocais"));
    m_lstRede = new QListWidget(clientPanel());
    m_lstRede->setObjectName(QStringLiteral("lstImpressorasRede"));
    printers->addWidget(caption(QStringLiteral("IMPRESSORAS LOCAIS"), clientPanel()));
    printers->addWidget(m_lstLocais, 1);
    printers->addWidget(caption(QStringLiteral("IMPRESSORAS NA REDE"), clientPanel()));
    printers->addWidget(m_lstRede, 1);
    m_btnAtualizarImpressoras =
        barButton(QStringLiteral("Atualizar Impressoras"), "btnAtualizarImpressoras", clientPanel());
    m_btnBalanca = barButton(QStringLiteral("Configuração da Balança"), "btnConfBalanca", clientPanel());
    printers->addWidget(m_btnAtualizarImpressoras);
    printers->addWidget(m_btnBalanca);
    body->addLayout(printers, 2);
    outer->addLayout(body, 1);

    m_btnSalvar = barButton(QStringLiteral("Salvar"), "btnSalvar", clientPanel());
    m_btnCancelar = barButton(QStringLiteral("Cancelar"), "btnCancelar", clientPanel());
    m_btnFechar = barButton(QStringLiteral("ESC - Fechar"), "btnFechar", clientPanel());
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_btnSalvar);
    bar->addWidget(m_btnCancelar);
    // The stretch pushes Fechar to the right edge, away from Salvar and Cancelar.
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);
}

} // namespace vb
