/*
 * Reads column character lengths from the server's information_schema, caching all text columns of
 * a table per server, port and database. It also turns database errors about refused values into a
 * reason and a column name for the user. ColumnLengths::of fills the cache the first time a table
 * is asked for, and shortest takes the smallest positive length over several columns.
 * RefusedValue::of reads the error code and the column named in the server's text, and message
 * words the result for a field name.
 */
#include "foundation/core/ColumnLimits.h"

#include <map>

namespace vb {

namespace {
// Per server and database, per table: column (lower case) to its length in characters.
using TableLengths = std::map<QString, int>;
// One process-wide map shared by every ColumnLengths object and kept for the program's lifetime.
std::map<QString, TableLengths>& cache()
{
    static std::map<QString, TableLengths> lengths;
    return lengths;
}
} // namespace

int ColumnLengths::of(const ColumnName& column, int fallback)
{
    // Example: server "db1", port 3306, database "vendas" and table "CadProd" give the key
    // "db1:3306/vendas.cadprod".
    const QString key = QStringLiteral("%1:%2/%3.%4")
                            .arg(m_db.server())
                            .arg(m_db.port())
                            .arg(m_db.databaseName(), column.table.toLower());
    // A cached table needs no query. A column it lacks, such as a numeric one with no character
    // length, gets the fallback.
    if (const auto table = cache().find(key); table != cache().end()) {
        const auto found = table->second.find(column.column.toLower());
        return found == table->second.end() ? fallback : found->second;
    }
    TableLengths lengths;
    // Only columns with a character length are read, and each length is capped at 32767 so it fits
    // an int; longer text types report that cap.
    try {
        for (const Row& r :
             m_db.select(QStringLiteral(
                             "select column_name, character_maximum_length from information_schema.columns "
                             "where table_schema = database() and lower(table_name) = lower(?) and "
                             "character_maximum_length is not null"),
                         {column.table}))
            lengths[r.text(QStringLiteral("column_name")).toLower()] =
                int(qMin<qint64>(r.integer(QStringLiteral("character_maximum_length")), 32767));
    } catch (const DbError&) {
        // Not read this time: the field keeps the length this program's own tables have.
        return fallback;
    }
    const auto found = lengths.find(column.column.toLower());
    const int length = found == lengths.end() ? fallback : found->second;
    // An empty result (no such table, or no text columns) is not cached, so the next call asks the
    // server again.
    if (!lengths.empty()) cache()[key] = std::move(lengths);
    return length;
}

int ColumnLengths::shortest(std::initializer_list<ColumnName> columns, int fallback)
{
    int length = 0;
    for (const ColumnName& c : columns) {
        const int l = of(c, fallback);
        // Lengths of 0 or less are skipped. Example: 40, 0 and 20 give 20, and when none is
        // positive the fallback is returned.
        if (l > 0 && (length == 0 || l < length)) length = l;
    }
    return length > 0 ? length : fallback;
}

std::optional<RefusedValue> RefusedValue::of(const DbError& error)
{
    RefusedValue refused;
    const QString text = error.message();
    switch (error.code()) {
    case 1406: // data too long
        refused.why = Why::TooLong;
        break;
    case 1366: // incorrect string (or number) value
        // This code covers both strings and numbers, so the message text decides between bad
        // characters and a bad value.
        refused.why = text.startsWith(QLatin1String("Incorrect string value"), Qt::CaseInsensitive)
                          ? Why::Characters
                          : Why::Value;
        break;
    case 1264: // out of range
    case 1265: // data truncated
    case 1292: // incorrect date or number
        refused.why = Why::Value;
        break;
    default:
        // Any other code is not treated as a refused value.
        return std::nullopt;
    }
    // "... for column 'descricao' at row 1" or "... for column `db`.`cadprod`.`descricao` at row 1".
    const qsizetype at = text.indexOf(QLatin1String("column "), 0, Qt::CaseInsensitive);
    // With no "column " in the text no field can be named, so nothing is reported.
    if (at < 0) return std::nullopt;
    // The name is cut at " at row", only its last dot-separated part is kept, and quotes are
    // stripped: "`db`.`cadprod`.`descricao`" gives descricao.
    QString name = text.mid(at + 7);
    const qsizetype row = name.indexOf(QLatin1String(" at row"));
    if (row >= 0) name.truncate(row);
    name = name.trimmed().section(QLatin1Char('.'), -1);
    name.remove(QLatin1Char('`'));
    name.remove(QLatin1Char('\''));
    // A name that ends up empty also gives nullopt.
    if (name.isEmpty()) return std::nullopt;
    refused.column = name;
    return refused;
}

QString RefusedValue::message(const QString& field) const
{
    switch (why) {
    case Why::TooLong:
        return QStringLiteral("O texto do campo %1 é longo demais para ser gravado.").arg(field);
    case Why::Characters:
        return QStringLiteral("O campo %1 tem caracteres que o banco de dados não aceita.").arg(field);
    case Why::Value:
        break;
    }
    // Value, and any reason not listed above, gets the general message.
    return QStringLiteral("O valor do campo %1 não pode ser gravado.").arg(field);
}

} // namespace vb
