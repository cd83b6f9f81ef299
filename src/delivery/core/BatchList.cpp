/*
 * Lays out a courier run as fixed-width text lines: a centred heading, then one block per order
 * with its address and amounts, then the totals for the run. The totals are added up in the same
 * loop that prints the orders.
 */
#include "delivery/core/BatchList.h"

#include "foundation/core/Formats.h"
#include "foundation/core/TextRules.h"

#include <algorithm>

namespace vb {

namespace {
// The label and value are joined by dots to fill the width. With width 40, a 12-character label
// and a 5-character value, there are 23 dots. There is always at least one dot, so a long value
// can make the line wider than the width.
QString valueLine(const QString& label, Money value, int width)
{
    const QString shown = fmt::money(value);
    const int dots = std::max(1, width - int(label.size() + shown.size()));
    return label + QString(dots, QLatin1Char('.')) + shown;
}

// Blanks truncated toward zero, never fewer than none: a narrow printer gets the text from the edge.
QString centred(const QString& text, double halfLength, int width)
{
    // With width 40 and halfLength 8.5, 20 − 8.5 = 11.5, truncated to 11 blanks.
    const int blanks = int(width / 2.0 - halfLength);
    return QString(std::max(0, blanks), QLatin1Char(' ')) + text;
}
} // namespace

QStringList batchListLines(const std::vector<BatchListOrder>& orders, qint64 batch, int width)
{
    const QString blank(width, QLatin1Char(' '));
    const QString rule(width, QLatin1Char('-'));
    const QString number = QStringLiteral("NÚMERO DA ENTREGA: ") + QString::number(batch);
    QStringList out{rule,
                    centred(QStringLiteral("LISTA DE ENTREGAS"), 8.5, width),
                    centred(number, number.size() / 2.0, width),
                    rule,
                    blank,
                    blank};

    Money subtotal, fees, discounts, change, toCollect;
    for (const BatchListOrder& o : orders) {
        // For a total of 45.00 and change of 5.00, the courier collects 50.00.
        const Money collect = o.total + o.change;
        // Only the customer name is cut to the width; the address lines are printed at full
        // length.
        out << QStringLiteral("PEDIDO: ") + text::leftPad(QString::number(o.order), 4)
            << o.customer.left(width) << o.address + QStringLiteral(", ") + o.number << o.district
            << o.city + QStringLiteral(" - ") + o.state
            << valueLine(QStringLiteral("(+) SUBTOTAL"), o.subtotal, width)
            << valueLine(QStringLiteral("(+) TAXA ENTREGA"), o.fee, width)
            << valueLine(QStringLiteral("(-) DESCONTO"), o.discount, width)
            << valueLine(QStringLiteral("( ) TROCO PARA"), o.changeFor, width)
            << valueLine(QStringLiteral("(+) TROCO"), o.change, width)
            << valueLine(QStringLiteral("(=) VALOR ENTREGA"), collect, width) << blank;
        // The change-for amounts are printed per order but not added to any total.
        subtotal += o.subtotal;
        fees += o.fee;
        discounts += o.discount;
        change += o.change;
        toCollect += collect;
    }

    out << blank << blank << QStringLiteral("TOTALIZADORES:")
        << valueLine(QStringLiteral("(+) SUBTOTAL"), subtotal, width)
        << valueLine(QStringLiteral("(+) TAXA ENTREGA"), fees, width)
        << valueLine(QStringLiteral("(-) DESCONTO"), discounts, width)
        << valueLine(QStringLiteral("(+) VALOR DO TROCO"), change, width)
        << valueLine(QStringLiteral("(=) VALOR ENTREGA"), toCollect, width) << blank << blank << blank;
    return out;
}

} // namespace vb
