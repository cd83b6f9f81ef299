#pragma once

#include "foundation/core/Database.h"

#include <optional>

namespace vb {

// The waiters an account can be attributed to.
class Waiters {
public:
    explicit Waiters(Database& db)
        : m_db(db)
    {}

    struct Waiter {
        QString code;
        QString name; // nickname
    };

    // Employees registered before the active flag existed count as active.
    void activateUnset();
    // Active employees who take the service charge, by nickname.
    std::vector<Waiter> list();
    // A fresh installation gets waiter 1 "GARÇON" so an account can be opened at all.
    void createDefault();
    // The lookup of the code field's Enter: only active waiters.
    std::optional<Waiter> findActive(const QString& typedCode);
    // The lookup of "Confirmar": any employee with that code.
    std::optional<Waiter> findAny(const QString& typedCode);
    // The nickname every window shows for an employee code; empty when there is none.
    QString nickname(const QString& code);
    // The same read, for a caller that sends it in one trip with others, and its answer.
    static SqlText nicknameText(const QString& code);
    static QString nicknameFrom(const Rows& rows);

private:
    Database& m_db;
};

} // namespace vb
