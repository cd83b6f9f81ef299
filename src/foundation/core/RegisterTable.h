#pragma once

#include "foundation/core/Database.h"

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace vb {

// The writes of a single-table register: a new record takes the key the database gives it, an
// edit rewrites one record by its key, a deletion removes it. Several workstations keep the same
// register open at once, so no key is ever worked out from what a screen read.
class RegisterTable {
public:
    using Values = std::vector<std::pair<QString, QVariant>>;

    RegisterTable(Database& db, QString table, QString key)
        : m_db(db)
        , m_table(std::move(table))
        , m_key(std::move(key))
    {}

    // Inserts the values, leaving the key to the table's auto-increment, and returns the key.
    qint64 insert(const Values& values);
    // Rewrites the record. A record another workstation deleted meanwhile is refused with the
    // program's own message (recordGone()) rather than reported as saved.
    void update(qint64 key, const Values& values);
    // Deletes the record; returns how many rows went (0 when another workstation was first).
    int remove(qint64 key);

    static QString recordGone();

private:
    QString name(const QString& column) const;

    Database& m_db;
    QString m_table;
    QString m_key;
};

} // namespace vb
