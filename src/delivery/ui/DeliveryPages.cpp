#include "delivery/ui/DeliveryPages.h"

#include "foundation/ui/Controls.h"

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
    page->setObjectName(name);
    auto* l = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    l->addLayout(top);
    l->addWidget(list, 1);
    return top;
}

QPushButton* button(const QString& caption, const QString& name, QWidget* page)
{
    QPushButton* b = actionButton(caption, name, page);
    b->setProperty("tag", 1000);
    return b;
}

QTableWidget* list(const QString& name, QWidget* page)
{
    auto* grid = new QTableWidget(0, 0, page);
    grid->setObjectName(name);
    return grid;
}

QDateEdit* date(const QString& name, const QString& accessibleName, const QDate& d, QWidget* page)
{
    QDateEdit* e = dateField(name, page);
    e->setAccessibleName(accessibleName);
    e->setDate(d);
    return e;
}
} // namespace

AppOrdersPage::AppOrdersPage(QWidget* parent)
    : QWidget(parent)
{
    auto* orders = new QWidget(this);
    orders->setObjectName(QStringLiteral("pnAPP"));
    QHBoxLayout* top = pageTop(this, QStringLiteral("tsAplicativos"), orders);
    top->addWidget(button(QStringLiteral("Pedido APP"), QStringLiteral("btnPedidoAPP"), this));
    top->addStretch();
}

DeliveryControlPage::DeliveryControlPage(QWidget* parent)
    : QWidget(parent)
{
    auto* runs = new QWidget(this);
    runs->setObjectName(QStringLiteral("pnLotes"));
    QHBoxLayout* top = pageTop(this, QStringLiteral("tsControleEntregas"), runs);
    auto* caption = new QLabel(QStringLiteral("ENTREGADOR"), this);
    top->addWidget(caption);
    auto* courier = new QComboBox(this);
    courier->setObjectName(QStringLiteral("cbEntregadorAPP"));
    courier->setMinimumWidth(220);
    caption->setBuddy(courier);
    top->addWidget(courier);
    top->addWidget(button(QStringLiteral("Gerar Entrega"), QStringLiteral("btnGerarEntregaAPP"), this));
    top->addStretch();
}

DeliveryOrdersPage::DeliveryOrdersPage(QWidget* parent)
    : QWidget(parent)
{
    const QDate today = QDate::currentDate();
    QHBoxLayout* top =
        pageTop(this, QStringLiteral("tsDelivery"), list(QStringLiteral("gridDelivery"), this));
    top->addWidget(button(QStringLiteral("Atualizar Lista"), QStringLiteral("btnAtualizaDelivery"), this));
    top->addWidget(button(QStringLiteral("Novo Pedido"), QStringLiteral("btnNovoPedido"), this));
    top->addWidget(button(QStringLiteral("Gerar Entrega"), QStringLiteral("btnGerarEntrega"), this));
    top->addWidget(date(QStringLiteral("dt1"), QStringLiteral("Pedidos desde"), today.addDays(-30), this));
    top->addWidget(date(QStringLiteral("dt2"), QStringLiteral("Pedidos até"), today, this));
    top->addStretch();
}

DeliveriesPage::DeliveriesPage(QWidget* parent)
    : QWidget(parent)
{
    QHBoxLayout* top =
        pageTop(this, QStringLiteral("tsEntregas"), list(QStringLiteral("gridEntregas"), this));
    top->addWidget(button(QStringLiteral("Atualizar Lista"), QStringLiteral("btnAtualizaEntregas"), this));
    top->addStretch();
}

CouriersPage::CouriersPage(QWidget* parent)
    : QWidget(parent)
{
    const QDate today = QDate::currentDate();
    QHBoxLayout* top =
        pageTop(this, QStringLiteral("tsEntregadores"), list(QStringLiteral("gridEntregadores"), this));
    top->addWidget(date(QStringLiteral("dt3"), QStringLiteral("Entregas desde"), today, this));
    top->addWidget(date(QStringLiteral("dt4"), QStringLiteral("Entregas até"), today, this));
    top->addWidget(
        button(QStringLiteral("Atualizar Lista"), QStringLiteral("btnAtualizaEntregadores"), this));
    top->addStretch();
}

} // namespace vb
