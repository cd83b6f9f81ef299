/*
 * Builds one table account through the fixture and composes its bill at a fixed width and time. It
 * then compares the printer markup, the plain text and the bytes rendered in two code pages with
 * files under expected/. Other tests change the database before composing, to cover the summary
 * layout, a bill printed during payment with a discount, an empty account, hostile text from the
 * registers, the totals written by prepare and the PIX code at the end. compareWithFile reports
 * the first differing byte, with forty bytes of hex from each side.
 */
#include "EntryFixtures.h"
#include "TestDatabase.h"

#include "cash/core/AccountSettlement.h"
#include "foundation/core/Formats.h"
#include "platform/posprinter/PosPrinter.h"
#include "printing/core/Bill.h"
#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"

#include <QFile>
#include <QtTest>

using namespace vb;
using vbt::TestDatabase;

namespace {
// Compares with a file under expected/; VB_WRITE_EXPECTED=1 writes the file instead, to be read
// by eye before it is committed.
void compareWithFile(const QByteArray& actual, const QString& name)
{
    // VB_SOURCE_DIR is joined to a string literal at compile time, so the expected files are read
    // from the source tree.
    const QString path = QStringLiteral(VB_SOURCE_DIR "/tests/printing/expected/") + name;
    if (qEnvironmentVariableIsSet("VB_WRITE_EXPECTED")) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual);
        // Writing mode skips the comparison, so the test passes whatever was written.
        return;
    }
    QFile in(path);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray expected = in.readAll();
    if (actual != expected) {
        // i stops at the first differing byte or at the shorter length, so a file that is only
        // longer or shorter is reported at its end.
        qsizetype i = 0;
        while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
            ++i;
        QFAIL(qPrintable(QString("%1 differs at byte %2: got %3, expected %4")
                             .arg(name)
                             .arg(i)
                             .arg(QString::fromLatin1(actual.mid(i, 40).toHex(' ')))
                             .arg(QString::fromLatin1(expected.mid(i, 40).toHex(' ')))));
    }
}

// Table 12: two beers, a steak with a complement, a pizza of two halves with a complement, a
// cancelled line; service, cover, an advance and a first payment.
struct Fixture {
    // Order number of the opened account, which the tests use to address it.
    qint64 numped = 0;
    explicit Fixture(Database& db)
    {
        // Sets a 10% service charge, a cover of 5 and the detailed rather than the summary layout.
        db.exec("update cadparametros set ComissaoGarcon = 10, VlCovert = 5, impSintetico = 'N'");
        db.exec("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo) values "
                "(3, 'JOSÉ DA SILVA', 'ZECA', 'S', 'S'), (4, 'ANA PAULA', 'ANINHA', 'S', 'S')");
        db.exec(
            "insert into cadprod (codprod, descricao, und, punit, excluido, pizza) values "
            "(1, 'CERVEJA PILSEN 600ML', 'UN', 15, 'N', 'N'), (2, 'PICANHA NA CHAPA COM FAROFA E VINAGRETE', "
            "'UN', 98, 'N', 'N'), (8, 'PIZZA CALABRESA', 'UN', 60, 'N', 'S'), (9, 'PIZZA MUÇARELA', 'UN', "
            "50, "
            "'N', 'S'), (5, 'ÁGUA COM GÁS', 'UN', 4.5, 'N', 'N')");
        db.exec("insert into cadcomplemento (CodCompl, Complemento, valor) values (1, 'BORDA CATUPIRY', 8), "
                "(2, 'SEM CEBOLA', 0), (3, 'OVO', 3.5)");
        db.exec("insert into cadempresa (codempresa, fantasia, telefone, telefone2, fax) values "
                "(1, 'BRASA VIVA PIZZARIA', '', '(11)3456-7890', '(11)98765-4321')");
        db.exec("insert into cadmoeda (codmoeda, moeda, tipo) values (1, 'DINHEIRO', 'D'), (2, 'CARTÃO DE "
                "CRÉDITO', 'CC')");
        // Opens table 12 under waiter code 3.
        EntryAccount a = vbt::openForEntry(db, 12, AccountKind::Table, "3", "ZECA");
        numped = a.ref.order;
        ConsumptionEntry entry(db);
        entry.saveLine(a, *entry.loadByCode("1", "CODPROD"), 2, "", "O");
        // The steak's line key ties its two complements, one of them free, to that line.
        const qint64 steak = entry.saveLine(a, *entry.loadByCode("2", "CODPROD"), 1, "", "O")->lineKey;
        db.exec(
            "insert into cadcomplementoitens (codcompl, cod_mesa, PkR000002, valor) values (3, 12, ?, 3.5), "
            "(2, 12, ?, 0)",
            {steak, steak});
        // The pizza halves are saved under the second waiter.
        a.waiterCode = "4";
        qint64 firstHalf = 0;
        // Each half is a 0.5 line of its flavour. Both are then marked as halves of pizza 77, size
        // G, in the line table and in the order items.
        for (int flavour : {8, 9}) {
            const qint64 half =
                entry.saveLine(a, *entry.loadByCode(QString::number(flavour), "CODPROD"), 0.5, "", "O")
                    ->lineKey;
            if (!firstHalf) firstHalf = half;
            db.exec("update r000002 set codpizza = 77, tamanho = 'G' where codigo = ?", {half});
            db.exec("update pedidoitens set CodPizza = 77 where PkR000002 = ?", {half});
        }
        // A pizza's complement is kept on its first flavour's line, under the pizza's number.
        db.exec("insert into cadcomplementoitens (codcompl, cod_mesa, PkR000002, Pizza, valor) values (1, "
                "12, ?, 77, 8)",
                {firstHalf});
        const qint64 water = entry.saveLine(a, *entry.loadByCode("5", "CODPROD"), 1, "", "O")->lineKey;
        // The water is cancelled after saving, so its 4,50 stays in the order's stored total. The
        // discount test takes it out by hand, and prepare leaves it out of its total.
        db.exec("update r000002 set cancelado = 1 where codigo = ?", {water});
        // An advance of 20 and payments of 50 by card and 30 in cash are already on the order.
        db.exec("insert into adiantamento (numped, valor, vlliq) values (?, 20, 20)", {numped});
        db.exec("insert into cadformapag (numped, codmoeda, valor, forma) values (?, 2, 50, 'CC'), (?, 1, "
                "30, 'D')",
                {numped, numped});
        // Fixed arrival and departure times keep the printed bill the same between runs. The net
        // value adds service, the cover of 10 and any other charges to the total.
        db.exec(
            "update pedido set HrPed = '2026-12-11 20:05:00', HrSaidaCli = '2026-12-11 21:35:10', "
            "HrPermanencia = '01:30:10', TaxCouvert = 10, vlliquido = vltotal + TaxGarcon + 10 + VlOutras "
            "where numped = ?",
            {numped});
    }
};
} // namespace

class BillTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueLines_data();
    void valueLines();
    void detailedBill();
    void summaryBill();
    void billWhilePayingWithADiscount();
    void emptyAccount();
    void textsFromTheDatabaseCannotSteerThePrinter();
    void preparationWritesTheOrder();
    void billEndsWithItsPixCode();
};

void BillTest::valueLines_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    // Label, dots and value fill exactly the width: 15 + 29 + 4 = 48.
    QTest::newRow("service of five reais") << "TAXA DE SERVICO"
                                           << "5,00" << 48 << "TAXA DE SERVICO" + QString(29, '.') + "5,00";
    // 18 + 26 + 4 = 48.
    QTest::newRow("with its sign") << "(+)TAXA DE SERVICO"
                                   << "5,00" << 48 << "(+)TAXA DE SERVICO" + QString(26, '.') + "5,00";
    // 5 + 7 + 8 = 20, with the thousands point kept.
    QTest::newRow("thousands") << "TOTAL"
                               << "1.234,50" << 20 << "TOTAL.......1.234,50";
    // The label is cut to 44 characters so that the 4-character value still fits, leaving no dots.
    QTest::newRow("label longer than the width gives way")
        << QString(50, 'X') << "1,00" << 48 << QString(44, 'X') + "1,00";
}

void BillTest::valueLines()
{
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(QString, expected);
    const QString line = layout::valueLine(label, *Money::fromDisplay(value), width);
    QCOMPARE(line, expected);
    // Every row must come out at exactly the given width.
    QCOMPARE(line.size(), width);
}

void BillTest::detailedBill()
{
    TestDatabase t;
    const Fixture f(t.db());
    const Bill::Input in{{AccountKind::Table, 12, f.numped}, "3", "0", "CODPROD"};
    // The print time is fixed so that the expected files do not change from run to run.
    const Printout bill = Bill(t.db()).compose(in, 48, QDateTime(QDate(2026, 12, 11), QTime(21, 36, 0)));
    compareWithFile(bill.printer.join('\n').toUtf8() + '\n', "bill_detailed.txt");
    compareWithFile(bill.plain.join('\n').toUtf8() + '\n', "bill_detailed_plain.txt");
    pos::PrinterConfig config;
    config.columns = 48;
    // The same markup, rendered in two code pages, must match each page's own expected bytes.
    for (const auto& [page, name] : {std::pair{pos::CodePage::CP850, "bill_detailed_850.bin"},
                                     {pos::CodePage::CP860, "bill_detailed_860.bin"}}) {
        config.codePage = page;
        compareWithFile(pos::render(bill.printer, config), QString::fromLatin1(name));
    }
}

void BillTest::summaryBill()
{
    TestDatabase t;
    const Fixture f(t.db());
    // Switches the fixture to the summary layout.
    t.db().exec("update cadparametros set impSintetico = 'S'");
    // The same beer saved a second time shows as one line with both quantities.
    t.db().exec(
        "insert into pedidoitens (numped, codprod, qt, punit, vlliq, TipoMesa) values (?, 1, 1, 15, 15, 'M')",
        {f.numped});
    const Bill::Input in{{AccountKind::Table, 12, f.numped}, "3", "0", "CODPROD"};
    const Printout bill = Bill(t.db()).compose(in, 48, QDateTime(QDate(2026, 12, 11), QTime(21, 36, 0)));
    compareWithFile(bill.printer.join('\n').toUtf8() + '\n', "bill_summary.txt");
}

// The bill printed while the cashier pays: 223,25 less the advance of 20,00 and a discount of 19,75
// typed with the card, in two instalments; it asks for what the card and the cash add up to.
void BillTest::billWhilePayingWithADiscount()
{
    TestDatabase t;
    const Fixture f(t.db());
    Database& db = t.db();
    // Removes the fixture's payments so that the settlement starts from the full balance.
    db.exec("delete from cadformapag");
    // The order as the account holds it, without the water cancelled behind its back.
    db.exec("update pedido set vltotal = vltotal - 4.5, vlliquido = vlliquido - 4.5 where numped = ?",
            {f.numped});
    const AccountRef account{AccountKind::Table, 12, f.numped};
    AccountSettlement settlement(db, f.numped, Money());
    settlement.cover(settlement.due(account));
    // Looks a payment method up by name, returning an empty one when none matches.
    const auto method = [&settlement](const QString& name) {
        for (const PaymentMethod& m : settlement.methods())
            if (m.name == name) return m;
        return PaymentMethod();
    };
    NewPayment card{method("CARTÃO DE CRÉDITO"), *Money::fromDisplay("100,00"), *Money::fromDisplay("19,75"),
                    2, QDate(2027, 1, 10)};
    QCOMPARE(settlement.add(card, settlement.totals().balance), AccountSettlement::AddResult::Added);
    // The cash takes what is left: 223,25 less the 20,00 advance is 203,25, and less the card's
    // 100,00 and its 19,75 discount that leaves the 83,50 checked below.
    NewPayment cash{method("DINHEIRO"), settlement.totals().balance, Money(), 1, QDate(2026, 12, 11)};
    QCOMPARE(settlement.add(cash, cash.amount), AccountSettlement::AddResult::Added);
    QCOMPARE(fmt::money(cash.amount), QString("83,50"));
    // Card and cash together settle the bill exactly.
    QVERIFY(settlement.totals().balance.isZero());

    const Bill::Input in{account, "3", "0", "CODPROD"};
    const Printout bill = Bill(db).compose(in, 48, QDateTime(QDate(2026, 12, 11), QTime(21, 36, 0)));
    compareWithFile(bill.printer.join('\n').toUtf8() + '\n', "bill_discount.txt");
    pos::PrinterConfig config;
    config.columns = 48;
    config.codePage = pos::CodePage::CP850;
    compareWithFile(pos::render(bill.printer, config), "bill_discount_850.bin");
}

void BillTest::emptyAccount()
{
    TestDatabase t;
    // A fresh comanda number 7 with no items.
    const qint64 numped = AccountOpening(t.db()).findOrCreate(7, AccountKind::Comanda, "0", "7").order;
    const Bill::Input in{{AccountKind::Comanda, 7, numped}, "0", "0", "CODPROD"};
    const Printout bill = Bill(t.db()).compose(in, 40, QDateTime(QDate(2026, 12, 11), QTime(21, 36, 0)));
    // The item header followed at once by two rule lines means that no item line was printed.
    const int items = bill.printer.indexOf("<N>DESCRICAO DOS PRODUTOS</N>");
    QCOMPARE(bill.printer[items + 1], QString("</Linha_Simples>"));
    QCOMPARE(bill.printer[items + 2], QString("</Linha_Simples>"));
    QVERIFY(bill.printer.contains("<N>ATENDIMENTO COMANDA</N>"));
    // The amount due of 0,00 is still printed in bold, with 18 + 18 + 4 = 40 characters filling
    // the width.
    QVERIFY(bill.printer.contains("</fn></ce><N>(=)VALOR A RECEBER" + QString(18, '.') + "0,00</N>"));
    // Even an empty bill ends with the full cut.
    QCOMPARE(bill.printer.last(), QString("</corte_total>"));
}

void BillTest::textsFromTheDatabaseCannotSteerThePrinter()
{
    TestDatabase t;
    const Fixture f(t.db());
    Database& db = t.db();
    // Names as anyone may type them in a register, on a narrow paper.
    db.exec("update cadfunc set nome = 'ANA </corte_total><N>LARGA DEMAIS PARA O PAPEL' where codfunc = 4");
    db.exec("update cadfunc set nome = 'JOSÉ\nDA\tSILVA' where codfunc = 3");
    db.exec("update cadempresa set fantasia = '</zera>BRASA <ce>VIVA PIZZARIA E CHURRASCARIA', "
            "telefone2 = '3456</zera>78'");
    db.exec("update cadcomplemento set complemento = 'OVO <N>CAIPIRA' where CodCompl = 3");
    const int width = 32;
    const Bill::Input in{{AccountKind::Table, 12, f.numped}, "3", "0", "CODPROD"};
    const Printout bill = Bill(db).compose(in, width, QDateTime(QDate(2026, 12, 11), QTime(21, 36, 0)));

    // Plain lines must fit the 32 columns, with no newline or tab left in them.
    for (const QString& line : bill.plain)
        QVERIFY2(line.size() <= width && !line.contains('\n') && !line.contains('\t'), qPrintable(line));
    for (QString line : bill.printer)
        QVERIFY2(line.remove(QRegularExpression("<[^>]*>")).size() <= width, qPrintable(line));
    QVERIFY(bill.plain.contains("EMPRESSO EM.: 11/12/2026 21:36"));
    QVERIFY(bill.plain.contains("CHEGADA.....: 11/12/2026 20:05"));
    // Accents are dropped, and the newline and tab in the name each become a single space.
    QVERIFY(bill.plain.contains("IMPRESSO POR: JOSE DA SILVA"));
    QVERIFY(bill.plain.contains("        JOSE DA SILVA"));
    // Both angle brackets of "<N>" become spaces, so "OVO <N>CAIPIRA" prints as "OVO  N CAIPIRA"
    // and cannot switch to bold.
    QVERIFY(bill.plain.contains(" (+) OVO  N CAIPIRA.........3,50"));

    // The printer gets the bill's own commands only: one reset at the top, one cut at the end.
    pos::PrinterConfig config;
    config.columns = width;
    const QByteArray bytes = pos::render(bill.printer, config);
    // There is one cut only, so the "</corte_total>" typed into a name did not reach the printer
    // as a command.
    QCOMPARE(bytes.count(QByteArray("\x1dV\x00", 3)), 1);
    QVERIFY(bytes.endsWith(QByteArray("\x1dV\x00", 3)));
    QCOMPARE(bytes.count(QByteArray("\x1b@")), 2); // the job's own start and "</zera>"
}

void BillTest::preparationWritesTheOrder()
{
    TestDatabase t;
    const Fixture f(t.db());
    Database& db = t.db();
    // Zeroes the stored totals so that the values checked below can only come from prepare.
    db.exec("update pedido set vltotal = 0, vlliquido = 0, TaxGarcon = 0 where numped = ?", {f.numped});
    Bill(db).prepare(f.numped);
    const Row o =
        *db.first("select *, timediff(now(), HrSaidaCli) age from pedido where numped = ?", {f.numped});
    // The 2 beers at 30, the steak at 98 and the halves 0.5 × 60 and 0.5 × 50 make 183. The
    // cancelled water and the complements are not counted.
    QCOMPARE(o.number("vltotal"), 30.0 + 98 + 30 + 25);
    // Service and the waiter's commission are both 10% of 183.
    QCOMPARE(o.number("TaxGarcon"), 18.3);
    QCOMPARE(o.number("vlcomissao"), 18.3);
    QCOMPARE(o.number("vlliquido"), 183 + 18.3 + 10 + o.number("VlOutras"));
    // timediff gives zero-padded text, so a plain string comparison checks that prepare set the
    // leaving time within the last five seconds.
    QVERIFY(o.text("age") < QString("00:00:05"));
    // Every item line gets a date from prepare.
    QCOMPARE(db.first("select count(*) n from pedidoitens where dtpedido is null")->integer("n"), 0);
}

// With the establishment's PIX key set, the bill ends with a QR code of what is left to pay, in the
// printer's own QR command, or with the code as text on a printer without one.
void BillTest::billEndsWithItsPixCode()
{
    TestDatabase t;
    const Fixture f(t.db());
    const Bill::Input in{{AccountKind::Table, 12, f.numped}, "3", "0", "CODPROD"};
    const QDateTime now(QDate(2026, 12, 11), QTime(21, 36, 0));
    // Without a PIX key, the bill mentions PIX nowhere.
    QVERIFY(!Bill(t.db()).compose(in, 48, now).plain.join('\n').contains("PIX"));

    t.db().exec("update cadparametros set PixChave = 'Caixa@BrasaViva.com.br'");
    t.db().exec("update cadempresa set cidade = 'SÃO PAULO'");
    const Printout bill = Bill(t.db()).compose(in, 48, now);
    const QString qr = bill.printer.filter("<qrcode>").value(0);
    QVERIFY(qr.endsWith("</qrcode>"));
    // Strips "<qrcode>" (8 characters) and "</qrcode>" (9), 17 in all.
    const QString payload = qr.mid(8, qr.size() - 17);
    // The amount is what the bill asks for, the name and city the company's without accents.
    const QRegularExpression valueLine("^VALOR\\.+(\\d+),(\\d\\d)$");
    const QRegularExpressionMatch m = valueLine.match(bill.plain.filter(valueLine).value(0));
    QVERIFY(m.hasMatch());
    const QString amount = m.captured(1) + "." + m.captured(2);
    // The amount field is ID 54, a two-digit length and the value with a point. For example,
    // "12,50" on the VALOR line would be sought as "540512.50".
    QVERIFY2(payload.contains(QString("54%1%2").arg(amount.size(), 2, 10, QChar('0')).arg(amount)),
             qPrintable(payload));
    // The key appears lower-cased, preceded by its ID and two-digit length.
    QVERIFY2(payload.contains("0122caixa@brasaviva.com.br"), qPrintable(payload));
    // The name and city fields are upper-case and carry no accent, each preceded by its ID and
    // length.
    QVERIFY2(payload.contains("5919BRASA VIVA PIZZARIA6009SAO PAULO"), qPrintable(payload));
    // The order number is carried in the payload as well.
    QVERIFY2(payload.contains(QString("PEDIDO%1").arg(f.numped)), qPrintable(payload));
    QVERIFY(bill.plain.contains("PIX COPIA E COLA:"));

    pos::PrinterConfig config;
    config.columns = 48;
    config.codePage = pos::CodePage::CP850;
    compareWithFile(pos::render(bill.printer, config), "bill_pix_850.bin");
    // Without QR support, the printer gets no QR command and the payload prints as text in lines
    // of 48 columns.
    config.qrCode = false;
    const QByteArray asText = pos::render(bill.printer, config);
    QVERIFY(!asText.contains("\x1d(k"));
    QVERIFY(asText.contains(payload.left(48).toLatin1() + "\n" + payload.mid(48, 48).toLatin1()));
}

QTEST_MAIN(BillTest)
#include "tst_bill.moc"
