/*
 * Lays out the counter page: a fixed-height top strip holding a checkable "Pedido Balcão" button,
 * and under it one checkable button per order, placed by absolute geometry rather than by the
 * layout. rebuild deletes and remakes every order button from the given orders, storing each
 * order's number in its "numped" property, which orderOf reads back for the clicked button that
 * orderClicked passes out. Both rebuild and resizeEvent place each button through
 * CounterOrders::buttonPosition from its index, the top strip's height and the page's width, so
 * the buttons reflow when the page is resized.
 */
#include "mainscreen/ui/CounterOrdersPage.h"

#include "foundation/ui/Controls.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vb {

CounterOrdersPage::CounterOrdersPage(QWidget* parent)
    : QWidget(parent)
{
    // The order buttons are placed by hand under the top panel, so the page has no margins.
    setObjectName(QStringLiteral("tsBalcao"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("pnBalcao"));
    // A fixed height keeps m_top->height(), the vertical offset of every order button, the same
    // from one rebuild or resize to the next.
    m_top->setFixedHeight(44);
    auto* top = new QHBoxLayout(m_top);
    top->setContentsMargins(4, 4, 4, 4);
    m_newOrder = actionButton(QStringLiteral("Pedido Balcão"), QStringLiteral("bntInserirBalcao"), m_top);
    m_newOrder->setCheckable(true);
    m_newOrder->setMinimumSize(150, 34);
    connect(m_newOrder, &QPushButton::clicked, this, &CounterOrdersPage::newOrderRequested);
    top->addWidget(m_newOrder);
    top->addStretch();
    l->addWidget(m_top);
    l->addStretch(1);
}

qint64 CounterOrdersPage::orderOf(const QPushButton* button)
{
    return button->property("numped").toLongLong();
}

void CounterOrdersPage::releasePressed()
{
    m_newOrder->setChecked(false);
    for (QPushButton* b : m_buttons)
        b->setChecked(false);
}

void CounterOrdersPage::rebuild(const std::vector<CounterOrder>& orders, std::optional<qint64> pressed)
{
    // The old buttons are deleted outright, since every call remakes the whole set.
    for (QPushButton* b : m_buttons)
        delete b;
    m_buttons.clear();
    const int top = m_top->height();
    for (const CounterOrder& order : orders) {
        try {
            const QString caption = CounterOrders::caption(order.order);
            auto* b = new QPushButton(caption, this);
            b->setObjectName(QStringLiteral("Btn") + caption);
            b->setProperty("numped", order.order);
            b->setToolTip(CounterOrders::hint(order.net));
            b->setAccessibleName(QStringLiteral("Pedido balcão ") + caption);
            b->setAccessibleDescription(CounterOrders::hint(order.net));
            theme::setPointSize(b, 9);
            b->setCheckable(true);
            // An empty `pressed` equals no order, so then no button comes up checked.
            b->setChecked(pressed == order.order);
            // The index is the number of buttons made so far, so a button that failed leaves no
            // gap in the placement.
            b->setGeometry(QRect(CounterOrders::buttonPosition(int(m_buttons.size()), top, width()),
                                 QSize(CounterOrders::ButtonWidth, CounterOrders::ButtonHeight)));
            connect(b, &QPushButton::clicked, this, [this, b] { Q_EMIT orderClicked(b); });
            b->show();
            m_buttons.push_back(b);
        } catch (const std::exception&) {
            // One button that cannot be made does not keep the others off the counter.
        }
    }
}

void CounterOrdersPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (int i = 0; i < int(m_buttons.size()); ++i)
        m_buttons[i]->move(CounterOrders::buttonPosition(i, m_top->height(), width()));
}

} // namespace vb
