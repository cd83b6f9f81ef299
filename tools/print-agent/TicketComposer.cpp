/*
 * Turns the queue entries of one ticket into lines of print markup for a production printer.
 * composeTicket() writes a header with the account label, an optional reprint note, the waiters
 * and the time. It then writes one block per item built by itemsOf(), which merges all flavour
 * rows sharing a pizza number into one item and keeps every other row as its own item. Item text,
 * notes and extras are folded to the ticket width by wrapText() with a hanging indent, and typed
 * text goes through plain() first so it cannot carry markup. A cancellation ticket has a banner at
 * top and bottom, and every ticket ends with a full cut.
 */
#include "TicketComposer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <QLocale>

namespace vb::agent {

namespace {
const QString kCancellation = QStringLiteral("*** CANCELAMENTO ***");

// Typed text must not carry markup: a "<" in an observation could switch the font or cut the
// paper in the middle of a ticket. Line breaks typed into a note become spaces.
QString plain(const QString& text)
{
    QString s = text;
    for (QChar& c : s) {
        if (c == QLatin1Char('<'))
            c = QLatin1Char('(');
        else if (c == QLatin1Char('>'))
            c = QLatin1Char(')');
        else if (c.unicode() < 0x20 || c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return s.simplified();
}

QString quantityText(double q)
{
    // Values within 0.0005 of a whole number print without decimals, so 2.0004 gives "2"; others
    // use the Brazilian locale with three decimals and the trailing zeros cut, so 1.5 gives
    // "1,500" and then "1,5".
    if (std::abs(q - std::round(q)) < 0.0005) return QString::number(qint64(std::llround(q)));
    QString s = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(q, 'f', 3);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    return s;
}

// The flavours of a pizza are pizza products; the word would only repeat the item's name.
QString flavourName(const QString& name)
{
    const QString prefix = QStringLiteral("PIZZA ");
    // Only names longer than the prefix are cut, so a product named just "PIZZA" keeps its name.
    if (name.size() > prefix.size() && name.startsWith(prefix, Qt::CaseInsensitive))
        return name.mid(prefix.size()).trimmed();
    return name;
}

// A flavour's quantity is its share of the pizza: 0.5, 0.33, 0.25.
QString shareText(double share)
{
    // A whole pizza or a quantity of zero or less gets no prefix; 0.33 gives 3 parts and "1/3 ",
    // while a share such as 0.8 rounds to 1 part and gets none.
    if (share <= 0 || share >= 0.999) return {};
    const int parts = int(std::lround(1.0 / share));
    return parts >= 2 ? QStringLiteral("1/%1 ").arg(parts) : QString();
}

QString productName(const QueueEntry& e)
{
    const QString name = plain(e.productName);
    // A product with no readable name falls back to its code.
    return name.isEmpty() ? QStringLiteral("PRODUTO %1").arg(e.product) : name;
}

struct Item {
    QString quantity;
    QString text;
    QStringList notes;
    QStringList extras;
};

void addNote(Item& item, const QString& obs)
{
    const QString note = plain(obs);
    // The same note typed on several flavours of one pizza appears once.
    if (!note.isEmpty() && !item.notes.contains(note)) item.notes << note;
}

std::vector<Item> itemsOf(const std::vector<QueueEntry>& entries)
{
    std::vector<Item> items;
    struct Pizza {
        size_t item = 0;
        QString size;
        QStringList flavours;
        double shares = 0;
    };
    // Keyed by pizza number; each Pizza keeps its item's index in items, so flavours that arrive
    // later still extend the item at its first position.
    std::map<qint64, Pizza> pizzas;
    for (const QueueEntry& e : entries) {
        if (e.pizza > 0) {
            auto it = pizzas.find(e.pizza);
            if (it == pizzas.end()) {
                it = pizzas.emplace(e.pizza, Pizza{items.size(), {}, {}}).first;
                items.push_back(Item{QStringLiteral("1"), {}, {}, {}});
            }
            Pizza& p = it->second;
            if (p.size.isEmpty()) p.size = plain(e.size);
            p.flavours << shareText(e.quantity) + flavourName(productName(e));
            // The flavours' shares add up to the pizzas made: one for a pizza of halves or thirds,
            // two when a combo sold two whole pizzas of one flavour.
            p.shares += e.quantity;
            Item& item = items[p.item];
            // The quantity is recomputed on each flavour: halves 0.5 + 0.5 give 1, two whole
            // flavours of 1 each give 2, and a lone half still shows 1 through the max.
            item.quantity = quantityText(std::max(1.0, double(std::llround(p.shares))));
            item.text =
                (p.size.isEmpty() ? QStringLiteral("PIZZA: ") : QStringLiteral("PIZZA %1: ").arg(p.size)) +
                p.flavours.join(QStringLiteral(" + "));
            addNote(item, e.obs);
            // Extras of all flavours are pooled, so extraLines() counts repeats across them.
            item.extras << e.complements;
            continue;
        }
        Item item;
        item.quantity = quantityText(e.quantity);
        item.text = productName(e);
        const QString size = plain(e.size);
        if (!size.isEmpty()) item.text += QStringLiteral(" (%1)").arg(size);
        addNote(item, e.obs);
        item.extras = e.complements;
        items.push_back(std::move(item));
    }
    return items;
}

// The same extra chosen three times is one line "3x BACON".
QStringList extraLines(const QStringList& extras)
{
    QStringList names;
    std::map<QString, int> count;
    for (const QString& x : extras) {
        const QString name = plain(x);
        if (name.isEmpty()) continue;
        // names keeps the order of first sight while count tallies, since the map alone would sort
        // the names.
        if (count[name]++ == 0) names << name;
    }
    QStringList out;
    for (const QString& name : names)
        out << (count[name] > 1 ? QStringLiteral("+ %1x %2").arg(count[name]).arg(name)
                                : QStringLiteral("+ ") + name);
    return out;
}
} // namespace

QString accountLabel(const QString& type, qint64 account)
{
    static const std::map<QString, QString> names = {
        {QStringLiteral("M"), QStringLiteral("MESA")},
        {QStringLiteral("C"), QStringLiteral("COMANDA")},
        {QStringLiteral("B"), QStringLiteral("BALCÃO")},
        {QStringLiteral("D"), QStringLiteral("DELIVERY")},
        {QStringLiteral("A"), QStringLiteral("APLICATIVO")},
    };
    // The type is matched trimmed and upper-cased; an unknown type prints as PEDIDO, so ("x", 5)
    // gives "PEDIDO 5".
    const auto it = names.find(type.trimmed().toUpper());
    const QString name = it != names.end() ? it->second : QStringLiteral("PEDIDO");
    return QStringLiteral("%1 %2").arg(name).arg(account);
}

QStringList wrapText(const QString& text, int width, int indent)
{
    // Width is at least indent plus 8, so a continuation line always has room for 8 characters and
    // the cutting loop always takes at least one.
    width = std::max(width, indent + 8);
    const QString pad(indent, QLatin1Char(' '));
    QStringList lines;
    QString line;
    // Room left on the current line: the first line has the whole width, and later ones lose the
    // indent that flush() puts in front.
    auto room = [&] { return (lines.isEmpty() ? width : width - indent) - int(line.size()); };
    auto flush = [&] {
        lines << (lines.isEmpty() ? line : pad + line);
        line.clear();
    };
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The +1 is the space before the word.
        if (!line.isEmpty() && int(word.size()) + 1 > room()) flush();
        if (!line.isEmpty()) line += QLatin1Char(' ');
        // A word longer than a whole line is cut where the paper ends.
        while (int(word.size()) > room()) {
            const int take = room();
            line += word.left(take);
            word.remove(0, take);
            flush();
        }
        line += word;
    }
    // Empty text still gives one empty line.
    if (!line.isEmpty() || lines.isEmpty()) flush();
    return lines;
}

QStringList composeTicket(const Ticket& t)
{
    const int width = t.columns;
    QStringList out;
    // The reset tag goes only on the very first line, ahead of the cancellation banner when there
    // is one.
    QString first = QStringLiteral("</zera>");
    if (t.cancellation) {
        out << first + QStringLiteral("</ce><N>") + kCancellation + QStringLiteral("</N>");
        first.clear();
    }
    out << first + QStringLiteral("</fn></ce><N>") + accountLabel(t.type, t.account) + QStringLiteral("</N>");
    if (t.resend) out << QStringLiteral("</fn></ce>(REIMPRESSÃO)");

    QStringList waiters;
    for (const QueueEntry& e : t.entries) {
        const QString w = plain(e.waiter);
        if (!w.isEmpty() && !waiters.contains(w)) waiters << w;
    }
    const QString waiter =
        waiters.isEmpty() ? QString() : QStringLiteral("GARÇOM: ") + waiters.join(QStringLiteral(", "));
    // Waiter and time share a line when at least one space fits between them, with the time pushed
    // to the right edge; at width 48, a 20-character waiter and a 16-character time leave 12
    // spaces.
    if (int(waiter.size() + 1 + t.time.size()) <= width) {
        out << QStringLiteral("</fn></ae>") + waiter +
                   QString(width - int(waiter.size() + t.time.size()), QLatin1Char(' ')) + t.time;
    } else {
        // Otherwise the waiters wrap with a 2-space hanging indent and the time goes on a line of
        // its own.
        for (const QString& line : wrapText(waiter, width, 2))
            out << QStringLiteral("</fn></ae>") + line;
        out << QStringLiteral("</fn></ae>") + t.time;
    }
    out << QStringLiteral("</Linha_Simples>");

    for (const Item& item : itemsOf(t.entries)) {
        const QString head = item.quantity + QStringLiteral("x ");
        // Continuation lines of an item line up under its text, after a head such as "2x ".
        const int indent = int(head.size());
        for (const QString& line : wrapText(head + item.text, width, indent))
            out << QStringLiteral("</fn></ae><N>") + line + QStringLiteral("</N>");
        QStringList notes;
        for (const QString& note : item.notes)
            notes << QStringLiteral("OBS: ") + note;
        notes << extraLines(item.extras);
        const QString pad(indent, QLatin1Char(' '));
        for (const QString& note : notes)
            for (const QString& line : wrapText(note, width - indent, 2))
                out << QStringLiteral("</fn></ae>") + pad + line;
    }

    out << QStringLiteral("</Linha_Simples>");
    if (t.cancellation) out << QStringLiteral("</fn></ce><N>") + kCancellation + QStringLiteral("</N>");
    out << QStringLiteral("</corte_total>");
    return out;
}

} // namespace vb::agent
