/*
 * Builds the consumption window's four bands from top to bottom: a header with the account, the
 * opening time and the people count, a product entry box, the grid of lines, and a footer with the
 * totals and the action buttons. Each builder stores its controls in the members that
 * TfrmLancConsumo.cpp reads and writes. The constructor must call them in the order header, entry,
 * grid, footer, and each one must run before any member it creates is used. Each button is wired
 * to a TfrmLancConsumo method; all of them but Fechar go through guarded.
 */
#include "service/ui/TfrmLancConsumo.h"

#include "catalogue/ui/CatalogueWindows.h"
#include "devices/ui/DevicesWindows.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/LoginService.h"
#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Session.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"
#include "service/core/OrderCharges.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// How the consumption entry is laid out: its controls, their captions and names, and what each
// one is wired to. What the window does with them is in TfrmLancConsumo.cpp.

namespace vb {

void TfrmLancConsumo::buildHeader(QVBoxLayout* layout)
{
    QWidget* p = clientPanel();
    // The banner's text is left empty; the constructor sets it from the account kind.
    m_title = banner(QString(), QStringLiteral("Label2"), theme::Brand, p);
    layout->addWidget(m_title);

    auto* row = new QHBoxLayout;
    auto* who = new QGroupBox(p);
    auto* g = new QGridLayout(who);
    // The second text is the label's description for accessibility, in the same way as the date
    // and time labels below.
    m_number = valueLabel(QStringLiteral("lb_mesa"), QStringLiteral("Número da mesa ou comanda"), who);
    m_waiter = valueLabel(QStringLiteral("lb_funci"), QStringLiteral("Garçon ou atendente"), who);
    m_order = valueLabel(QStringLiteral("lblPedido"), QStringLiteral("Número do pedido"), who);
    g->addWidget(new QLabel(QStringLiteral("Mesa/Comanda:"), who), 0, 0);
    g->addWidget(m_number, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Pedido:"), who), 0, 2);
    g->addWidget(m_order, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Garçon/Atend.:"), who), 1, 0);
    // The waiter's name spans three columns so a long name fits; it is also the label that blinks.
    g->addWidget(m_waiter, 1, 1, 1, 3);
    row->addWidget(who, 1);

    auto* opening = new QGroupBox(QStringLiteral("Abertura"), p);
    auto* o = new QVBoxLayout(opening);
    m_date = new QLabel(opening);
    m_date->setObjectName(QStringLiteral("lb_data"));
    m_date->setAccessibleDescription(QStringLiteral("Data de abertura"));
    m_time = new QLabel(opening);
    m_time->setObjectName(QStringLiteral("lb_hora"));
    m_time->setAccessibleDescription(QStringLiteral("Hora de abertura"));
    o->addWidget(m_date);
    o->addWidget(m_time);
    row->addWidget(opening);

    auto* people = new QGroupBox(QStringLiteral("Qt.Pessoas"), p);
    auto* pl = new QVBoxLayout(people);
    m_people = new QSpinBox(people);
    m_people->setObjectName(QStringLiteral("spQtPessoas"));
    m_people->setAccessibleName(people->title());
    // Until showEvent lowers the minimum to 0, or to the cover day's count, the box cannot go
    // below 2.
    m_people->setRange(2, OrderCharges::MaxPeople);
    m_people->setValue(2);
    m_people->setMinimumHeight(30);
    pl->addWidget(m_people);
    row->addWidget(people);
    layout->addLayout(row);

    // Every change updates the account's count. Only after the first showEvent sets shown does a
    // change also add the cover, so the setup in showEvent does not charge it.
    connect(m_people, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        m_account.people = value;
        if (m_account.shown) guarded([this] { addCover(); });
    });
}

void TfrmLancConsumo::buildEntry(QVBoxLayout* layout)
{
    QWidget* p = clientPanel();
    auto* box = new QGroupBox(QStringLiteral("PRODUTO"), p);
    auto* g = new QGridLayout(box);
    // Code and name stand under the box's title alone; the others have a caption each.
    m_code = new QLineEdit(box);
    m_code->setObjectName(QStringLiteral("ed_produto_codigo"));
    m_code->setAccessibleName(QStringLiteral("Código do produto"));
    m_code->setMaximumWidth(110);
    m_name = valueField(QStringLiteral("ed_produto_nome"), box, QStringLiteral("Nome do produto"));
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_quantity = new QLineEdit(box);
    m_quantity->setObjectName(QStringLiteral("ed_qtde"));
    m_quantity->setAlignment(Qt::AlignRight);
    m_unitPrice = valueField(QStringLiteral("ed_unitario"), box);
    m_lineTotal = valueField(QStringLiteral("ed_total"), box);
    m_unit = valueField(QStringLiteral("ed_unidade"), box);
    m_unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_unit->setMaximumWidth(50);
    m_obs = new QLineEdit(box);
    m_obs->setObjectName(QStringLiteral("edtObs"));
    // The observation's input is tied to the obs columns of the two tables named, passing 100 as
    // the last argument.
    limitToColumns(m_obs, m_db,
                   {{QStringLiteral("r000002"), QStringLiteral("obs")},
                    {QStringLiteral("imprimir"), QStringLiteral("obs")}},
                   100);
    g->addWidget(m_code, 0, 0);
    g->addWidget(m_name, 0, 1, 1, 4);
    // Captions sit in row 1 over their fields in row 2.
    g->addWidget(fieldCaption(QStringLiteral("QUANTIDADE"), m_quantity), 1, 0);
    g->addWidget(fieldCaption(QStringLiteral("UND"), m_unit), 1, 1);
    g->addWidget(fieldCaption(QStringLiteral("PREÇO"), m_unitPrice), 1, 2);
    g->addWidget(fieldCaption(QStringLiteral("TOTAL"), m_lineTotal), 1, 3);
    g->addWidget(m_quantity, 2, 0);
    g->addWidget(m_unit, 2, 1);
    g->addWidget(m_unitPrice, 2, 2);
    g->addWidget(m_lineTotal, 2, 3);
    // Enter in the quantity hands the focus to "Gravar": it stays in the Tab chain.
    m_save = new QPushButton(QStringLiteral("   Gravar"), box);
    m_save->setObjectName(QStringLiteral("bt_gravar_consumo"));
    m_scale = new QPushButton(QStringLiteral(" Balança"), box);
    m_scale->setObjectName(QStringLiteral("btnBalanca"));
    for (QPushButton* b : {m_save, m_scale}) {
        // With auto-default off, Enter in a field does not click Gravar; windowKey moves the focus
        // to it instead.
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
    }
    g->addWidget(m_save, 2, 4);
    g->addWidget(m_scale, 0, 5);
    g->addWidget(fieldCaption(QStringLiteral("OBSERVAÇÃO"), m_obs), 3, 0);
    g->addWidget(m_obs, 3, 1, 1, 5);
    layout->addWidget(box);

    // These filters let eventFilter disable the scale when the code field gains focus and check
    // the minimum when the quantity loses it.
    m_code->installEventFilter(this);
    m_quantity->installEventFilter(this);
    // textEdited fires only on typing, so code that sets the quantity itself calls updateTotal()
    // on its own.
    connect(m_quantity, &QLineEdit::textEdited, this, &TfrmLancConsumo::updateTotal);
    connect(m_save, &QPushButton::clicked, this, [this] { guarded([this] { saveLine(); }); });
    connect(m_scale, &QPushButton::clicked, this, [this] { guarded([this] { useScale(); }); });
}

void TfrmLancConsumo::buildGrid(QVBoxLayout* layout)
{
    m_grid = new QTreeWidget(clientPanel());
    m_grid->setObjectName(QStringLiteral("grid_consumo"));
    // The grid has 18 columns; the hidden ones carry each line's keys and flags with its row.
    m_grid->setColumnCount(Columns);
    QStringList headers(Columns, QString());
    headers[ColKey] = QStringLiteral("cod_lancamento");
    headers[ColX] = QStringLiteral("X");
    headers[ColCode] = QStringLiteral("Código");
    headers[ColProduct] = QStringLiteral("Produto");
    headers[ColQty] = QStringLiteral("Qtde");
    headers[ColPrice] = QStringLiteral("Preço");
    headers[ColTotal] = QStringLiteral("Total");
    headers[ColCancelKey] = QStringLiteral("cancelado");
    headers[ColProduct2] = QStringLiteral("Produto");
    headers[ColNew] = QStringLiteral("Novo");
    headers[ColObs] = QStringLiteral("Observação");
    headers[ColWaiter] = QStringLiteral("Garçon");
    m_grid->setHeaderLabels(headers);
    // These columns hold data only and are never shown.
    for (int c : {ColKey, ColCancelKey, ColAccount, ColPizza, ColSize, ColItem, ColLine, ColCancelled,
                  ColProduct2, ColNew})
        m_grid->setColumnHidden(c, true);
    // The waiter column is hidden for waiters, which matches the narrower width showEvent sets for
    // them.
    m_grid->setColumnHidden(ColWaiter, Session::current().user.waiter);
    // Complements hang under the product name.
    m_grid->setTreePosition(ColProduct);
    m_grid->setRootIsDecorated(true);
    m_grid->setAllColumnsShowFocus(true);
    m_grid->header()->setStretchLastSection(false);
    // The product column takes whatever width is left, since the last section does not stretch.
    m_grid->header()->setSectionResizeMode(ColProduct, QHeaderView::Stretch);
    setColumnWidths(m_grid->header(), {{ColX, 28},
                                       {ColCode, 62},
                                       {ColQty, 62},
                                       {ColPrice, 66},
                                       {ColTotal, 70},
                                       {ColObs, 110},
                                       {ColWaiter, 110}});
    m_grid->setMinimumHeight(230);
    layout->addWidget(m_grid, 1);
    // A double click on a line or on one of its complements offers that line's complements.
    connect(m_grid, &QTreeWidget::itemDoubleClicked, this,
            [this] { guarded([this] { showComplementsOfSelected(); }); });
}

void TfrmLancConsumo::buildFooter(QVBoxLayout* layout)
{
    QWidget* p = clientPanel();
    auto* values = new QGroupBox(p);
    auto* g = new QGridLayout(values);
    m_products = valueField(QStringLiteral("edtVlProdutos"), values);
    m_service = valueField(QStringLiteral("edtVlServico"), values);
    m_cover = valueField(QStringLiteral("edtVlCouvert"), values);
    m_complements = valueField(QStringLiteral("EdtComplementos"), values);
    m_total = valueField(QStringLiteral("ed_total_comanda"), values);
    // The account total is the one value in bold.
    theme::setBold(m_total, 12);
    // The signs alone say nothing to a screen reader.
    auto sign = [values](const QString& caption, const QString& name, const QString& spoken) {
        QPushButton* b = actionButton(caption, name, values);
        b->setFixedWidth(30);
        b->setAccessibleName(spoken);
        return b;
    };
    auto* serviceAdd =
        sign(QStringLiteral("+"), QStringLiteral("btnServicoSoma"), QStringLiteral("Somar taxa de serviço"));
    // The caption is a minus sign and not a hyphen, so the spoken name is what tells it apart.
    auto* serviceRemove = sign(QStringLiteral("−"), QStringLiteral("btnServicoMenos"),
                               QStringLiteral("Retirar taxa de serviço"));
    auto* coverAdd =
        sign(QStringLiteral("+"), QStringLiteral("btnConvertSoma"), QStringLiteral("Somar taxa de couvert"));
    auto* coverRemove = sign(QStringLiteral("−"), QStringLiteral("btnConvertMenos"),
                             QStringLiteral("Retirar taxa de couvert"));
    g->addWidget(fieldCaption(QStringLiteral("Valor do Produtos:"), m_products), 0, 0);
    g->addWidget(m_products, 0, 1);
    g->addWidget(fieldCaption(QStringLiteral("Taxa de Serviço:"), m_service), 0, 2);
    g->addWidget(m_service, 0, 3);
    g->addWidget(serviceAdd, 0, 4);
    g->addWidget(serviceRemove, 0, 5);
    g->addWidget(fieldCaption(QStringLiteral("Complementos:"), m_complements), 1, 0);
    g->addWidget(m_complements, 1, 1);
    g->addWidget(fieldCaption(QStringLiteral("Taxa de Couvert:"), m_cover), 1, 2);
    g->addWidget(m_cover, 1, 3);
    g->addWidget(coverAdd, 1, 4);
    g->addWidget(coverRemove, 1, 5);
    g->addWidget(fieldCaption(QStringLiteral("Valor Comanda/Mesa:"), m_total), 2, 2);
    // The account total spans the value column and both sign columns.
    g->addWidget(m_total, 2, 3, 1, 3);
    layout->addWidget(values);

    auto* buttons = new QHBoxLayout;
    m_cancelItem = actionButton(QStringLiteral("Cancelar Item"), QStringLiteral("btnCancelarItem"), p);
    m_print = actionButton(QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), p);
    m_print->setEnabled(false);
    m_close = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), p);
    for (QPushButton* b : {m_cancelItem, m_print, m_close})
        b->setMinimumHeight(34);
    buttons->addWidget(m_cancelItem);
    buttons->addWidget(m_print);
    buttons->addStretch();
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // Each charge button goes through guarded, and the change itself goes through changeAccount in
    // the main file.
    connect(serviceAdd, &QPushButton::clicked, this, [this] { guarded([this] { addService(); }); });
    connect(serviceRemove, &QPushButton::clicked, this, [this] { guarded([this] { removeService(); }); });
    connect(coverAdd, &QPushButton::clicked, this, [this] { guarded([this] { addCover(); }); });
    connect(coverRemove, &QPushButton::clicked, this, [this] { guarded([this] { removeCover(); }); });
    connect(m_cancelItem, &QPushButton::clicked, this, [this] { guarded([this] { cancelItems(); }); });
    // Fechar calls closeEntry directly, which handles its own failures and may leave the window
    // open.
    connect(m_close, &QPushButton::clicked, this, &TfrmLancConsumo::closeEntry);
}

} // namespace vb
