#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/DbError.h"

#include <initializer_list>
#include <optional>
#include <QString>
#include <utility>

namespace vb {

// A column of a table, as a field is written to it.
struct ColumnName {
    QString table;
    QString column;
};

// What the text columns of this installation hold. A restaurant's database may be older than this
// program and have shorter columns than the ones it creates, so the lengths are read from the
// server, once per table for the run.
class ColumnLengths {
public:
    explicit ColumnLengths(Database& db)
        : m_db(db)
    {}

    // Characters the column holds; `fallback` when it is not a text column or cannot be read.
    int of(const ColumnName& column, int fallback);
    // The shortest of the columns one field is written to.
    int shortest(std::initializer_list<ColumnName> columns, int fallback);

private:
    Database& m_db;
};

// A value the server refused for one of its columns (the session is strict, so nothing was cut or
// changed to fit): a text too long, characters the column's character set lacks, or a value of
// the wrong kind or size.
struct RefusedValue {
    enum class Why { TooLong, Characters, Value };
    QString column;
    Why why = Why::Value;

    static std::optional<RefusedValue> of(const DbError& error);
    // The program's own message, naming the field as the person knows it.
    QString message(const QString& field) const;
};

} // namespace vb
