/*
 * Table-driven checks of the shared text and money rules: digit extraction, padding, accent and
 * sign cleaning, Money parsing, rounding, exact sums and overflow, display formats, and
 * Windows-1252 round trips. Most tests take their cases from a matching _data method. helpers
 * picks the function to call from a name in the row. Money is checked through its integer units():
 * a value of 1,00 is 10000 units, so amounts carry four decimals. Any Money operation that cannot
 * fit in 64 bits must throw std::overflow_error.
 */
#include "foundation/core/Formats.h"
#include "foundation/core/Money.h"
#include "foundation/core/TextRules.h"
#include "foundation/core/Windows1252.h"

#include <cmath>
#include <functional>
#include <QtTest>
#include <stdexcept>

using namespace vb;

class TextRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpers_data();
    void helpers();
    void cleaningKeepsLength();
    void digitKeys();
    void moneyParsing_data();
    void moneyParsing();
    void moneyRoundsHalfAwayFromZero_data();
    void moneyRoundsHalfAwayFromZero();
    void moneySumsAreExact();
    void moneyRefusesOverflow_data();
    void moneyRefusesOverflow();
    void formats_data();
    void formats();
    void windows1252RoundTrip();
};

void TextRulesTest::helpers_data()
{
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // digitsOnly keeps the leading zero of "07". With no ASCII digit at all it returns a fixed run
    // of eleven zeros rather than an empty string.
    QTest::newRow("digits of a table label") << "digitsOnly"
                                             << "Mesa 07"
                                             << "07";
    QTest::newRow("digits of a dash label") << "digitsOnly"
                                            << "---"
                                            << "00000000000";
    QTest::newRow("digits of nothing") << "digitsOnly"
                                       << ""
                                       << "00000000000";
    // Only ASCII 0–9 count as digits, so the Arabic-Indic digits are dropped and only "3" is kept.
    QTest::newRow("digits ignore non-ASCII digits") << "digitsOnly"
                                                    << "R$ ١٢ 3"
                                                    << "3";
    // Unlike digitsOnly, plainDigits returns an empty string when there is nothing to keep.
    QTest::newRow("plain digits may be empty") << "plainDigits"
                                               << "abc"
                                               << "";
    QTest::newRow("plain digits") << "plainDigits"
                                  << "(11) 98765-4321"
                                  << "11987654321";
    QTest::newRow("remove points") << "removePoints"
                                   << "1.234.567,89"
                                   << "1234567,89";
    QTest::newRow("decimal point") << "decimalPoint"
                                   << "1234567,89"
                                   << "1234567.89";
    // Chaining the two helpers turns a displayed amount into SQL form: "12.345,60" loses its
    // grouping points to become "12345,60", then its comma becomes a point.
    QTest::newRow("amount into SQL") << "removePoints+decimalPoint"
                                     << "12.345,60"
                                     << "12345.60";
    QTest::newRow("left pad") << "leftPad6"
                              << "42"
                              << "000042";
    // leftPad never truncates. Text already longer than the width comes back as it was.
    QTest::newRow("left pad keeps longer text") << "leftPad6"
                                                << "1234567"
                                                << "1234567";
    // Each sign becomes one space, so "& " gives two spaces in a row and the output keeps the
    // input's length.
    QTest::newRow("clean signs") << "cleanText"
                                 << "D'Ávila & Cia #1 <x>|y"
                                 << "D Avila   Cia  1  x  y";
    QTest::newRow("clean accents") << "cleanText"
                                   << "ÀÁÂÃÄ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ àáâãä ç èéêë ìíîï ñ òóôõö ùúûü"
                                   << "AAAAA C EEEE IIII N OOOOO UUUU aaaaa c eeee iiii n ooooo uuuu";
    // Ordinal marks, the section sign, superscripts and the acute accent are also blanked
    // one-for-one.
    QTest::newRow("clean Windows-1252 signs") << "cleanText"
                                              << "1º 2ª §3 x² y³ z¹ a´b"
                                              << "1  2   3 x  y  z  a b";
    // Only the listed accented vowels, Ç and Ñ are folded. Other letters and symbols pass through
    // unchanged.
    QTest::newRow("clean leaves other letters") << "cleanText"
                                                << "Åse Ýr ß €"
                                                << "Åse Ýr ß €";
}

void TextRulesTest::helpers()
{
    QFETCH(QString, helper);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // out stays empty if no branch matches the helper name, so a misspelt name in a data row fails
    // the comparison.
    QString out;
    if (helper == "digitsOnly")
        out = text::digitsOnly(input);
    else if (helper == "plainDigits")
        out = text::plainDigits(input);
    else if (helper == "removePoints")
        out = text::removePoints(input);
    else if (helper == "decimalPoint")
        out = text::decimalPoint(input);
    else if (helper == "removePoints+decimalPoint")
        out = text::decimalPoint(text::removePoints(input));
    else if (helper == "leftPad6")
        out = text::leftPad(input, 6);
    else if (helper == "cleanText")
        out = text::cleanText(input);
    QCOMPARE(out, expected);
}

// The cleaned name must keep the input's length, as the case below shows with three signs each
// replaced by a space.
void TextRulesTest::cleaningKeepsLength()
{
    const QString name = QStringLiteral("JOÃO D'ÁVILA & FILHOS");
    const QString cleaned = text::cleanText(name);
    QCOMPARE(cleaned.size(), name.size());
    QCOMPARE(cleaned, QStringLiteral("JOAO D AVILA   FILHOS"));
}

void TextRulesTest::digitKeys()
{
    // Backspace counts as a digit key, presumably so that editing still works in fields that
    // accept digits only.
    for (QChar c : QStringLiteral("0123456789\b"))
        QVERIFY(text::isDigitKey(c));
    for (QChar c : QStringLiteral("a,.- \r"))
        QVERIFY(!text::isDigitKey(c));
}

void TextRulesTest::moneyParsing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qlonglong>("units");
    QTest::addColumn<bool>("valid");
    // With four decimals, "1.234,50" becomes 1234.50 × 10000 = 12345000 units.
    QTest::newRow("display with grouping") << "display"
                                           << "1.234,50" << 12345000LL << true;
    QTest::newRow("display negative") << "display"
                                      << "-0,05" << -500LL << true;
    QTest::newRow("display with currency") << "display"
                                           << "R$ 10,00" << 100000LL << true;
    // In display text the point is always a grouping mark, so "1.5" reads as 15 and gives 150000
    // units.
    QTest::newRow("display point is grouping") << "display"
                                               << "1.5" << 150000LL << true;
    QTest::newRow("display empty") << "display"
                                   << "" << 0LL << false;
    QTest::newRow("display garbage") << "display"
                                     << "abc" << 0LL << false;
    QTest::newRow("sql decimal") << "sql"
                                 << "1234.5" << 12345000LL << true;
    // fromDecimalText keeps four decimals and rounds the fifth half away from zero. 0.00005 gives
    // 1 unit, and 0.00004 gives 0.
    QTest::newRow("sql fifth decimal rounds up") << "sql"
                                                 << "0.00005" << 1LL << true;
    QTest::newRow("sql fifth decimal rounds down") << "sql"
                                                   << "0.00004" << 0LL << true;
    // A negative value rounds away from zero too: -2.00005 becomes -20001 units rather than
    // -20000.
    QTest::newRow("sql negative rounds away") << "sql"
                                              << "-2.00005" << -20001LL << true;
    // A second point makes the SQL text invalid, so an empty optional comes back.
    QTest::newRow("sql two points") << "sql"
                                    << "1.2.3" << 0LL << false;
}

void TextRulesTest::moneyParsing()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(qlonglong, units);
    QFETCH(bool, valid);
    const auto m = kind == "display" ? Money::fromDisplay(text) : Money::fromDecimalText(text);
    QCOMPARE(m.has_value(), valid);
    if (valid) QCOMPARE(m->units(), units);
}

void TextRulesTest::moneyRoundsHalfAwayFromZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // 0.145 and 2.675 are stored as doubles just below the half, yet they still round up.
    // fromDouble must therefore settle the value before rounding rather than use the raw binary
    // value.
    QTest::newRow("binary 0.145 still rounds up") << 0.145 << 2 << "0.15";
    QTest::newRow("binary 2.675 still rounds up") << 2.675 << 2 << "2.68";
    QTest::newRow("negative half") << -1.005 << 2 << "-1.01";
    // 1.0049 rounds down to 1.00, and toSql drops the trailing zeros, so the text is "1".
    QTest::newRow("below half") << 1.0049 << 2 << "1";
    QTest::newRow("to units") << 2.5 << 0 << "3";
    QTest::newRow("negative to units") << -2.5 << 0 << "-3";
}

void TextRulesTest::moneyRoundsHalfAwayFromZero()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(Money::fromDouble(value).rounded(decimals).toSql(), expected);
}

void TextRulesTest::moneySumsAreExact()
{
    // Ten lines of 0,10 make exactly 1,00, which adding doubles does not.
    Money sum;
    double dsum = 0;
    for (int i = 0; i < 10; ++i) {
        sum += Money::fromDouble(0.1);
        dsum += 0.1;
    }
    // The double sum is checked to really differ from 1.0, which shows the case tests something.
    QVERIFY(dsum != 1.0);
    QCOMPARE(sum, Money::fromCents(100));
    // times rounds to the four-decimal unit. 10,00 × 0.333 is 3.33 exactly, and 12,99 × 1.5 keeps
    // 19.485 because the third decimal fits.
    QCOMPARE(Money::fromDisplay("3,33")->times(3).toSql(), QStringLiteral("9.99"));
    QCOMPARE(Money::fromDisplay("10,00")->times(0.333).toSql(), QStringLiteral("3.33"));
    QCOMPARE(Money::fromDisplay("12,99")->times(1.5).toSql(), QStringLiteral("19.485"));
    // Amounts far beyond any bill are still exact: only the arithmetic that would wrap is refused.
    QCOMPARE((Money::fromCents(9999999999999) + Money::fromCents(1)).toSql(), QStringLiteral("100000000000"));
}

void TextRulesTest::moneyRefusesOverflow_data()
{
    using Operation = std::function<Money()>;
    QTest::addColumn<Operation>("operation");
    // INT64_MAX and INT64_MIN units are the ends of the range. Each operation below steps past one
    // of them.
    const Money top = Money::fromUnits(INT64_MAX);
    const Money bottom = Money::fromUnits(INT64_MIN);
    const Money cent = Money::fromCents(1);
    QTest::newRow("sum past the top") << Operation([=] { return top + cent; });
    QTest::newRow("difference past the bottom") << Operation([=] { return bottom - cent; });
    QTest::newRow("adding in place") << Operation([=] {
        Money m = top;
        return m += cent;
    });
    QTest::newRow("taking in place") << Operation([=] {
        Money m = bottom;
        return m -= cent;
    });
    // Negating the bottom cannot be represented, because |INT64_MIN| is one more than INT64_MAX.
    QTest::newRow("sign of the bottom") << Operation([=] { return -bottom; });
    // 100000000 cents is 1,000,000.00, which is 10^10 units. Multiplied by 1e9 it gives 10^19
    // units, above INT64_MAX of about 9.22 × 10^18.
    QTest::newRow("times a quantity") << Operation([=] { return Money::fromCents(100000000).times(1e9); });
    // Rounding INT64_MAX units to whole currency would carry past the top, so it must throw
    // instead of wrapping.
    QTest::newRow("rounding the top up") << Operation([=] { return top.rounded(0); });
    QTest::newRow("a double beyond any amount") << Operation([] { return Money::fromDouble(1e300); });
    // NaN has no amount, so it is refused with the same exception as an out-of-range double.
    QTest::newRow("not a number") << Operation([] { return Money::fromDouble(std::nan("")); });
}

void TextRulesTest::moneyRefusesOverflow()
{
    using Operation = std::function<Money()>;
    QFETCH(Operation, operation);
    // Each operation is wrapped in a std::function so that it runs here, inside the throw check,
    // rather than when the row is built.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, operation());
}

void TextRulesTest::formats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("qty3");
    QTest::newRow("zero") << 0.0 << "0,00"
                          << "0,000";
    QTest::newRow("grouping") << 1234.5 << "1.234,50"
                              << "1.234,500";
    QTest::newRow("millions") << 1234567.891 << "1.234.567,89"
                              << "1.234.567,891";
    QTest::newRow("negative") << -1234.5 << "-1.234,50"
                              << "-1.234,500";
    // Money formats drop the sign when the value rounds to zero, giving "0,00". The three-decimal
    // quantity keeps -0,004.
    QTest::newRow("negative rounding to zero") << -0.004 << "0,00"
                                               << "-0,004";
    // 10.005 rounds half away from zero to 10,01, both through fmt::decimal on the double and
    // through Money.
    QTest::newRow("half cent") << 10.005 << "10,01"
                               << "10,005";
}

void TextRulesTest::formats()
{
    QFETCH(double, value);
    QFETCH(QString, money);
    QFETCH(QString, qty3);
    // The same value is checked on four paths: the double formatter, the Money formatter, the
    // three-decimal number, and the "R$ " prefixed form.
    QCOMPARE(fmt::decimal(value), money);
    QCOMPARE(fmt::money(Money::fromDouble(value)), money);
    QCOMPARE(fmt::number(value, 3), qty3);
    QCOMPARE(fmt::reais(Money::fromDouble(value)), QStringLiteral("R$ ") + money);
}

void TextRulesTest::windows1252RoundTrip()
{
    // The length is given explicitly so the byte array holds exactly these 13 bytes.
    const QByteArray bytes("Caf\xe9 \x80 \x93ok\x94 \x81", 13);
    const QString text = cp1252::decode(bytes);
    QCOMPARE(text, QString::fromUtf8("Café € “ok” \xc2\x81"));
    // Encoding the decoded text must give back every original byte, including the one outside the
    // printable range.
    QCOMPARE(cp1252::encode(text), bytes);
    // Characters the code page lacks become '?'. The emoji is two UTF-16 units, so it gives two.
    QCOMPARE(cp1252::encode(QStringLiteral("ç😀")), QByteArray("\xe7??"));
}

QTEST_APPLESS_MAIN(TextRulesTest)
#include "tst_text_rules.moc"
