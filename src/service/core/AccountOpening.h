#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <optional>

namespace vb {

// Finds the open account of a table or comanda, or opens it: one r000001 row and its pedido.
class AccountOpening {
public:
    explicit AccountOpening(Database& db)
        : m_db(db)
    {}

    std::optional<Row> findOpen(qint64 number, const QString& type);

    struct Opened {
        qint64 controle = 0;
        qint64 numped = 0;
        bool created = false;
    };
    // Opens the account unless another workstation opened it first, in which case that account
    // is returned. The look-up and the creation hold a server lock named after the account, so
    // two workstations clicking the same free table get one account between them.
    Opened findOrCreate(qint64 number, const QString& type, const QString& waiterCode, const QString& mesa);

    // Nickname of the employee in r000001.cod_funcionario.
    QString waiterNickname(const QString& codFuncionario);
    Money tableTotal(qint64 number, qint64 numped);
    Money comandaTotal(qint64 number);
    std::optional<Row> order(qint64 numped);
    // The order of the open comanda whose active lines the grid shows; none when every line of
    // the comanda is cancelled.
    std::optional<qint64> comandaOrder(qint64 number);

    // Seconds a workstation waits for another that is opening the same account.
    static constexpr int LockWaitSeconds = 10;

private:
    Database& m_db;
};

} // namespace vb
