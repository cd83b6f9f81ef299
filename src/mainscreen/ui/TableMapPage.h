#pragma once

#include "mainscreen/core/TableMap.h"

#include <QWidget>
#include <vector>

class QButtonGroup;

namespace vb {

class TableButton;

// "MESAS": the table map, one button per table, painted from the open accounts.
class TableMapPage : public QWidget {
    Q_OBJECT
public:
    explicit TableMapPage(QWidget* parent = nullptr);

    // Table `number`'s button; none outside the map.
    TableButton* button(int number) const;
    // Paints every table as the map says; the hints are shown only on the timer's refresh.
    void apply(const MapSnapshot& map, bool withHints);
    // The pressed table is let go and shows as given up (imgVerde) until the next refresh.
    void releasePressed();
    // No table pressed, as when the main window comes up.
    void unpressAll();

Q_SIGNALS:
    void tableClicked(TableButton* button);

private:
    QButtonGroup* m_group;
    std::vector<TableButton*> m_buttons;
};

} // namespace vb
