#pragma once

#include "foundation/core/AppConfig.h"
#include "foundation/ui/TLogin.h"

#include <QMainWindow>
#include <QTime>

class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;

namespace vb {

class AccountPanel;
class ComandaGridPage;
class CounterOrdersPage;
class ServiceDesk;
class TableMapPage;
class Tfrmmodulo;

// The window the staff keep open all day: the account panel on the left, the tabs on the right,
// each tab a page of the subsystem it belongs to. It owns the tab order, the refresh timers, the
// login and the function keys; every other window opens modally from its pages.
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
    // The window over the whole of its screen, its fonts grown on a screen larger than a till's.
    void showOnScreen();
    // Lays the window over `area`, the part of a screen left by the taskbar.
    void fitTo(const QRect& area);

    // LoginHost
    void adaptToUser(bool waiter, bool seesAllTabs) override;
    void setUserCaption(const QString& caption) override;
    void closeProgram() override;

    void stopTimers();
    void restartTimers();
    QTimer* timerMesaAberta() const { return m_timerMesa; }
    QTimer* timerBalcao() const { return m_timerBalcao; }
    QTimer* timerApp() const { return m_timerApp; }

    AccountPanel& accountPanel() const { return *m_panel; }
    ServiceDesk& desk() const { return *m_desk; }
    TableMapPage& tableMap() const { return *m_tableMap; }
    CounterOrdersPage& counterOrders() const { return *m_counterOrders; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildStatusBar();
    QWidget* buildTabs();
    void firstShow();
    // The show steps after the title: run again after an account is cancelled.
    void showSteps();
    void onSpecialKey(int key);
    // The map's five-second refresh. While the server is out of reach it shows one notice in the
    // status bar, not a box each time, and the next refresh that reaches it takes the notice away.
    void refreshTick();
    void showServerAway(bool away, const QTime& since);
    void applyScale(qreal scale);
    void fitPanelTo(int windowWidth);

    Tfrmmodulo& m_modulo;
    ConfigLocations m_where;
    Credentials m_credentials;
    bool m_firstShowDone = false;
    qreal m_scale = 1.0;

    QLabel* m_lblVersao = nullptr;
    QLabel* m_lblRelogio = nullptr;
    QLabel* m_lblSemConexao = nullptr;
    QWidget* m_statusBar = nullptr;
    QTime m_serverAwaySince;
    QPushButton* m_btnLogoff = nullptr;
    QTabWidget* m_pages = nullptr;
    AccountPanel* m_panel = nullptr;
    TableMapPage* m_tableMap = nullptr;
    ComandaGridPage* m_comandas = nullptr;
    CounterOrdersPage* m_counterOrders = nullptr;
    ServiceDesk* m_desk = nullptr;
    QTimer* m_timerMesa = nullptr;
    QTimer* m_timerBalcao = nullptr;
    QTimer* m_timerApp = nullptr;
};

} // namespace vb
