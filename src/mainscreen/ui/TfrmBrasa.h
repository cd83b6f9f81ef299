#pragma once

#include "foundation/core/AppConfig.h"
#include "foundation/ui/TLogin.h"
#include "mainscreen/core/AccountActions.h"
#include "mainscreen/core/TableMap.h"
#include "service/core/AccountOpening.h"

#include <optional>
#include <QMainWindow>
#include <vector>

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QWidget;

namespace vb {

class Tfrmmodulo;
namespace printing {
class PrinterConfigPanel;
}
class TableButton;

// The window the staff keep open all day: the account panel on the left, the service tabs on
// the right. Every other window opens from here, modally.
class TfrmBrasa : public QMainWindow, public LoginHost {
    Q_OBJECT
public:
    enum Page {
        Mesas,
        Comandas,
        BalcaoPage,
        Aplicativos,
        ControleEntregas,
        Delivery,
        Entregas,
        Caixa,
        Entregadores
    };

    TfrmBrasa(Tfrmmodulo& modulo, ConfigLocations where, Credentials credentials, QWidget* parent = nullptr);

    // The creation work that needs the database: finds the configuration, connects, brings the
    // schema up to date. False when the program must end (the message has been shown).
    bool startUp();
    // Shows the login dialog; false when it was cancelled or the user is blocked.
    bool runLogin();

    // LoginHost
    void adaptToUser(bool waiter, bool seesAllTabs) override;
    void setUserCaption(const QString& caption) override;
    void closeProgram() override;

    void stopTimers();
    void restartTimers();
    QTimer* timerMesaAberta() const { return m_timerMesa; }
    QTimer* timerBalcao() const { return m_timerBalcao; }
    QTimer* timerApp() const { return m_timerApp; }

    // Account panel operations shared with the service windows.
    void resetAccountPanel();
    void clearAccountPanel();
    void reloadAccount();

    // The five-second refresh of the table map and the comanda grid.
    void refreshTableMap();
    // The table opening or resume that a click on a table button runs.
    void tableClicked(TableButton* button);
    void openTablePrompt();
    void openComandaPrompt();
    // Opens or resumes the comanda typed in the comanda prompt.
    void openComanda(const QString& typed);
    void selectComandaCell(int row, int column);
    // "Adicionar": the waiter of the new orders (tables only), then the consumption entry.
    void addConsumption();
    // Account panel actions.
    void printBill();
    // The bill on the receipt printer and its copy in the print text, for the account shown.
    void billRoutine();
    void showConsumption();
    void cancelAccount();
    void sendToClosing();
    void addCover();
    TableButton* tableButton(int number) const;
    // "Pedido Balcão": a new counter order straight into its consumption entry.
    void newCounterOrder();
    void selectCounterOrder(QPushButton* button);
    // The counter-order buttons of the "BALCÃO" tab, rebuilt while the tab is shown.
    void rebuildCounterOrders();
    const std::vector<QPushButton*>& counterOrderButtons() const { return m_counterButtons; }
    // "Unir Comandas" and F5.
    void joinComandas();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildStatusBar();
    QWidget* buildLeftColumn();
    QWidget* buildServiceTabs();
    QWidget* buildMesasPage();
    QWidget* buildComandasPage();
    QWidget* buildBalcaoPage();
    QWidget* buildAplicativosPage();
    QWidget* buildControleEntregasPage();
    QWidget* buildDeliveryPage();
    QWidget* buildEntregasPage();
    QWidget* buildCaixaPage();
    QWidget* buildEntregadoresPage();
    QPushButton* button(const QString& caption, const QString& name, QWidget* parent);
    QDateEdit* dateField(const QString& name, QWidget* parent);
    void setDates();
    void firstShow();
    // The show steps after the title: run again after an account is cancelled.
    void showSteps();
    AccountActions::Account panelAccount() const;
    void applyMap(const MapSnapshot& map, bool tick);
    void setOpening(const QString& date, const QString& time);
    void setAccountTotal(const QString& text);
    void enterConsumption();
    void openLogSistema();
    void onSpecialKey(int key);
    void clearForCounterOrder();
    // The waiter dialog for an account that is not open, then its opening with the confirmed
    // waiter, shown on the panel; nothing when no waiter was confirmed.
    std::optional<AccountOpening::Opened> openForWaiter(AccountOpening& opening, qint64 number,
                                                        const QString& label, const QString& mesa);

    Tfrmmodulo& m_modulo;
    ConfigLocations m_where;
    Credentials m_credentials;
    bool m_firstShowDone = false;

    QLabel* m_lblVersao = nullptr;
    QLabel* m_lblRelogio = nullptr;
    QPushButton* m_btnLogoff = nullptr;
    QTabWidget* m_pages = nullptr;
    QTabWidget* m_consumptionViews = nullptr;
    QTabWidget* m_caixaPages = nullptr;
    QWidget* m_pnConsumo = nullptr;
    QWidget* m_pnMesa = nullptr;
    QLabel* m_lbMesa = nullptr;
    QLabel* m_lbFunciCaption = nullptr;
    QLabel* m_lbFunci = nullptr;
    QLabel* m_lblPedido = nullptr;
    QLabel* m_lbData = nullptr;
    QLabel* m_lbHora = nullptr;
    QLabel* m_lblUltPedido = nullptr;
    QLineEdit* m_edtVlProdutos = nullptr;
    QLineEdit* m_edtVlServico = nullptr;
    QLineEdit* m_edtVlCouvert = nullptr;
    QLineEdit* m_edtVlComplementos = nullptr;
    QLineEdit* m_edTotalComanda = nullptr;
    QSpinBox* m_spQtPessoas = nullptr;
    std::vector<QPushButton*> m_serviceButtons;
    QTreeWidget* m_gridConsumo = nullptr;
    QTableWidget* m_dbGrid5 = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    printing::PrinterConfigPanel* m_printerPanel = nullptr;
    QTableWidget* m_comandaGrid = nullptr;
    std::vector<TableButton*> m_tableButtons;
    QButtonGroup* m_tableGroup = nullptr;
    QPushButton* m_btnImp = nullptr;
    QWidget* m_balcaoPage = nullptr;
    QWidget* m_balcaoTop = nullptr;
    QPushButton* m_btnNewCounterOrder = nullptr;
    std::vector<QPushButton*> m_counterButtons;
    QTimer* m_timerMesa = nullptr;
    QTimer* m_timerBalcao = nullptr;
    QTimer* m_timerApp = nullptr;
};

} // namespace vb
