/*
 * Writes order and line cancellations to log_sistema and lists its entries. Each entry records the
 * order number, a text naming the user, the attendant and the total, and the server's current date
 * and time. Entries are listed by a partial order number, newest first.
 */
#include "foundation/core/SystemLog.h"

#include "foundation/core/Formats.h"
#include "foundation/core/Money.h"
#include "foundation/core/TextRules.h"

namespace vb {

QString SystemLog::cancellationText(const QString& userLogin, const QString& attendant,
                                    const QString& totalText)
{
    // A total that does not parse as a displayed amount is logged as zero.
    const Money total = Money::fromDisplay(totalText).value_or(Money());
    return QStringLiteral("Pedido excluído pelo usuário: ") + userLogin + QStringLiteral("\r\n") +
           QStringLiteral(". Esse pedido pertencia ao atendente ") + text::cleanText(attendant) +
           QStringLiteral("\r\n") + QStringLiteral(" e era no valor de ") + fmt::reais(total);
}

void SystemLog::writeCancellation(const QString& orderLabel, const QString& userLogin,
                                  const QString& attendant, const QString& totalText)
{
    // The log text is bound as a parameter rather than put into the statement.
    m_db.exec(QStringLiteral("INSERT INTO log_sistema (numped,log,data,hora) values (") +
                  text::digitsOnly(orderLabel) + QStringLiteral(",?,current_date,current_time)"),
              {cancellationText(userLogin, attendant, totalText)});
}

void SystemLog::writeLinesCancellation(const QString& orderLabel, const QString& userLogin,
                                       const QString& attendant, const QStringList& lines,
                                       const QString& totalText)
{
    // Uses the same zero fallback for an unreadable total as cancellationText.
    const Money total = Money::fromDisplay(totalText).value_or(Money());
    // Each cancelled line follows the header on its own CRLF-separated line.
    const QString text = QStringLiteral("Itens cancelados pelo usuário: ") + userLogin +
                         QStringLiteral("\r\n") + QStringLiteral(". Esses itens pertenciam ao atendente ") +
                         text::cleanText(attendant) + QStringLiteral("\r\n") +
                         QStringLiteral(" e eram no valor de ") + fmt::reais(total) + QStringLiteral("\r\n") +
                         lines.join(QStringLiteral("\r\n"));
    // The column is a text of the server's choosing; a long list is cut rather than refused.
    m_db.exec(QStringLiteral("INSERT INTO log_sistema (numped,log,data,hora) values (") +
                  text::digitsOnly(orderLabel) + QStringLiteral(",?,current_date,current_time)"),
              {text.left(4000)});
}

std::vector<LogEntry> SystemLog::list(const QString& filter)
{
    std::vector<LogEntry> out;
    // The filter is wrapped in % with its LIKE wildcards escaped, so it matches any numped that
    // contains it literally; filter 12 matches 12, 112 and 1203. The highest codlog comes first.
    for (const Row& r :
         m_db.select(QStringLiteral("select * from log_sistema where numped like ? order by codlog desc"),
                     {QLatin1Char('%') + Database::escapeLike(filter) + QLatin1Char('%')}))
        out.push_back({r.integer(QStringLiteral("codlog")), r.date(QStringLiteral("data")),
                       r.time(QStringLiteral("hora")), r.integer(QStringLiteral("numped")),
                       r.text(QStringLiteral("log"))});
    return out;
}

} // namespace vb
