#pragma once

#include "foundation/core/Database.h"

#include <map>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace vb::agent {

// imprimir.CodImpressora as the agent leaves it: 0 while no ticket went out for the entry, the
// printer's code once one did, and this value when it went to the agent's default printer.
inline constexpr qint64 kDefaultPrinterCode = -1;

// One ready entry of the ticket queue with what a ticket shows of it.
struct QueueEntry {
    qint64 id = 0;
    qint64 line = 0; // r000002.codigo
    qint64 product = 0;
    QString productName;
    QString type; // account type letter
    qint64 account = 0;
    QString waiter;
    QString obs;
    double quantity = 0;
    qint64 pizza = 0;
    QString size;
    bool cancelled = false;
    qint64 printedOn = 0; // imprimir.CodImpressora
    qint64 productPrinter = 0;
    qint64 sectionPrinter = 0;
    QStringList complements;
};

struct ProductionPrinter {
    qint64 code = 0;
    QString port; // cadimpressoras.Impressora
    int columns = 0;
};

// The agent's side of the queue table: what is ready, and marking what went out. The program
// writes the entries and moves them from held to ready; the agent only ever moves a ready entry
// on, and only in the state it read it.
class TicketQueue {
public:
    explicit TicketQueue(vb::Database& db)
        : m_db(db)
    {}

    struct Ready {
        std::vector<QueueEntry> entries; // oldest first
        QString now;                     // the server's clock, as a ticket shows it
    };
    Ready ready();
    std::map<qint64, ProductionPrinter> printers();

    struct Printed {
        qint64 id = 0;
        bool cancelled = false; // the state the ticket showed
        // The line the entry was queued for: an id found again for another line (the queue
        // emptied and filled anew while a mark waited) is not the entry that was printed.
        qint64 line = 0;
    };
    // The entries went out on that printer: each becomes 'S' if it is still ready in the state
    // that was printed. An entry cancelled (or restored) meanwhile stays ready and gets a ticket
    // of its own next time; it still records the printer, so that its cancellation goes where
    // the order went.
    void markPrinted(const std::vector<Printed>& entries, qint64 printerCode);
    // Entries of products that print nowhere leave the queue as 'X', by the same rule.
    void markNoPrinter(const std::vector<Printed>& entries);

    // The ready entries are looked up every second; an index keeps that independent of the
    // years of printed entries in the same table.
    void addIndex();

private:
    void mark(const std::vector<Printed>& entries, const QString& state, std::optional<qint64> printerCode);
    vb::Database& m_db;
};

} // namespace vb::agent
