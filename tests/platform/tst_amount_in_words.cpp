/*
 * Tests amountInWords, which spells a signed count of centavos as Brazilian Portuguese words, and
 * amountInWordsPlain, an upper-case form without accents. The data rows cover singular and plural
 * units, the joining "e", the scales up to trilhões, "de Reais" after whole millions, the largest
 * count the tests use, and negative amounts.
 */
#include <QTest>

#include "platform/words/AmountInWords.h"

using namespace vb;

class TstAmountInWords : public QObject {
    Q_OBJECT
private slots:
    void portugueseWording_data();
    void portugueseWording();
    void plainFormForReceiptPrinters();
};

void TstAmountInWords::portugueseWording_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("words");
    // Each row is named after its cent count, so a failure shows which amount went wrong.
    const auto row = [](qint64 cents, const char* words) {
        QTest::addRow("%lld", cents) << cents << QString::fromUtf8(words);
    };
    // Zero takes the plural Reais. Rows with no reais or no centavos leave that part out, and 101
    // joins both parts with "e".
    row(0, "zero Reais");
    row(1, "um Centavo");
    row(10, "dez Centavos");
    row(99, "noventa e nove Centavos");
    row(100, "um Real");
    row(101, "um Real e um Centavo");
    row(150, "um Real e cinquenta Centavos");
    row(200, "dois Reais");
    row(1100, "onze Reais");
    row(1400, "quatorze Reais");
    row(1700, "dezessete Reais");
    row(2100, "vinte e um Reais");
    row(10000, "cem Reais");
    row(10100, "cento e um Reais");
    row(11000, "cento e dez Reais");
    row(12345, "cento e vinte e três Reais e quarenta e cinco Centavos");
    row(50000, "quinhentos Reais");
    row(99999, "novecentos e noventa e nove Reais e noventa e nove Centavos");
    row(100000, "mil Reais");
    // After mil, "e" comes only when the rest is under a hundred or a round hundred: "mil e um",
    // "mil e cem", "dois mil e quarenta", but "mil cento e dez".
    row(100100, "mil e um Reais");
    row(110000, "mil e cem Reais");
    row(111000, "mil cento e dez Reais");
    row(120000, "mil e duzentos Reais");
    row(200000, "dois mil Reais");
    row(204000, "dois mil e quarenta Reais");
    row(1000000, "dez mil Reais");
    row(10000000, "cem mil Reais");
    row(10100000, "cento e um mil Reais");
    row(12345678, "cento e vinte e três mil quatrocentos e cinquenta e seis Reais e setenta e oito Centavos");
    // A whole number of millions takes "de Reais", and any lower digit drops it: "um milhão e um
    // Reais".
    row(100000000, "um milhão de Reais");
    row(100000100, "um milhão e um Reais");
    row(110000000, "um milhão e cem mil Reais");
    row(123000000, "um milhão duzentos e trinta mil Reais");
    row(200000000, "dois milhões de Reais");
    row(200000001, "dois milhões de Reais e um Centavo");
    row(150000000000, "um bilhão e quinhentos milhões de Reais");
    row(100000000000000, "um trilhão de Reais");
    // Money's largest amount: 922.337.203.685.477,58 after rounding to centavos.
    row(92233720368547758, "novecentos e vinte e dois trilhões trezentos e trinta e sete bilhões "
                           "duzentos e três milhões seiscentos e oitenta e cinco mil quatrocentos e "
                           "setenta e sete Reais e cinquenta e oito Centavos");
    row(-250, "menos dois Reais e cinquenta Centavos");
}

void TstAmountInWords::portugueseWording()
{
    QFETCH(qint64, cents);
    QFETCH(QString, words);
    QCOMPARE(amountInWords(cents), words);
}

void TstAmountInWords::plainFormForReceiptPrinters()
{
    // The plain form drops accents as well as lower case: três becomes TRES and milhões becomes
    // MILHOES.
    QCOMPARE(amountInWordsPlain(300000000), QStringLiteral("TRES MILHOES DE REAIS"));
    QCOMPARE(amountInWordsPlain(1234), QStringLiteral("DOZE REAIS E TRINTA E QUATRO CENTAVOS"));
    // The qint64 minimum has no positive counterpart, so only the "MENOS " prefix is checked.
    QCOMPARE(amountInWordsPlain(std::numeric_limits<qint64>::min()).left(6), QStringLiteral("MENOS "));
}

QTEST_APPLESS_MAIN(TstAmountInWords)
#include "tst_amount_in_words.moc"
