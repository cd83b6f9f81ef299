/*
 * Exercises combo selling end to end against a scratch database: a fixture seeds one full combo,
 * an empty one, an inactive one and three open accounts, and init rebuilds it for every test.
 * Tests either drive the combo window, answering its modal step dialogs through queued handlers,
 * or call ComboSale directly with step answers picked by index. Each test then checks the written
 * consumption lines, order lines, print queue rows and account totals. The cases cover rollback
 * after a failure part way through a write, cancelling a whole combo from one of its lines, and
 * keeping apart accounts that share a number or a combo control.
 */
#include "Accessibility.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include "foundation/core/Session.h"
#include "service/core/AccountOpening.h"
#include "service/core/ComboSale.h"
#include "service/core/ConsumptionEntry.h"
#include "service/ui/TfrmLancConsumo.h"
#include "service/ui/TfrmPassosCombo.h"
#include "service/ui/TfrmVendasCombo.h"
#include "TicketComposer.h"
#include "TicketQueue.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace vb;
using vbt::child;
using vbt::count;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

namespace {
// "COMBO FAMILIA": 2 BATATA at 10,00 and 1 REFRIGERANTE at 5,50 fixed; a step "BEBIDA" of 2 at 3,00
// (CERVEJA or REFRIGERANTE) and a step "PIZZA" of 1 at 35,00 (CALABRESA or MUSSARELA, GRANDE): one
// combo's lines charge 66,50. "COMBO VAZIO" has nothing. Waiter ZECA; 10% service, no cover day;
// table 5, comanda 5 (the same number) and delivery 900 open.
struct Fixture {
    // Order numbers that findOrCreate returned for the three accounts; ref() pairs each one with
    // its account number.
    qint64 table = 0;
    qint64 comanda = 0;
    qint64 delivery = 0;

    explicit Fixture(Database& db)
    {
        // ComissaoGarcon 10 gives the 10% service; with every cover day set to 'N', VlCovert and
        // QtCovert never add to a total.
        db.exec("update cadparametros set ComissaoGarcon = 10, VlCovert = 5, QtCovert = 2, CovertSeg = 'N', "
                "CovertTer = 'N', CovertQua = 'N', CovertQui = 'N', CovertSex = 'N', CovertSab = 'N', "
                "CovertDom = 'N'");
        db.exec("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo, percomiss) values "
                "(3, 'JOSE', 'ZECA', 'S', 'S', 0)");
        db.exec(
            "insert into cadprod (codprod, descricao, und, punit, excluido, pizza, punitp, punitm, punitg, "
            "punitgg) values (1, 'CERVEJA', 'UN', 10, 'N', 'N', 0, 0, 0, 0),"
            "(2, 'REFRIGERANTE', 'UN', 6, 'N', 'N', 0, 0, 0, 0),"
            "(3, 'BATATA', 'UN', 12, 'N', 'N', 0, 0, 0, 0),"
            "(4, 'PIZZA CALABRESA', 'UN', 0, 'N', 'S', 30, 40, 50, 60),"
            "(5, 'PIZZA MUSSARELA', 'UN', 0, 'N', 'S', 28, 36, 46, 56)");
        // Every combo's own Preco is 0, so the 66,50 the window shows can only come from its item
        // and step lines. COMBO ANTIGO is inactive, which keeps it out of the window's grid.
        db.exec(
            "insert into cadCombo (CodCombo, Descricao, Ativo, Preco) values (1, 'COMBO FAMILIA', 'S', 0),"
            " (2, 'COMBO VAZIO', 'S', 0), (3, 'COMBO ANTIGO', 'N', 0)");
        db.exec(
            "insert into cadcomboitens (codcombo, codprod, qt, preco) values (1, 3, 2, 10), (1, 2, 1, 5.5)");
        // qtmin equals qtmax in both steps, so each step takes a fixed quantity: 2 drinks and 1
        // pizza for each combo sold.
        db.exec("insert into cadpassos (id, codcombo, Descricao, qtmin, qtmax, ordem, Preco) values "
                "(10, 1, 'BEBIDA', 2, 2, 1, 3), (11, 1, 'PIZZA', 1, 1, 2, 35)");
        db.exec("insert into cadpassositens (idPassos, codprod, tamanho) values (10, 1, null), (10, 2, null),"
                " (11, 4, 'GRANDE'), (11, 5, 'GRANDE')");
        // All three accounts are opened by waiter code "3", so later checks can expect codfunc 3
        // and the name ZECA on every line.
        AccountOpening opening(db);
        table = opening.findOrCreate(5, AccountKind::Table, "3", "5").order;
        comanda = opening.findOrCreate(5, AccountKind::Comanda, "3", "5").order;
        delivery = opening.findOrCreate(900, AccountKind::Delivery, "3", "900").order;
    }

    AccountRef ref(AccountKind kind = AccountKind::Table) const
    {
        // Any kind other than Comanda or Delivery, Table included, falls to the table account
        // number 5.
        switch (kind) {
        case AccountKind::Comanda:
            return {kind, 5, comanda};
        case AccountKind::Delivery:
            return {kind, 900, delivery};
        default:
            return {kind, 5, table};
        }
    }
};

// Delivery sales pass service = false; the deliveryLinesCarryNoService test shows this leaves
// commission and TaxGarcon at zero.
EntryAccount entryAccount(const AccountRef& ref, bool service = true)
{
    EntryAccount a;
    a.ref = ref;
    a.waiterCode = "3";
    a.waiterLabel = "ZECA";
    a.service = service;
    return a;
}

// Records what the window reports back: the key of each line passed to lineWritten, and how many
// times refresh was called.
struct Caller {
    std::vector<qint64> written;
    int refreshed = 0;
};

ItemSaleHandOver handOver(const AccountRef& ref, Caller& caller)
{
    ItemSaleHandOver h;
    h.account = ref;
    h.waiterCode = "3";
    h.waiterName = "ZECA";
    // Both callbacks capture the caller by reference, so the Caller must outlive the window that
    // holds the hand-over.
    h.refresh = [&caller] { ++caller.refreshed; };
    h.lineWritten = [&caller](qint64 key) { caller.written.push_back(key); };
    return h;
}

// The combo's items with each step answered by the product at `answers` in its list.
std::vector<ComboSale::Item> answered(ComboSale& sale, qint64 combo, std::vector<int> answers)
{
    std::vector<ComboSale::Item> out;
    for (ComboSale::Item item : sale.items(combo)) {
        if (item.step) {
            // Needs one answer for each step, in step order; .at throws if an index is past the
            // end of the step's offered list.
            ComboSale::Item chosen = sale.offered(combo, item.id).at(size_t(answers.front()));
            answers.erase(answers.begin());
            // The chosen product keeps the step's quantity and price, not its own. With answer 0
            // for BEBIDA, CERVEJA is charged 2 x 3,00 instead of its catalogue price of 10.
            chosen.quantity = item.quantity;
            chosen.unitPrice = item.unitPrice;
            item = chosen;
        }
        out.push_back(item);
    }
    return out;
}

// Answers the next step dialog with its row `row`, and then the one after with `next`.
void answerSteps(std::vector<int> rows)
{
    if (rows.empty()) return;
    // Recursive: the handler for the following step dialog is queued before Return is pressed on
    // this one, so it is already waiting when that dialog opens.
    vbt::whenModal<TfrmPassosCombo>([rows](TfrmPassosCombo* step) {
        answerSteps({rows.begin() + 1, rows.end()});
        auto* grid = child<QTableWidget>(*step, "DBGrid1");
        grid->setCurrentCell(rows.front(), 1);
        QTest::keyClick(grid, Qt::Key_Return);
    });
}

QStringList lines(Database& db, const QString& where, const QVariantList& binds = {})
{
    QStringList out;
    // The caller's where text is pasted into the query. Values print with '.' decimals and a
    // trailing size, which is blank when tamanho is empty, e.g. "3 4x10.00=40.00 ".
    for (const Row& r : db.select("select * from r000002 where " + where + " order by codigo", binds))
        out << QString("%1 %2x%3=%4 %5")
                   .arg(r.text("cod_produto"), QString::number(r.number("qtde")),
                        QString::number(r.number("unitario"), 'f', 2),
                        QString::number(r.number("total"), 'f', 2), r.text("tamanho"));
    return out;
}
} // namespace

class ComboSaleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sellingOnATable();
    void sellingOnAComandaAndTheTicket();
    void deliveryLinesCarryNoService();
    void escInAStepWritesNothing();
    void failureHalfWayLeavesNothing();
    void twoWorkstationsKeepTheirCombosApart();
    void windowCaptionsAndMessages();

private:
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<Fixture> f;
};

void ComboSaleTest::init()
{
    // Every test starts from a fresh database and fixture. The session is reset because it is
    // shared across tests.
    t = std::make_unique<TestDatabase>();
    f = std::make_unique<Fixture>(t->db());
    Session::current().user = {};
    Session::current().searchFieldName = "CODPROD";
}

void ComboSaleTest::cleanup()
{
    // Releases the fixture first, then the database.
    f.reset();
    t.reset();
}

void ComboSaleTest::sellingOnATable()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    Caller caller;
    TfrmVendasCombo w(db, handOver(f->ref(), caller));
    w.show();
    // The price shown is what the lines will charge, the steps' prices included.
    QCOMPARE(child<QTableWidget>(w, "DBGrid1")->item(0, 2)->text(), QString("66,50"));
    QCOMPARE(child<QLabel>(w, "lblPrecoCombo")->text(), QString("66,50"));
    // A quantity of 2 doubles every line: 66,50 x 2 = 133,00. Once a quantity is set, the combo
    // grid is locked.
    child<QSpinBox>(w, "edtQt")->setValue(2);
    QCOMPARE(child<QLabel>(w, "lblPreco")->text(), QString("133,00"));
    QCOMPARE(child<QLabel>(w, "lblVlTotal")->text(), QString("133,00"));
    QVERIFY(!child<QTableWidget>(w, "DBGrid1")->isEnabled());

    // BEBIDA answered with CERVEJA, PIZZA with MUSSARELA.
    answerSteps({0, 1});
    child<QPushButton>(w, "btnInserir")->click();
    QVERIFY(!w.isVisible());
    QVERIFY(dialogs.texts().isEmpty());

    // By description: BATATA, the BEBIDA step, the PIZZA step, REFRIGERANTE.
    QCOMPARE(lines(db, "tipo = 'M'"), (QStringList{"3 4x10.00=40.00 ", "1 4x3.00=12.00 ",
                                                   "5 2x35.00=70.00 GRANDE", "2 2x5.50=11.00 "}));
    // All four lines share the control of the sold combo, which ties them together for later
    // cancellation.
    const qint64 control = w.sold()->control;
    QCOMPARE(count(db,
                   "r000002 where combocontrol = ? and codcombo = 1 and controle = ? and Novo = 'S'"
                   " and impresso = 'O' and garcon = 'ZECA'",
                   {control, f->table}),
             4);
    // The pizza is a pizza of its own for the kitchen, with a number no other pizza has.
    QCOMPARE(count(db, "r000002 where codpizza > 0 and codpizza <> ? and cod_produto = 5", {control}), 1);
    QCOMPARE(count(db,
                   "pedidoitens where combocontrol = ? and codcombo = 1 and numped = ? and mesa = 5 and "
                   "TipoMesa = 'M' and codfunc = 3 and perComissao = 10",
                   {control, f->table}),
             4);
    // Each order line's net value matches the total of the consumption line it points to through
    // PkR000002.
    QCOMPARE(count(db, "pedidoitens p join r000002 r on r.codigo = p.PkR000002 where p.vlliq = r.total"), 4);
    // Four lines give four lineWritten calls, but the caller is refreshed only once for the whole
    // combo.
    QCOMPARE(caller.written.size(), size_t(4));
    QCOMPARE(caller.refreshed, 1);

    const Row o = vbt::order(db, f->table);
    // Service is 10% of 133,00 = 13,30, so the net is 133,00 + 13,30 = 146,30.
    QCOMPARE(o.number("vltotal"), 133.0);
    QCOMPARE(o.number("TaxGarcon"), 13.3);
    QCOMPARE(o.number("vlliquido"), 146.3);
}

void ComboSaleTest::sellingOnAComandaAndTheTicket()
{
    Database& db = t->db();
    ComboSale sale(db);
    // Answers {1, 0} pick REFRIGERANTE for BEBIDA and CALABRESA for the pizza. The quantity is 1
    // and "SEM GELO" is the note that must reach the ticket.
    const auto sold = sale.sell(entryAccount(f->ref(AccountKind::Comanda)), 1, answered(sale, 1, {1, 0}), 1,
                                "SEM GELO", "O");
    QCOMPARE(lines(db, "tipo = 'C'"),
             (QStringList{"3 2x10.00=20.00 ", "2 2x3.00=6.00 ", "4 1x35.00=35.00 GRANDE", "2 1x5.50=5.50 "}));
    // Table 5 and comanda 5 share a number; the tipo column keeps the comanda's lines off the
    // table.
    QCOMPARE(count(db, "r000002 where tipo = 'M'"), 0);
    QCOMPARE(vbt::order(db, f->comanda).number("vltotal"), 66.5);
    // 66,50 plus 10% service (6,65) gives 73,15.
    QCOMPARE(vbt::order(db, f->comanda).number("vlliquido"), 73.15);

    // Held for the kitchen until the entry closes, then all four on the comanda's ticket.
    QCOMPARE(count(db, "imprimir where mesa = 5 and Tipo = 'C' and impressao = 'O'"), 4);
    // Closing the entry with the sold line keys clears Novo on all four lines, which lets the
    // queue hand them out as ready.
    ConsumptionEntry(db).close(entryAccount(f->ref(AccountKind::Comanda)), sold.saved.lineKeys);
    QCOMPARE(count(db, "r000002 where Novo = 'N' and combocontrol = ?", {sold.control}), 4);
    agent::Ticket ticket;
    ticket.type = "C";
    ticket.account = 5;
    ticket.entries = agent::TicketQueue(db).ready().entries;
    QCOMPARE(ticket.entries.size(), size_t(4));
    const QString text = agent::composeTicket(ticket).join('\n');
    for (const char* product :
         {"2x BATATA", "2x REFRIGERANTE", "1x PIZZA GRANDE: CALABRESA", "1x REFRIGERANTE", "SEM GELO"})
        QVERIFY2(text.contains(product), qPrintable(text));
}

// With service off, no order line carries a commission percentage or value, and the net equals the
// gross of 66,50.
void ComboSaleTest::deliveryLinesCarryNoService()
{
    Database& db = t->db();
    ComboSale sale(db);
    sale.sell(entryAccount(f->ref(AccountKind::Delivery), false), 1, answered(sale, 1, {0, 0}), 1, "", "O");
    QCOMPARE(count(db, "pedidoitens where numped = ?", {f->delivery}), 4);
    QCOMPARE(
        count(db, "pedidoitens where numped = ? and (vlcomissao <> 0 or perComissao <> 0)", {f->delivery}),
        0);
    const Row o = vbt::order(db, f->delivery);
    QCOMPARE(o.number("TaxGarcon"), 0.0);
    QCOMPARE(o.number("vlliquido"), 66.5);
}

void ComboSaleTest::escInAStepWritesNothing()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    Caller caller;
    TfrmVendasCombo w(db, handOver(f->ref(), caller));
    w.show();
    child<QSpinBox>(w, "edtQt")->setValue(1);
    // The first step answered, the second given up with Esc.
    vbt::whenModal<TfrmPassosCombo>([](TfrmPassosCombo* first) {
        QCOMPARE(first->windowTitle(), QString("PASSOS DO COMBO"));
        QCOMPARE(child<QLabel>(*first, "lblDescricao")->text(), QString("BEBIDA"));
        vbt::whenModal<TfrmPassosCombo>([](TfrmPassosCombo* second) { vbt::press(*second, Qt::Key_Escape); });
        first->takeCurrent();
    });
    child<QPushButton>(w, "btnInserir")->click();
    // Giving up any step abandons the whole sale: the window stays open, nothing is sold, no table
    // is written, and the caller is never refreshed.
    QVERIFY(w.isVisible());
    QVERIFY(!w.sold());
    QCOMPARE(count(db, "r000002"), 0);
    QCOMPARE(count(db, "pedidoitens"), 0);
    QCOMPARE(count(db, "imprimir"), 0);
    QCOMPARE(caller.refreshed, 0);
}

void ComboSaleTest::failureHalfWayLeavesNothing()
{
    Database& db = t->db();
    // The pizza's order line is refused, as a full disk or a dropped network would.
    db.exec("create trigger falha before insert on pedidoitens for each row begin if new.codprod = 4 then "
            "signal sqlstate '45000' set message_text = 'falha injetada'; end if; end");
    ComboSale sale(db);
    QVERIFY_THROWS_EXCEPTION(DbError,
                             sale.sell(entryAccount(f->ref()), 1, answered(sale, 1, {0, 0}), 1, "", "O"));
    // No line survives the failure, and any print queue row left behind must be marked cancelled.
    // The order total stays at zero.
    QCOMPARE(count(db, "r000002"), 0);
    QCOMPARE(count(db, "pedidoitens"), 0);
    QCOMPARE(count(db, "imprimir where ifnull(cancelado,0) = 0"), 0);
    QCOMPARE(vbt::order(db, f->table).number("vltotal"), 0.0);
    db.exec("drop trigger falha");
    // Trying again writes the combo once.
    sale.sell(entryAccount(f->ref()), 1, answered(sale, 1, {0, 0}), 1, "", "O");
    QCOMPARE(count(db, "r000002"), 4);
    QCOMPARE(vbt::order(db, f->table).number("vltotal"), 66.5);
}

void ComboSaleTest::twoWorkstationsKeepTheirCombosApart()
{
    Database& db = t->db();
    // A second connection to the same database; the two sales below run on separate connections.
    auto other = t->openClient("estacao-2");
    // Table 5 here and comanda 5 at the other station, in the same moment.
    ComboSale mine(db);
    ComboSale theirs(*other);
    const auto a = mine.sell(entryAccount(f->ref()), 1, answered(mine, 1, {0, 0}), 1, "", "O");
    const auto b =
        theirs.sell(entryAccount(f->ref(AccountKind::Comanda)), 1, answered(theirs, 1, {1, 1}), 1, "", "O");
    // Combos sold at the same moment on different connections still get distinct controls.
    QVERIFY(a.control != b.control);

    // Cancelling one line of the table's combo takes the whole combo back, and nothing of the
    // comanda's.
    ConsumptionEntry entry(db);
    const EntryAccount table = entryAccount(f->ref());
    const auto values = entry.readAndRecompute(table);
    QCOMPARE(values.lines.size(), size_t(4));
    // Cancelling only the first table line removes all four of the table's lines, while the
    // comanda's combo and its 66,50 total stay untouched.
    entry.cancelLines(table, {values.lines.front()}, false);
    QCOMPARE(count(db, "r000002 where tipo = 'M'"), 0);
    QCOMPARE(count(db, "pedidoitens where TipoMesa = 'M'"), 0);
    QCOMPARE(count(db, "r000002 where tipo = 'C' and cancelado = 0 and combocontrol = ?", {b.control}), 4);
    QCOMPARE(count(db, "pedidoitens where TipoMesa = 'C' and combocontrol = ?", {b.control}), 4);
    QCOMPARE(vbt::order(db, f->comanda).number("vltotal"), 66.5);

    // Lines under one number on two accounts, as clock numbers gave: each account's cancellation
    // is its own.
    db.exec("update r000002 set combocontrol = 777 where combocontrol > 0");
    db.exec("update pedidoitens set combocontrol = 777 where combocontrol > 0");
    mine.sell(entryAccount(f->ref()), 1, answered(mine, 1, {0, 0}), 1, "", "O");
    db.exec("update r000002 set combocontrol = 777 where combocontrol > 0");
    db.exec("update pedidoitens set combocontrol = 777 where combocontrol > 0");
    const auto again = entry.readAndRecompute(table);
    // Even with a shared control, cancelling still stays within the table's own account.
    entry.cancelLines(table, {again.lines.back()}, false);
    QCOMPARE(count(db, "r000002 where tipo = 'M'"), 0);
    QCOMPARE(count(db, "r000002 where tipo = 'C' and cancelado = 0"), 4);
    QCOMPARE(count(db, "pedidoitens where TipoMesa = 'C'"), 4);
}

void ComboSaleTest::windowCaptionsAndMessages()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    Caller caller;
    TfrmVendasCombo w(db, handOver(f->ref(), caller));
    w.show();
    QCOMPARE(w.windowTitle(), QString("VENDA DE COMBOS"));
    // The account label comes from AccountRef::label and the order number from the fixture.
    QCOMPARE(child<QLabel>(w, "lb_mesa")->text(), f->ref().label());
    QCOMPARE(child<QLabel>(w, "lb_funci")->text(), QString("ZECA"));
    QCOMPARE(child<QLabel>(w, "lblPedido")->text(), QString::number(f->table));
    QCOMPARE(child<QPushButton>(w, "btnSair")->text(), QString("ESC - Fechar"));
    QVERIFY(vbt::unnamedInputs(&w).isEmpty());
    // The active combos only, by description.
    auto* combos = child<QTableWidget>(w, "DBGrid1");
    // The two active combos only. DBGrid2 lists the first combo's 4 entries: 2 fixed items and 2
    // steps.
    QCOMPARE(combos->rowCount(), 2);
    QCOMPARE(child<QTableWidget>(w, "DBGrid2")->rowCount(), 4);
    QVERIFY(!child<QPushButton>(w, "btnInserir")->isEnabled());

    // A combo with nothing in it is refused.
    combos->setCurrentCell(1, 1);
    QCOMPARE(child<QLabel>(w, "lblCombo")->text(), QString("COMBO VAZIO"));
    child<QSpinBox>(w, "edtQt")->setValue(1);
    child<QPushButton>(w, "btnInserir")->click();
    QCOMPARE(dialogs.texts(), QStringList{"Por favor, selecione um combo válido"});
    QCOMPARE(dialogs.asked.last().icon, Dialogs::Icon::Warning);
    // Setting the quantity back to 0 unlocks the combo grid and disables Inserir again.
    child<QSpinBox>(w, "edtQt")->setValue(0);
    QVERIFY(combos->isEnabled());
    QVERIFY(!child<QPushButton>(w, "btnInserir")->isEnabled());
    vbt::press(w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(count(db, "r000002"), 0);

    // From the consumption entry, code 99999 opens it.
    TfrmLancConsumo entry(db, {f->ref(), "3", "ZECA", {}, {}, {}, {}, nullptr});
    entry.show();
    bool opened = false;
    vbt::whenModal<TfrmVendasCombo>([&](TfrmVendasCombo* sale) {
        opened = true;
        child<QPushButton>(*sale, "btnSair")->click();
    });
    auto* code = child<QLineEdit>(entry, "ed_produto_codigo");
    // Typing code 99999 and pressing Return in the product code field opens the combo window
    // modally.
    vbt::retype(code, "99999");
    QTest::keyClick(code, Qt::Key_Return);
    QVERIFY(opened);
    // Given up, the entry is left as it was; once a combo was written, it is ready for the next item.
    QCOMPARE(code->text(), QString("99999"));
    vbt::whenModal<TfrmVendasCombo>([&](TfrmVendasCombo* sale) {
        child<QSpinBox>(*sale, "edtQt")->setValue(1);
        answerSteps({0, 0});
        child<QPushButton>(*sale, "btnInserir")->click();
    });
    // This time the combo is sold with answers {0, 0}, so lines are written and the code field is
    // cleared for the next item.
    QTest::keyClick(code, Qt::Key_Return);
    QVERIFY(count(db, "r000002") > 0);
    QCOMPARE(code->text(), QString());
}

QTEST_MAIN(ComboSaleTest)
#include "tst_combo_sale.moc"
