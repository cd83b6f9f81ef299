/*
 * Tests the Pix payload builder: pix::payload turns a Charge (key, name, city, cents, txid) into a
 * string of fields, and pix::crc16, txidOfOrder and normalisedKey support it. Each field is a
 * two-digit id, a two-digit length and the value. fields() reads the code back the way a reader
 * would, and the tests check the values, the field order and the closing CRC. A last table checks
 * how typed keys are normalised.
 */
#include <QMap>
#include <QTest>

#include "platform/pix/PixPayload.h"

using namespace vb;

namespace {

// The payload read back field by field, as a bank app reads it; nested templates by "26.01" etc.
QMap<QString, QString> fields(const QString& payload, const QString& prefix = {})
{
    QMap<QString, QString> out;
    // For "000201…" the loop reads id "00", length 2 and value "01", then jumps to i = 4 + 2 = 6.
    for (int i = 0; i < payload.size();) {
        const QString id = payload.mid(i, 2);
        const int length = payload.mid(i + 2, 2).toInt();
        const QString value = payload.mid(i + 4, length);
        out.insert(prefix + id, value);
        // Only top-level 26 and 62 are split again, into keys such as "26.01", which hold the key
        // and "62.05", which holds the txid.
        if (prefix.isEmpty() && (id == "26" || id == "62")) out.insert(fields(value, id + "."));
        i += 4 + length;
    }
    return out;
}

} // namespace

class TstPixPayload : public QObject {
    Q_OBJECT
private slots:
    void theCentralBanksExample();
    void charges_data();
    void charges();
    void keys_data();
    void keys();
};

void TstPixPayload::theCentralBanksExample()
{
    // With 0 cents the code has no amount field. With an empty txid it carries "***".
    const pix::Charge charge{"123e4567-e12b-12d1-a456-426655440000", "Fulano de Tal", "BRASILIA", 0, ""};
    QCOMPARE(
        pix::payload(charge),
        QString("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
                "5913Fulano de Tal6008BRASILIA62070503***63041D3D"));
    // An empty key makes payload throw std::invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, pix::payload({"", "X", "Y", 100, ""}));
}

void TstPixPayload::charges_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("city");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("txid");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownCity");
    QTest::addColumn<QString>("shownTxid");
    // Amounts are written with a point and two decimals: 12345 cents gives "123.45".
    // txidOfOrder(12) gives PEDIDO12.
    QTest::newRow("e-mail, centavos") << "pix@brasa.com.br"
                                      << "BRASA DEMO"
                                      << "SAO PAULO" << qint64(12345) << pix::txidOfOrder(12) << "123.45"
                                      << "BRASA DEMO"
                                      << "SAO PAULO"
                                      << "PEDIDO12";
    QTest::newRow("CNPJ, round amount") << "11222333000181"
                                        << "Churrascaria"
                                        << "Porto Alegre" << qint64(5000) << "PEDIDO7"
                                        << "50.00"
                                        << "Churrascaria"
                                        << "Porto Alegre"
                                        << "PEDIDO7";
    // Accents are dropped, the name is cut to 25 characters, the city to 15, and the txid keeps
    // only letters and digits: "PEDIDO 99-x" becomes PEDIDO99x.
    QTest::newRow("accents and long names") << "+5511987654321"
                                            << "Pizzaria São João & Família Ltda ME"
                                            << "São João da Barra" << qint64(1) << "PEDIDO 99-x"
                                            << "0.01"
                                            << "Pizzaria Sao Joao & Famil"
                                            << "Sao Joao da Bar"
                                            << "PEDIDO99x";
    QTest::newRow("no amount") << "52998224725"
                               << "A"
                               << "B" << qint64(0) << ""
                               << ""
                               << "A"
                               << "B"
                               << "***";
    QTest::newRow("large amount") << "pix@brasa.com.br"
                                  << "X"
                                  << "Y" << qint64(123456789) << "T"
                                  << "1234567.89"
                                  << "X"
                                  << "Y"
                                  << "T";
}

void TstPixPayload::charges()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, city);
    QFETCH(qint64, cents);
    QFETCH(QString, txid);
    QFETCH(QString, amount);
    QFETCH(QString, shownName);
    QFETCH(QString, shownCity);
    QFETCH(QString, shownTxid);
    const QString code = pix::payload({key, name, city, cents, txid});
    const QMap<QString, QString> f = fields(code);
    QCOMPARE(f.value("00"), QString("01"));
    QCOMPARE(f.value("26.00"), QString("br.gov.bcb.pix"));
    QCOMPARE(f.value("26.01"), key);
    QCOMPARE(f.value("52"), QString("0000"));
    QCOMPARE(f.value("53"), QString("986"));
    QCOMPARE(f.value("54"), amount);
    // Field 54 must exist exactly when cents > 0. When it is absent, value() returns the empty
    // string the data row expects.
    QCOMPARE(f.contains("54"), cents > 0);
    QCOMPARE(f.value("58"), QString("BR"));
    QCOMPARE(f.value("59"), shownName);
    QCOMPARE(f.value("60"), shownCity);
    QCOMPARE(f.value("62.05"), shownTxid);
    // The CRC closes the code and covers everything before it, its own id and length included.
    QVERIFY(code.contains(QRegularExpression("6304[0-9A-F]{4}$")));
    // The CRC is crc16 over the Latin-1 bytes of all but the last four characters, written as four
    // upper-case hex digits padded with zeros.
    QCOMPARE(code.right(4),
             QString("%1").arg(pix::crc16(code.chopped(4).toLatin1()), 4, 16, QChar('0')).toUpper());
    // The top-level fields in the standard's order, the CRC last.
    QStringList order;
    // Steps over the top-level fields only, moving by 4 plus each length, to collect their ids in
    // order.
    for (int i = 0; i < code.size(); i += 4 + code.mid(i + 2, 2).toInt())
        order << code.mid(i, 2);
    QStringList expected{"00", "26", "52", "53", "54", "58", "59", "60", "62", "63"};
    if (cents == 0) expected.removeAll("54");
    QCOMPARE(order, expected);
}

void TstPixPayload::keys_data()
{
    // E-mails are trimmed and lower-cased, and CPF and CNPJ lose their masks; a CNPJ may contain
    // letters. Telephones gain +55, random keys are lower-cased, and anything unrecognised gives
    // an empty string.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::newRow("e-mail") << " Caixa@Brasa.com.BR "
                            << "caixa@brasa.com.br";
    QTest::newRow("CPF masked") << "529.982.247-25"
                                << "52998224725";
    QTest::newRow("CNPJ masked") << "11.222.333/0001-81"
                                 << "11222333000181";
    QTest::newRow("CNPJ alphanumeric") << "12.ABC.345/01DE-35"
                                       << "12ABC34501DE35";
    QTest::newRow("telephone masked") << "(11) 98765-4321"
                                      << "+5511987654321";
    QTest::newRow("telephone with country") << "+55 11 98765-4321"
                                            << "+5511987654321";
    QTest::newRow("random key") << "123E4567-E12B-12D1-A456-426655440000"
                                << "123e4567-e12b-12d1-a456-426655440000";
    QTest::newRow("nothing") << ""
                             << "";
    QTest::newRow("words") << "minha chave"
                           << "";
    // Nine digits make neither a telephone nor a CPF, so no key comes back.
    QTest::newRow("too few digits") << "98765-4321"
                                    << "";
}

void TstPixPayload::keys()
{
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QCOMPARE(pix::normalisedKey(typed), key);
}

QTEST_APPLESS_MAIN(TstPixPayload)
#include "tst_pix_payload.moc"
