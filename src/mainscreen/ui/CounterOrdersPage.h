#pragma once

#include "mainscreen/core/CounterOrders.h"

#include <optional>
#include <QWidget>
#include <vector>

class QPushButton;

namespace vb {

// "BALCÃO": "Pedido Balcão" and one button per counter order not yet settled.
class CounterOrdersPage : public QWidget {
    Q_OBJECT
public:
    explicit CounterOrdersPage(QWidget* parent = nullptr);

    // The buttons made again from the open orders; `pressed` stays pressed.
    void rebuild(const std::vector<CounterOrder>& orders, std::optional<qint64> pressed);
    const std::vector<QPushButton*>& orderButtons() const { return m_buttons; }
    QPushButton* newOrderButton() const { return m_newOrder; }
    // No order pressed.
    void releasePressed();

    // The order a button stands for.
    static qint64 orderOf(const QPushButton* button);

Q_SIGNALS:
    void newOrderRequested();
    void orderClicked(QPushButton* button);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_top;
    QPushButton* m_newOrder;
    std::vector<QPushButton*> m_buttons;
};

} // namespace vb
