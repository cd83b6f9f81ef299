#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/Money.h"
#include "foundation/core/ServerLock.h"

#include <memory>
#include <optional>
#include <QDate>
#include <QTime>

namespace vb {

// An open account's header (its r000001 row).
struct OpenAccount {
    AccountRef ref;      // the order is r000001.NumPed
    qint64 controle = 0; // r000001.controle
    QDate date;
    QTime time;         // of the last order
    QString waiterCode; // cod_funcionario: who opened it
    bool sentToClosing = false;
    // Left as it was opened: not a line on its order (not even a cancelled one), no advance, and
    // no workstation busy opening it. A workstation that stopped with its entry open leaves such
    // an account behind; the map shows it free.
    bool left = false;

    // row: a "select * from r000001" row of an account of this kind.
    static OpenAccount fromRow(const Row& row, AccountKind kind);
};

// Finds the open account of a table or comanda, or opens it: one r000001 row and its pedido.
class AccountOpening {
public:
    explicit AccountOpening(Database& db)
        : m_db(db)
    {}

    std::optional<OpenAccount> findOpen(qint64 number, AccountKind kind);
    // findOpen's read, to send with others; OpenAccount::fromRow makes the account of its row.
    static SqlText findOpenText(qint64 number, AccountKind kind);

    struct Opened {
        qint64 controle = 0;
        qint64 order = 0;
        // Opened by this call: new, or an account left as it was opened, taken over.
        bool created = false;
        // Held by the workstation that opened the account until its first entry closes: while it
        // is held, the account is being served even when it holds nothing yet.
        std::shared_ptr<ServerLock> hold;
    };
    // Opens the account unless another workstation opened it first, in which case that account
    // is returned. The look-up and the creation hold a server lock named after the account, so
    // two workstations clicking the same free table get one account between them.
    Opened findOrCreate(qint64 number, AccountKind kind, const QString& waiterCode, const QString& mesa);
    // Opens the account, for a caller that holds its lock and found it closed under it: one trip.
    Opened createHeld(qint64 number, AccountKind kind, const QString& waiterCode, const QString& mesa);
    // Opens the account for a waiter who chose it on the map: as findOrCreate, and an account left
    // as it was opened is taken over with this waiter and this moment as its opening. The answer
    // holds the account's opening.
    Opened openForWaiter(qint64 number, AccountKind kind, const QString& waiterCode, const QString& mesa);

    // Removes the account and its order when they still hold nothing: an account opened and left
    // without a line is no account, and the map shows it free anyway. Under the account's lock,
    // and only when the database still holds nothing for it, so a line another workstation saved
    // meanwhile keeps it. True when the account went.
    bool removeIfEmpty(const AccountRef& account);

    Money tableTotal(qint64 number, qint64 numped);
    Money comandaTotal(qint64 number);
    // The order number of an existing pedido row; none when the row is missing.
    std::optional<qint64> orderNumber(qint64 numped);
    // The customer of an order (pedido.codcli); empty when the order is missing.
    QString orderCustomer(qint64 numped);
    // The order of the open comanda whose active lines the grid shows; none when every line of
    // the comanda is cancelled.
    std::optional<qint64> comandaOrder(qint64 number);

    // Seconds a workstation waits for another that is opening the same account.
    static constexpr int LockWaitSeconds = 10;

private:
    // What findOpen makes of findOpenText's answer.
    std::optional<OpenAccount> openFrom(const Rows& rows, qint64 number, AccountKind kind);
    static SqlText createText(qint64 number, AccountKind kind, const QString& waiterCode,
                              const QString& mesa);
    static Opened openedFrom(const Database::Results& written);

    std::optional<Row> order(qint64 numped);
    Database& m_db;
};

} // namespace vb
