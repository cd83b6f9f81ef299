/*
 * Tests how table and comanda accounts are opened: the core AccountOpening writes an r000001 row
 * and a pedido row, Waiters looks up employees, and the waiter dialog, the number prompts and the
 * main window drive both. init gives each test a fresh TestDatabase holding the employees from
 * addWaiters, and cleanup drops it. The UI tests queue the answer for each modal (confirmWaiter,
 * cancelWaiter, workInEntry, closeEntry, whenModal) before the click that opens it, because the
 * click runs those modals to completion. openAccounts counts accounts of a number and type that
 * are not yet billed.
 */
#include "Accessibility.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "ServiceModals.h"
#include "TestDatabase.h"
#include "TestMainWindow.h"
#include "TwoStations.h"

#include "foundation/core/Session.h"
#include "mainscreen/ui/AccountPanel.h"
#include "mainscreen/ui/ServiceDesk.h"
#include "mainscreen/ui/TableButton.h"
#include "mainscreen/ui/TableMapPage.h"
#include "mainwindow/TfrmBrasa.h"
#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"
#include "service/core/Waiters.h"
#include "service/ui/TfrmComanda.h"
#include "service/ui/TfrmLancConsumo.h"
#include "service/ui/TfrmMesa.h"
#include "service/ui/Tfrmmesa_abertura.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace vb;
using vbt::cancelWaiter;
using vbt::closeEntry;
using vbt::confirmWaiter;
using vbt::enterLine;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;
using vbt::TestMainWindow;
using vbt::TwoStations;
using vbt::whenModal;
using vbt::workInEntry;

namespace {
// Counts only rows with faturado below 1, the unbilled accounts. Tipo is "M" for tables and "C"
// for comandas in these tests.
qint64 openAccounts(Database& db, int number, const QString& type)
{
    return vbt::count(db, "r000001 where codigo = ? and Tipo = ? and faturado < 1", {number, type});
}

// Water at 5,00: something to enter.
void addWater(Database& db)
{
    db.exec(
        "insert into cadprod (codprod, descricao, und, punit, excluido) values (1, 'AGUA', 'UN', 5, 'N')");
}

void addWaiters(Database& db)
{
    // Five employees chosen to exercise the filters. 12 and 13 are active and earn commission, 20
    // earns none, 21 is inactive and 22 has a null active flag.
    db.exec("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo) values "
            "(12, 'JOAO CARLOS', 'JOAO', 'S', 'S'), (13, 'BIA', 'BIA', 'S', 'S'), "
            "(20, 'RITA CAIXA', 'RITA', 'N', 'S'), (21, 'PEDRO', 'PEDRO', 'S', 'N'), (22, 'SEM FLAG', 'ZE', "
            "'S', null)");
}
} // namespace

class AccountOpeningTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void openingWritesTheAccountPair();
    void secondOpeningResumesAndBilledAccountsAreNotFound();
    void workstationsRacingForOneTableGetOneAccount();
    void waiterLookups();
    void waiterDialog();
    void emptyWaiterListGetsTheDefaultWaiter();
    void tablePromptChecksTheNumber_data();
    void tablePromptChecksTheNumber();
    void clickingAFreeTableOpensItAndAgainResumesIt();
    void cancellingTheWaiterLeavesTheTableFree();
    void comandaPromptOpensTheComanda();
    void comandaGridSelectsTheComanda();
    void eachOrderCarriesItsOwnWaiter();
    void accountLeftWithoutLinesGoes();
    void accountHoldingNothingOpensAsAFreeTable();
    void accountBeingOpenedElsewhereIsNotTakenOver();

private:
    std::unique_ptr<TestDatabase> t;
};

void AccountOpeningTest::init()
{
    t = std::make_unique<TestDatabase>();
    addWaiters(t->db());
}

void AccountOpeningTest::cleanup()
{
    t.reset();
}

void AccountOpeningTest::openingWritesTheAccountPair()
{
    Database& db = t->db();
    // The waiter code is given with leading zeros, yet the account stores waiter 12.
    const auto opened = AccountOpening(db).findOrCreate(7, AccountKind::Table, "000012", "7");
    QVERIFY(opened.created);
    const Row a = *db.first("select *, timediff(current_time, hora) age from r000001 where controle = ?",
                            {opened.controle});
    QCOMPARE(a.integer("codigo"), 7);
    QCOMPARE(a.text("Tipo"), QString("M"));
    QCOMPARE(a.integer("cod_funcionario"), 12);
    QCOMPARE(a.integer("NumPed"), opened.order);
    QCOMPARE(a.integer("faturado"), 0);
    QCOMPARE(a.date("data"), db.first("select current_date d")->date("d"));
    // The account's time is within five seconds of now. The fixed HH:MM:SS text lets a string
    // comparison work.
    QVERIFY(a.text("age") < QString("00:00:05"));
    const Row p = *db.first("select * from pedido where numped = ?", {opened.order});
    QCOMPARE(p.integer("controle"), opened.controle);
    QCOMPARE(p.integer("mesa"), 7);
    QCOMPARE(p.integer("codfunc"), 12);
    QCOMPARE(p.integer("codcli"), 1);
    QCOMPARE(p.text("tipopedido"), QString("I"));
    QCOMPARE(p.text("Estatistica"), QString("S"));
    QCOMPARE(p.text("status"), QString("I"));
    QCOMPARE(p.text("tipocomanda"), QString("M"));
    QVERIFY(!p.isNull("HrPed"));
    QVERIFY(!p.isNull("hrpedido"));
    // A comanda keeps the digits of what was typed as its number in the order.
    const auto comanda = AccountOpening(db).findOrCreate(45, AccountKind::Comanda, "13", "0045");
    QCOMPARE(db.first("select mesa from pedido where numped = ?", {comanda.order})->integer("mesa"), 45);
}

void AccountOpeningTest::secondOpeningResumesAndBilledAccountsAreNotFound()
{
    Database& db = t->db();
    AccountOpening opening(db);
    const auto first = opening.findOrCreate(7, AccountKind::Table, "12", "7");
    // A second call, even with another waiter, finds the open account and creates neither a new
    // account nor a new order.
    const auto again = opening.findOrCreate(7, AccountKind::Table, "13", "7");
    QVERIFY(!again.created);
    QCOMPARE(again.order, first.order);
    QCOMPARE(openAccounts(db, 7, "M"), 1);
    QCOMPARE(db.first("select count(*) n from pedido")->integer("n"), 1);
    // A comanda 7 is another account.
    QVERIFY(opening.findOrCreate(7, AccountKind::Comanda, "12", "7").created);
    // Billing takes the account out of findOpen, so the next findOrCreate makes a new account with
    // a new order.
    db.exec("update r000001 set faturado = 1 where controle = ?", {first.controle});
    QVERIFY(!opening.findOpen(7, AccountKind::Table));
    const auto next = opening.findOrCreate(7, AccountKind::Table, "12", "7");
    QVERIFY(next.created);
    QVERIFY(next.order != first.order);
}

void AccountOpeningTest::workstationsRacingForOneTableGetOneAccount()
{
    constexpr int rounds = 200;
    std::atomic<int> created{0};
    std::atomic<int> errors{0};
    TwoStations stations(*t);
    // play runs the lambda on both stations for every round, each with its own connection, and
    // returns how many runs failed.
    const int failures = stations.play(rounds, [&](Database& db, int station, int) {
        // Both stations race each round, and exactly one creates the account, so created ends
        // equal to rounds.
        if (AccountOpening(db).findOrCreate(33, AccountKind::Table, "12", "33").created) ++created;
        // meet waits for both stations, so station 0 counts only after both attempts have
        // finished.
        stations.meet();
        // One workstation checks and bills the table before the next round.
        if (station == 0) {
            if (openAccounts(db, 33, "M") != 1) ++errors;
            // Billing frees table 33, so the next round opens it again.
            db.exec("update r000001 set faturado = 1 where codigo = 33");
        }
    });
    QCOMPARE(failures, 0);
    QCOMPARE(errors.load(), 0);
    QCOMPARE(created.load(), rounds);
    QCOMPARE(t->db().first("select count(*) n from pedido")->integer("n"), qint64(rounds));
}

void AccountOpeningTest::waiterLookups()
{
    Database& db = t->db();
    Waiters waiters(db);
    // activateUnset makes the employee with a null active flag (22) active, so ZE is listed.
    waiters.activateUnset();
    QStringList names;
    for (const auto& w : waiters.list())
        names << w.name;
    // The list is sorted by nickname and holds only active employees who earn commission. RITA (no
    // commission) and PEDRO (inactive) are left out.
    QCOMPARE(names, (QStringList{"BIA", "JOAO", "ZE"}));
    // A code with leading zeros still matches employee 12.
    QCOMPARE(waiters.findActive("000012")->name, QString("JOAO"));
    QVERIFY(!waiters.findActive("000020")); // not a waiter
    QVERIFY(!waiters.findActive("21"));     // inactive
    // findAny ignores both the active flag and the commission flag.
    QCOMPARE(waiters.findAny("21")->name, QString("PEDRO"));
    QCOMPARE(waiters.findAny("20")->code, QString("20"));
    QVERIFY(!waiters.findAny("99"));
    // A code containing quoted SQL text finds no one.
    QVERIFY(!waiters.findAny("1' or '1'='1"));
}

void AccountOpeningTest::waiterDialog()
{
    ScriptedDialogs dialogs;
    // The table number is passed as text and shown unchanged as "007".
    Tfrmmesa_abertura d(t->db(), "007");
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    auto* code = d.findChild<QLineEdit*>("Edit1");
    auto* name = d.findChild<QLineEdit*>("Edit2");
    QCOMPARE(d.findChild<QLabel*>("lb_mesa")->text(), QString("007"));
    // Three entries, the same three that Waiters::list gives in waiterLookups.
    QCOMPARE(d.findChild<QComboBox*>("DBLookupComboBox1")->count(), 3);
    QVERIFY(code->hasFocus());
    QCOMPARE(vbt::unnamedInputs(&d), QStringList());
    QCOMPARE(vbt::undescribedLabels(&d, {"lb_mesa"}), QStringList());

    // Return with an empty code shows an error and looks nothing up.
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(dialogs.asked.last().text, QString("Favor informar o atendente!"));
    QCOMPARE(dialogs.asked.last().title, QString("Erro"));
    QCOMPARE(dialogs.asked.last().icon, Dialogs::Icon::Error);

    // Employee 20 exists but does not earn commission, so the lookup rejects it and clears the
    // code.
    QTest::keyClicks(code, "20");
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(dialogs.asked.last().text, QString("Funcionário não localizado!"));
    QCOMPARE(code->text(), QString());

    QTest::keyClicks(code, "12");
    QTest::keyClick(code, Qt::Key_Return);
    // A found waiter's code is padded to six digits, the nickname is filled in and focus moves to
    // "Confirmar".
    QCOMPARE(code->text(), QString("000012"));
    QCOMPARE(name->text(), QString("JOAO"));
    QVERIFY(d.findChild<QPushButton*>("bt_confirmar")->hasFocus());
    QCOMPARE(dialogs.asked.size(), 2);

    // "Confirmar" takes any employee typed in, even one the list does not offer.
    code->setText("21");
    // "21" is confirmed without pressing Return first, so "Confirmar" does the lookup itself,
    // through findAny, because 21 is inactive.
    d.findChild<QPushButton*>("bt_confirmar")->click();
    QVERIFY(d.confirmed());
    QCOMPARE(d.confirmed()->code, QString("21"));
    QCOMPARE(d.confirmed()->name, QString("PEDRO"));
    QCOMPARE(d.result(), int(QDialog::Accepted));

    Tfrmmesa_abertura again(t->db(), "007");
    again.show();
    QVERIFY(QTest::qWaitForWindowActive(&again));
    QTest::keyClicks(again.findChild<QLineEdit*>("Edit1"), "12");
    QTest::keyClick(again.findChild<QLineEdit*>("Edit1"), Qt::Key_Return);
    // A waiter looked up but not confirmed is no answer.
    QTest::keyClick(&again, Qt::Key_Escape);
    // Escape closes the dialog with no waiter confirmed.
    QVERIFY(!again.confirmed());
}

void AccountOpeningTest::emptyWaiterListGetsTheDefaultWaiter()
{
    ScriptedDialogs dialogs;
    // With no employees at all, the dialog creates a default waiter.
    t->db().exec("delete from cadfunc");
    Tfrmmesa_abertura d(t->db(), "001");
    d.show();
    auto* list = d.findChild<QComboBox*>("DBLookupComboBox1");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->itemText(0), QString("GARÇON"));
    // The default waiter is stored as employee 1, with commission on.
    const Row w = *t->db().first("select * from cadfunc where codfunc = 1");
    QCOMPARE(w.text("nome"), QString("GARÇON"));
    QCOMPARE(w.text("recebecomissao"), QString("S"));
    // Choosing from the list looks the waiter up like a typed code.
    list->setCurrentIndex(0);
    // The activated signal only fires on user action, so it is invoked directly. setCurrentIndex
    // alone would not trigger the lookup.
    QVERIFY(QMetaObject::invokeMethod(list, "activated", Q_ARG(int, 0)));
    // The chosen waiter is padded like a typed code: 1 becomes "000001".
    QCOMPARE(d.findChild<QLineEdit*>("Edit1")->text(), QString("000001"));
    QCOMPARE(d.findChild<QLineEdit*>("Edit2")->text(), QString("GARÇON"));
}

void AccountOpeningTest::tablePromptChecksTheNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // 165 is the last table on the map, and 166 is just beyond it.
    QTest::newRow("last table") << "165"
                                << "";
    QTest::newRow("first table") << "1"
                                 << "";
    QTest::newRow("beyond the map") << "166"
                                    << "Mesa não existe";
    QTest::newRow("zero") << "0"
                          << "Informe uma Mesa válida";
    QTest::newRow("empty") << ""
                           << "Informe uma Mesa válida";
    QTest::newRow("negative") << "-3"
                              << "Informe uma Mesa válida";
}

void AccountOpeningTest::tablePromptChecksTheNumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    int opened = 0;
    int typedNumber = 0;
    // The callback counts openings and keeps the number passed, so the test can check that a valid
    // number reaches it exactly once.
    TfrmMesa prompt([&](int number) {
        ++opened;
        typedNumber = number;
    });
    prompt.show();
    QVERIFY(QTest::qWaitForWindowActive(&prompt));
    auto* edit = prompt.edtMesa();
    QCOMPARE(vbt::accessibleText(edit), QString("Número da Mesa"));
    // Tapped on the keypad, as on a touch screen.
    for (QChar c : typed) {
        // The keypad has no minus key, so "-" is typed straight into the edit.
        if (c == '-')
            QTest::keyClicks(edit, "-");
        else
            prompt.findChild<QPushButton*>(QString("btnTecla") + c)->click();
    }
    QCOMPARE(edit->text(), typed);
    prompt.findChild<QPushButton*>("btnEnter")->click();
    if (message.isEmpty()) {
        QVERIFY(dialogs.asked.isEmpty());
        QCOMPARE(opened, 1);
        QCOMPARE(typedNumber, typed.toInt());
        QCOMPARE(prompt.result(), int(QDialog::Accepted));
    } else {
        // Exactly one warning, with the expected text.
        QCOMPARE(dialogs.texts(), QStringList{message});
        QCOMPARE(dialogs.asked[0].icon, Dialogs::Icon::Warning);
        QCOMPARE(opened, 0);
        QVERIFY(prompt.isVisible());
        // The rejected text is left selected, so the next key press replaces it.
        QCOMPARE(edit->selectedText(), typed);
    }
}

void AccountOpeningTest::clickingAFreeTableOpensItAndAgainResumesIt()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    TestMainWindow window(*t);
    window.show();
    TableButton* seven = window.tableMap().button(7);
    addWater(db);
    // Queued before the click: the waiter dialog that opens gets 12.
    confirmWaiter("12");
    workInEntry([](TfrmLancConsumo* e) { enterLine(e, "1"); }); // no line yet: the entry opens at once
    // The click runs the waiter dialog and the entry to the end before returning.
    seven->click();
    QCOMPARE(openAccounts(db, 7, "M"), 1);
    const Row account = *db.first("select * from r000001 where codigo = 7");
    QCOMPARE(account.integer("cod_funcionario"), 12);
    QCOMPARE(window.findChild<QLabel*>("lb_mesa")->text(), QString("007"));
    QCOMPARE(window.findChild<QLabel*>("lb_funci")->text(), QString("JOAO"));
    QCOMPARE(window.findChild<QLabel*>("lblPedido")->text(), account.text("NumPed"));
    QVERIFY(seven->isChecked());
    // Closing the entry refreshes the map.
    QCOMPARE(seven->property("picture").toString(), QString("red"));
    QVERIFY(window.findChild<QWidget*>("pn_mesa")->isEnabled());

    // Clicking the table again resumes the same account without asking.
    cancelWaiter(); // table 3 is free: the dialog comes, and is cancelled
    window.tableMap().button(3)->click();
    // No answer is queued for this click, so it must resume the open account without any dialog.
    seven->click();
    QCOMPARE(openAccounts(db, 7, "M"), 1);
    QCOMPARE(db.first("select count(*) n from pedido")->integer("n"), 1);
    // The 5,00 of water entered at the opening, formatted with a decimal comma.
    QCOMPARE(window.findChild<QLineEdit*>("edtVlProdutos")->text(), QString("5,00"));
    QVERIFY(window.findChild<QPushButton*>("btnImp")->isEnabled());
    QCOMPARE(window.findChild<QLabel*>("lb_data")->text(), QDate::currentDate().toString("dd/MM/yyyy"));

    // F1 with a number beyond the map.
    whenModal<TfrmMesa>([](TfrmMesa* prompt) {
        prompt->edtMesa()->setText("166");
        // Return with 166 shows the message, then Escape closes the prompt.
        QTest::keyClick(prompt->edtMesa(), Qt::Key_Return);
        QTest::keyClick(prompt->edtMesa(), Qt::Key_Escape);
    });
    window.desk().openTablePrompt();
    QVERIFY(dialogs.texts().contains("Mesa não existe"));
}

void AccountOpeningTest::cancellingTheWaiterLeavesTheTableFree()
{
    ScriptedDialogs dialogs;
    TestMainWindow window(*t);
    window.show();
    // Through the table-number prompt this time.
    whenModal<TfrmMesa>([](TfrmMesa* prompt) {
        // Queued inside the prompt's handler, so it is ready when Return opens the waiter dialog.
        cancelWaiter();
        prompt->edtMesa()->setText("9");
        QTest::keyClick(prompt->edtMesa(), Qt::Key_Return);
    });
    window.desk().openTablePrompt();
    QCOMPARE(openAccounts(t->db(), 9, "M"), 0);
    // Table 9, whose opening was cancelled, shows "imgVerde", while an untouched table shows
    // "green".
    QCOMPARE(window.tableMap().button(9)->property("picture").toString(), QString("imgVerde"));
    QCOMPARE(window.tableMap().button(1)->property("picture").toString(), QString("green"));
    // With no account selected, the label shows "---".
    QCOMPARE(window.findChild<QLabel*>("lb_mesa")->text(), QString("---"));
    QVERIFY(dialogs.asked.isEmpty());
}

void AccountOpeningTest::comandaPromptOpensTheComanda()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    TestMainWindow window(*t);
    window.show();
    auto typeComanda = [](const QString& text) {
        whenModal<TfrmComanda>([text](TfrmComanda* prompt) {
            prompt->EDIT1()->setText(text);
            QTest::keyClick(prompt->EDIT1(), Qt::Key_Return);
        });
    };
    // Zero does nothing; the prompt stays until Esc.
    whenModal<TfrmComanda>([](TfrmComanda* prompt) {
        prompt->EDIT1()->setText("0");
        QTest::keyClick(prompt->EDIT1(), Qt::Key_Return);
        QVERIFY(prompt->isVisible());
        QTest::keyClick(prompt->EDIT1(), Qt::Key_Escape);
    });
    window.findChild<QPushButton*>("bt_comanda")->click();
    // Entering 0 creates no account.
    QCOMPARE(db.first("select count(*) n from r000001")->integer("n"), 0);

    // A valid number, but the waiter is cancelled, so no comanda opens.
    typeComanda("45");
    cancelWaiter();
    window.findChild<QPushButton*>("bt_comanda")->click();
    QCOMPARE(openAccounts(db, 45, "C"), 0);

    addWater(db);
    typeComanda("45");
    confirmWaiter("13");
    workInEntry([](TfrmLancConsumo* e) { enterLine(e, "1"); });
    window.findChild<QPushButton*>("bt_comanda")->click();
    QCOMPARE(openAccounts(db, 45, "C"), 1);
    const Row a = *db.first("select * from r000001 where codigo = 45");
    QCOMPARE(a.integer("cod_funcionario"), 13);
    QCOMPARE(window.findChild<QLabel*>("lb_mesa")->text(), QString("45"));
    QCOMPARE(window.findChild<QLabel*>("lblPedido")->text(), a.text("NumPed"));
    QCOMPARE(window.accountPanel().account()->kind, AccountKind::Comanda);

    // Typed again: resumed, no waiter asked.
    typeComanda("45");
    // The entry is closed without adding a line. The account already has one, so it stays open.
    closeEntry();
    window.findChild<QPushButton*>("bt_comanda")->click();
    QCOMPARE(openAccounts(db, 45, "C"), 1);
    // The waiter shown is still the opener, BIA.
    QCOMPARE(window.findChild<QLabel*>("lb_funci")->text(), QString("BIA"));
    QVERIFY(dialogs.asked.isEmpty());
}

void AccountOpeningTest::comandaGridSelectsTheComanda()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    db.exec("insert into cadprod (codprod, descricao) values (1, 'CHOPP')");
    const auto opened = AccountOpening(db).findOrCreate(52, AccountKind::Comanda, "12", "52");
    // One live line makes comanda 52 appear in the grid. Its controle and numped are both set to
    // the order number.
    db.exec(
        "insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, numped) values "
        "(1, 2, 8, 16, 52, 'C', ?, ?)",
        {opened.order, opened.order});
    const auto allCancelled = AccountOpening(db).findOrCreate(53, AccountKind::Comanda, "12", "53");
    // The only line of comanda 53 is cancelled.
    db.exec("insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, numped, "
            "cancelado) "
            "values (1, 1, 8, 8, 53, 'C', ?, ?, 1)",
            {allCancelled.order, allCancelled.order});
    TestMainWindow window(*t);
    window.show();
    // Refreshing fills the comanda grid from the accounts just written.
    window.desk().refreshTableMap();
    auto* grid = window.findChild<QTableWidget*>("grid");
    QCOMPARE(grid->item(0, 0)->text(), QString("52"));
    window.desk().selectComandaCell(0, 0);
    QCOMPARE(window.findChild<QLabel*>("lb_mesa")->text(), QString("52"));
    QCOMPARE(window.findChild<QLabel*>("lblPedido")->text(), QString::number(opened.order));
    QCOMPARE(window.findChild<QLabel*>("lb_funci")->text(), QString("JOAO"));
    QVERIFY(window.findChild<QWidget*>("pn_consumo")->isEnabled());
    // The comanda whose lines are all cancelled cannot be selected; an empty cell neither.
    QCOMPARE(grid->item(0, 1)->text(), QString("53"));
    // Column 1 holds comanda 53 and column 5 is empty. Either selection clears the labels.
    for (int column : {1, 5}) {
        window.desk().selectComandaCell(0, column);
        QCOMPARE(window.findChild<QLabel*>("lb_mesa")->text(), QString("---"));
        QCOMPARE(window.findChild<QLabel*>("lblPedido")->text(), QString("---"));
        QCOMPARE(window.findChild<QLabel*>("lb_funci")->text(), QString());
    }
    QVERIFY(dialogs.asked.isEmpty());
}

void AccountOpeningTest::eachOrderCarriesItsOwnWaiter()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    addWater(db);
    TestMainWindow window(*t);
    window.show();
    confirmWaiter("12");
    workInEntry([](TfrmLancConsumo* e) { enterLine(e, "1"); });
    window.tableMap().button(7)->click();

    // BIA brings the next order to JOAO's table.
    QString shown;
    // On a table that is already open, "Adicionar" asks for a waiter for each new order.
    confirmWaiter("13");
    workInEntry([&shown](TfrmLancConsumo* e) {
        shown = e->findChild<QLabel*>("lb_funci")->text();
        enterLine(e, "1");
    });
    window.findChild<QPushButton*>("btnAdicionar")->click();
    QVERIFY(dialogs.asked.isEmpty());
    QCOMPARE(shown, QString("BIA"));
    // Joins each line with its pedidoitens and imprimir rows, so the test can check that the line,
    // the order item and the kitchen ticket all record that line's waiter.
    const Rows lines =
        db.select("select r000002.garcon, pedidoitens.codfunc, imprimir.garcon ticket"
                  " from r000002 join pedidoitens on pedidoitens.PkR000002 = r000002.codigo"
                  " join imprimir on imprimir.codigo = r000002.codigo order by r000002.codigo");
    QCOMPARE(lines.size(), size_t(2));
    const QStringList expected[] = {{"JOAO", "12", "JOAO"}, {"BIA", "13", "BIA"}};
    for (size_t i = 0; i < 2; ++i)
        QCOMPARE((QStringList{lines[i].text("garcon"), lines[i].text("codfunc"), lines[i].text("ticket")}),
                 expected[i]);
    // The account stays its opener's.
    QCOMPARE(window.findChild<QLabel*>("lb_funci")->text(), QString("JOAO"));
    QCOMPARE(db.first("select cod_funcionario from r000001")->integer("cod_funcionario"), 12);

    // An account resumed without the dialog is entered for its own waiter, not the last one chosen.
    const qint64 comanda = AccountOpening(db).findOrCreate(45, AccountKind::Comanda, "12", "45").order;
    db.exec("insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, numped)"
            " values (1, 1, 5, 5, 45, 'C', ?, ?)",
            {comanda, comanda});
    whenModal<TfrmComanda>([](TfrmComanda* prompt) {
        prompt->EDIT1()->setText("45");
        QTest::keyClick(prompt->EDIT1(), Qt::Key_Return);
    });
    workInEntry([](TfrmLancConsumo* e) { enterLine(e, "1"); });
    window.findChild<QPushButton*>("bt_comanda")->click();
    const Row last = *db.first("select r000002.garcon, pedidoitens.codfunc from r000002 join pedidoitens"
                               " on pedidoitens.PkR000002 = r000002.codigo order by r000002.codigo desc");
    // The line goes to the account's waiter JOAO (12), even though BIA was the last waiter
    // confirmed.
    QCOMPARE(last.text("garcon"), QString("JOAO"));
    QCOMPARE(last.integer("codfunc"), 12);
    QVERIFY(dialogs.asked.isEmpty());
}

void AccountOpeningTest::accountLeftWithoutLinesGoes()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    addWater(db);
    TestMainWindow window(*t);
    window.show();
    TableButton* seven = window.tableMap().button(7);
    confirmWaiter("12");
    // The entry is closed with no line, so the new account and its order are deleted.
    closeEntry();
    seven->click();
    QCOMPARE(vbt::count(db, "r000001"), 0);
    QCOMPARE(vbt::count(db, "pedido"), 0);
    QCOMPARE(window.findChild<QLabel*>("lb_mesa")->text(), QString("---"));
    QVERIFY(!window.findChild<QWidget*>("pn_mesa")->isEnabled());
    // So the next click is an opening again, with the waiter asked.
    bool asked = false;
    whenModal<Tfrmmesa_abertura>([&asked](Tfrmmesa_abertura* d) {
        asked = true;
        d->findChild<QPushButton*>("bt_cancelar")->click();
    });
    seven->click();
    QVERIFY(asked);

    // A comanda the same.
    whenModal<TfrmComanda>([](TfrmComanda* prompt) {
        prompt->EDIT1()->setText("45");
        QTest::keyClick(prompt->EDIT1(), Qt::Key_Return);
    });
    confirmWaiter("13");
    closeEntry();
    window.findChild<QPushButton*>("bt_comanda")->click();
    QCOMPARE(vbt::count(db, "r000001"), 0);

    // A line another workstation saved while the entry was open keeps the account.
    auto other = t->openClient("outra");
    confirmWaiter("12");
    workInEntry([&other](TfrmLancConsumo* e) {
        // While the entry is still open here, the other workstation saves a line for the same
        // account under waiter 13.
        ConsumptionEntry elsewhere(*other);
        EntryAccount a = e->account();
        a.waiterCode = "13";
        elsewhere.saveLine(a, *elsewhere.loadByCode("1", "CODPROD"), 1, "", "O");
    });
    seven->click();
    QCOMPARE(openAccounts(db, 7, "M"), 1);
    QCOMPARE(vbt::count(db, "r000002 where cod_mesa = 7"), 1);
    // The account kept by the other workstation's line shows as open on the map.
    QCOMPARE(seven->property("picture").toString(), QString("red"));
    QVERIFY(dialogs.asked.isEmpty());
}

void AccountOpeningTest::accountHoldingNothingOpensAsAFreeTable()
{
    // Left so by a workstation that stopped with the entry open, days ago.
    ScriptedDialogs dialogs;
    Database& db = t->db();
    addWater(db);
    const auto left = AccountOpening(db).findOrCreate(8, AccountKind::Table, "12", "8");
    // The account is made to look three days old, with no lines.
    db.exec("update r000001 set data = current_date - interval 3 day, hora = '12:00:00'");
    db.exec("update pedido set dtpedido = current_date - interval 3 day");
    TestMainWindow window(*t);
    window.show();
    confirmWaiter("13");
    workInEntry([](TfrmLancConsumo* e) { enterLine(e, "1"); });
    window.tableMap().button(8)->click();
    QCOMPARE(openAccounts(db, 8, "M"), 1);
    const Row a = *db.first("select r000001.*, pedido.codfunc, pedido.dtpedido from r000001"
                            " join pedido on pedido.numped = r000001.NumPed");
    // The same account row is reused, given to waiter 13 and dated today instead of three days
    // ago.
    QCOMPARE(a.integer("controle"), left.controle);
    QCOMPARE(a.integer("cod_funcionario"), 13);
    QCOMPARE(a.integer("codfunc"), 13);
    const QDate today = db.first("select current_date d")->date("d");
    QCOMPARE(a.date("data"), today);
    QCOMPARE(a.date("dtpedido"), today);
    QCOMPARE(db.first("select garcon from r000002")->text("garcon"), QString("BIA"));
    QCOMPARE(window.findChild<QLabel*>("lb_data")->text(), today.toString("dd/MM/yyyy"));
    QVERIFY(dialogs.asked.isEmpty());
}

void AccountOpeningTest::accountBeingOpenedElsewhereIsNotTakenOver()
{
    // Workstation A has just opened table 9 and its waiter is choosing the first item.
    auto a = t->openClient("a");
    auto b = t->openClient("b");
    // Kept in an optional so that resetting it below ends A's hold on the account.
    std::optional<AccountOpening::Opened> atA =
        AccountOpening(*a).openForWaiter(9, AccountKind::Table, "12", "9");
    QVERIFY(atA->created);
    AccountOpening openingAtB(*b);
    // While A holds the account, it is not marked as left.
    QVERIFY(!openingAtB.findOpen(9, AccountKind::Table)->left);
    // B gets A's account: no new account is created, the order is the same and the waiter stays
    // 12.
    const auto atB = openingAtB.openForWaiter(9, AccountKind::Table, "13", "9");
    QVERIFY(!atB.created);
    QCOMPARE(atB.order, atA->order);
    QCOMPARE(t->db().first("select cod_funcionario from r000001")->integer("cod_funcionario"), 12);

    // A stopped without a line: the account is left, and B opens it for its own waiter.
    atA.reset();
    // Dropping A's opening and then its connection leaves the account with no holder.
    a.reset();
    QVERIFY(openingAtB.findOpen(9, AccountKind::Table)->left);
    const auto again = openingAtB.openForWaiter(9, AccountKind::Table, "13", "9");
    // created is true, yet the order stays the same and only one pedido row exists. The reused
    // account passes to waiter 13.
    QVERIFY(again.created);
    QCOMPARE(again.order, atB.order);
    QCOMPARE(t->db().first("select cod_funcionario from r000001")->integer("cod_funcionario"), 13);
    QCOMPARE(vbt::count(t->db(), "pedido"), 1);
}

QTEST_MAIN(AccountOpeningTest)
#include "tst_account_opening.moc"
