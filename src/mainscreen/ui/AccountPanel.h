#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Money.h"

#include <optional>
#include <QDate>
#include <QTime>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace vb {

class Database;
struct AccountValues;

// The left column of the main window: the account being worked on, its lines and what it owes,
// and the actions on it. The panel holds the account itself; its labels only show it.
class AccountPanel : public QWidget {
    Q_OBJECT
public:
    AccountPanel(Database& db, QWidget* parent = nullptr);

    // The account shown; none while nothing is selected.
    const std::optional<AccountRef>& account() const { return m_account; }
    // Shows the account's number and order ("---" while it has none).
    void setAccount(const AccountRef& account);
    void showOpening(const QDate& date, const QTime& time);
    void clearOpening();
    // While an account is being chosen: no number, waiter, opening or total in sight, and none held.
    void clearLabels();
    // Shows a number being chosen without taking it as the account.
    void showNumber(const QString& label);
    // Nothing selected after a failed choice: "---" for number and order, no waiter, no actions.
    void forget();
    void setWaiterName(const QString& name);
    QString waiterName() const;
    void setTotal(Money total);
    // The waiter of the lines about to be entered: the one last confirmed for an account.
    QString currentWaiter() const { return m_currentWaiter; }
    void setCurrentWaiter(const QString& code) { m_currentWaiter = code; }
    void setLastOrderTime(const QTime& time);

    // What the panel shows, as shown: amounts to the centavo.
    Money products() const { return m_products; }
    Money service() const { return m_service; }
    Money cover() const { return m_cover; }
    Money total() const { return m_total; }
    int people() const;
    QDate openingDate() const { return m_date; }
    QTime openingTime() const { return m_time; }

    // The quick entry and the account actions are offered only while an account is selected.
    void enableActions(bool enabled);
    void setPrintEnabled(bool enabled);

    // The three operations every window that changes an account uses. reset: nothing selected;
    // clear: the values and lines emptied too; reloadAndRecompute: the account read again, its
    // order's charges written again on the way.
    void reset();
    void clear();
    void reloadAndRecompute();

    // The bill of the account on the receipt printer, and its plain copy kept in the panel.
    void printBill();
    // The heading of the closing printout, added to the plain copy.
    void appendClosingHeading();

    // A waiter sees neither the account's waiter nor the service and cover controls.
    void adaptToUser(bool waiter);

Q_SIGNALS:
    void printRequested();   // "Imprimir"
    void addRequested();     // "Adicionar"
    void viewRequested();    // "F6 - Consumo"
    void cancelRequested();  // "Cancelar"
    void closingRequested(); // "Encerrar Mesa"

private:
    QWidget* buildQuickEntry();
    QWidget* buildViews();
    QWidget* buildAccount();
    QWidget* buildLegend();
    void show(const AccountValues& values);
    void addCover();
    void onAccount(void (*action)(Database&, const AccountRef&));

    Database& m_db;
    std::optional<AccountRef> m_account;
    QString m_currentWaiter;
    QDate m_date;
    QTime m_time;
    Money m_products;
    Money m_service;
    Money m_cover;
    Money m_total;

    QWidget* m_quickEntry = nullptr;
    QWidget* m_actions = nullptr;
    QPushButton* m_print = nullptr;
    QLabel* m_lastOrder = nullptr;
    QTreeWidget* m_lines = nullptr;
    QTableWidget* m_summary = nullptr;
    QLabel* m_number = nullptr;
    QLabel* m_waiterCaption = nullptr;
    QLabel* m_waiter = nullptr;
    QLabel* m_order = nullptr;
    QLabel* m_dateLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    QLineEdit* m_productsField = nullptr;
    QLineEdit* m_serviceField = nullptr;
    QLineEdit* m_coverField = nullptr;
    QLineEdit* m_complementsField = nullptr;
    QLineEdit* m_totalField = nullptr;
    QSpinBox* m_people = nullptr;
    std::vector<QPushButton*> m_chargeButtons;
    QPlainTextEdit* m_memo = nullptr;
};

} // namespace vb
