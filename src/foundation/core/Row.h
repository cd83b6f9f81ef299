#pragma once

#include <optional>
#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QTime>
#include <QVariant>
#include <vector>

namespace vb {

// One row of a result, read by field name the way every screen reads its queries. A field that
// the row does not carry reads as empty, like a null.
class Row {
public:
    Row() = default;
    explicit Row(QSqlRecord record)
        : m_record(std::move(record))
    {}

    bool has(const QString& name) const { return m_record.indexOf(name) >= 0; }
    QVariant value(const QString& name) const;
    bool isNull(const QString& name) const;
    QString text(const QString& name) const;
    qint64 integer(const QString& name) const;
    double number(const QString& name) const;
    QDate date(const QString& name) const;
    QTime time(const QString& name) const;
    // Positional access for statements whose columns have no useful name.
    QVariant at(int index) const { return m_record.value(index); }
    int count() const { return m_record.count(); }
    const QSqlRecord& record() const { return m_record; }

private:
    QSqlRecord m_record;
};

using Rows = std::vector<Row>;

} // namespace vb
