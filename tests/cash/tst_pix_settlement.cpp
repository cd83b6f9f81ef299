/*
 * Drives the settlement window TfrmFechamentoCaixa for a closed table account and checks its PIX
 * QR panel. With no PIX key the panel stays hidden. Once a key is stored, the panel shows a QR
 * image; read back by the external zbarimg program, that image must equal the copy-and-paste code,
 * which in turn must equal PixSettings::payload for the amount being paid. Each window is built
 * fresh by the open lambda after the database changes, so the key stored before the second window
 * is the one it reads.
 */
#include "EntryFixtures.h"
#include "TestDatabase.h"

#include "cash/ui/PixQrPanel.h"
#include "cash/ui/TfrmFechamentoCaixa.h"
#include "foundation/core/PixSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vb;
using vbt::TestDatabase;

namespace {
// What an independent reader takes from the QR code on the screen: Debian's zbar decoder.
QString decoded(const QLabel* image)
{
    // The temporary directory and the PNG in it go away when the function returns; failures come
    // back as text, so a mismatch shows why.
    QTemporaryDir dir;
    const QString file = dir.filePath("qr.png");
    if (!image->pixmap().save(file)) return "(not saved)";
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", file});
    // Waits up to 20 seconds for zbarimg; its raw output is trimmed of the trailing newline.
    if (!zbar.waitForFinished(20000)) return "(zbarimg did not finish)";
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}
} // namespace

class PixSettlementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void qrOfTheAmountBeingAdded();
};

// Table 7 with 1 x CERVEJA and 3 x PICANHA; choosing PIX shows the QR of the amount in "Valor A
// Pacelar", and a phone reads back exactly the code the window offers to copy.
void PixSettlementTest::qrOfTheAmountBeingAdded()
{
    TestDatabase t;
    Database& db = t.db();
    // 10 % service on the table, and ImpContaRecebimento set to 'N'.
    db.exec("update cadparametros set ComissaoGarcon = 10, ImpContaRecebimento = 'N'");
    vbt::addZecaAndTwoProducts(db);
    // PIX gets code 9 and type PX, and both methods have no administrative fee.
    db.exec("insert into cadmoeda (codmoeda, moeda, tipo, txadministrativa) values (1, 'DINHEIRO', 'D', 0), "
            "(9, 'PIX', 'PX', 0)");
    // The company's fantasia and city are expected inside the PIX code below.
    db.exec("insert into cadempresa (codempresa, fantasia, cidade) values (1, 'BRASA VIVA', 'CAMPINAS')");
    const EntryAccount a = vbt::openForEntry(db, 7, AccountKind::Table, "3", "ZECA");
    // Table 7, opened for waiter ZECA, gets 1 of product "1" and 3 of product "2" and is closed
    // for settlement.
    vbt::enterAndClose(db, a, {{"1", 1}, {"2", 3}});
    const Row o = *db.first("select * from pedido where numped = ?", {a.ref.order});
    // The order's net rounded to two places is the amount the first QR must carry.
    const Money net = Money::fromDouble(o.number("vlliquido")).rounded(2);
    SettlementHandOver h{a.ref,
                         Money::fromDouble(o.number("vltotal")),
                         Money::fromDouble(o.number("TaxGarcon")),
                         Money(),
                         net,
                         "ZECA",
                         QString(),
                         0,
                         {}};

    // Each call constructs a new window; begin() must return true before it is shown, and the
    // window is destroyed when the lambda returns.
    auto open = [&](const std::function<void(TfrmFechamentoCaixa&)>& act) {
        TfrmFechamentoCaixa w(db, h);
        QVERIFY(w.begin());
        w.show();
        act(w);
    };
    // No key, no code: the PIX method is a method like any other.
    open([](TfrmFechamentoCaixa& w) {
        w.findChild<QComboBox*>("cbFormaPagamento")->setCurrentText("PIX");
        QVERIFY(!w.findChild<PixQrPanel*>() || !w.findChild<PixQrPanel*>()->isVisible());
    });

    // The key is stored with punctuation; the code checked below carries it as +55 followed by
    // digits only.
    db.exec("update cadparametros set PixChave = '(11) 98765-4321'");
    // Read after the update, so the expected payload uses the new key.
    const PixSettings pix = PixSettings::read(db);
    open([&](TfrmFechamentoCaixa& w) {
        auto* method = w.findChild<QComboBox*>("cbFormaPagamento");
        method->setCurrentText("PIX");
        auto* panel = w.findChild<PixQrPanel*>();
        QVERIFY(panel && panel->isVisible());
        auto* image = panel->findChild<QLabel*>("imgQrPix");
        auto* code = panel->findChild<QLineEdit*>("edtPixCopiaCola");
        // The QR image must be at least 300 pixels wide.
        QVERIFY(image->pixmap().width() >= 300);
        QCOMPARE(code->text(), *pix.payload(net, a.ref.order));
        // The company name and city come from the cadempresa row inserted above.
        QVERIFY2(code->text().contains("+5511987654321") && code->text().contains("BRASA VIVA6008CAMPINAS"),
                 qPrintable(code->text()));
        QCOMPARE(decoded(image), code->text());

        // Part of the bill in PIX: the code follows the amount typed.
        auto* amount = w.findChild<QLineEdit*>("edValorParcelar");
        // keyClicks sends real keystrokes, so the field's own edit handlers run and the panel
        // follows the typed 10,00.
        amount->clear();
        QTest::keyClicks(amount, "10,00");
        QCOMPARE(panel->findChild<QLabel*>("lblValorPix")->text(), QString("R$ 10,00"));
        QCOMPARE(code->text(), *pix.payload(Money::fromCents(1000), a.ref.order));
        // The typed "10,00" appears in the code with a dot, as 10.00.
        QVERIFY(code->text().contains("540510.00"));
        QCOMPARE(decoded(image), code->text());

        // Choosing another method hides the panel.
        method->setCurrentText("DINHEIRO");
        QVERIFY(!panel->isVisible());
    });
}

QTEST_MAIN(PixSettlementTest)
#include "tst_pix_settlement.moc"
