#pragma once

#include "foundation/core/Database.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <vector>

namespace vb {

// One entry of log_sistema.
struct LogEntry {
    qint64 code = 0; // codlog
    QDate date;
    QTime time;
    qint64 order = 0; // the order it speaks of
    QString text;     // lines joined by CR LF
};

// log_sistema: who cancelled which order, whose it was and what it was worth.
class SystemLog {
public:
    explicit SystemLog(Database& db)
        : m_db(db)
    {}

    // The texts as the account panel shows them: the order label, the attendant name and the
    // account total ("1.234,50").
    static QString cancellationText(const QString& userLogin, const QString& attendant,
                                    const QString& totalText);
    void writeCancellation(const QString& orderLabel, const QString& userLogin, const QString& attendant,
                           const QString& totalText);
    // Lines of an order cancelled from the account view: who cancelled them, whose account it was,
    // what they were (one text each) and what they were worth.
    void writeLinesCancellation(const QString& orderLabel, const QString& userLogin, const QString& attendant,
                                const QStringList& lines, const QString& totalText);
    // Entries whose order number contains the typed text, newest first.
    std::vector<LogEntry> list(const QString& filter);

private:
    Database& m_db;
};

} // namespace vb
