/*
 * Qt Test suite for the back-office payables: the supplier register, management accounts, the
 * search dialogs, the payables entry screen, the payment dialog, the cash summary total and the
 * printed report. Each test opens a fresh TestDatabase, logs a user into Session and queues dialog
 * answers in ScriptedDialogs, then drives widgets by object name and checks both what the screen
 * shows and the rows written. fillPayables gives the shared data that most tests count on. Several
 * tests open a second client connection to play another workstation and check that a stale screen
 * writes nothing.
 */
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TwoStations.h"
#include "WindowDriver.h"

#include "backoffice/core/ManagementAccounts.h"
#include "backoffice/core/Payables.h"
#include "backoffice/core/Suppliers.h"
#include "backoffice/ui/PayablesWindows.h"
#include "backoffice/ui/TfrmBaixaDebito.h"
#include "backoffice/ui/TfrmCadastroFornecedores.h"
#include "backoffice/ui/TfrmLancPagamentos.h"
#include "backoffice/ui/TfrmPesquisaCadastro.h"
#include "cash/ui/CashSummaryPage.h"
#include "foundation/core/Session.h"
#include "foundation/ui/RegisterRule.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace vb;
using vbt::child;
using vbt::count;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;
using vbt::typeInto;

namespace {

// Shows the window and waits until it is active, throwing if it never becomes active, because
// focus changes and key clicks in the tests need an active window.
struct Shown {
    explicit Shown(QWidget& w)
    {
        w.show();
        if (!QTest::qWaitForWindowActive(&w)) throw std::runtime_error("window not shown");
    }
};

void logIn(const QString& name, const QString& code)
{
    // The whole user is reset first so that no field set by an earlier test remains; the name and
    // code given here are later checked in the Usuario, CodUsuario and codusurbaixa columns.
    Session::current().user = {};
    Session::current().user.loginName = name;
    Session::current().user.userCode = code;
}

// From the start of the field, over whatever it holds, as a person types into a masked field.
void typeFromStart(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Selecting all and pressing Delete empties the field, and home() puts the cursor at the
    // start, so the typed characters fill a masked field from its first position.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    edit->home(false);
    typeInto(edit, text);
}

// Two suppliers, an employee, two management accounts; supplier 1 owes four bills: open and
// overdue, open and due later, paid with interest, and one far outside any period; the employee
// one open bill.
void fillPayables(Database& db)
{
    // Both suppliers' names hold a quote or a percent sign, which the filter tests type back;
    // supplier 2 has no CNPJ.
    db.exec("insert into cadfornec (codfornec, fornecedor, fantasia, cgc, ativo) values "
            "(1, 'DISTRIBUIDORA D''OURO LTDA', 'OURO BEBIDAS', '11.222.333/0001-81', 'S'), "
            "(2, 'HORTIFRUTI 100% VERDE', 'VERDE', null, 'S')");
    db.exec("insert into cadfunc (codfunc, nome, Apelido) values (5, 'JOSE DA SILVA', 'ZEZINHO')");
    // Only accounts 2 and 3 exist afterwards, so the account codes used by the tests are known.
    db.exec("delete from cadcontagerencial");
    db.exec("insert into cadcontagerencial (codconta, descricao, despesa, Fixa) values "
            "(2, 'FORNECEDORES DE MERCADORIAS', 'S', 'N'), (3, 'ALUGUEL', 'S', 'S')");
    // Bill 11 is due yesterday (100), 12 in three days (10,50), 13 was paid today with 200 + 7
    // interest − 2 discount = 205, 14 is due in 400 days (999), and 15 belongs to employee 5, due
    // tomorrow (30); 14 and 15 use account 3.
    db.exec(
        "insert into contaspagar (coddebito, codfornec, codfunc, dtlancamento, dtvencimento, dtpagamento, "
        "valor, "
        "vljuros, vldesconto, vlpago, historico, codconta, quitado, CodFilial) values "
        "(11, 1, null, current_date - interval 10 day, current_date - interval 1 day, null, 100, 0, 0, 0, "
        "'BEBIDAS', 2, null, 1), "
        "(12, 2, null, current_date, current_date + interval 3 day, null, 10.50, 0, 0, 0, 'VERDURAS', 2, "
        "null, 1), "
        "(13, 1, null, current_date - interval 20 day, current_date, current_date, 200, 7, 2, 205, 'BARRIL', "
        "2, "
        "'S', 1), "
        "(14, 1, null, current_date, current_date + interval 400 day, null, 999, 0, 0, 0, 'LONGE', 3, null, "
        "1), "
        "(15, null, 5, current_date, current_date + interval 1 day, null, 30, 0, 0, 0, 'VALE', 3, null, 1)");
}

// Every row must have an item in that column, since its text is read without a check.
QStringList column(QTableWidget* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, col)->text();
    return out;
}

} // namespace

class PayablesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void supplierTaxIds_data();
    void supplierTaxIds();
    void duplicateCnpjStopsTheSave();
    void usedSupplierAndAccountAreNotDeleted();
    void searchDialogChoosesTheCode();

    void payableEnteredOnTheScreen();
    void salvarWithAMissingFieldStops_data();
    void salvarWithAMissingFieldStops();
    void listColoursAndFilters();
    void deletingAndOpeningWhileEditing();
    void paidOnceRefusedTheSecondTime();
    void twoStationsPayAtOnce();
    void paidPayableStaysAsItIs();

    void summaryTotal_data();
    void summaryTotal();
    void payablesReport();
};

void PayablesTest::supplierTaxIds_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("refusal"); // empty: saved
    QTest::addColumn<QString>("stored");
    QTest::newRow("numeric CNPJ") << "11222333000181"
                                  << ""
                                  << ""
                                  << "11.222.333/0001-81";
    QTest::newRow("alphanumeric CNPJ") << "12abc34501de35"
                                       << ""
                                       << ""
                                       << "12.ABC.345/01DE-35";
    QTest::newRow("CNPJ check digit wrong") << "11222333000182"
                                            << ""
                                            << "O CNPJ informado está incorreto."
                                            << "";
    QTest::newRow("alphanumeric, a letter changed") << "12ABD34501DE35"
                                                    << ""
                                                    << "O CNPJ informado está incorreto."
                                                    << "";
    QTest::newRow("valid CPF") << ""
                               << "52998224725"
                               << ""
                               << "";
    QTest::newRow("CPF check digit wrong") << ""
                                           << "52998224724"
                                           << "O CPF informado está incorreto."
                                           << "";
}

void PayablesTest::supplierTaxIds()
{
    QFETCH(QString, cnpj);
    QFETCH(QString, cpf);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    TestDatabase t;
    logIn("GERENTE", "3");
    ScriptedDialogs dialogs;
    // "Deseja corrigi-lo agora?": yes, the CNPJ stays as typed.
    dialogs.buttonAnswers = {Dialogs::Yes, Dialogs::Yes, Dialogs::Yes};
    TfrmCadastroFornecedores w(t.db());
    Shown shown(w);
    child<QPushButton>(w, "btnNovo")->click();
    auto* edtCnpj = child<QLineEdit>(w, "edtCNPJ");
    auto* edtCpf = child<QLineEdit>(w, "edtCPF");
    if (!cnpj.isEmpty()) typeFromStart(edtCnpj, cnpj);
    child<QLineEdit>(w, "edtRazaoSocial")->setFocus();
    // A company has no CPF: the field closes once a CNPJ is typed.
    QCOMPARE(edtCpf->isEnabled(), cnpj.isEmpty());
    if (!cpf.isEmpty()) typeFromStart(edtCpf, cpf);
    vbt::focusAndType(child<QLineEdit>(w, "edtRazaoSocial"), "MERCEARIA D'ÁGUA & CIA");
    child<QPushButton>(w, "btnSalvar")->click();

    // On success: no dialog, one row with the name as typed, the masked CPF, ativo 'S', and the
    // screen back in Browsing; on refusal the message must be among those shown, nothing is
    // written and the screen stays in Inserting.
    if (refusal.isEmpty()) {
        QCOMPARE(dialogs.texts(), QStringList{});
        QCOMPARE(count(t.db(), "cadfornec"), 1);
        const Row row = *t.db().first("select * from cadfornec");
        QCOMPARE(row.text("fornecedor"), QString::fromUtf8("MERCEARIA D'ÁGUA & CIA"));
        QCOMPARE(row.text("cgc"), stored);
        QCOMPARE(row.text("cpf"), cpf.isEmpty() ? QString() : QString("529.982.247-25"));
        QCOMPARE(row.text("ativo"), QString("S"));
        QCOMPARE(w.rule().state(), RegisterRule::State::Browsing);
    } else {
        QVERIFY2(dialogs.texts().contains(refusal), qPrintable(dialogs.texts().join(" | ")));
        QCOMPARE(count(t.db(), "cadfornec"), 0);
        QCOMPARE(w.rule().state(), RegisterRule::State::Inserting);
    }
}

void PayablesTest::duplicateCnpjStopsTheSave()
{
    TestDatabase t;
    logIn("GERENTE", "3");
    ScriptedDialogs dialogs;
    // An older row keeps the CNPJ without its mask; it is the same CNPJ all the same.
    t.db().exec(
        "insert into cadfornec (codfornec, fornecedor, cgc) values (7, 'PRIMEIRO', '12ABC34501DE35')");
    TfrmCadastroFornecedores w(t.db());
    Shown shown(w);
    child<QPushButton>(w, "btnNovo")->click();
    typeFromStart(child<QLineEdit>(w, "edtCNPJ"), "12ABC34501DE35");
    vbt::focusAndType(child<QLineEdit>(w, "edtRazaoSocial"), "SEGUNDO");
    // The duplicate is reported as soon as the focus leaves the CNPJ, and "Salvar" is disabled;
    // clicking it anyway still writes no second row.
    QCOMPARE(dialogs.texts(), QStringList{Suppliers::duplicateCnpj()});
    QVERIFY(!child<QPushButton>(w, "btnSalvar")->isEnabled());
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(count(t.db(), "cadfornec"), 1);

    // Another workstation whose screen did not check: the core refuses it too.
    auto other = t.openClient("outra");
    Supplier s;
    s.companyName = "TERCEIRO";
    s.cnpj = "12.ABC.345/01DE-35";
    // The core compares the masked CNPJ with the unmasked stored one and throws DbError, leaving
    // the single row.
    QVERIFY_THROWS_EXCEPTION(DbError, Suppliers(*other).insert(s));
    QCOMPARE(count(t.db(), "cadfornec"), 1);
}

void PayablesTest::usedSupplierAndAccountAreNotDeleted()
{
    TestDatabase t;
    logIn("GERENTE", "3");
    fillPayables(t.db());
    ScriptedDialogs dialogs;
    // "excluir esse fornecedor?" yes; "Deseja torná-lo inativo?" yes.
    dialogs.buttonAnswers = {Dialogs::Yes, Dialogs::Yes};
    TfrmCadastroFornecedores w(t.db());
    Shown shown(w);
    auto* grid = child<QTableWidget>(w, "gridFornecedores");
    // With the list ordered by Razão Social, row 0 is expected to be supplier 1.
    child<QComboBox>(w, "cbFiltro")->setCurrentIndex(1); // Razão Social
    grid->setCurrentCell(0, 0);
    QCOMPARE(grid->item(0, 1)->text(), QString("DISTRIBUIDORA D'OURO LTDA"));
    vbt::focusAndType(child<QLineEdit>(w, "edtContato"), "X");
    child<QPushButton>(w, "btnExcluir")->click();
    // Two questions are asked, the second offering to make the supplier inactive; supplier 1
    // stays, marked 'N', with its three bills (11, 13, 14).
    QCOMPARE(dialogs.texts().size(), 2);
    QVERIFY(dialogs.texts().at(1).contains("inativo"));
    QCOMPARE(count(t.db(), "cadfornec where codfornec = 1 and ativo = 'N'"), 1);
    QCOMPARE(count(t.db(), "contaspagar where codfornec = 1"), 3);

    // A supplier no bill names goes.
    QCOMPARE(Suppliers(t.db()).remove(2), Suppliers::Removal::InUse);
    t.db().exec("delete from contaspagar where codfornec = 2");
    QCOMPARE(Suppliers(t.db()).remove(2), Suppliers::Removal::Removed);
    QCOMPARE(Suppliers(t.db()).remove(2), Suppliers::Removal::Gone);

    // The management account the bills are classified under stays; an unused one goes.
    ManagementAccounts accounts(t.db());
    // Account 3 is used by bills 14 and 15, so it stays.
    QCOMPARE(accounts.remove(3), ManagementAccounts::Removal::InUse);
    QCOMPARE(count(t.db(), "cadcontagerencial where codconta = 3"), 1);
    ManagementAccount spare;
    spare.description = "Manutenção";
    const qint64 code = accounts.insert(spare);
    // The description is kept in upper case: "Manutenção" is read back as "MANUTENÇÃO".
    QCOMPARE(accounts.find(code)->description, QString::fromUtf8("MANUTENÇÃO"));
    QCOMPARE(accounts.remove(code), ManagementAccounts::Removal::Removed);
}

void PayablesTest::searchDialogChoosesTheCode()
{
    TestDatabase t;
    logIn("GERENTE", "3");
    fillPayables(t.db());
    std::optional<qint64> chosen;
    // The handler is registered before the call that opens the modal dialog, and it runs while
    // that dialog is open.
    vbt::whenModal<TfrmPesquisaFornecedores>([](TfrmPesquisaFornecedores* d) {
        auto* grid = child<QTableWidget>(*d, "gridPesquisa");
        QCOMPARE(grid->rowCount(), 2);
        // Typing filters on the name or the trade name, a '%' as a '%'.
        typeInto(child<QLineEdit>(*d, "edtPesquisa"), "100%");
        QCOMPARE(column(grid, 1), QStringList{"HORTIFRUTI 100% VERDE"});
        // Return chooses the one row left, so chooseSupplier answers code 2.
        vbt::press(*d, Qt::Key_Return);
    });
    chosen = chooseSupplier(nullptr, t.db());
    QCOMPARE(chosen, std::optional<qint64>(2));

    vbt::whenModal<TfrmPesquisaContaGerencial>([](TfrmPesquisaContaGerencial* d) {
        typeInto(child<QLineEdit>(*d, "edtPesquisa"), "ALUG");
        QCOMPARE(column(child<QTableWidget>(*d, "gridPesquisa"), 1), QStringList{"ALUGUEL"});
        // Escape gives up the search, and the chooser answers std::nullopt.
        vbt::press(*d, Qt::Key_Escape);
    });
    QCOMPARE(chooseManagementAccount(nullptr, t.db()), std::nullopt);
}

namespace {
// Types a whole payable on "Detalhes".
void typePayable(QWidget& w, const QString& supplier, const QString& account, const QString& description,
                 const QString& due, const QString& value)
{
    // An empty argument leaves its field untouched, which is how the missing-field rows leave one
    // field out; the due date goes through typeFromStart because its field is masked.
    if (!supplier.isEmpty()) vbt::focusAndType(child<QLineEdit>(w, "edtCodFornec"), supplier);
    if (!account.isEmpty()) vbt::focusAndType(child<QLineEdit>(w, "edtCodConta"), account);
    if (!description.isEmpty()) vbt::focusAndType(child<QLineEdit>(w, "edtHistorico"), description);
    if (!due.isEmpty()) typeFromStart(child<QLineEdit>(w, "edtVencimento"), due);
    if (!value.isEmpty()) vbt::focusAndType(child<QLineEdit>(w, "edtValor"), value);
}
} // namespace

void PayablesTest::payableEnteredOnTheScreen()
{
    TestDatabase t;
    logIn("GERENTE", "3");
    fillPayables(t.db());
    // With BloqueioPagamentos set, the new bill is saved with liberado 'N'.
    t.db().exec("update cadparametros set BloqueioPagamentos = 'S'");
    ScriptedDialogs dialogs;
    TfrmLancPagamentos w(t.db());
    Shown shown(w);
    child<QPushButton>(w, "btnNovo")->click();
    QCOMPARE(child<QLabel>(w, "lblUsuario")->text(), QString("GERENTE"));
    const QDate due = QDate::currentDate().addDays(30);
    // The due date is typed as ddMMyyyy digits and the value in Brazilian format, so "1.234,56" is
    // stored as 1234.56.
    typePayable(w, "2", "3", "CONTA D'ÁGUA 50% \\ MARÇO", due.toString("ddMMyyyy"), "1.234,56");
    QCOMPARE(child<QLabel>(w, "lblFornecedor")->text(), QString("HORTIFRUTI 100% VERDE"));
    QCOMPARE(child<QLabel>(w, "lblConta")->text(), QString("ALUGUEL"));
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(dialogs.texts(), QStringList{});
    QCOMPARE(w.state(), TfrmLancPagamentos::State::Browsing);

    const Row row = *t.db().first("select * from contaspagar where historico like 'CONTA%'");
    QCOMPARE(row.integer("codfornec"), 2);
    QCOMPARE(row.integer("codconta"), 3);
    QCOMPARE(row.text("historico"), QString::fromUtf8("CONTA D'ÁGUA 50% \\ MARÇO"));
    QCOMPARE(row.date("dtvencimento"), due);
    QCOMPARE(row.number("valor"), 1234.56);
    QCOMPARE(row.date("dtlancamento"), QDate::currentDate());
    QVERIFY(row.isNull("dtpagamento"));
    QCOMPARE(row.text("liberado"), QString("N")); // waits for release
    QCOMPARE(row.text("Usuario"), QString("GERENTE"));
    QCOMPARE(row.integer("CodUsuario"), 3);
    QCOMPARE(row.text("tipo"), QString("A"));
    QCOMPARE(row.integer("CodFilial"), 1);
    QCOMPARE(row.text("DocRecebido"), QString("S"));

    // Opened again from the list, edited and saved in place.
    child<QComboBox>(w, "cbFiltros")->setCurrentIndex(3); // Lançamento
    // The filter is by the bill's code, so the new bill is the only row listed.
    child<QLineEdit>(w, "edtPesquisa")->setText(row.text("coddebito"));
    auto* grid = child<QTableWidget>(w, "gridContas");
    QCOMPARE(grid->rowCount(), 1);
    grid->setCurrentCell(0, 0);
    w.openCurrent();
    QCOMPARE(w.state(), TfrmLancPagamentos::State::Editing);
    QCOMPARE(child<QLineEdit>(w, "edtValor")->text(), QString("1.234,56"));
    vbt::retype(child<QLineEdit>(w, "edtValor"), "99,90");
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(count(t.db(), "contaspagar where historico like 'CONTA%' and valor = 99.90"), 1);
    // Six rows: the five from fillPayables plus the new one, so the edit changed the row in place
    // and added none.
    QCOMPARE(count(t.db(), "contaspagar"), 6);
}

void PayablesTest::salvarWithAMissingFieldStops_data()
{
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // Every missing-field row expects the same message except the missing supplier, which has its
    // own.
    const QString missing = "Por favor, verifique se algum campo ficou em sem ser preenchido.";
    const QString noSupplier = "Não foi encontrado esse fornecedor,";
    QTest::newRow("no supplier") << ""
                                 << "3"
                                 << "ALUGUEL"
                                 << "10102027"
                                 << "100,00" << noSupplier;
    QTest::newRow("no due date") << "1"
                                 << "3"
                                 << "ALUGUEL"
                                 << ""
                                 << "100,00" << missing;
    // "1010" fills only half of the date mask, and it counts as missing, like an empty field and a
    // value of 0,00.
    QTest::newRow("half a due date") << "1"
                                     << "3"
                                     << "ALUGUEL"
                                     << "1010"
                                     << "100,00" << missing;
    QTest::newRow("value zero") << "1"
                                << "3"
                                << "ALUGUEL"
                                << "10102027"
                                << "0,00" << missing;
    QTest::newRow("no value") << "1"
                              << "3"
                              << "ALUGUEL"
                              << "10102027"
                              << "" << missing;
    QTest::newRow("no description") << "1"
                                    << "3"
                                    << ""
                                    << "10102027"
                                    << "100,00" << missing;
    QTest::newRow("no account") << "1"
                                << ""
                                << "ALUGUEL"
                                << "10102027"
                                << "100,00" << missing;
}

void PayablesTest::salvarWithAMissingFieldStops()
{
    QFETCH(QString, supplier);
    QFETCH(QString, account);
    QFETCH(QString, description);
    QFETCH(QString, due);
    QFETCH(QString, value);
    QFETCH(QString, message);
    TestDatabase t;
    logIn("GERENTE", "3");
    fillPayables(t.db());
    ScriptedDialogs dialogs;
    TfrmLancPagamentos w(t.db());
    Shown shown(w);
    child<QPushButton>(w, "btnNovo")->click();
    typePayable(w, supplier, account, description, due, value);
    child<QPushButton>(w, "btnSalvar")->click();
    // Exactly one message is shown and the row count stays at the five from fillPayables.
    QCOMPARE(dialogs.texts(), QStringList{message});
    QCOMPARE(count(t.db(), "contaspagar"), 5);
    // Still being written, with what was typed.
    QCOMPARE(w.state(), TfrmLancPagamentos::State::Inserting);
    QCOMPARE(child<QLineEdit>(w, "edtHistorico")->text(), description);
}

void PayablesTest::listColoursAndFilters()
{
    TestDatabase t;
    logIn("GERENTE", "3");
    fillPayables(t.db());
    // Bill 12 is moved to account 3 so that the account filter "3" lists both 15 and 12.
    t.db().exec("update contaspagar set codconta = 3 where coddebito = 12");
    ScriptedDialogs dialogs;
    TfrmLancPagamentos w(t.db());
    Shown shown(w);
    auto* grid = child<QTableWidget>(w, "gridContas");
    // Open ones of the period, by due date: overdue first, the employee's by nickname.
    QCOMPARE(column(grid, 0), (QStringList{"11", "15", "12"}));
    QCOMPARE(column(grid, 4), (QStringList{"DISTRIBUIDORA D'OURO LTDA", "ZEZINHO", "HORTIFRUTI 100% VERDE"}));
    // The overdue bill's row is expected in red and the employee's row in blue.
    QCOMPARE(grid->item(0, 4)->foreground().color(), QColor(Qt::red));
    QCOMPARE(grid->item(1, 4)->foreground().color(), QColor(Qt::blue));

    auto* state = child<QComboBox>(w, "cbFiltro");
    state->setCurrentIndex(1); // Quitadas
    QCOMPARE(column(grid, 0), QStringList{"13"});
    QVERIFY(grid->item(0, 0)->font().strikeOut());
    state->setCurrentIndex(2); // Todas

    auto* by = child<QComboBox>(w, "cbFiltros");
    auto* text = child<QLineEdit>(w, "edtPesquisa");
    const auto listed = [&](int filter, const QString& typed) {
        by->setCurrentIndex(filter);
        text->setText(typed);
        return column(grid, 0);
    };
    // With "Todas", filter 0 matches names or nicknames regardless of case, so "d'ouro" gives 11
    // and 13 (14 is still outside the period); 1 is the trade name, 2 the value, 3 the code and 4
    // the account.
    QCOMPARE(listed(0, "d'ouro"), (QStringList{"11", "13"}));
    QCOMPARE(listed(0, "ZEZ"), QStringList{"15"});
    QCOMPARE(listed(1, "VERDE"), QStringList{"12"});
    QCOMPARE(listed(2, "10,5"), QStringList{"12"});
    QCOMPARE(listed(2, "abc"), QStringList{});
    QCOMPARE(listed(3, "13"), QStringList{"13"});
    QCOMPARE(listed(4, "3"), (QStringList{"15", "12"}));

    // The period: the bill far ahead comes in with a later end.
    listed(0, "");
    // Bill 14 is due in 400 days, so an end 500 days ahead brings it in.
    child<QDateEdit>(w, "dtVenc2")->setDate(QDate::currentDate().addDays(500));
    QVERIFY(column(grid, 0).contains("14"));
}

void PayablesTest::deletingAndOpeningWhileEditing()
{
    TestDatabase t;
    logIn("GERENTE", "3");
    fillPayables(t.db());
    ScriptedDialogs dialogs;
    TfrmLancPagamentos w(t.db());
    Shown shown(w);
    auto* grid = child<QTableWidget>(w, "gridContas");
    // The row is found by the code in column 0, since the list order depends on due dates.
    grid->setCurrentCell(int(column(grid, 0).indexOf("12")), 0);
    w.openCurrent();
    QCOMPARE(child<QLabel>(w, "lblFornecedor")->text(), QString("HORTIFRUTI 100% VERDE"));
    // Another record cannot be opened over the one being edited.
    grid->setCurrentCell(0, 0);
    w.openCurrent();
    // Opening another row while one is being edited is refused with this message, and the edited
    // bill 12 stays on the screen.
    QCOMPARE(dialogs.texts(), QStringList{"Registros pendendes para salvar"});
    QCOMPARE(child<QLabel>(w, "lblCodDebito")->text(), QString("12"));
    dialogs.buttonAnswers = {Dialogs::Yes}; // "excluir o lançamento?"
    child<QPushButton>(w, "btnExcluir")->click();
    // mid(1) skips the earlier refusal, which is still recorded.
    QCOMPARE(dialogs.texts().mid(1), (QStringList{"Tem certeza de que deseja excluir o lançamento?",
                                                  "Registro excluído com sucesso."}));
    QCOMPARE(count(t.db(), "contaspagar where coddebito = 12"), 0);
    QVERIFY(!column(grid, 0).contains("12"));

    // An employee's bill shows the employee, read-only, with no supplier search.
    dialogs.asked.clear();
    grid->setCurrentCell(int(column(grid, 0).indexOf("15")), 0);
    w.openCurrent();
    QCOMPARE(child<QLabel>(w, "lblParte")->text(), QString("Funcionário"));
    QCOMPARE(child<QLabel>(w, "lblFornecedor")->text(), QString("ZEZINHO"));
    QVERIFY(child<QLineEdit>(w, "edtCodFornec")->isReadOnly());
    QVERIFY(child<QPushButton>(w, "btnProcuraFornecedor")->isHidden());
    vbt::retype(child<QLineEdit>(w, "edtValor"), "35,00");
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(dialogs.texts(), QStringList{});
    QCOMPARE(count(t.db(),
                   "contaspagar where coddebito = 15 and codfunc = 5 and codfornec is null and valor = 35"),
             1);
}

void PayablesTest::paidOnceRefusedTheSecondTime()
{
    TestDatabase t;
    logIn("GERENTE", "3");
    fillPayables(t.db());
    // A second connection stands for another workstation sharing the same database.
    auto second = t.openClient("estacao-2");
    ScriptedDialogs dialogs;
    // One Yes answers "Quitar título?" on each of the two stations.
    dialogs.buttonAnswers = {Dialogs::Yes, Dialogs::Yes}; // "Quitar título?" on each station

    // The second workstation opens the payment of bill 11 before the first pays it.
    const Payable stale = *Payables(*second).read(11);
    // The dialog is built from the values read before the payment below, but it is only shown and
    // used later.
    TfrmBaixaDebito late(*second, stale, "DISTRIBUIDORA D'OURO LTDA", "OURO BEBIDAS");

    TfrmLancPagamentos w(t.db());
    Shown shown(w);
    auto* grid = child<QTableWidget>(w, "gridContas");
    grid->setCurrentCell(0, 0);
    QCOMPARE(grid->item(0, 0)->text(), QString("11"));
    vbt::whenModal<TfrmBaixaDebito>([](TfrmBaixaDebito* d) {
        QCOMPARE(child<QLabel>(*d, "lblVencimento")->text(),
                 "VENCIMENTO: " + QDate::currentDate().addDays(-1).toString("dd/MM/yyyy"));
        QCOMPARE(child<QLineEdit>(*d, "edtValorOriginal")->text(), QString("100,00"));
        vbt::retype(child<QLineEdit>(*d, "edtJuros"), "2,50");
        vbt::retype(child<QLineEdit>(*d, "edtDescontos"), "1,00");
        // Paid is worked out as 100,00 + 2,50 interest − 1,00 discount = 101,50.
        QCOMPARE(child<QLineEdit>(*d, "edtValorPago")->text(), QString("101,50"));
        child<QPushButton>(*d, "btnQuitar")->click();
    });
    // The action opens the payment dialog handled by the whenModal above.
    child<QAction>(w, "actBaixarDebito")->trigger();
    QCOMPARE(dialogs.texts(), QStringList{"Quitar título?"});
    const Row paid = *t.db().first("select * from contaspagar where coddebito = 11");
    QCOMPARE(paid.date("dtpagamento"), QDate::currentDate());
    QCOMPARE(paid.text("quitado"), QString("S"));
    QCOMPARE(paid.integer("codbanco"), 1);
    QCOMPARE(paid.number("vljuros"), 2.5);
    QCOMPARE(paid.number("vldesconto"), 1.0);
    QCOMPARE(paid.number("vlpago"), 101.5);
    // The paying user's code comes from the earlier logIn as "GERENTE", "3".
    QCOMPARE(paid.integer("codusurbaixa"), 3);
    // Gone from the open list.
    QVERIFY(!column(grid, 0).contains("11"));

    // The second workstation's payment finds it paid and writes nothing.
    logIn("CAIXA2", "9");
    dialogs.asked.clear();
    Shown lateShown(late);
    vbt::retype(child<QLineEdit>(late, "edtJuros"), "50,00");
    child<QPushButton>(late, "btnQuitar")->click();
    QCOMPARE(
        dialogs.texts(),
        (QStringList{"Quitar título?", "Este título já foi quitado em outra estação; nada foi gravado."}));
    QVERIFY(!late.paid());
    const Row after = *t.db().first("select * from contaspagar where coddebito = 11");
    QCOMPARE(after.number("vlpago"), 101.5);
    QCOMPARE(after.number("vljuros"), 2.5);
    QCOMPARE(after.integer("codusurbaixa"), 3);

    // Paying it again from the list is refused before the dialog opens.
    dialogs.asked.clear();
    // Index 2 lists all states, so paid bill 11 appears, and the action refuses it with "Título
    // quitado" before any dialog.
    child<QComboBox>(w, "cbFiltro")->setCurrentIndex(2);
    const int row = int(column(grid, 0).indexOf("11"));
    grid->setCurrentCell(row, 0);
    child<QAction>(w, "actBaixarDebito")->trigger();
    QCOMPARE(dialogs.texts(), QStringList{"Título quitado"});
}

void PayablesTest::twoStationsPayAtOnce()
{
    TestDatabase t;
    logIn("GERENTE", "3");
    fillPayables(t.db());
    std::atomic<int> done{0};
    std::atomic<int> refused{0};
    vbt::TwoStations stations(t);
    // play runs five rounds on two stations: station 0 inserts bill 100 + round, meet() holds both
    // until then, and both pay it, station 0 with no interest as user 1 and station 1 with 1,00
    // (100 cents) as user 2.
    const int failures = stations.play(5, [&](Database& db, int station, int round) {
        const qint64 code = 100 + round;
        if (station == 0)
            db.exec("insert into contaspagar (coddebito, codfornec, dtvencimento, valor, codconta) values "
                    "(?, 1, current_date, 40, 2)",
                    {code});
        stations.meet();
        const auto outcome = Payables(db).pay(code, QDate::currentDate(), Money::fromCents(100 * station),
                                              Money(), station + 1);
        (outcome == Payables::Outcome::Done ? done : refused)++;
    });
    QCOMPARE(failures, 0);
    // Each round must end with one payment done and one refused, five of each.
    QCOMPARE(done.load(), 5);
    QCOMPARE(refused.load(), 5);
    // Each bill paid once, with the values of the station that paid it.
    QCOMPARE(count(t.db(), "contaspagar where coddebito >= 100 and quitado = 'S' and "
                           "vlpago = 40 + vljuros and codusurbaixa = if(vljuros = 0, 1, 2)"),
             5);
}

void PayablesTest::paidPayableStaysAsItIs()
{
    TestDatabase t;
    logIn("GERENTE", "3");
    fillPayables(t.db());
    ScriptedDialogs dialogs;
    TfrmLancPagamentos w(t.db());
    Shown shown(w);
    // Listed open, paid meanwhile on another workstation.
    auto* grid = child<QTableWidget>(w, "gridContas");
    grid->setCurrentCell(0, 0);
    // The bill is paid behind the open screen, so openCurrent finds it paid, shows "Título
    // Baixado" and stays in Browsing.
    t.db().exec("update contaspagar set dtpagamento = current_date, quitado = 'S', vlpago = 100 where "
                "coddebito = 11");
    w.openCurrent();
    QCOMPARE(dialogs.texts(), QStringList{"Título Baixado"});
    QCOMPARE(w.state(), TfrmLancPagamentos::State::Browsing);

    // Opened while open, then paid elsewhere: neither the edit nor the deletion touch it.
    dialogs.asked.clear();
    grid->setCurrentCell(int(column(grid, 0).indexOf("12")), 0);
    w.openCurrent();
    QCOMPARE(w.state(), TfrmLancPagamentos::State::Editing);
    // Paid after it was opened for editing: the save writes nothing and valor stays 10,50, and
    // remove() answers AlreadyPaid, while open bill 15 is removed.
    t.db().exec("update contaspagar set dtpagamento = current_date, quitado = 'S', vlpago = 10.5 where "
                "coddebito = 12");
    vbt::retype(child<QLineEdit>(w, "edtValor"), "1,00");
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(dialogs.texts(), QStringList{"Este título foi quitado em outra estação; nada foi gravado."});
    QCOMPARE(count(t.db(), "contaspagar where coddebito = 12 and valor = 10.50"), 1);
    QCOMPARE(Payables(t.db()).remove(12), Payables::Outcome::AlreadyPaid);
    QCOMPARE(count(t.db(), "contaspagar where coddebito = 12"), 1);
    QCOMPARE(Payables(t.db()).remove(15), Payables::Outcome::Done);
}

void PayablesTest::summaryTotal_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("fromDays");
    QTest::addColumn<int>("toDays");
    QTest::addColumn<QString>("total");
    // Open: 100 + 10,50 + 30; paid: what was paid (205), not the bill's 200.
    QTest::newRow("ABERTAS") << 0 << -5 << 5 << "TOTAL: 140,50";
    QTest::newRow("QUITADAS") << 1 << -5 << 5 << "TOTAL: 205,00";
    QTest::newRow("TODAS") << 2 << -5 << 5 << "TOTAL: 345,50";
    // Today only leaves bill 13, due today, so the total is what was paid for it, 205,00.
    QTest::newRow("TODAS, today only") << 2 << 0 << 0 << "TOTAL: 205,00";
    // From 300 to 500 days ahead only bill 14 is due, 999,00.
    QTest::newRow("ABERTAS, far ahead") << 0 << 300 << 500 << "TOTAL: 999,00";
    QTest::newRow("nothing due") << 0 << -100 << -50 << "TOTAL: 0,00";
}

void PayablesTest::summaryTotal()
{
    QFETCH(int, filter);
    QFETCH(int, fromDays);
    QFETCH(int, toDays);
    QFETCH(QString, total);
    TestDatabase t;
    logIn("GERENTE", "3");
    fillPayables(t.db());
    CashSummaryPage page(t.db());
    attachPayablesSummary(&page, t.db());
    Shown shown(page);
    const QDate today = QDate::currentDate();
    child<QDateEdit>(page, "DtVenc1")->setDate(today.addDays(fromDays));
    child<QDateEdit>(page, "DtVenc2")->setDate(today.addDays(toDays));
    child<QComboBox>(page, "cbFiltroContas")->setCurrentIndex(filter);
    // A change of the filter alone is enough to re-read it.
    child<QComboBox>(page, "cbFiltroContas")->setCurrentIndex((filter + 1) % 3);
    child<QComboBox>(page, "cbFiltroContas")->setCurrentIndex(filter);
    QCOMPARE(child<QLabel>(page, "lblTotalContas")->text(), total);
}

void PayablesTest::payablesReport()
{
    TestDatabase t;
    logIn("GERENTE", "3");
    fillPayables(t.db());
    PayableFilter f;
    f.from = QDate::currentDate().addDays(-5);
    f.to = QDate::currentDate().addDays(5);
    f.state = PayableState::All;
    const auto rows = Payables(t.db()).list(f);
    // The header dates, moment and width 40 are fixed, while the rows come from five days around
    // today.
    const QDateTime at(QDate(2026, 12, 13), QTime(15, 30, 5));
    const QStringList lines = payablesReportLines(rows, QDate(2026, 12, 8), QDate(2026, 12, 18),
                                                  PayableState::All, 40, "GERENTE", at);
    const QString rule(40, '-');
    // The first eight lines are the header, framed by lines of 40 dashes.
    QCOMPARE(lines.mid(0, 8),
             (QStringList{rule, "       RELAÇÃO DE CONTAS A PAGAR", "                 TODOS",
                          "   VENCIMENTO 08/12/2026 A 18/12/2026", rule, "IMPRESSO POR : GERENTE",
                          "IMPRESSO EM  : 13/12/2026 15:30:05", rule}));
    const QString yesterday = QDate::currentDate().addDays(-1).toString("dd/MM/yyyy");
    // Bill 11 comes first: no payment date, its value 100,00 dotted out to the full width.
    QCOMPARE(lines.mid(8, 7), (QStringList{"FORNECEDOR:", "DISTRIBUIDORA D'OURO LTDA", "OURO BEBIDAS",
                                           "VENCIMENTO.....: " + yesterday, "PAGAMENTO......: ",
                                           "VALOR DO DÉBITO:..................100,00", rule}));
    QVERIFY(lines.contains("FUNCIONÁRIO:"));
    QVERIFY(lines.contains("ZEZINHO"));
    // The paid bill counts what was paid.
    QVERIFY(lines.contains("VALOR DO DÉBITO:..................205,00"));
    // "VALOR TOTAL:" (12) + 22 dots + "345,50" (6) fills the 40 columns; 345,50 = 100 + 10,50 +
    // 205 + 30.
    QCOMPARE(lines.last(), QString("VALOR TOTAL:" + QString(22, '.') + "345,50"));

    // Paged, the lines fit on a single page, and that page carries the total line.
    const PageReport report = vb::payablesReport(lines);
    QCOMPARE(report.pageTotal(), 1);
    const QStringList page = report.text(0);
    QVERIFY(page.join('\n').contains("VALOR TOTAL:" + QString(22, '.') + "345,50"));
}

QTEST_MAIN(PayablesTest)
#include "tst_payables.moc"
