/*
 * Reads fields of a QSqlRecord by name and converts them to the types the screens use. A name the
 * record lacks gives a null QVariant, so text is empty, integer and number are 0, and date and
 * time are invalid. DATETIME values are turned to UTC in text, date and time alike.
 */
#include "foundation/core/Row.h"

#include <QDateTime>

namespace vb {

QVariant Row::value(const QString& name) const
{
    const int i = m_record.indexOf(name);
    return i < 0 ? QVariant() : m_record.value(i);
}

bool Row::isNull(const QString& name) const
{
    const int i = m_record.indexOf(name);
    return i < 0 || m_record.isNull(i);
}

QString Row::text(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        // The driver hands DATETIME columns over as UTC; they hold local wall-clock values.
        return v.toDateTime().toUTC().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    default:
        return v.toString();
    }
}

qint64 Row::integer(const QString& name) const
{
    const QVariant v = value(name);
    // Trimmed first because surrounding spaces make the string conversion fail; text that still
    // fails gives 0.
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}

double Row::number(const QString& name) const
{
    return value(name).toDouble();
}

QDate Row::date(const QString& name) const
{
    const QVariant v = value(name);
    // Taken in UTC like text, so the date is the stored wall-clock day.
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toUTC().date();
    return v.toDate();
}

QTime Row::time(const QString& name) const
{
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toUTC().time();
    // Anything else is parsed as ISO time text ("hh:mm:ss"); text that does not parse gives an
    // invalid QTime.
    return QTime::fromString(v.toString(), Qt::ISODate);
}

} // namespace vb
