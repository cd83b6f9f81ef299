/*
 * Tests how the account panel reads an open table: AccountReload::readAndRecompute, reached
 * through the reload helper, and the AccountPanel widgets inside a TestMainWindow. The Fixture
 * seeds table 12 with an order whose stored sums are stale, two active lines, a cancelled one,
 * complements on one line, and an order line pointing at another order number. Tests check the
 * recomputed values, what is written back to pedido and pedidoitens, and how the Session search
 * field picks the code shown. Widget tests find controls by object name, answer modal windows
 * through ScriptedDialogs and scripted entries, and the last test follows one people count through
 * the entry, the panel, r000001 and pedido.
 */
#include "ScriptedDialogs.h"
#include "ServiceModals.h"
#include "TestDatabase.h"
#include "TestMainWindow.h"

#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Session.h"
#include "mainscreen/core/AccountReload.h"
#include "mainscreen/ui/AccountPanel.h"
#include "mainscreen/ui/ServiceDesk.h"
#include "mainscreen/ui/TableButton.h"
#include "mainscreen/ui/TableMapPage.h"
#include "mainwindow/TfrmBrasa.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace vb;
using vbt::TestDatabase;
using vbt::TestMainWindow;

namespace {
// Table 12 with two active lines, one with a complement, and a cancelled one; the order has a
// cover charge and stale sums, and one order line still points at an old order number.
struct Fixture {
    // Order created for table 12's account, set in the constructor.
    qint64 numped = 0;
    // r000002 id of the second line, the one carrying both complements and the stray order line.
    qint64 steak = 0;

    explicit Fixture(Database& db)
    {
        db.exec("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo) values (4, 'ANTONIO', "
                "'TONHO', 'S', 'S')");
        db.exec("insert into cadprod (codprod, descricao, und, ean13) values (1, 'CERVEJA', 'UN', "
                "'7891234567895'), "
                "(2, 'PICANHA', 'KG', '2000000000018'), (3, 'VINHO', 'UN', '')");
        db.exec("insert into cadcomplemento (CodCompl, Complemento, valor) values (1, 'FAROFA', 3), (2, "
                "'VINAGRETE', 2.5)");
        // The account is created first because the order stores its controle. Its NumPed is set
        // only after the order exists.
        const qint64 controle = db.insert("insert into r000001 (codigo, data, hora, cod_funcionario, Tipo) "
                                          "values (12, '2026-12-12', '20:15:00', 4, 'M')");
        // vltotal and vlliquido of 999 are stale sums that the reload must overwrite. The cover is
        // 8, the other charges 5.5, and there are 4 people.
        numped = db.insert(
            "insert into pedido (dtpedido, codfunc, codcli, mesa, tipocomanda, controle, QtPessoas, "
            "TaxCouvert, VlOutras, vltotal, vlliquido) values (current_date, 4, 1, 12, 'M', ?, 4, 8, 5.5, "
            "999, 999)",
            {controle});
        db.exec("update r000001 set NumPed = ? where controle = ?", {numped, controle});
        // Each line uses the order number as both controle and numped, with total = qty x unit: 2
        // x 10 = 20, 1 x 5.5, and a cancelled 1 x 100 that must not count.
        auto line = [&](int product, double qty, double unit, int cancelado, const char* size) {
            return db.insert(
                "insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, numped, "
                "cancelado, tamanho) values (?, ?, ?, ?, 12, 'M', ?, ?, ?, ?)",
                {product, qty, unit, qty * unit, numped, numped, cancelado, QString(size)});
        };
        const qint64 beer = line(1, 2, 10, 0, "");
        steak = line(2, 1, 5.5, 0, "G");
        line(3, 1, 100, 1, "");
        // The first order line points at the fixture's order and the second at 999. This second
        // one is the stray order line that the reload re-points.
        db.exec("insert into pedidoitens (numped, codprod, qt, punit, vlliq, vlcomissao, PkR000002, "
                "TipoMesa) values "
                "(?, 1, 2, 10, 20, 2, ?, 'M'), (999, 2, 1, 5.5, 5.5, 0.55, ?, 'M')",
                {numped, beer, steak});
        // Complements of 3 and 2.5 on the second line, 5.50 in all.
        db.exec("insert into cadcomplementoitens (codcompl, cod_mesa, PkR000002, valor) values (1, 12, ?, "
                "3), (2, 12, ?, 2.5)",
                {steak, steak});
    }
};
// The panel's reading of table 12's account, with the run's search field as the panel finds it.
AccountValues reload(Database& db, qint64 numped, AccountKind kind = AccountKind::Table)
{
    Session& session = Session::current();
    // Called before reading. searchFieldChoosesTheCodeShown shows that, starting from an empty
    // name, the session's field ends up derived from TipoPesquisa.
    SchemaUpgrade(db).ensureSearchField(session.searchFieldName);
    return AccountReload(db).readAndRecompute({kind, 12, numped}, session.searchFieldName);
}
} // namespace

class AccountPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reloadShowsTheAccountAndWritesItsOrder();
    void reloadOfCancelledAccountShowsZero();
    void complementsOfEarlierCustomersDoNotCount();
    void searchFieldChoosesTheCodeShown();
    void panelShowsTheReload();
    void clearAndReset();
    void onePeopleCountEverywhere();
};

void AccountPanelTest::reloadShowsTheAccountAndWritesItsOrder()
{
    // Worked totals: products 20 + 5.5 = 25.50, service 2.55 (the order lines' commissions 2 +
    // 0.55), cover 8, complements 5.50, total 41.55. The cancelled 100 line is left out.
    TestDatabase t;
    Database& db = t.db();
    const Fixture f(db);
    const AccountValues v = reload(db, f.numped);

    QCOMPARE(v.productsValue, Money::fromDisplay("25,50").value());
    QCOMPARE(v.service, Money::fromDisplay("2,55").value());
    QCOMPARE(v.cover, Money::fromDisplay("8,00").value());
    QCOMPARE(v.complements, Money::fromDisplay("5,50").value());
    QCOMPARE(v.total, Money::fromDisplay("41,55").value());
    QCOMPARE(v.people, 4);
    QCOMPARE(v.waiterName, QString("TONHO"));
    QCOMPARE(v.lastOrderTime, QString("20:15:00"));

    QCOMPARE(v.lines.size(), size_t(2));
    QCOMPARE(v.lines[0].code, QString("1"));
    // The product shown is the description, a space and the size, so an empty size leaves a
    // trailing space.
    QCOMPARE(v.lines[0].product, QString("CERVEJA "));
    QCOMPARE(v.lines[1].product, QString("PICANHA G"));
    QCOMPARE(v.lines[1].lineKey, f.steak);
    QCOMPARE(v.lines[1].complements.size(), size_t(2));
    QCOMPARE(v.lines[1].complements[0].name, QString("FAROFA"));
    QCOMPARE(v.lines[1].complements[1].value, Money::fromDisplay("2,50").value());
    QVERIFY(v.lines[0].complements.empty());

    // The products are read before the order lines are re-pointed: the stray one shows next time.
    QCOMPARE(v.products.size(), size_t(1));
    QCOMPARE(v.products[0].product, QString("CERVEJA"));
    QCOMPARE(v.products[0].quantity, 2.0);
    QCOMPARE(v.products[0].total, Money::fromCents(2000));

    // The order line that pointed elsewhere follows its consumption line; the order sums are written.
    QCOMPARE(db.first("select numped from pedidoitens where PkR000002 = ?", {f.steak})->integer("numped"),
             f.numped);
    const Row order = *db.first("select * from pedido where numped = ?", {f.numped});
    QCOMPARE(order.number("vltotal"), 25.5);
    QCOMPARE(order.number("TaxGarcon"), 2.55);
    QCOMPARE(order.number("vlcomissao"), 2.55);
    QCOMPARE(order.number("vlliquido"), 25.5 + 2.55 + 8 + 5.5);

    // The second reload sees the re-pointed order line, so there are two products, with the steak
    // at 550 cents. The total is unchanged, so the total does not come from this product list.
    const AccountValues again = reload(db, f.numped);
    QCOMPARE(again.products.size(), size_t(2));
    QCOMPARE(again.products[1].total, Money::fromCents(550));
    QCOMPARE(again.total, v.total);
}

void AccountPanelTest::reloadOfCancelledAccountShowsZero()
{
    TestDatabase t;
    Database& db = t.db();
    const Fixture f(db);
    db.exec("update r000002 set cancelado = 1"); // the trigger removes their order lines
    // All lines are cancelled, so every sum is zero, no lines remain to give a last order time,
    // and the stored vltotal is rewritten to 0.
    const AccountValues v = reload(db, f.numped);
    QVERIFY(v.lines.empty());
    QVERIFY(v.productsValue.isZero());
    QVERIFY(v.complements.isZero());
    QCOMPARE(v.lastOrderTime, QString());
    QCOMPARE(db.first("select vltotal from pedido where numped = ?", {f.numped})->number("vltotal"), 0.0);
    // A counter or delivery account has no people count.
    db.exec("update r000001 set Tipo = 'B'");
    // The order still holds 4 people, yet a Counter account reports 0.
    QCOMPARE(reload(db, f.numped, AccountKind::Counter).people, 0);
}

// Table 12 served other customers before: their complements are theirs, settled or not.
void AccountPanelTest::complementsOfEarlierCustomersDoNotCount()
{
    TestDatabase t;
    Database& db = t.db();
    const Fixture f(db);
    // Each earlier line on table 12 carries its own complement of 7. The expected complements stay
    // at 5.50 for both the settled order 500 and the open order 501.
    const auto earlierLine = [&db](qint64 numped, int billed) {
        const qint64 line = db.insert(
            "insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, numped, "
            "faturado) values (1, 1, 10, 10, 12, 'M', ?, ?, ?)",
            {numped, numped, billed});
        db.exec("insert into pedidoitens (numped, codprod, qt, punit, vlliq, PkR000002, TipoMesa) values (?, "
                "1, 1, "
                "10, 10, ?, 'M')",
                {numped, line});
        db.exec("insert into cadcomplementoitens (codcompl, cod_mesa, PkR000002, valor) values (1, 12, ?, 7)",
                {line});
    };
    // Settled yesterday, and a line left open on an order that is gone.
    db.exec("insert into r000001 (codigo, Tipo, NumPed, faturado) values (12, 'M', 500, 1)");
    earlierLine(500, 1);
    earlierLine(501, 0);
    const AccountValues v = reload(db, f.numped);
    QCOMPARE(v.complements, Money::fromDisplay("5,50").value());
    QCOMPARE(v.total, Money::fromDisplay("41,55").value());
}

void AccountPanelTest::searchFieldChoosesTheCodeShown()
{
    TestDatabase t;
    Database& db = t.db();
    const Fixture f(db);
    // Cleared so the reload must derive the field again from TipoPesquisa. 'BARRAS' leads to
    // EAN13, and both the lines and the products show that column.
    Session::current().searchFieldName.clear();
    db.exec("update cadparametros set TipoPesquisa = 'BARRAS'");
    const AccountValues v = reload(db, f.numped);
    QCOMPARE(Session::current().searchFieldName, QString("EAN13"));
    QCOMPARE(v.lines[0].code, QString("7891234567895"));
    QCOMPARE(v.products[0].code, QString("7891234567895"));
    // An unknown search type still shows the lines.
    Session::current().searchFieldName.clear();
    db.exec("update cadparametros set TipoPesquisa = 'outro'");
    QCOMPARE(reload(db, f.numped).lines.size(), size_t(2));
}

void AccountPanelTest::panelShowsTheReload()
{
    // Declared first, so it outlives the database and the window that are destroyed before it.
    vbt::ScriptedDialogs dialogs;
    TestDatabase t;
    const Fixture f(t.db());
    TestMainWindow window(t);
    window.accountPanel().setAccount({AccountKind::Table, 12, f.numped});
    window.accountPanel().reloadAndRecompute();
    // Money shows with two decimals and a comma. In the consumption tree, quantity and unit show
    // three, each line is a top-level row, and its complements are children as name, bar and
    // value.
    QCOMPARE(window.findChild<QLineEdit*>("edtVlProdutos")->text(), QString("25,50"));
    QCOMPARE(window.findChild<QLineEdit*>("edtVlServico")->text(), QString("2,55"));
    QCOMPARE(window.findChild<QLineEdit*>("edtVlCouvert")->text(), QString("8,00"));
    QCOMPARE(window.findChild<QLineEdit*>("edtvlComplementos")->text(), QString("5,50"));
    QCOMPARE(window.findChild<QLineEdit*>("ed_total_comanda")->text(), QString("41,55"));
    QCOMPARE(window.findChild<QLabel*>("lb_funci")->text(), QString("TONHO"));
    QCOMPARE(window.findChild<QLabel*>("lblUltPedido")->text(), QString("20:15:00"));
    QCOMPARE(window.findChild<QSpinBox*>("spQtPessoas")->value(), 4);
    auto* tree = window.findChild<QTreeWidget*>("grid_consumo");
    QCOMPARE(tree->topLevelItemCount(), 2);
    const QTreeWidgetItem* steak = tree->topLevelItem(1);
    QCOMPARE(steak->text(2), QString("1,000"));
    QCOMPARE(steak->text(3), QString("5,500"));
    QCOMPARE(steak->text(4), QString("5,50"));
    QCOMPARE(steak->childCount(), 2);
    QCOMPARE(steak->child(0)->text(1), QString("FAROFA | 3,00"));
    // A single product row, because the stray order line is only re-pointed during this reload.
    QCOMPARE(window.findChild<QTableWidget*>("DBGrid5")->rowCount(), 1);
}

void AccountPanelTest::clearAndReset()
{
    vbt::ScriptedDialogs dialogs;
    TestDatabase t;
    TestMainWindow window(t);
    auto* pedido = window.findChild<QLabel*>("lblPedido");
    auto* total = window.findChild<QLineEdit*>("ed_total_comanda");
    window.accountPanel().setAccount({AccountKind::Table, 5, 77});
    window.accountPanel().showOpening(QDate(2026, 12, 12), QTime(20, 15));
    QCOMPARE(window.findChild<QLabel*>("lb_data")->text(), QString("12/12/2026"));
    window.accountPanel().enableActions(true);
    // clear blanks the date and table labels and the total and disables pn_mesa, but leaves the
    // order label showing 77 while dropping the account.
    window.accountPanel().clear();
    QCOMPARE(window.findChild<QLabel*>("lb_data")->text(), QString("---"));
    QCOMPARE(window.findChild<QLabel*>("lb_mesa")->text(), QString("---"));
    QCOMPARE(pedido->text(), QString("77"));   // clearing leaves the order label in sight...
    QVERIFY(!window.accountPanel().account()); // ...but no longer acts on it
    QVERIFY(!window.findChild<QWidget*>("pn_mesa")->isEnabled());
    QCOMPARE(total->text(), QString());
    auto* table = window.tableMap().button(5);
    // The table button is checked and given a tooltip first, so that resetSelection can be seen
    // restoring the green picture and clearing the tooltip.
    table->setChecked(true);
    table->setToolTip("x");
    window.desk().resetSelection();
    QCOMPARE(pedido->text(), QString("---"));
    QCOMPARE(window.findChild<QLabel*>("lb_data")->text(), QString());
    QCOMPARE(total->text(), QString("0,00"));
    QCOMPARE(table->property("picture").toString(), QString("imgVerde"));
    QCOMPARE(table->toolTip(), QString());
    QVERIFY(!window.findChild<QWidget*>("pn_mesa")->isEnabled());
    QVERIFY(!window.findChild<QWidget*>("pn_consumo")->isEnabled());
}

void AccountPanelTest::onePeopleCountEverywhere()
{
    vbt::ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    // Cover of 5 with a minimum of 8 people, switched off on every day, so no minimum applies
    // until the later update.
    db.exec("update cadparametros set VlCovert = 5, QtCovert = 8, CovertSeg = 'N', CovertTer = 'N', "
            "CovertQua = 'N', CovertQui = 'N', CovertSex = 'N', CovertSab = 'N', CovertDom = 'N'");
    db.exec("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo) values (4, 'ANTONIO', "
            "'TONHO', 'S', 'S')");
    db.exec(
        "insert into cadprod (codprod, descricao, und, punit, excluido) values (1, 'AGUA', 'UN', 5, 'N')");
    TestMainWindow window(t);
    window.show();
    auto* panelPeople = window.findChild<QSpinBox*>("spQtPessoas");
    // What the entry shows, the panel shows, and the account and its order hold.
    auto counts = [&](int entry) {
        // Reads the account's and the order's people counts through NumPed. The result is
        // dereferenced without a check, so an account must be open when it is called.
        const Row r = *db.first("select r000001.qtpessoas account, pedido.QtPessoas orders from r000001"
                                " join pedido on pedido.numped = r000001.NumPed");
        return QList<int>{entry, panelPeople->value(), int(r.integer("account")), int(r.integer("orders"))};
    };

    // A table just opened counts what its order holds; the count changed in the entry is everyone's.
    int inEntry = -1;
    // The waiter prompt is answered with employee 4, and the entry closure runs once the table
    // click opens it. The entry starts at 1, is set to 4 and takes one line of product 1.
    vbt::confirmWaiter("4");
    vbt::workInEntry([&inEntry](TfrmLancConsumo* e) {
        auto* people = e->findChild<QSpinBox*>("spQtPessoas");
        inEntry = people->value();
        people->setValue(4);
        vbt::enterLine(e, "1");
    });
    window.tableMap().button(7)->click();
    QCOMPARE(inEntry, 1);
    QCOMPARE(counts(4), (QList<int>{4, 4, 4, 4}));

    // Changed on the panel.
    panelPeople->setValue(6);
    // The panel's count is applied only on this button's click, after which all four places show
    // 6.
    window.findChild<QPushButton*>("btnCovertSoma")->click();
    QCOMPARE(counts(6), (QList<int>{6, 6, 6, 6}));

    // On a cover day the entry asks for at least its minimum: the order has it from then on.
    db.exec("update cadparametros set CovertSeg = 'S', CovertTer = 'S', CovertQua = 'S', CovertQui = 'S', "
            "CovertSex = 'S', CovertSab = 'S', CovertDom = 'S'");
    QList<int> seen;
    vbt::confirmWaiter("4");
    // With every day a cover day, the entry asks for the minimum of 8. The counts captured inside
    // the entry show that the account and the order already hold 8.
    vbt::workInEntry(
        [&](TfrmLancConsumo* e) { seen = counts(e->findChild<QSpinBox*>("spQtPessoas")->value()); });
    window.findChild<QPushButton*>("btnAdicionar")->click();
    QCOMPARE(seen.mid(2), (QList<int>{8, 8}));
    QCOMPARE(seen.first(), 8);
    QCOMPARE(counts(8), (QList<int>{8, 8, 8, 8}));
    // No dialog beyond the scripted ones was raised during the test.
    QVERIFY(dialogs.asked.isEmpty());
}

// Full main with a widget application, needed because these tests build the main window.
QTEST_MAIN(AccountPanelTest)
#include "tst_account_panel.moc"
