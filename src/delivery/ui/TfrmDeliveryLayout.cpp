/*
 * Builds the delivery window's widgets: a header of order values, a tabbed panel on the left, and
 * on the right the item entry row, the item grid and the totals, with the action buttons along the
 * bottom. buildLayout calls every other builder here, and each builder assigns the m_ widget
 * pointers the rest of the window uses, so it must run before any of them is read. App orders get
 * the "Dados da Entrega" tab, while the customer and history pages are still built but kept out of
 * sight. Other orders get those two pages as tabs. The customer and app boxes take their length
 * from database columns and turn typed text to capitals.
 */
#include "delivery/ui/TfrmDelivery.h"

#include "foundation/ui/Controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace vb {

namespace {
// Every box of the customer is typed in capitals, as the tickets print them.
void upperCase(QLineEdit* edit)
{
    // textEdited is emitted for the person's edits only, not for setText. So the setText below
    // does not trigger this handler again, and text filled in by a lookup is left as it is.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& typed) {
        const QString upper = typed.toUpper();
        // Text already in capitals is left alone, so most keystrokes cost no setText.
        if (upper == typed) return;
        // setText puts the cursor at the end; restoring it keeps a letter typed mid-word, as in
        // "RUA FLRES", from sending the cursor away.
        const int at = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(at);
    });
}

QComboBox* lookupBox(const QString& name, QWidget* parent)
{
    // The box is created empty, with only a name and a width.
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(150);
    return box;
}
} // namespace

void TfrmDelivery::buildLayout()
{
    auto* l = new QVBoxLayout(clientPanel());
    l->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->addWidget(
        banner(QStringLiteral("PEDIDO DELIVERY"), QStringLiteral("lbTitulo"), theme::Brand, clientPanel()),
        1);
    m_orderNumber = valueLabel(QStringLiteral("numped"), QStringLiteral("Pedido"), clientPanel());
    m_accountNumber = valueLabel(QStringLiteral("mesa"), QStringLiteral("Comanda"), clientPanel());
    m_user = valueLabel(QStringLiteral("usuariodig"), QStringLiteral("Usuário"), clientPanel(), 9);
    m_started = valueLabel(QStringLiteral("HrPed"), QStringLiteral("Data/Hora"), clientPanel(), 9);
    for (auto [text, value] : {std::pair{"Pedido:", m_orderNumber},
                               {"Comanda:", m_accountNumber},
                               {"Usuário:", m_user},
                               {"Data/Hora:", m_started}}) {
        header->addWidget(fieldCaption(QString::fromUtf8(text), value, true));
        header->addWidget(value);
    }
    l->addLayout(header);

    auto* middle = new QHBoxLayout;
    m_tabs = new QTabWidget(clientPanel());
    m_tabs->setObjectName(QStringLiteral("pgDelivery"));
    if (isApp()) {
        // An app order has no customer record: its delivery is typed on the order. The customer's
        // boxes still exist, out of sight, for the general consumer the order is written for.
        m_tabs->addTab(buildAppPage(), QStringLiteral("Dados da Entrega"));
        // These pages are made without a parent, so they are given the window as parent. That
        // keeps them alive, and their boxes valid, while they stay hidden.
        for (QWidget* parked : {buildCustomerPage(), buildHistoryPage()}) {
            parked->setParent(this);
            parked->hide();
        }
    } else {
        m_tabs->addTab(buildCustomerPage(), QStringLiteral("Dados do Cliente"));
        m_tabs->addTab(buildHistoryPage(), QStringLiteral("Últimos Pedidos"));
    }
    // The tabs keep a fixed width; the right-hand side takes the stretch.
    m_tabs->setFixedWidth(410);
    middle->addWidget(m_tabs);

    auto* right = new QVBoxLayout;
    right->addWidget(buildEntry());
    m_grid = new QTreeWidget(clientPanel());
    m_grid->setObjectName(QStringLiteral("grid_consumo"));
    // The header list must follow the Column enum's order: fourteen labels for Columns = 14.
    m_grid->setColumnCount(Columns);
    m_grid->setHeaderLabels({QStringLiteral("cod_lancamento"), QStringLiteral("X"), QStringLiteral("Código"),
                             QStringLiteral("Produtos"), QStringLiteral("Quantidade"),
                             QStringLiteral("Preço"), QStringLiteral("Total"), QStringLiteral("Observação"),
                             QStringLiteral("cancelado"), QString(), QString(), QString(), QString(),
                             QString()});
    // These columns hold values for the code and are never shown.
    for (int c : {int(ColKey), int(ColCancelled), int(ColPizza), int(ColLine), int(ColAccount), int(ColSize)})
        m_grid->setColumnHidden(c, true);
    m_grid->setColumnWidth(ColX, 36);
    m_grid->setColumnWidth(ColCode, 60);
    m_grid->setColumnWidth(ColProduct, 180);
    m_grid->setColumnWidth(ColQty, 70);
    m_grid->setColumnWidth(ColPrice, 64);
    m_grid->setColumnWidth(ColTotal, 64);
    // A flat list: no indent is kept for expandable rows.
    m_grid->setRootIsDecorated(false);
    right->addWidget(m_grid, 1);
    auto* itemButtons = new QHBoxLayout;
    m_cancelItem =
        actionButton(QStringLiteral("F4 - Cancelar Item"), QStringLiteral("btnCancelarItem"), clientPanel());
    m_checkAll =
        actionButton(QStringLiteral("F2 - Marcar Todos"), QStringLiteral("btnMarcarTodos"), clientPanel());
    m_uncheckAll = actionButton(QStringLiteral("F3 - Desmarcar Todos"), QStringLiteral("btnDesmarcarTodos"),
                                clientPanel());
    for (QPushButton* b : {m_cancelItem, m_checkAll, m_uncheckAll})
        itemButtons->addWidget(b);
    itemButtons->addStretch();
    right->addLayout(itemButtons);
    right->addWidget(buildTotals());
    // Stretch factor 1 gives any extra width to the entry, grid and totals side.
    middle->addLayout(right, 1);
    l->addLayout(middle, 1);
    l->addWidget(buildButtons());
}

QWidget* TfrmDelivery::buildCustomerPage()
{
    // The page gets its parent when it becomes a tab or is parked in buildLayout.
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    g->setVerticalSpacing(3);
    int row = 0;
    m_phone = textField(QStringLiteral("edtTelefone"), page);
    // The mask is two area-code digits and nine more.
    m_phone->setInputMask(QStringLiteral("(99)99999-9999"));
    theme::setBold(m_phone, 11);
    g->addWidget(fieldCaption(QStringLiteral("Telefone:"), m_phone, true), row, 0);
    g->addWidget(m_phone, row++, 1, 1, 3);

    // Each box is named after its cadcliente column, which limits its length; the last argument
    // goes to limitToColumns as the fallback.
    auto field = [&](const char* name, const char* column, int fallback) {
        QLineEdit* e = textField(QString::fromLatin1(name), page);
        limitToColumns(e, m_db, {{QStringLiteral("cadcliente"), QString::fromLatin1(column)}}, fallback);
        upperCase(e);
        return e;
    };
    m_name = field("cliente", "cliente", 100);
    g->addWidget(fieldCaption(QStringLiteral("Cliente:"), m_name), row, 0);
    g->addWidget(m_name, row++, 1, 1, 3);
    m_tel1 = field("tel1", "tel1", 20);
    m_tel2 = field("tel2", "tel2", 20);
    m_tel3 = field("tel3", "tel3", 20);
    // Each box shows a whole masked number.
    for (QLineEdit* e : {m_tel1, m_tel2, m_tel3})
        e->setMinimumWidth(118);
    g->addWidget(fieldCaption(QStringLiteral("Celular/Outro:"), m_tel1), row, 0);
    g->addWidget(m_tel1, row, 1);
    // tel1 and tel2 share a row, and tel3 sits alone on the next row under tel1.
    g->addWidget(m_tel2, row++, 2, 1, 2);
    g->addWidget(m_tel3, row++, 1);
    m_postalCode = field("cep", "cep", 10);
    // The mask is eight digits with two separators, ten characters in all, which matches the
    // fallback of 10.
    m_postalCode->setInputMask(QStringLiteral("99.999-999"));
    g->addWidget(fieldCaption(QStringLiteral("CEP:"), m_postalCode), row, 0);
    g->addWidget(m_postalCode, row++, 1);
    m_address = field("endereco", "endereco", 100);
    g->addWidget(fieldCaption(QStringLiteral("Endereço:"), m_address), row, 0);
    g->addWidget(m_address, row++, 1, 1, 3);
    m_number = field("numero", "numero", 20);
    m_complement = field("complemento", "complemento", 100);
    g->addWidget(fieldCaption(QStringLiteral("Número:"), m_number), row, 0);
    g->addWidget(m_number, row, 1);
    g->addWidget(fieldCaption(QStringLiteral("Complemento:"), m_complement), row, 2);
    g->addWidget(m_complement, row++, 3);
    m_district = field("bairro", "bairro", 60);
    g->addWidget(fieldCaption(QStringLiteral("Bairro:"), m_district), row, 0);
    g->addWidget(m_district, row++, 1, 1, 3);
    m_city = field("cidade", "cidade", 60);
    m_state = field("uf", "uf", 2);
    // The two-letter state needs little room.
    m_state->setMaximumWidth(48);
    g->addWidget(fieldCaption(QStringLiteral("Cidade:"), m_city), row, 0);
    g->addWidget(m_city, row, 1);
    g->addWidget(fieldCaption(QStringLiteral("UF:"), m_state), row, 2);
    g->addWidget(m_state, row++, 3);
    m_landmark = field("pontoreferencia", "pontoreferencia", 150);
    g->addWidget(fieldCaption(QStringLiteral("Ponto de Ref.:"), m_landmark), row, 0);
    g->addWidget(m_landmark, row++, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    m_saveCustomer = actionButton(QStringLiteral("Salvar Cliente"), QStringLiteral("btnSalvarCliente"), page);
    m_searchCustomer =
        actionButton(QStringLiteral("Procurar Cliente"), QStringLiteral("btnProcurarCliente"), page);
    buttons->addWidget(m_saveCustomer);
    buttons->addWidget(m_searchCustomer);
    g->addLayout(buttons, row++, 1, 1, 3);

    // For app orders this page stays hidden, so "Outras Informações" goes on the app page instead.
    // Building it in both places would assign the payment, fee and courier boxes twice.
    if (!isApp()) g->addWidget(buildOtherInfo(page), row++, 0, 1, 4);
    // The stretch below the last row keeps the rows packed at the top.
    g->setRowStretch(row, 1);
    return page;
}

QWidget* TfrmDelivery::buildOtherInfo(QWidget* page)
{
    auto* other = new QGroupBox(QStringLiteral("Outras Informações:"), page);
    other->setObjectName(QStringLiteral("gbOutras"));
    auto* og = new QGridLayout(other);
    og->setVerticalSpacing(3);
    // The three combo boxes start empty.
    m_payment = lookupBox(QStringLiteral("codMoeda"), other);
    m_fee = lookupBox(QStringLiteral("CodTaxa"), other);
    m_courier = lookupBox(QStringLiteral("CodMotorista"), other);
    og->addWidget(fieldCaption(QStringLiteral("Pagamento em:"), m_payment), 0, 0);
    og->addWidget(m_payment, 0, 1);
    og->addWidget(fieldCaption(QStringLiteral("Taxa de Entrega:"), m_fee), 1, 0);
    og->addWidget(m_fee, 1, 1);
    og->addWidget(fieldCaption(QStringLiteral("Entregador:"), m_courier), 2, 0);
    og->addWidget(m_courier, 2, 1);
    m_remark = new QPlainTextEdit(other);
    m_remark->setObjectName(QStringLiteral("obs1"));
    m_remark->setPlaceholderText(QStringLiteral("Exemplo: Entregar à Dona Maria (mãe)"));
    m_remark->setMaximumHeight(56);
    // Tab moves on to the next box instead of typing a tab into the remark.
    m_remark->setTabChangesFocus(true);
    // The caption is split over two lines to fit its narrow grid column.
    auto* remarkCaption = new QLabel(QStringLiteral("Observação\nda Entrega:"), other);
    remarkCaption->setBuddy(m_remark);
    og->addWidget(remarkCaption, 3, 0);
    og->addWidget(m_remark, 3, 1);
    return other;
}

QWidget* TfrmDelivery::buildAppPage()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    g->setVerticalSpacing(3);
    int row = 0;
    // Each app box is named after its column in pedido, which limits its length; these columns
    // start with "x".
    auto field = [&](QWidget* parent, const char* column, int fallback) {
        QLineEdit* e = textField(QString::fromLatin1(column), parent);
        limitToColumns(e, m_db, {{QStringLiteral("pedido"), QString::fromLatin1(column)}}, fallback);
        upperCase(e);
        return e;
    };

    auto* app = new QGroupBox(QStringLiteral("DADOS DO APP"), page);
    app->setObjectName(QStringLiteral("pnDadosAPP"));
    auto* ag = new QGridLayout(app);
    m_appId = textField(QStringLiteral("IdAPP"), app);
    // At most 15 digits are accepted, which always fits the qint64 that typedApp reads with
    // toLongLong.
    m_appId->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,15}")), m_appId));
    m_appId->setMaximumWidth(130);
    theme::setBold(m_appId, 11);
    // The id box starts disabled; setNewOrderEnabled enables it whenever "Novo Pedido" is
    // disabled.
    m_appId->setEnabled(false);
    m_appCustomer = field(app, "xcliente", 100);
    ag->addWidget(fieldCaption(QStringLiteral("ID APP:"), m_appId, true), 0, 0);
    ag->addWidget(m_appId, 0, 1);
    ag->addWidget(fieldCaption(QStringLiteral("Cliente:"), m_appCustomer, true), 1, 0);
    ag->addWidget(m_appCustomer, 1, 1, 1, 3);
    ag->setColumnStretch(3, 1);
    g->addWidget(app, row++, 0, 1, 4);

    m_appPostalCode = field(page, "xcep", 10);
    // This is the same mask as the customer's postal code; typedApp and lookupAppPostalCode count
    // its digits.
    m_appPostalCode->setInputMask(QStringLiteral("99.999-999"));
    g->addWidget(fieldCaption(QStringLiteral("CEP:"), m_appPostalCode), row, 0);
    g->addWidget(m_appPostalCode, row++, 1);
    m_appAddress = field(page, "xendereco", 100);
    g->addWidget(fieldCaption(QStringLiteral("Endereço:"), m_appAddress), row, 0);
    g->addWidget(m_appAddress, row++, 1, 1, 3);
    m_appNumber = field(page, "xnumero", 20);
    m_appComplement = field(page, "xcomplemento", 100);
    g->addWidget(fieldCaption(QStringLiteral("Número:"), m_appNumber), row, 0);
    g->addWidget(m_appNumber, row, 1);
    g->addWidget(fieldCaption(QStringLiteral("Complemento:"), m_appComplement), row, 2);
    g->addWidget(m_appComplement, row++, 3);
    m_appDistrict = field(page, "xbairro", 60);
    g->addWidget(fieldCaption(QStringLiteral("Bairro:"), m_appDistrict), row, 0);
    g->addWidget(m_appDistrict, row++, 1, 1, 3);
    m_appCity = field(page, "xcidade", 60);
    m_appState = field(page, "xuf", 2);
    m_appState->setMaximumWidth(48);
    g->addWidget(fieldCaption(QStringLiteral("Cidade:"), m_appCity), row, 0);
    g->addWidget(m_appCity, row, 1);
    g->addWidget(fieldCaption(QStringLiteral("UF:"), m_appState), row, 2);
    g->addWidget(m_appState, row++, 3);
    m_appLandmark = field(page, "xreferencia", 80);
    g->addWidget(fieldCaption(QStringLiteral("Ponto de Ref.:"), m_appLandmark), row, 0);
    g->addWidget(m_appLandmark, row++, 1, 1, 3);

    // For app orders the payment, fee and courier boxes are only built here.
    g->addWidget(buildOtherInfo(page), row++, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    m_appNewOrder = actionButton(QStringLiteral("Novo Pedido"), QStringLiteral("btnNovoPedidoAPP"), page);
    m_appCancelOrder =
        actionButton(QStringLiteral("Cancelar Pedido"), QStringLiteral("btnCancelarPedidoAPP"), page);
    buttons->addWidget(m_appNewOrder);
    buttons->addWidget(m_appCancelOrder);
    g->addLayout(buttons, row++, 1, 1, 3);
    g->setRowStretch(row, 1);
    return page;
}

QWidget* TfrmDelivery::buildHistoryPage()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    m_historyName = valueLabel(QStringLiteral("lbHistCliente"), QStringLiteral("Cliente"), page, 10);
    m_historyCount = valueLabel(QStringLiteral("lbHistQuantidade"), QStringLiteral("Quantidade"), page, 10);
    m_historyFirst = valueLabel(QStringLiteral("lbHistPrimeiro"), QStringLiteral("Primeiro"), page, 10);
    m_historyLast = valueLabel(QStringLiteral("lbHistUltimo"), QStringLiteral("Último"), page, 10);
    m_historyTotal = valueLabel(QStringLiteral("lbHistTotal"), QStringLiteral("Valor Total"), page, 10);
    int row = 0;
    for (auto [text, value] : {std::pair{"Cliente:", m_historyName},
                               {"Quantidade:", m_historyCount},
                               {"Primeiro:", m_historyFirst},
                               {"Último:", m_historyLast},
                               {"Valor Total:", m_historyTotal}}) {
        g->addWidget(fieldCaption(QString::fromUtf8(text), value, true), row, 0);
        g->addWidget(value, row++, 1);
    }
    // Two columns, and the product column takes the spare width.
    m_historyGrid =
        listGrid(QStringLiteral("gridUltimos"), {QStringLiteral("PRODUTO"), QStringLiteral("QTDE")}, page);
    m_historyGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->addWidget(m_historyGrid, row, 0, 1, 2);
    g->setRowStretch(row, 1);
    return page;
}

QWidget* TfrmDelivery::buildEntry()
{
    auto* box = new QWidget(clientPanel());
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(1);
    m_code = entryField(QStringLiteral("ed_produto_codigo"), box);
    m_code->setMaximumWidth(70);
    m_productName = textField(QStringLiteral("ed_produto_nome"), box);
    m_productName->setReadOnly(true);
    // The cashier reads back the product found before saving it: the name gets the room.
    m_productName->setMinimumWidth(170);
    // Tab skips the read-only name, so it goes from the code to the quantity.
    m_productName->setFocusPolicy(Qt::NoFocus);
    m_quantity = entryField(QStringLiteral("ed_qtde"), box);
    m_quantity->setAlignment(Qt::AlignRight);
    m_quantity->setMaximumWidth(70);
    m_unit = valueField(QStringLiteral("ed_unidade"), box);
    m_unit->setMaximumWidth(40);
    m_unitPrice = valueField(QStringLiteral("ed_unitario"), box);
    m_unitPrice->setMaximumWidth(70);
    m_lineTotal = valueField(QStringLiteral("ed_total"), box);
    m_lineTotal->setMaximumWidth(70);
    m_save = new QPushButton(QStringLiteral("Gravar"), box);
    m_save->setObjectName(QStringLiteral("btnGravar"));
    // Gravar never becomes the default button when it takes the focus.
    m_save->setAutoDefault(false);
    m_scale = actionButton(QStringLiteral("Balança"), QStringLiteral("btnBalanca"), box);
    // Two rows: what the product is, then how much of it.
    g->addWidget(fieldCaption(QStringLiteral("PRODUTO"), m_code, true), 0, 0);
    g->addWidget(m_code, 1, 0);
    // The name spans columns 1 to 6, across the quantity row below.
    g->addWidget(m_productName, 1, 1, 1, 6);
    const std::pair<const char*, QWidget*> amounts[] = {
        {"QUANTIDADE", m_quantity}, {"UND", m_unit}, {"PREÇO", m_unitPrice}, {"TOTAL", m_lineTotal}};
    // The four amounts fill columns 0 to 3, captions on row 2 and boxes on row 3. Gravar then goes
    // in column 4 and Balança in column 5, and column 6 stretches.
    int c = 0;
    for (const auto& [text, field] : amounts) {
        g->addWidget(fieldCaption(QString::fromUtf8(text), field, true), 2, c);
        g->addWidget(field, 3, c++);
    }
    // The caption above names the code box, so the product name gets its own accessible name.
    m_productName->setAccessibleName(QStringLiteral("Produto"));
    g->addWidget(m_save, 3, c++);
    g->addWidget(m_scale, 3, c++);
    g->setColumnStretch(c, 1);
    return box;
}

QWidget* TfrmDelivery::buildTotals()
{
    auto* box = new QGroupBox(clientPanel());
    box->setObjectName(QStringLiteral("pnTotais"));
    auto* g = new QGridLayout(box);
    g->setVerticalSpacing(2);
    m_subtotal = valueField(QStringLiteral("ed_total_comanda_bruto"), box);
    m_complements = valueField(QStringLiteral("VlOutras"), box);
    m_feeValue = valueField(QStringLiteral("TaxEntrega"), box);
    // Discount and change-for are the only boxes typed here, right-aligned as amounts.
    m_discount = entryField(QStringLiteral("vldesconto"), box);
    m_discount->setAlignment(Qt::AlignRight);
    m_total = valueField(QStringLiteral("ed_total_comanda"), box);
    theme::setBold(m_total, 12);
    m_changeFor = entryField(QStringLiteral("TrocoPara"), box);
    m_changeFor->setAlignment(Qt::AlignRight);
    m_change = valueField(QStringLiteral("VlTroco"), box);
    using Column = std::vector<std::pair<const char*, QLineEdit*>>;
    // Each inner list is one grid column of caption and box pairs. col advances by 2, so captions
    // land in columns 0, 2 and 4 and boxes in 1, 3 and 5; "Desconto:" is at row 0, column 2, with
    // its box in column 3.
    const Column columns[] = {
        {{"SubTotal:", m_subtotal}, {"Complemento:", m_complements}, {"Taxa de Entrega:", m_feeValue}},
        {{"Desconto:", m_discount}, {"Troco para:", m_changeFor}},
        {{"Total da Entrega:", m_total}, {"Valor do Troco:", m_change}}};
    int col = 0;
    for (const Column& column : columns) {
        int row = 0;
        for (const auto& [text, field] : column) {
            g->addWidget(fieldCaption(QString::fromUtf8(text), field, true), row, col);
            // The total is wider than the other boxes.
            field->setMaximumWidth(field == m_total ? 130 : 100);
            g->addWidget(field, row++, col + 1);
        }
        col += 2;
    }
    return box;
}

QWidget* TfrmDelivery::buildButtons()
{
    auto* box = new QWidget(clientPanel());
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    m_print = actionButton(QStringLiteral("Imprimir Delivery"), QStringLiteral("btnImprimirDelivery"), box);
    m_printKitchen =
        actionButton(QStringLiteral("Imprimir Produção"), QStringLiteral("btnImprimirProducao"), box);
    m_newOrder = actionButton(QStringLiteral("Novo Pedido"), QStringLiteral("btnNovoPedido"), box);
    m_cancelOrder = actionButton(QStringLiteral("Cancelar Pedido"), QStringLiteral("btnCancelarPedido"), box);
    m_close = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), box);
    // The leading stretch pushes the buttons to the right, in this order from left to right.
    h->addStretch();
    for (QPushButton* b : {m_print, m_printKitchen, m_newOrder, m_cancelOrder, m_close})
        h->addWidget(b);
    return box;
}

} // namespace vb
