/*
 * Checks the CNPJ and CPF validators and the formatters that add their masks. The validators
 * accept masked or plain input, ignore separators and accept lower-case letters in the
 * alphanumeric CNPJ. They reject wrong check digits, wrong lengths and repeated digits.
 */
#include <QTest>

#include "platform/documents/TaxIds.h"

using namespace vb;

class TstTaxIds : public QObject {
    Q_OBJECT
private slots:
    void cnpj_data();
    void cnpj();
    void cpf_data();
    void cpf();
    void formats();
};

void TstTaxIds::cnpj_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::newRow("numeric, masked") << "11.222.333/0001-81" << true;
    QTest::newRow("numeric, plain") << "11222333000181" << true;
    // Each of the two check digits is verified on its own.
    QTest::newRow("first check digit wrong") << "11.222.333/0001-71" << false;
    QTest::newRow("second check digit wrong") << "11.222.333/0001-82" << false;
    // The first twelve characters may be letters, but the two check digits must stay digits.
    QTest::newRow("alphanumeric, the revenue's example") << "12.ABC.345/01DE-35" << true;
    QTest::newRow("alphanumeric, lower case typed") << "12abc34501de35" << true;
    QTest::newRow("alphanumeric, a letter changed") << "12.ABD.345/01DE-35" << false;
    QTest::newRow("letters in the check digits") << "12ABC34501DE3A" << false;
    // A string of one repeated digit is refused even though its check digits add up.
    QTest::newRow("all zeros") << "00.000.000/0000-00" << false;
    QTest::newRow("all ones") << "11111111111111" << false;
    QTest::newRow("too short") << "1122233300018" << false;
    QTest::newRow("too long") << "112223330001811" << false;
    QTest::newRow("empty") << "" << false;
    // Spaces are dropped before counting, so this input still has fourteen characters.
    QTest::newRow("other signs ignored") << " 11 222 333 0001 81 " << true;
}

void TstTaxIds::cnpj()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QCOMPARE(taxid::isValidCnpj(typed), valid);
}

void TstTaxIds::cpf_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::newRow("masked") << "123.456.789-09" << true;
    QTest::newRow("plain") << "52998224725" << true;
    QTest::newRow("check digit wrong") << "529.982.247-24" << false;
    QTest::newRow("all the same") << "111.111.111-11" << false;
    QTest::newRow("a letter") << "12345678A09" << false;
    // Fourteen digits are the wrong length for a CPF.
    QTest::newRow("a CNPJ") << "11222333000181" << false;
}

void TstTaxIds::cpf()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QCOMPARE(taxid::isValidCpf(typed), valid);
}

void TstTaxIds::formats()
{
    QCOMPARE(taxid::formatCnpj("12abc34501de35"), QString("12.ABC.345/01DE-35"));
    QCOMPARE(taxid::formatCnpj("11222333000181"), QString("11.222.333/0001-81"));
    // Input of the wrong length is returned as typed.
    QCOMPARE(taxid::formatCnpj("123"), QString("123"));
    QCOMPARE(taxid::formatCpf("52998224725"), QString("529.982.247-25"));
    // plain keeps only letters and digits and upper-cases them.
    QCOMPARE(taxid::plain("12.abc.345/01de-35"), QString("12ABC34501DE35"));
}

QTEST_APPLESS_MAIN(TstTaxIds)
#include "tst_tax_ids.moc"
