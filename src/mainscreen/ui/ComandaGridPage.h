#pragma once

#include "mainscreen/core/TableMap.h"

#include <optional>
#include <QWidget>

class QTableWidget;

namespace vb {

// "COMANDAS": the open comandas in a grid, the comanda prompt and the joining of comandas.
class ComandaGridPage : public QWidget {
    Q_OBJECT
public:
    explicit ComandaGridPage(QWidget* parent = nullptr);

    void apply(const MapSnapshot& map);
    // An empty grid of its full size.
    void clear();
    // The comanda a cell shows; none for an empty cell.
    std::optional<qint64> comandaAt(int row, int column) const;

Q_SIGNALS:
    void promptRequested(); // "F5 - Comandas Manuais"
    void joinRequested();   // "Unir Comandas"
    void cellClicked(int row, int column);

private:
    QTableWidget* m_grid;
};

} // namespace vb
