/*
 * Checks that batchListLines turns a list of delivery orders, a delivery number and a printer
 * width in characters into the exact text lines of a courier's printout. Both tests share the
 * two-order fixture. One compares every line at 48 columns, and the other spot-checks the layout
 * when the width is too small. Amounts print with a dot for thousands and a comma for cents.
 */
#include "delivery/core/BatchList.h"

#include <QtTest>

using namespace vb;

class BatchListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listAtFortyEightColumns();
    void narrowPrinter();
};

namespace {
// Builds one small order that carries change and one large order with a long name and a discount.
// The money fields left unset on the second order print as 0,00 in the expected list.
std::vector<BatchListOrder> twoOrders()
{
    BatchListOrder ana;
    // Order 7 prints as 0007, while 12345 prints whole, so the number is padded to four digits and
    // is not cut.
    ana.order = 7;
    ana.customer = QStringLiteral("ANA");
    ana.address = QStringLiteral("RUA DAS FLORES");
    ana.number = QStringLiteral("120");
    ana.district = QStringLiteral("CAMBUI");
    ana.city = QStringLiteral("CAMPINAS");
    ana.state = QStringLiteral("SP");
    ana.subtotal = Money::fromCents(4200);
    ana.fee = Money::fromCents(600);
    ana.changeFor = Money::fromCents(5000);
    ana.change = Money::fromCents(200);
    ana.total = Money::fromCents(4800);

    BatchListOrder big;
    big.order = 12345;
    big.customer = QStringLiteral("RESTAURANTE DA ESQUINA COM O NOME MUITO COMPRIDO LTDA");
    big.address = QStringLiteral("AV. BRASIL");
    big.number = QStringLiteral("1500");
    big.district = QStringLiteral("CENTRO");
    big.city = QStringLiteral("CAMPINAS");
    big.state = QStringLiteral("SP");
    big.subtotal = Money::fromCents(123050);
    big.fee = Money::fromCents(800);
    big.discount = Money::fromCents(1000);
    big.total = Money::fromCents(122850);
    return {ana, big};
}
} // namespace

// Every line as the courier gets it: the amount to collect is the total plus the change carried, a
// long name is cut at the width, and the totals add the orders up.
void BatchListTest::listAtFortyEightColumns()
{
    // Blank lines are full-width runs of spaces, not empty strings.
    const QString blank(48, ' ');
    const QString rule(48, '-');
    // Titles are centered by halving the spare width and rounding down: 48 minus 17 characters
    // leaves 31, so 15 spaces lead and none trail. The amount for ANA is 48,00 + 2,00 = 50,00, and
    // the totals add each column, so 50,00 + 1.228,50 = 1.278,50.
    const QStringList expected = {
        rule,
        "               LISTA DE ENTREGAS",
        "             NÚMERO DA ENTREGA: 27",
        rule,
        blank,
        blank,
        "PEDIDO: 0007",
        "ANA",
        "RUA DAS FLORES, 120",
        "CAMBUI",
        "CAMPINAS - SP",
        "(+) SUBTOTAL...............................42,00",
        "(+) TAXA ENTREGA............................6,00",
        "(-) DESCONTO................................0,00",
        "( ) TROCO PARA.............................50,00",
        "(+) TROCO...................................2,00",
        "(=) VALOR ENTREGA..........................50,00",
        blank,
        "PEDIDO: 12345",
        "RESTAURANTE DA ESQUINA COM O NOME MUITO COMPRIDO",
        "AV. BRASIL, 1500",
        "CENTRO",
        "CAMPINAS - SP",
        "(+) SUBTOTAL............................1.230,50",
        "(+) TAXA ENTREGA............................8,00",
        "(-) DESCONTO...............................10,00",
        "( ) TROCO PARA..............................0,00",
        "(+) TROCO...................................0,00",
        "(=) VALOR ENTREGA.......................1.228,50",
        blank,
        blank,
        blank,
        "TOTALIZADORES:",
        "(+) SUBTOTAL............................1.272,50",
        "(+) TAXA ENTREGA...........................14,00",
        "(-) DESCONTO...............................10,00",
        "(+) VALOR DO TROCO..........................2,00",
        "(=) VALOR ENTREGA.......................1.278,50",
        blank,
        blank,
        blank,
    };
    const QStringList lines = batchListLines(twoOrders(), 27, 48);
    // Comparing up to the shorter list reports the first line that differs, and the size check
    // then catches extra or missing lines.
    for (int i = 0; i < std::min(lines.size(), expected.size()); ++i)
        QCOMPARE(lines[i], expected[i]);
    QCOMPARE(lines.size(), expected.size());
}

// A printer too narrow for the titles and amounts starts them at the edge and keeps one dot between
// a label and its value, so neither runs into the other.
void BatchListTest::narrowPrinter()
{
    // At 16 columns the label and value alone take 25 characters, so the line runs past the width
    // rather than dropping the dot or the value.
    const QStringList lines = batchListLines(twoOrders(), 27, 16);
    QCOMPARE(lines[1], QString("LISTA DE ENTREGAS"));
    QCOMPARE(lines[2], QString("NÚMERO DA ENTREGA: 27"));
    QVERIFY(lines.contains("(=) VALOR ENTREGA.1.278,50"));
    QVERIFY(lines.contains("RESTAURANTE DA E"));
}

// QTEST_MAIN supplies main, which runs each private slot as a test.
QTEST_MAIN(BatchListTest)
#include "tst_batch_list.moc"
