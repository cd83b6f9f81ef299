#pragma once

#include "foundation/core/Database.h"

namespace vb {

// A named lock on the server, held for as long as this object lives. Workstations coordinate
// through it only; the server lets it go by itself when the connection that holds it dies, so a
// workstation that drops out never leaves anything locked. Taking it again on a connection that
// already holds it succeeds.
class ServerLock {
public:
    // name: what is locked, e.g. "/pedido/12"; the database's name is put in front of it, so two
    // installations on one server never wait for each other.
    ServerLock(Database& db, const QString& name, int waitSeconds);
    // The same, with `reads` sent in the same trip after the lock is asked for; their answers are
    // left in `answers`. They run whether the lock was had or not, so they must only read.
    ServerLock(Database& db, const QString& name, int waitSeconds, const SqlText& reads,
               Database::Results& answers);
    ~ServerLock();
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;

    // False when another connection held it for the whole wait (or the server could not be asked).
    bool held() const { return m_held; }

    // Sends `writes` and, in the same trip, lets the lock go, for the last writes made under it. A
    // failure leaves the lock held (the server stops at the failing statement) until this object
    // goes, so what is taken back after it is still taken back under the lock.
    Database::Results releaseAfter(const SqlText& writes);
    // The same, leaving in `out` what the statements before a failing one returned.
    void releaseAfter(const SqlText& writes, Database::Results& out);

private:
    Database& m_db;
    QString m_name;
    bool m_held = false;
};

} // namespace vb
