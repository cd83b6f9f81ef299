/*
 * Exercises the delivery ticket composer against a test database. A fixture inserts one delivery
 * order with pizza halves, a priced crust, sodas with a free extra, a fee, a discount and change.
 * Each test composes the ticket at a fixed time. ticketAtEveryWidth renders the ticket through the
 * POS printer layer at three column counts and reads it back as paper text with the printer
 * commands removed. It then checks line lengths, wrapping, item order and the dotted value lines.
 * appOrder marks the same order as an app order and checks the composer's plain text form.
 */
#include "TestDatabase.h"

#include "platform/posprinter/PosPrinter.h"
#include "printing/core/DeliveryTicket.h"

#include <QRegularExpression>
#include <QtTest>

using namespace vb;
using vbt::TestDatabase;

namespace {
// Serves both as pedido.mesa and as the account code (r000001.codigo, cod_mesa of items and
// extras), which ties every row of the fixture to one account.
constexpr qint64 kAccount = 100000123;
constexpr qint64 kOrder = 4321;
// Long enough to wrap even at 64 columns; ticketAtEveryWidth joins the wrapped lines with one
// space each and expects this exact text back.
const QString kRemark = "TOCAR O INTERFONE DO BLOCO B DUAS VEZES, O PORTEIRO AVISA. CACHORRO BRAVO NO "
                        "QUINTAL, NAO ABRIR O PORTAO";

// A delivery order of 60,00 to be paid with a note of 100,00: a pizza of two halves with its crust,
// two sodas, an extra without price, the fee and a discount; the customer with three telephones.
void fixture(Database& db)
{
    // The pizza flag is 'S' for products 8 and 9 and 'N' for the soda.
    db.exec("insert into cadprod (codprod, descricao, und, pizza) values (8, 'PIZZA CALABRESA', 'UN', 'S'), "
            "(9, 'PIZZA MUSSARELA', 'UN', 'S'), (1, 'REFRIGERANTE LATA', 'UN', 'N')");
    // Complement 2 costs 0, so on paper it appears with no value, as " ( ) SEM GELO".
    db.exec("insert into cadcomplemento (CodCompl, Complemento, valor) values (1, 'BORDA CATUPIRY', 6), "
            "(2, 'SEM GELO', 0)");
    db.exec("insert into cadempresa (codempresa, fantasia, telefone, telefone2) values "
            "(1, 'BRASA VIVA PIZZARIA', '(11)3456-7890', '')");
    // The customer name carries <N> tags that the ticket must print as text. The long landmark
    // must wrap without losing words.
    db.exec("insert into cadcliente (codcli, cliente, endereco, numero, bairro, cidade, uf, complemento, "
            "pontoreferencia) values (7, 'MARIA <N>DAS DORES</N>', 'RUA DAS FLORES', '120', 'CENTRO', "
            "'CAMPINAS', 'SP', 'APTO 31', 'EM FRENTE A PADARIA SAO JORGE, AO LADO DA FARMACIA POPULAR DO "
            "BAIRRO')");
    // The ticket's values come from these columns: products 53, fee 5, discount 4, net 60, paying
    // with 100, change 40 (100 - 60). tipocomanda 'D' makes it a delivery. IdAPP and the
    // x-prefixed customer and address columns are only expected on the app ticket.
    db.exec("insert into pedido (numped, mesa, tipocomanda, codcli, dtpedido, hrpedido, vltotal, TaxEntrega, "
            "vldesconto, vlliquido, TrocoPara, VlTroco, obs1, IdAPP, xcliente, xendereco, xnumero, xbairro, "
            "xcidade, xuf) values (?, ?, 'D', 7, '2026-12-12', '20:15:00', 53, 5, 4, 60, 100, 40, ?, 98765, "
            "'JOAO APP', 'AV BRASIL', '9', 'JARDIM', 'CAMPINAS', 'SP')",
            {kOrder, kAccount, kRemark});
    // The account row with tipo 'D'. appOrder rewrites tipo to 'A' here and on the item rows.
    db.exec("insert into r000001 (codigo, tipo, numped, faturado) values (?, 'D', ?, 0)", {kAccount, kOrder});
    // Inserts one item row and returns its id so extras can point at it. The unit price is
    // derived: for example 20 / 0.5 = 40 for a half pizza. codpizza 55 groups the two halves into
    // one pizza, 0 means no pizza, and a null size pointer stores SQL NULL.
    auto line = [&](int product, double qty, double total, int pizza, const char* size) {
        return db.insert(
            "insert into r000002 (cod_mesa, tipo, controle, numped, cod_produto, qtde, unitario, "
            "total, codpizza, tamanho, cancelado, faturado) values (?, 'D', ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)",
            {kAccount, kOrder, kOrder, product, qty, total / qty, total, pizza,
             size ? QVariant(size) : QVariant()});
    };
    // The crust is linked to this first half, yet the test expects the crust to be printed after
    // the second half.
    const qint64 half = line(8, 0.5, 20, 55, "GRANDE");
    line(9, 0.5, 18, 55, "GRANDE");
    // Its id is where the free SEM GELO extra is attached.
    const qint64 soda = line(1, 2, 9, 0, nullptr);
    // PkR000002 links each extra to its item row. The crust also carries Pizza 55, the soda's
    // extra carries 0.
    db.exec("insert into cadcomplementoitens (codcompl, cod_mesa, PkR000002, Pizza, valor) values "
            "(1, ?, ?, 55, 6), (2, ?, ?, 0, 0)",
            {kAccount, half, kAccount, soda});
}

// The fields in order: order, account, app flag, payment ("PAGAMENTO: DINHEIRO"), courier
// ("ENTREGADOR: ZE MOTO"), three telephones with an empty middle entry, and a last field not read
// by these tests.
DeliveryTicket::Input input(bool app = false)
{
    return {kOrder, kAccount, app, "DINHEIRO", "ZE MOTO", {"(19) 99876-5432", "", "(19) 3232-1010"}, "ADMIN"};
}

// What the paper shows: the printer's bytes with the commands taken out.
QStringList paper(const QByteArray& bytes)
{
    // Each element of the result is one printed line, split on '\n'.
    QStringList out;
    for (QByteArray line : bytes.split('\n')) {
        // The printer commands stripped from each line: ESC @, ESC t 2 and GS V 0. GS V 0 is built
        // with an explicit length of 3 because its NUL would otherwise end the literal.
        for (const QByteArray& command : {QByteArray("\x1b@"), QByteArray("\x1bt\x02"),
                                          QByteArray("\x1d"
                                                     "V\x00",
                                                     3)})
            line.replace(command, "");
        // ESC !, ESC E and ESC a with argument 0 or 1 are removed too. Any other command would
        // stay in the text and make the line comparisons fail.
        for (char c : {'!', 'E', 'a'})
            for (char v : {'\x00', '\x01'})
                line.replace(QByteArray("\x1b") + c + v, "");
        // Latin-1 maps each byte to one character, so a line's length equals its byte count, which
        // is what the width check needs.
        out << QString::fromLatin1(line);
    }
    return out;
}
} // namespace

class DeliveryTicketTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ticketAtEveryWidth_data();
    void ticketAtEveryWidth();
    void appOrder();
};

// The values are column counts: 32 for 58 mm paper, 48 for 80 mm and 64 for 80 mm with the small
// font.
void DeliveryTicketTest::ticketAtEveryWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("58 mm") << 32;
    QTest::newRow("80 mm") << 48;
    QTest::newRow("80 mm, small font") << 64;
}

void DeliveryTicketTest::ticketAtEveryWidth()
{
    QFETCH(int, width);
    TestDatabase t;
    fixture(t.db());
    // The print time is fixed, so the same ticket comes out on every run.
    const Printout ticket =
        DeliveryTicket(t.db()).compose(input(), width, QDateTime(QDate(2026, 12, 12), QTime(20, 20)));
    // The renderer is given the same column count the ticket was composed for.
    pos::PrinterConfig config;
    config.columns = width;
    const QStringList lines = paper(pos::render(ticket.printer, config));
    const QString all = lines.join('\n');
    // Every line must fit, including the wrapped remark and the dotted value lines.
    for (const QString& l : lines)
        QVERIFY2(l.size() <= width, qPrintable(l));

    QVERIFY(lines.contains(QString("PEDIDO DELIVERY")));
    QVERIFY(lines.contains(QString("PEDIDO: 4321")));
    // A name cannot steer the printer.
    QVERIFY2(all.contains("MARIA  N DAS DORES /N") && !all.contains("<N>DAS"), qPrintable(all));
    QVERIFY(lines.contains(QString(" * (19) 99876-5432")) && lines.contains(QString(" * (19) 3232-1010")));
    // The ID line belongs only to app orders.
    QVERIFY(!all.contains("ID...."));
    // The remark and the landmark are whole, once, whatever the paper's width.
    const qsizetype remarkAt = lines.indexOf(QRegularExpression("^OBSERVA..O ENTREGA:$"));
    QVERIFY(remarkAt > 0);
    QStringList remark;
    // The remark runs until the first blank line or the first rule.
    for (qsizetype i = remarkAt + 1; i < lines.size() && !lines[i].isEmpty() && !lines[i].startsWith("---");
         ++i)
        remark << lines[i];
    QCOMPARE(remark.join(' '), kRemark);
    // A single PORTEIRO shows the remark was printed once.
    QCOMPARE(all.count("PORTEIRO"), 1);
    // These three words must stay on one line, since `all` joins lines with '\n'.
    QVERIFY(all.contains("FARMACIA POPULAR DO"));

    // Both halves, then the crust once, after the second; the sodas with their free extra.
    const qsizetype first = lines.indexOf(QRegularExpression("^1/2x PIZZA CALABRESA GRANDE\\.*20,00$"));
    QVERIFY2(first > 0, qPrintable(all));
    // The second half comes right after the first.
    QVERIFY(QRegularExpression("^1/2x PIZZA MUSSARELA GRANDE\\.*18,00$").match(lines[first + 1]).hasMatch());
    // The crust comes once, after the second half, although its row points at the first half.
    QVERIFY(QRegularExpression("^ \\(\\+\\) BORDA CATUPIRY\\.+6,00$").match(lines[first + 2]).hasMatch());
    // \s* allows padding after the name before the dots.
    QVERIFY(QRegularExpression("^2x REFRIGERANTE LATA\\s*\\.+9,00$").match(lines[first + 3]).hasMatch());
    // The free extra is printed without dots or a value.
    QCOMPARE(lines[first + 4], QString(" ( ) SEM GELO"));

    QVERIFY(lines.contains(QString("PAGAMENTO: DINHEIRO")));
    // Builds the exact line the ticket must hold: the label, dots up to the full width, then the
    // value. For example at 32 columns, "(+) TAXA ENTREGA" (16) and "5,00" (4) leave 12 dots.
    auto valueLine = [&](const QString& label, const QString& value) {
        return lines.contains(label + QString(width - label.size() - value.size(), '.') + value);
    };
    QVERIFY(valueLine("(+) VALOR DOS PRODUTOS", "53,00"));
    QVERIFY(valueLine("(+) TAXA ENTREGA", "5,00"));
    QVERIFY(valueLine("(+) VALOR COMPLEMENTOS", "6,00"));
    QVERIFY(valueLine("(-) VALOR DESCONTO", "4,00"));
    QVERIFY(valueLine("(+) TOTAL DA COMPRA", "60,00"));
    // The courier takes 40,00 of change and collects the 100,00 note.
    QVERIFY(valueLine("( ) VALOR DO TROCO", "40,00"));
    // The amount to receive is the note itself, 100,00, not the net 60,00.
    QVERIFY(valueLine("(=) VALOR A RECEBER", "100,00"));
    QVERIFY(lines.contains(QString("ENTREGADOR: ZE MOTO")));
    QVERIFY(all.contains("BRASA VIVA PIZZARIA"));
    // The render ends with the cut command and nothing after it.
    QVERIFY(pos::render(ticket.printer, config)
                .endsWith(QByteArray("\x1d"
                                     "V\x00",
                                     3)));
}

// The same fixture turned into an app order: account and item rows get tipo 'A' and the input's
// app flag is true. The checks read ticket.plain, the text without printer bytes: the app heading,
// the ID line, the name and address from the x columns, and the items still found.
void DeliveryTicketTest::appOrder()
{
    TestDatabase t;
    fixture(t.db());
    t.db().exec("update r000001 set tipo = 'A'");
    t.db().exec("update r000002 set tipo = 'A'");
    const Printout ticket =
        DeliveryTicket(t.db()).compose(input(true), 48, QDateTime(QDate(2026, 12, 12), QTime(20, 20)));
    const QString all = ticket.plain.join('\n');
    QVERIFY(all.contains("PEDIDO APLICATIVO"));
    QVERIFY(ticket.plain.contains("ID....: 98765"));
    QVERIFY(ticket.plain.contains("JOAO APP") && ticket.plain.contains("AV BRASIL, 9"));
    // The registered customer and the telephones do not appear on an app ticket.
    QVERIFY(!all.contains("TELEFONES") && !all.contains("MARIA"));
    QVERIFY(all.contains("1/2x PIZZA CALABRESA"));
}

QTEST_MAIN(DeliveryTicketTest)
#include "tst_delivery_ticket.moc"
