#pragma once

#include "TicketQueue.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vb::agent {

// The entries of one account that go to one printer in one state (orders or cancellations).
struct Ticket {
    QString port;
    qint64 printerCode = 0; // recorded on the entries once the printer took the ticket
    int columns = 48;
    QString type;
    qint64 account = 0;
    bool cancellation = false;
    // Some of its entries were on their way to a printer that failed half-way, so part of it
    // may have come out already.
    bool resend = false;
    QString time;
    std::vector<QueueEntry> entries; // oldest first
};

// "MESA 12", "COMANDA 45", "BALCÃO 310", "DELIVERY 311", "APLICATIVO 312".
QString accountLabel(const QString& type, qint64 account);

// The ticket in the print markup, one printer job: it ends with the paper cut.
QStringList composeTicket(const Ticket& ticket);

// Text folded into lines of at most width characters, the lines after the first indented.
QStringList wrapText(const QString& text, int width, int indent);

} // namespace vb::agent
