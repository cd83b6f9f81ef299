/*
 * Builds the bare widgets of the delivery tabs: each page is a row of controls above an order area
 * that takes the spare height. Every widget gets an object name (gridDelivery,
 * btnAtualizaDelivery, dt1 and so on) because code such as the order buttons below finds them by
 * objectName, so renaming one unhooks whatever looks it up. Only the two new-order buttons are
 * connected here. Each one pauses the main timers while the modal order window runs and gives the
 * window a refresh that clicks the DELIVERY page's own "Atualizar Lista".
 */
#include "delivery/ui/DeliveryPages.h"

#include "delivery/ui/DeliveryWindows.h"
#include "foundation/core/Session.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/MainTimers.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
// A page of a delivery tab: a row of controls over the area that lists the orders.
QHBoxLayout* pageTop(QWidget* page, const QString& name, QWidget* list)
{
    // The page takes the tab's object name. The controls row sits above `list`, and the stretch
    // factor 1 gives `list` all the extra height.
    page->setObjectName(name);
    auto* l = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    l->addLayout(top);
    l->addWidget(list, 1);
    return top;
}

// Starts with no rows and no columns, and nothing on these pages fills it.
QTableWidget* list(const QString& name, QWidget* page)
{
    auto* grid = new QTableWidget(0, 0, page);
    grid->setObjectName(name);
    return grid;
}

// The accessible name labels the box, since the controls row puts no caption beside it.
QDateEdit* date(const QString& name, const QString& accessibleName, const QDate& d, QWidget* page)
{
    QDateEdit* e = dateField(name, page);
    e->setAccessibleName(accessibleName);
    e->setDate(d);
    return e;
}
} // namespace

QWidget* appOrdersPage(Database& db)
{
    auto* page = new QWidget;
    auto* orders = new QWidget(page);
    // The app orders area is a plain widget named pnAPP rather than a grid, so it can hold order
    // buttons instead of table rows.
    orders->setObjectName(QStringLiteral("pnAPP"));
    QHBoxLayout* top = pageTop(page, QStringLiteral("tsAplicativos"), orders);
    QPushButton* newOrder = actionButton(QStringLiteral("Pedido APP"), QStringLiteral("btnPedidoAPP"), page);
    QObject::connect(newOrder, &QPushButton::clicked, page, [page, &db] {
        // The pause lives until the lambda returns, so the main timers stay stopped for as long as
        // the modal order window is open.
        MainTimersPause pause;
        // The app orders' buttons follow by their own timer; the delivery list is refreshed as
        // after any order the window closed or cancelled.
        QPushButton* refresh = page->window()->findChild<QPushButton*>(QStringLiteral("btnAtualizaDelivery"));
        // Order 0 opens an empty window, and the app order is created from there.
        openDeliveryOrder(page->window(), db, deliveryOrderHandOver(db, AccountKind::App, 0, [refresh] {
                              if (refresh) refresh->click();
                          }));
    });
    top->addWidget(newOrder);
    top->addStretch();
    return page;
}

QWidget* deliveryControlPage()
{
    auto* page = new QWidget;
    auto* runs = new QWidget(page);
    // pnLotes is a plain area for the couriers' runs, not a table.
    runs->setObjectName(QStringLiteral("pnLotes"));
    QHBoxLayout* top = pageTop(page, QStringLiteral("tsControleEntregas"), runs);
    auto* caption = new QLabel(QStringLiteral("ENTREGADOR"), page);
    top->addWidget(caption);
    auto* courier = new QComboBox(page);
    courier->setObjectName(QStringLiteral("cbEntregadorAPP"));
    courier->setMinimumWidth(220);
    // The buddy links the caption to the courier box, so focusing through the label lands in the
    // combo.
    caption->setBuddy(courier);
    top->addWidget(courier);
    // This "Gerar Entrega" is created unconnected here and is found later by its name
    // btnGerarEntregaAPP.
    top->addWidget(actionButton(QStringLiteral("Gerar Entrega"), QStringLiteral("btnGerarEntregaAPP"), page));
    top->addStretch();
    return page;
}

QWidget* deliveryOrdersPage(Database& db)
{
    // The period defaults to the last thirty days: dt1 is today minus 30 and dt2 is today.
    const QDate today = QDate::currentDate();
    auto* page = new QWidget;
    QHBoxLayout* top =
        pageTop(page, QStringLiteral("tsDelivery"), list(QStringLiteral("gridDelivery"), page));
    // Three buttons are made from caption/name pairs. Only btnNovoPedido gets a handler here; the
    // other two are left for code that looks them up by name.
    for (const auto& [caption, name] : {std::pair{"Atualizar Lista", "btnAtualizaDelivery"},
                                        {"Novo Pedido", "btnNovoPedido"},
                                        {"Gerar Entrega", "btnGerarEntrega"}}) {
        // The captions are decoded as UTF-8 and the object names as Latin-1. Both literal sets are
        // plain ASCII here.
        QPushButton* button = actionButton(QString::fromUtf8(caption), QString::fromLatin1(name), page);
        top->addWidget(button);
        if (button->objectName() == QLatin1String("btnNovoPedido"))
            QObject::connect(button, &QPushButton::clicked, page, [page, &db] {
                MainTimersPause pause;
                // The board's list follows what the window saved or cancelled.
                QPushButton* refresh = page->findChild<QPushButton*>(QStringLiteral("btnAtualizaDelivery"));
                openDeliveryOrder(
                    page->window(), db,
                    deliveryOrderHandOver(db, AccountKind::Delivery, 0, [refresh] { refresh->click(); }));
            });
    }
    top->addWidget(date(QStringLiteral("dt1"), QStringLiteral("Pedidos desde"), today.addDays(-30), page));
    top->addWidget(date(QStringLiteral("dt2"), QStringLiteral("Pedidos até"), today, page));
    top->addStretch();
    return page;
}

QWidget* deliveriesPage()
{
    auto* page = new QWidget;
    QHBoxLayout* top =
        pageTop(page, QStringLiteral("tsEntregas"), list(QStringLiteral("gridEntregas"), page));
    top->addWidget(
        actionButton(QStringLiteral("Atualizar Lista"), QStringLiteral("btnAtualizaEntregas"), page));
    top->addStretch();
    return page;
}

QWidget* couriersPage()
{
    // Both courier dates start at today, so the list first covers only today's runs.
    const QDate today = QDate::currentDate();
    auto* page = new QWidget;
    QHBoxLayout* top =
        pageTop(page, QStringLiteral("tsEntregadores"), list(QStringLiteral("gridEntregadores"), page));
    top->addWidget(date(QStringLiteral("dt3"), QStringLiteral("Entregas desde"), today, page));
    top->addWidget(date(QStringLiteral("dt4"), QStringLiteral("Entregas até"), today, page));
    top->addWidget(
        actionButton(QStringLiteral("Atualizar Lista"), QStringLiteral("btnAtualizaEntregadores"), page));
    top->addStretch();
    return page;
}

} // namespace vb
