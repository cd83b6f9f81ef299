/*
 * Tests product lookup for sales: ProductLookup::search on its own and the TfrmLoc_produto dialog
 * built over it. init gives every test function a new TestDatabase holding the products of
 * addProducts and cleanup drops it, so no test sees another's rows. Session::current() is outside
 * that fixture and keeps whatever a test sets in it. The dialog is driven by keys, on-screen
 * buttons and a grid signal, and its choice is read through chosenCode, chosenProduct and chosen.
 */
#include "Accessibility.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "catalogue/core/ProductLookup.h"
#include "catalogue/ui/TfrmLoc_produto.h"
#include "foundation/core/Session.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace vb;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

namespace {
void addProducts(Database& db)
{
    // Product 16 is withdrawn and 17 has no excluido flag, and both must stay out of every result;
    // 12 to 15 put a percent, an underscore, an apostrophe and a backslash in the name. The C++
    // literal hands two backslashes to the SQL text for product 15.
    db.exec("insert into cadprod (codprod, descricao, und, ean13, referencia, punit, excluido) values "
            "(1, 'CERVEJA 600ML', 'UN', '7891234567895', 'CV600', 15, 'N'),"
            "(12, 'PIZZA 50% CALABRESA', 'UN', '', 'PZ50', 59.9, 'N'),"
            "(13, 'SUCO_LARANJA', 'UN', '', '', 9, 'N'),"
            "(14, 'PORÇÃO D''AVILA', 'UN', '', '', 38, 'N'),"
            "(15, 'BARRA \\\\ TESTE', 'UN', '', '', 1, 'N'),"
            "(16, 'CERVEJA RETIRADA', 'UN', '', '', 10, 'S'),"
            "(17, 'CERVEJA SEM FLAG', 'UN', '', '', 10, NULL),"
            "(20, 'ÁGUA COM GÁS', 'UN', '7890000000017', '', 4.5, 'N'),"
            "(1234, 'X-SALADA', 'UN', '', '', 1234.5, 'N')");
}

// The code field of each result, in result order; which column fills it is chosen by the last
// argument of search.
QStringList codes(const std::vector<SaleProduct>& items)
{
    QStringList out;
    for (const auto& i : items)
        out << i.code;
    return out;
}
} // namespace

class ProductLookupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void searches_data();
    void searches();
    void referenceIsShownAsTheCode();
    void keysAndChoice();
    void touchKeyboardTypes();
    void escapeLeavesNothingChosen();
    void productsButtonRefusesWaiters();
    void screenReaderNames();

private:
    // Built afresh by init and destroyed by cleanup around each test function call, each data row
    // included.
    std::unique_ptr<TestDatabase> t;
};

void ProductLookupTest::init()
{
    t = std::make_unique<TestDatabase>();
    addProducts(t->db());
}

void ProductLookupTest::cleanup()
{
    t.reset();
}

void ProductLookupTest::searches_data()
{
    QTest::addColumn<int>("by");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Name order; withdrawn products and those never flagged are left out.
    QTest::newRow("every product") << 0 << "" << QStringList{"20", "15", "1", "12", "14", "13", "1234"};
    QTest::newRow("part of the name") << 0 << "CERVEJA" << QStringList{"1"};
    QTest::newRow("accents") << 0 << "ÁGUA" << QStringList{"20"};
    QTest::newRow("percent is a letter") << 0 << "%" << QStringList{"12"};
    QTest::newRow("underscore is a letter") << 0 << "_" << QStringList{"13"};
    QTest::newRow("apostrophe") << 0 << "'" << QStringList{"14"};
    QTest::newRow("backslash") << 0 << "\\" << QStringList{"15"};
    QTest::newRow("statement break") << 0 << "' OR 1=1 -- " << QStringList{};
    // Rows with by 1 search the code and rows with 2 the bar code. A code matches after padding to
    // six digits, so 12 and 001234 both find their product; the stray quote after 1 does not stop
    // the match, and a bar code matches only whole.
    QTest::newRow("code padded to six") << 1 << "12" << QStringList{"12"};
    QTest::newRow("code already padded") << 1 << "001234" << QStringList{"1234"};
    QTest::newRow("code of a withdrawn product") << 1 << "16" << QStringList{};
    QTest::newRow("code with a stray sign") << 1 << "1'" << QStringList{"1"};
    QTest::newRow("bar code") << 2 << "7890000000017" << QStringList{"20"};
    QTest::newRow("bar code must be whole") << 2 << "789000" << QStringList{};
}

void ProductLookupTest::searches()
{
    QFETCH(int, by);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // By(by) turns the row's number into the search kind; CODPROD asks for the product code as
    // each result's code.
    QCOMPARE(codes(ProductLookup(t->db()).search(ProductLookup::By(by), text, "CODPROD")), expected);
}

void ProductLookupTest::referenceIsShownAsTheCode()
{
    // REFERENCIA makes the reference the result's code; 59.9 comes back as 5990 cents and the
    // empty bar code as an empty string.
    const auto items = ProductLookup(t->db()).search(ProductLookup::By::Name, "PIZZA", "REFERENCIA");
    QCOMPARE(items.size(), size_t(1));
    QCOMPARE(items[0].code, QString("PZ50"));
    QCOMPARE(items[0].barcode, QString(""));
    QCOMPARE(items[0].price, Money::fromCents(5990));
}

void ProductLookupTest::keysAndChoice()
{
    ScriptedDialogs dialogs;
    // The session's search field chooses the code column the dialog shows, and it stays set after
    // this test.
    Session::current().searchFieldName = "CODPROD";
    TfrmLoc_produto w(t->db());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* text = w.findChild<QLineEdit*>("ed_loc");
    auto* grid = w.findChild<QTableWidget*>("grid");
    QCOMPARE(w.windowTitle(), QString("LOCALIZAÇÃO DE PRODUTOS"));
    QVERIFY(text->hasFocus());
    // All 7 listable products show before anything is typed, with the name search selected.
    QCOMPARE(grid->rowCount(), 7);
    QCOMPARE(w.findChild<QComboBox*>("cb_loc")->currentText(), QString("Nome"));

    QTest::keyClicks(text, "pizza");
    // Typed letters are upper-cased in the field.
    QCOMPARE(text->text(), QString("PIZZA"));
    QCOMPARE(grid->rowCount(), 1);
    // Column 4 holds the price with a decimal comma: 59.9 shows as 59,90.
    QCOMPARE(grid->item(0, 4)->text(), QString("59,90"));
    // Down moves focus into the grid; Esc there only brings focus back to the field, leaving the
    // dialog open.
    QTest::keyClick(text, Qt::Key_Down);
    QVERIFY(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(text->hasFocus());
    QVERIFY(w.isVisible());

    text->clear();
    QTest::keyClicks(text, "X-");
    // Thousands get a point: 1234.5 shows as 1.234,50.
    QCOMPARE(grid->item(0, 4)->text(), QString("1.234,50"));
    QTest::keyClick(text, Qt::Key_Down);
    // Return on the grid accepts the dialog with the current row.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(w.chosenCode(), std::optional<QString>("1234"));
    QCOMPARE(w.chosenProduct(), QString("X-SALADA"));
    // The product itself, whatever code the list showed for it.
    QCOMPARE(w.chosen()->codprod, 1234);
    QVERIFY(dialogs.asked.isEmpty());
}

void ProductLookupTest::touchKeyboardTypes()
{
    TfrmLoc_produto w(t->db());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Each touch key appends its letter; S, U, C narrows the list to SUCO_LARANJA.
    for (const char* key : {"btnTeclaS", "btnTeclaU", "btnTeclaC"})
        w.findChild<QPushButton*>(key)->click();
    QCOMPARE(w.findChild<QLineEdit*>("ed_loc")->text(), QString("SUC"));
    auto* grid = w.findChild<QTableWidget*>("grid");
    QCOMPARE(grid->rowCount(), 1);
    w.findChild<QPushButton*>("btnApagar")->click();
    QCOMPARE(w.findChild<QLineEdit*>("ed_loc")->text(), QString("SU"));
    w.findChild<QPushButton*>("btnLimpar")->click();
    QCOMPARE(grid->rowCount(), 7);
    // A double click takes the row.
    grid->selectRow(2);
    // Emits the grid's double-click signal directly rather than sending mouse events; in name
    // order row 2 is CERVEJA 600ML, code 1.
    QVERIFY(QMetaObject::invokeMethod(grid, "cellDoubleClicked", Q_ARG(int, 2), Q_ARG(int, 0)));
    QCOMPARE(w.chosenCode(), std::optional<QString>("1"));
}

void ProductLookupTest::escapeLeavesNothingChosen()
{
    TfrmLoc_produto w(t->db());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Esc in the search field rejects the dialog, and no code is left chosen.
    QTest::keyClick(w.findChild<QLineEdit*>("ed_loc"), Qt::Key_Escape);
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
    QCOMPARE(w.chosenCode(), std::nullopt);
}

void ProductLookupTest::productsButtonRefusesWaiters()
{
    ScriptedDialogs dialogs;
    // Waiters are refused the products routine with this message; the flag is cleared again in the
    // shared session afterwards.
    Session::current().user.waiter = true;
    TfrmLoc_produto w(t->db());
    w.show();
    w.findChild<QPushButton*>("btnProdutos")->click();
    QCOMPARE(dialogs.texts(),
             QStringList{"Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"});
    Session::current().user.waiter = false;
}

void ProductLookupTest::screenReaderNames()
{
    TfrmLoc_produto w(t->db());
    // Checked without showing the window.
    QCOMPARE(vbt::unnamedInputs(&w), QStringList());
}

QTEST_MAIN(ProductLookupTest)
#include "tst_product_lookup.moc"
