#pragma once

#include <QDate>
#include <QTime>

namespace vb {

class Database;

// "Encerrar o Caixa": everything received since the last closing, the open withdrawals and
// supplies and the payables paid from the drawer are stamped with the closing date, and the orders
// of the receipts it closed with the date and time. One closing at a time on the whole database;
// every statement touches only rows still open, so a closing that failed half-way is completed by
// running it again.
class CashClosing {
public:
    explicit CashClosing(Database& db)
        : m_db(db)
    {}

    // False when the user's register refuses closing the cash (`FechaCaixa` = 'N'); a user the
    // register does not hold is not refused here.
    bool mayClose(qint64 userCode);

    enum class Result { Closed, Busy };
    // Busy: another workstation is closing the cash right now; nothing was changed.
    Result close();

    // The date and time the last close() stamped (the server's clock, read once).
    QDate date() const { return m_date; }
    QTime time() const { return m_time; }

private:
    Database& m_db;
    QDate m_date;
    QTime m_time;
};

} // namespace vb
