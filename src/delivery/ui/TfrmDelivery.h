#pragma once

#include "delivery/core/DeliveryOrder.h"
#include "delivery/ui/DeliveryWindows.h"
#include "foundation/core/Database.h"
#include "foundation/ui/TfrmModelo.h"
#include "service/core/ConsumptionEntry.h"
#include "service/ui/ServiceWindows.h"

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace vb {

// "PEDIDO DELIVERY": an order taken by telephone. The customer is found by telephone (or the
// search) or registered on the spot, the address comes from the postal code or is typed, and the
// items go on the order's account like any other consumption; the kitchen gets them all when the
// window closes.
class TfrmDelivery : public TfrmModelo {
    Q_OBJECT
public:
    TfrmDelivery(Database& db, const DeliveryOrderHandOver& handOver, QWidget* parent = nullptr);
    ~TfrmDelivery() override;

    // Opens the order handed over, if any; false when it cannot be worked on here (another
    // workstation has it, or it is gone), after telling the person why.
    bool openHandedOver();

    // Enter in "Telefone:".
    void findCustomerByPhone();
    // "Procurar Cliente".
    void searchCustomer();
    // "Salvar Cliente"; false when the customer could not be saved.
    bool saveCustomer();
    // Enter in "CEP:".
    void lookupPostalCode();
    // Enter in the app tab's "CEP:"; a postal code not typed whole puts the company's city there.
    void lookupAppPostalCode();
    // The app's id and the delivery typed on the order written; false, with the reason told, when
    // they could not be.
    bool saveApp();
    // "Novo Pedido".
    void newOrder();
    // Enter in the product code.
    void lookupProduct();
    // "Gravar".
    void saveLine();
    void useScale();
    // "F4 - Cancelar Item": the checked lines.
    void cancelItems();
    // Writes what was changed in "Outras Informações" and the totals panel.
    bool applyTerms();
    // "Imprimir Delivery".
    void printDelivery();
    // "Cancelar Pedido".
    void cancelOrder();
    // "ESC - Fechar".
    void closeOrder();

    std::optional<AccountRef> account() const { return m_account; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum Column {
        ColKey = 0,
        ColX = 1,
        ColCode = 2,
        ColProduct = 3,
        ColQty = 4,
        ColPrice = 5,
        ColTotal = 6,
        ColObs = 7,
        ColCancelled = 8,
        ColItem = 9,
        ColPizza = 10,
        ColLine = 11,
        ColAccount = 12,
        ColSize = 13,
        Columns = 14
    };

    void buildLayout();
    QWidget* buildCustomerPage();
    QWidget* buildHistoryPage();
    QWidget* buildEntry();
    QWidget* buildTotals();
    QWidget* buildButtons();
    QWidget* buildOtherInfo(QWidget* page);
    QWidget* buildAppPage();

    bool isApp() const { return m_handOver.kind == AccountKind::App; }
    PostalLookup askPostalCode(const QString& typed);
    void showApp(const AppDelivery& app);
    AppDelivery typedApp() const;
    // An app order's ticket names the app's order and whom to hand it to; false, with the focus on
    // what is missing, when either is not there.
    bool appReadyToPrint();
    void setNewOrderEnabled(bool enabled);

    EntryAccount entryAccount() const;
    ItemSaleHandOver itemSale();
    // Starts the order when there is none yet; false when it could not be started.
    bool ensureOrder();
    void showCustomer(const DeliveryCustomer& customer);
    DeliveryCustomer typedCustomer() const;
    void showHistory(qint64 customer);
    void showHeader(const DeliveryHeader& header);
    void showTerms(const DeliveryTerms& terms);
    DeliveryTerms typedTerms() const;
    void showTotals(const DeliveryTotals& totals);
    // The lines and totals as the database holds them now.
    void reload();
    void fillLists();
    void loadProduct(const SaleProduct& product);
    void clearEntry();
    void updateLineTotal();
    double quantity() const;
    // The customer and the order's terms written; false, with the reason told, when either failed.
    bool saveAll();
    void setCheckAll(bool checked);

    Database& m_db;
    DeliveryOrder m_order;
    ConsumptionEntry m_entry;
    DeliveryOrderHandOver m_handOver;
    std::optional<AccountRef> m_account;
    std::unique_ptr<DeliveryOrderLock> m_lock;
    DeliveryCustomer m_customer;
    std::optional<SaleProduct> m_product;
    std::vector<ConsumptionLine> m_lines;
    std::vector<qint64> m_written;
    QString m_searchField;
    bool m_closing = false;

    QLabel* m_orderNumber;
    QLabel* m_accountNumber;
    QLabel* m_user;
    QLabel* m_started;
    QTabWidget* m_tabs;
    QLineEdit* m_phone;
    QLineEdit* m_name;
    QLineEdit* m_tel1;
    QLineEdit* m_tel2;
    QLineEdit* m_tel3;
    QLineEdit* m_address;
    QLineEdit* m_number;
    QLineEdit* m_complement;
    QLineEdit* m_district;
    QLineEdit* m_city;
    QLineEdit* m_state;
    QLineEdit* m_postalCode;
    QLineEdit* m_landmark;
    QComboBox* m_payment;
    QComboBox* m_fee;
    QComboBox* m_courier;
    QPlainTextEdit* m_remark;
    QPushButton* m_saveCustomer;
    QPushButton* m_searchCustomer;
    QLabel* m_historyName;
    QLabel* m_historyCount;
    QLabel* m_historyFirst;
    QLabel* m_historyLast;
    QLabel* m_historyTotal;
    QTableWidget* m_historyGrid;
    QLineEdit* m_code;
    QLineEdit* m_productName;
    QLineEdit* m_quantity;
    QLineEdit* m_unit;
    QLineEdit* m_unitPrice;
    QLineEdit* m_lineTotal;
    QPushButton* m_save;
    QPushButton* m_scale;
    QTreeWidget* m_grid;
    QLineEdit* m_subtotal;
    QLineEdit* m_complements;
    QLineEdit* m_feeValue;
    QLineEdit* m_discount;
    QLineEdit* m_total;
    QLineEdit* m_change;
    QLineEdit* m_changeFor;
    QPushButton* m_cancelItem;
    QPushButton* m_close;
    QPushButton* m_checkAll;
    QPushButton* m_uncheckAll;
    QPushButton* m_print;
    QPushButton* m_printKitchen;
    QPushButton* m_newOrder;
    QPushButton* m_cancelOrder;
    // The app tab ("Dados da Entrega"), built for app orders only.
    QLineEdit* m_appId = nullptr;
    QLineEdit* m_appCustomer = nullptr;
    QLineEdit* m_appPostalCode = nullptr;
    QLineEdit* m_appAddress = nullptr;
    QLineEdit* m_appNumber = nullptr;
    QLineEdit* m_appComplement = nullptr;
    QLineEdit* m_appDistrict = nullptr;
    QLineEdit* m_appCity = nullptr;
    QLineEdit* m_appState = nullptr;
    QLineEdit* m_appLandmark = nullptr;
    QPushButton* m_appNewOrder = nullptr;
    QPushButton* m_appCancelOrder = nullptr;
};

} // namespace vb
