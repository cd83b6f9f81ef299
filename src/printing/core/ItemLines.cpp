/*
 * Builds the printed lines of an order's items, each as a tagged text for the receipt printer and
 * a plain one for the screen, each followed by its complements. Every complement read is queued
 * into one SqlText and sent in a single execAll before any line is built, and `at` then maps each
 * line to its answers. Pizza flavours share a codpizza, and a pizza's complements print once,
 * under the flavour whose codigo equals the group's max(codigo).
 */
#include "printing/core/ItemLines.h"

#include "foundation/core/Money.h"
#include "printing/core/Bill.h"
#include "printing/core/PrintoutText.h"

namespace vb {

namespace {
Money money(const Row& r, const char* column)
{
    // Reads the column as a double and turns it into Money.
    return Money::fromDouble(r.number(QString::fromLatin1(column)));
}
} // namespace

std::vector<PrintedLine> orderItemLines(Database& db, const std::vector<Row>& lines,
                                        const ItemAccount& account, int width, const QString& tag)
{
    using printout::fromDatabase;
    std::vector<PrintedLine> out;
    auto both = [&out](const QString& printer, const QString& plain) { out.push_back({printer, plain}); };
    auto addComplement = [&](const Row& c) {
        const QString name = fromDatabase(c.text(QStringLiteral("complemento")));
        const Money value = money(c, "valor");
        // The " (+) " in front is part of the line: the dots leave room for it.
        const QString priced = QStringLiteral(" (+) ") + layout::valueLine(name, value, width - 5);
        // A value of zero or less prints no price, only " ( ) " and the name. In both branches
        // only the printer text carries the tag.
        if (value > Money())
            both(tag + priced, priced);
        else
            both(tag + QStringLiteral(" ( ) ") + name, QStringLiteral(" ( ) ") + name);
    };
    const QString n = QString::number(account.number);
    const QString p = QString::number(account.order);
    // Pizza numbers are only unique within an account: another account's pizza with the same
    // number is not this one's.
    const auto ofPizza = [&](qint64 codpizza) {
        return QStringLiteral(" codpizza= ") + QString::number(codpizza) + QStringLiteral(" and cod_mesa=") +
               n + QStringLiteral(" and tipo=? and controle=") + p;
    };
    // Every line's complements in one trip: a pizza's are read with its last flavour's key, and
    // used only on the line that is its last flavour.
    SqlText reads;
    // at[i] is the index in answers.rows of line i's first result. Example: a pizza line, a plain
    // line and a pizza line give at = {0, 2, 3} and five statements.
    std::vector<size_t> at;
    size_t count = 0;
    for (const Row& line : lines) {
        at.push_back(count);
        const qint64 codpizza = line.integer(QStringLiteral("codpizza"));
        if (codpizza != 0) {
            // The first read gives the group's highest codigo among the unbilled, uncancelled rows
            // of this account, kind and order. The second gives the complements of all those rows,
            // cheapest first.
            reads.then({QStringLiteral("select  codpizza, max(codigo) codigo,count(*) from r000002  "
                                       "where codpizza>0 and R000002.faturado<1 and cancelado = 0 and") +
                            ofPizza(codpizza) + QStringLiteral(" group by codpizza"),
                        {account.type}});
            reads.then({QStringLiteral("select cadcomplemento.complemento, "
                                       "cadcomplementoitens.valor from cadcomplementoitens "
                                       "left join cadcomplemento on cadcomplemento.CodCompl="
                                       "cadcomplementoitens.codcompl where "
                                       "cadcomplementoitens.Pizza=") +
                            QString::number(codpizza) +
                            QStringLiteral(" and cadcomplementoitens.PkR000002 in (select codigo from "
                                           "r000002 where") +
                            ofPizza(codpizza) +
                            QStringLiteral(") order by cadcomplementoitens.valor, "
                                           "cadcomplemento.complemento"),
                        {account.type}});
            count += 2;
        } else {
            // A plain line's complements are keyed by its own codigo, in the order they were
            // added.
            reads.then({QStringLiteral("select cadcomplemento.complemento, cadcomplementoitens.valor "
                                       "from cadcomplementoitens left join cadcomplemento on "
                                       "cadcomplemento.CodCompl=cadcomplementoitens.codcompl "
                                       "where cadcomplementoitens.PkR000002=") +
                            line.text(QStringLiteral("codigo")) +
                            QStringLiteral(" order by cadcomplementoitens.codComplItem"),
                        {}});
            count += 1;
        }
    }
    // With no lines nothing is sent and the answers stay empty; the loop below then never runs.
    const Database::Results answers = lines.empty() ? Database::Results() : db.execAll(reads);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Row& line = lines[i];
        // quantityText turns 0.5 into "0,5", so half a pizza prints "1/2x "; a quantity of 2
        // prints "2x ".
        const QString qty = printout::quantityText(line.number(QStringLiteral("qtde")));
        const bool pizza = line.text(QStringLiteral("pizza")) == QLatin1String("S");
        QString part = qty + QStringLiteral("x ");
        if (pizza && qty == QLatin1String("0,5")) part = QStringLiteral("1/2x ");
        if (pizza && qty == QLatin1String("0,25")) part = QStringLiteral("1/4x ");
        if (pizza && qty == QLatin1String("0,33")) part = QStringLiteral("1/3x ");
        // The product name is cut to 28 characters before valueLine lays it out with the total at
        // the full width.
        const QString itemLine = layout::valueLine(
            part + fromDatabase(line.text(QStringLiteral("produto"))).left(28), money(line, "total"), width);
        both(tag + itemLine, itemLine);
        if (line.integer(QStringLiteral("codpizza")) != 0) {
            // An empty first answer, or a max(codigo) that belongs to another flavour, means this
            // flavour prints no complements. Only the last flavour reads the second answer.
            const Rows& last = answers.rows.at(at[i]);
            if (!last.empty() &&
                last.front().integer(QStringLiteral("codigo")) == line.integer(QStringLiteral("codigo")))
                for (const Row& c : answers.rows.at(at[i] + 1))
                    addComplement(c);
        } else {
            for (const Row& c : answers.rows.at(at[i]))
                addComplement(c);
        }
    }
    return out;
}

} // namespace vb
