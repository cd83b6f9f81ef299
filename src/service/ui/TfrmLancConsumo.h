#pragma once

#include "foundation/core/Database.h"
#include "foundation/ui/TfrmModelo.h"
#include "service/core/ConsumptionEntry.h"
#include "service/ui/ServiceWindows.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace vb {

// "LANÇAMENTOS DE CONSUMO": items added to and taken from the open account chosen on the main
// window. The opener fills the header from its account panel; the window takes it from there.
class TfrmLancConsumo : public TfrmModelo {
    Q_OBJECT
public:
    TfrmLancConsumo(Database& db, const ConsumptionHandOver& handOver, QWidget* parent = nullptr);

    // Enter in the product code.
    void lookupProduct();
    void loadProduct(const SaleProduct& product);
    // "   Gravar".
    void saveLine();
    void cancelItems();
    void showComplementsOfSelected();
    void addService();
    void removeService();
    void addCover();
    void removeCover();
    void useScale();
    // Esc, "ESC - Fechar".
    void closeEntry();

    const EntryAccount& account() const { return m_account; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The grid's columns, hidden ones included: the line's keys travel with its row.
    enum Column {
        ColKey = 0,
        ColX = 1,
        ColCode = 2,
        ColProduct = 3,
        ColQty = 4,
        ColPrice = 5,
        ColTotal = 6,
        ColCancelKey = 7,
        ColAccount = 8,
        ColPizza = 9,
        ColSize = 10,
        ColItem = 11,
        ColLine = 12,
        ColCancelled = 13,
        ColProduct2 = 14,
        ColNew = 15,
        ColObs = 16,
        ColWaiter = 17,
        Columns = 18
    };

    void buildHeader(class QVBoxLayout* layout);
    void buildEntry(class QVBoxLayout* layout);
    void buildGrid(class QVBoxLayout* layout);
    void buildFooter(class QVBoxLayout* layout);
    // Reads the account again, writing its order's products and complements on the way.
    void recomputeAndShow();
    void display(const EntryValues& values);
    void clearEntry();
    // Saves the loaded product as a line with this print state ("O" held for the kitchen until the
    // entry closes, "P" never printed).
    void save(const QString& printState);
    // Runs a change of the account; a change the entry refuses because another workstation closed
    // the account is told to the person, and the account shown as it now stands.
    void changeAccount(const std::function<void()>& change);
    void updateTotal();
    void checkMinimum();
    double quantity() const;
    void addDefaultProducts();
    void offerComplements(const ConsumptionLine& line, bool fromGrid);
    const ConsumptionLine* selectedLine() const;
    void sellCombo();
    ItemSaleHandOver itemSale();

    Database& m_db;
    ConsumptionEntry m_entry;
    EntryAccount m_account;
    ConsumptionHandOver m_handOver;
    std::vector<ConsumptionLine> m_lines;
    std::optional<SaleProduct> m_product;
    // The lines this entry wrote: closing confirms these and no others.
    std::vector<qint64> m_written;
    double m_minimum = 0;
    bool m_closing = false;
    bool m_firstShow = true;

    QLabel* m_title;
    QLabel* m_number;
    QLabel* m_waiter;
    QLabel* m_order;
    QLabel* m_date;
    QLabel* m_time;
    QSpinBox* m_people;
    QLineEdit* m_products;
    QLineEdit* m_service;
    QLineEdit* m_cover;
    QLineEdit* m_complements;
    QLineEdit* m_total;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QLineEdit* m_quantity;
    QLineEdit* m_unitPrice;
    QLineEdit* m_lineTotal;
    QLineEdit* m_unit;
    QLineEdit* m_obs;
    QPushButton* m_save;
    QPushButton* m_scale;
    QPushButton* m_cancelItem;
    QPushButton* m_print;
    QPushButton* m_close;
    QTreeWidget* m_grid;
    QTimer* m_blink;
};

} // namespace vb
