#pragma once

#include "foundation/core/Database.h"
#include "foundation/ui/TfrmModelo.h"
#include "service/ui/ServiceWindows.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vb {

// "CONSUMO DA MESA": the lines of the account chosen on the main window, to cancel some of them
// or move them to another table or comanda.
class TfrmMesa_consumo : public TfrmModelo {
    Q_OBJECT
public:
    TfrmMesa_consumo(Database& db, const AccountViewHandOver& handOver, QWidget* parent = nullptr);

    // F2, F3.
    void tickAll(bool ticked);
    // F4.
    void cancelItems();
    // F5.
    void transfer();
    // Esc.
    void closeView();

    // The lines shown, read again from the database.
    void reload();
    const AccountRef& account() const { return m_handOver.account; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    enum Column {
        ColKey = 0,
        ColX = 1,
        ColCode = 2,
        ColProduct = 3,
        ColQty = 4,
        ColPrice = 5,
        ColTotal = 6,
        ColNote = 7,
        ColCancelled = 8,
        Columns = 9
    };

    void build();
    void showLines(const std::vector<ConsumptionLine>& lines);
    std::vector<qint64> tickedKeys() const;
    QString searchField() const;

    Database& m_db;
    AccountViewHandOver m_handOver;

    QLabel* m_number;
    QLabel* m_date;
    QLabel* m_time;
    QLabel* m_waiterCode;
    QLabel* m_waiter;
    QLabel* m_order;
    QLineEdit* m_total;
    QTreeWidget* m_grid;
};

} // namespace vb
