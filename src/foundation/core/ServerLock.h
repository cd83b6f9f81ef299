#pragma once

#include "foundation/core/Database.h"

#include <vector>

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

// Several named locks asked for in one trip, in the order given, with the first reads made under
// them: each is asked for only once every one before it was had, so a workstation that cannot have
// one holds none of those after it and waits for no more. What is had is let go together, when
// this object goes or with the last writes.
class ServerLocks {
public:
    struct Request {
        // An expression giving the name, e.g. "?" with the name bound, or a subquery; a name that
        // comes out NULL is nothing to lock and counts as had.
        QString nameSql;
        QVariantList binds;
        int waitSeconds = 0;

        static Request named(const QString& name, int waitSeconds)
        {
            return {QStringLiteral("?"), {name}, waitSeconds};
        }
    };

    // `reads` run whether the locks were had or not, so they must only read; their answers are
    // left in `answers`.
    ServerLocks(Database& db, const std::vector<Request>& requests, const SqlText& reads,
                Database::Results& answers);
    ~ServerLocks();
    ServerLocks(const ServerLocks&) = delete;
    ServerLocks& operator=(const ServerLocks&) = delete;

    // The first request not had, or -1 when every one was.
    int firstMissing() const { return m_missing; }
    bool held() const { return m_missing < 0; }
    // The name request i came out as; empty when it was NULL.
    QString name(size_t i) const { return i < m_names.size() ? m_names[i] : QString(); }

    // Sends `writes` and, in the same trip, lets every lock had go. A failure keeps them until
    // this object goes; `out` then holds what the statements before the failing one returned.
    void releaseAfter(const SqlText& writes, Database::Results& out);

private:
    SqlText releaseText() const;

    Database& m_db;
    std::vector<QString> m_names;
    std::vector<bool> m_had;
    int m_missing = -1;
};

} // namespace vb
