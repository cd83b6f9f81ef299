#include "foundation/core/RegisterTable.h"

#include <QStringList>

namespace vb {

QString RegisterTable::recordGone()
{
    return QStringLiteral("Este registro foi excluído em outra estação.");
}

QString RegisterTable::name(const QString& column) const
{
    // Table and column names come from the program, never from a screen; the quoting only keeps a
    // name that happens to be a keyword a name.
    return QLatin1Char('`') + QString(column).replace(QLatin1Char('`'), QStringLiteral("``")) +
           QLatin1Char('`');
}

qint64 RegisterTable::insert(const Values& values)
{
    QStringList columns;
    QStringList marks;
    QVariantList binds;
    for (const auto& [column, value] : values) {
        columns << name(column);
        marks << QStringLiteral("?");
        binds << value;
    }
    return m_db.insert(
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(name(m_table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        binds);
}

void RegisterTable::update(qint64 key, const Values& values)
{
    QStringList sets;
    QVariantList binds;
    for (const auto& [column, value] : values) {
        sets << name(column) + QStringLiteral("=?");
        binds << value;
    }
    binds << key;
    const int changed = m_db.execCount(QStringLiteral("update %1 set %2 where %3=?")
                                           .arg(name(m_table), sets.join(QStringLiteral(", ")), name(m_key)),
                                       binds);
    if (changed > 0) return;
    // The server counts only rows whose values changed: a record saved as it was counts nothing.
    if (!m_db.first(QStringLiteral("select 1 from %1 where %2=?").arg(name(m_table), name(m_key)), {key}))
        throw DbError(recordGone(), QStringLiteral("0"));
}

int RegisterTable::remove(qint64 key)
{
    return m_db.execCount(QStringLiteral("delete from %1 where %2=?").arg(name(m_table), name(m_key)), {key});
}

} // namespace vb
