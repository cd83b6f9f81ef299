/*
 * Drives the back-office register screens (employees, users, payment methods, parameters, company
 * and the registers page) through real widgets against a per-test database, then checks the stored
 * rows and what settlement, login and PIX code read back from them. Each test builds its own
 * ScriptedDialogs, which records every message box and answers questions from a preset list, and
 * its own TestDatabase. The helpers in the anonymous namespace show windows, switch the session
 * user for a scope, find grid rows and drive check boxes and combo boxes the way a user would.
 * Several tests reach past the screen: waiter commission and cover charges are read through
 * AccountSettlement, passwords through LoginService, the PIX key through PixSettings.
 */
#include "Accessibility.h"
#include "EntryFixtures.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include "backoffice/core/GeneralParameters.h"
#include "backoffice/core/PaymentMethods.h"
#include "backoffice/ui/RegistersPage.h"
#include "backoffice/ui/TfrmCadEmpresa.h"
#include "backoffice/ui/TfrmCadFunc.h"
#include "backoffice/ui/TfrmCadMoeda.h"
#include "backoffice/ui/TfrmCadUsuario.h"
#include "backoffice/ui/TfrmParametros.h"
#include "cash/core/AccountSettlement.h"
#include "foundation/core/LoginService.h"
#include "foundation/core/PixSettings.h"
#include "foundation/core/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace vb;
using vbt::child;
using vbt::count;
using vbt::focusAndType;
using vbt::retype;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

namespace {
// Shows a window and blocks until it is the active window, throwing if it never gets there, so no
// keystroke or click is sent to a window that cannot receive focus.
struct Shown {
    explicit Shown(QWidget& w)
    {
        w.show();
        if (!QTest::qWaitForWindowActive(&w)) throw std::runtime_error("window not shown");
    }
};

// The logged-in user for the length of a test.
struct LoggedAs {
    // Copies the whole session user before changing only its code; the destructor puts the whole
    // copy back, so flags changed on the user during the scope are undone too.
    explicit LoggedAs(const QString& code)
        : saved(Session::current().user)
    {
        Session::current().user.userCode = code;
    }
    ~LoggedAs() { Session::current().user = saved; }
    LoggedUser saved;
};

// Returns the first row whose cell in the given column has exactly this text, or -1 when no row
// matches or the cell is empty.
int rowOf(QTableWidget* grid, int column, const QString& text)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, column) && grid->item(r, column)->text() == text) return r;
    return -1;
}

// Collects the text of column c from every row in order; every row must have an item in that
// column.
QStringList column(QTableWidget* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, c)->text();
    return out;
}

// Clicks eight pixels from the left edge at mid-height, over the check indicator, so the toggle
// arrives as a mouse click and the form's click handlers run, which setChecked would skip.
void click(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Chooses the item whose data equals the value and emits activated by hand, because
// setCurrentIndex alone does not emit that user-only signal and forms listening to it would not
// react; throws when no item carries the value.
void pick(QComboBox* box, const QVariant& data)
{
    const int i = box->findData(data);
    if (i < 0) throw std::runtime_error("choice not offered");
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Settles the account's order with an empty Money and keeps only the service part of what is due
// for that account.
Money dueService(Database& db, const EntryAccount& a)
{
    return AccountSettlement(db, a.ref.order, Money()).due(a.ref).service;
}
} // namespace

// QtTest runs the private slots as test cases in declaration order; each slot ending in _data
// supplies the rows for the slot of the same name without the suffix.
class StaffRegistersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void waiterCommissionUsedBySettlement();
    void refusedTextKeepsTheRecordOnScreen();
    void referencedEmployeeIsKept_data();
    void referencedEmployeeIsKept();
    void userLogsInIsBlockedAndUnblocked();
    void administratorHiddenFromOthers();
    void paymentMethodOfEveryType();
    void parametersChargeTheNextAccount();
    void parametersOutOfRangeRefused_data();
    void parametersOutOfRangeRefused();
    void printerRefreshKeepsCodesAndPorts();
    void pixKeyKeptWithTheParameters();
    void parametersOpenFeesAndScaleSetup();
    void emptyCompanyFilledAndCnpjChecked();
    void registersPageOpensEach_data();
    void registersPageOpensEach();
};

// A new waiter with her own 12,5 % commission is saved through the employee form, and settlement
// charges her rate, while an employee without a rate gets the house rate of 10 %.
void StaffRegistersTest::waiterCommissionUsedBySettlement()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    vbt::addZecaAndTwoProducts(db);
    // The house rate that applies to employees with no rate of their own.
    db.exec("update cadparametros set ComissaoGarcon = 10");
    {
        // The braces destroy the form before the database is read, so nothing written on close is
        // missed.
        TfrmCadFunc w(db);
        Shown shown(w);
        QCOMPARE(vbt::unnamedInputs(&w), QStringList());
        child<QPushButton>(w, "btnNovo")->click();
        // While a new record is being edited Close is disabled; it comes back only once the save
        // succeeds.
        QVERIFY(!child<QPushButton>(w, "btnFechar")->isEnabled());
        focusAndType(child<QLineEdit>(w, "edtNome"), QString::fromUtf8("maria d'ávila"));
        focusAndType(child<QLineEdit>(w, "edtApelido"), "mari");
        // Comma decimal, as typed in the Brazilian locale; stored as 12.5.
        retype(child<QLineEdit>(w, "edtPerComiss"), "12,5");
        click(child<QCheckBox>(w, "chkGarcon"));
        child<QPushButton>(w, "btnSalvar")->click();
        QCOMPARE(dialogs.texts(), QStringList());
        QVERIFY(child<QPushButton>(w, "btnFechar")->isEnabled());
    }
    const auto maria = db.first("select * from cadfunc where Apelido = 'MARI'");
    QVERIFY(maria);
    // Names are stored upper-cased, with the apostrophe and the accented letter kept.
    QCOMPARE(maria->text("nome"), QString::fromUtf8("MARIA D'ÁVILA"));
    QCOMPARE(maria->number("percomiss"), 12.5);
    QCOMPARE(maria->text("recebecomissao"), QString("S"));
    // The flags not touched on screen take these defaults: not a driver, active, sexo M.
    QCOMPARE(maria->text("Motorista"), QString("N"));
    QCOMPARE(maria->text("ativo"), QString("S"));
    QCOMPARE(maria->text("sexo"), QString("M"));

    // Her table pays her 12,5 %; ZECA's, who has none of his own, the house's 10 %.
    const EntryAccount hers = vbt::openForEntry(db, 5, AccountKind::Table, maria->text("codfunc"), "MARI");
    // Two of item "1" give both tables the same bill: 12,5 % of it is 250 cents, so the base is
    // 2000 cents, and 10 % of 2000 is the 200 cents checked for ZECA.
    vbt::enterAndClose(db, hers, {{"1", 2}});
    QCOMPARE(dueService(db, hers), Money::fromCents(250));
    const EntryAccount his = vbt::openForEntry(db, 6, AccountKind::Table, "3", "ZECA");
    vbt::enterAndClose(db, his, {{"1", 2}});
    QCOMPARE(dueService(db, his), Money::fromCents(200));
}

// A name the database cannot store is refused before any insert, and the form stays in editing so
// the user can correct it.
void StaffRegistersTest::refusedTextKeepsTheRecordOnScreen()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    TfrmCadFunc w(db);
    Shown shown(w);
    child<QPushButton>(w, "btnNovo")->click();
    // The name ends in a four-byte UTF-8 character, which the expected message says the column
    // does not accept.
    focusAndType(child<QLineEdit>(w, "edtNome"), QString::fromUtf8("pizzaiolo \xF0\x9F\x8D\x95"));
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(dialogs.texts(), QStringList{"O campo NOME tem caracteres que o banco de dados não aceita."});
    QCOMPARE(count(db, "cadfunc"), 0);
    QVERIFY(child<QPushButton>(w, "btnSalvar")->isEnabled());

    // A CPF is checked when one is typed.
    retype(child<QLineEdit>(w, "edtNome"), "pizzaiolo");
    // This number fails the CPF check digits; the next one, differing only in the last digit,
    // passes.
    retype(child<QLineEdit>(w, "edtCpf"), "12345678900");
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(dialogs.asked.last().text, QString::fromUtf8("CPF inválido."));
    retype(child<QLineEdit>(w, "edtCpf"), "12345678909");
    child<QPushButton>(w, "btnSalvar")->click();
    // Only the first refusal was shown, so the valid CPF saved without a message, and it is stored
    // punctuated.
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(count(db, "cadfunc where nome = 'PIZZAIOLO' and cpf = '123.456.789-09'"), 1);
}

// Each row adds one kind of reference to employee 7, or none; the slot expects him kept, made
// inactive, only when something refers to him.
void StaffRegistersTest::referencedEmployeeIsKept_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("kept");
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("open account")
        << "insert into r000001 (codigo, tipo, cod_funcionario, faturado) values (9, 'M', 7, 0)" << true;
    QTest::newRow("past order") << "insert into pedido (codfunc, faturado) values (7, 1)" << true;
    QTest::newRow("delivery") << "insert into pedido (codmotorista) values (7)" << true;
    QTest::newRow("user") << "insert into cadusuario (login, codfunc) values ('PEDRO', 7)" << true;
}

void StaffRegistersTest::referencedEmployeeIsKept()
{
    QFETCH(QString, reference);
    QFETCH(bool, kept);
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    db.exec("insert into cadfunc (codfunc, nome, recebecomissao, ativo) values (7, 'PEDRO', 'S', 'S'), "
            "(8, 'ANA', 'N', 'S')");
    // The row with no reference leaves PEDRO unreferenced so his deletion goes through.
    if (!reference.isEmpty()) db.exec(reference);

    TfrmCadFunc w(db);
    Shown shown(w);
    auto* grid = child<QTableWidget>(w, "gridFuncionarios");
    // Column 1 of the grid holds the employee name.
    grid->setCurrentCell(rowOf(grid, 1, "PEDRO"), 1);
    // Yes to the deletion, and Yes to making him inactive when he must stay.
    dialogs.buttonAnswers = {Dialogs::Yes, Dialogs::Yes};
    grid->findChild<QAction*>("actExcluirFuncionario")->trigger();
    QCOMPARE(dialogs.asked.first().text, QString::fromUtf8("Excluir esse Funcionário?"));
    const auto pedro = db.first("select ativo from cadfunc where codfunc = 7");
    QCOMPARE(bool(pedro), kept);
    // The inactivation question is asked only for a referenced employee, after the deletion
    // question.
    QCOMPARE(dialogs.asked.size(), kept ? 2 : 1);
    if (kept) {
        QVERIFY(dialogs.asked.last().text.contains("Deseja torná-lo inativo?"));
        QCOMPARE(pedro->text("ativo"), QString("N"));
        // A kept employee stays listed, now inactive, next to ANA.
        QCOMPARE(column(grid, 1), QStringList({"ANA", "PEDRO"}));
    } else {
        QCOMPARE(column(grid, 1), QStringList({"ANA"}));
    }
    // ANA is never touched, whichever way PEDRO goes.
    QCOMPARE(count(db, "cadfunc where codfunc = 8 and ativo = 'S'"), 1);
}

// A user is created, refused without a password, then blocked and unblocked, and each step is
// checked through LoginService rather than only in the table.
void StaffRegistersTest::userLogsInIsBlockedAndUnblocked()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    // Logged in as user code 1 for the whole test.
    LoggedAs admin("1");
    db.exec("insert into cadfunc (codfunc, nome, recebecomissao, ativo) values (4, 'BRUNO', 'N', 'S')");
    // Credentials come from the test server's environment.
    LoginService login(db, vbt::TestServer::fromEnvironment().credentials());

    TfrmCadUsuario w(db);
    Shown shown(w);
    QCOMPARE(vbt::unnamedInputs(&w), QStringList());
    child<QPushButton>(w, "btnNovo")->click();
    focusAndType(child<QLineEdit>(w, "edtLogin"), "bruno");
    // The login field upper-cases as it is typed.
    QCOMPARE(child<QLineEdit>(w, "edtLogin")->text(), QString("BRUNO"));
    pick(child<QComboBox>(w, "cbFuncionario"), qint64(4));
    click(child<QCheckBox>(w, "chkFechaCaixa"));
    // A new user without a password is refused, and stays on screen.
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(dialogs.texts(), QStringList{"Digite a senha do novo usuário."});
    QCOMPARE(count(db, "cadusuario"), 0);
    focusAndType(child<QLineEdit>(w, "edtSenha"), "Ab12");
    child<QPushButton>(w, "btnSalvar")->click();
    // No new message after the password was typed: the second save went through.
    QCOMPARE(dialogs.asked.size(), 1);

    const auto stored = db.first("select * from cadusuario where login = 'BRUNO'");
    QVERIFY(stored);
    // Kept as the hash of what the login's field sends (it lower-cases what is typed), never as
    // the password itself.
    const QString hash = stored->text("senha");
    QVERIFY(LoginService::isHash(hash));
    QVERIFY(LoginService::verifyHash(hash, "ab12"));
    QCOMPARE(stored->text("FechaCaixa"), QString("S"));
    QCOMPARE(stored->text("AlteraJuros"), QString("N"));
    QCOMPARE(stored->integer("codfunc"), 4);
    // The saved user's profile code names an existing profile row.
    QCOMPARE(count(db, "cadperfil where codperfil = ?", {stored->text("perfil")}), 1);
    // After saving, the password field is emptied, so a later save with it blank must not
    // overwrite the stored hash.
    QCOMPARE(child<QLineEdit>(w, "edtSenha")->text(), QString());

    auto found = login.authenticate("BRUNO", "ab12");
    QVERIFY(found);
    QVERIFY(!found->blocked);
    QCOMPARE(found->user.employeeCode, QString("4"));

    // Blocked and unblocked with the password field left empty: the password stays what it was.
    for (const bool blocked : {true, false}) {
        click(child<QCheckBox>(w, "chkAtivo"));
        QVERIFY(child<QPushButton>(w, "btnSalvar")->isEnabled());
        child<QPushButton>(w, "btnSalvar")->click();
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(db.first("select senha from cadusuario where login = 'BRUNO'")->text("senha"), hash);
        found = login.authenticate("BRUNO", "ab12");
        QVERIFY(found);
        // authenticate still returns the user when blocked, with the blocked flag set.
        QCOMPARE(found->blocked, blocked);
    }

    // A second BRUNO is refused.
    child<QPushButton>(w, "btnNovo")->click();
    focusAndType(child<QLineEdit>(w, "edtLogin"), "bruno");
    focusAndType(child<QLineEdit>(w, "edtSenha"), "x");
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(dialogs.asked.last().text, QString::fromUtf8("Já existe um usuário com esse login."));
    // The duplicate is refused and the table keeps its one user.
    QCOMPARE(count(db, "cadusuario"), 1);
}

// A user list shown to user code 2 leaves out user code 1, which only user code 1 sees; the grid
// is filled when the form is built, so the first form is never shown.
void StaffRegistersTest::administratorHiddenFromOthers()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    db.exec("insert into cadperfil (codperfil, perfil) values (1, 'GERENTE')");
    db.exec(
        "insert into cadusuario (codusur, login, senha, perfil, status) values (1, 'ADMIN', 'x', '1', 'S'), "
        "(2, 'CAIXA', 'y', '1', 'S')");
    {
        LoggedAs caixa("2");
        TfrmCadUsuario w(db);
        QCOMPARE(column(child<QTableWidget>(w, "gridUsuarios"), 0), QStringList{"CAIXA"});
    }
    LoggedAs admin("1");
    TfrmCadUsuario w(db);
    Shown shown(w);
    auto* grid = child<QTableWidget>(w, "gridUsuarios");
    QCOMPARE(column(grid, 0), QStringList({"ADMIN", "CAIXA"}));
    // A stored password is never put on screen.
    QCOMPARE(child<QLineEdit>(w, "edtSenha")->text(), QString());
    // Opening the form added no profile rows.
    QCOMPARE(count(db, "cadperfil"), 1);
}

// Creates one payment method per type offered and checks each type's code is what gets stored,
// then changes a method's type by editing it.
void StaffRegistersTest::paymentMethodOfEveryType()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    TfrmCadMoeda w(db);
    Shown shown(w);
    QCOMPARE(vbt::unnamedInputs(&w), QStringList());
    auto* descricao = child<QLineEdit>(w, "edtDescricao");
    auto* tipo = child<QComboBox>(w, "cbTipo");
    // The combo lists exactly the types PaymentMethods knows, in the same order, with item 13
    // being PIX.
    QCOMPARE(tipo->count(), int(PaymentMethods::types().size()));
    QCOMPARE(tipo->itemText(13), QString("PIX[PX]"));

    // Untouched, a new method is cash, with no administrative rate.
    child<QPushButton>(w, "btnNovo")->click();
    focusAndType(descricao, "especie");
    child<QPushButton>(w, "btnSalvar")->click();
    auto row = db.first("select * from cadmoeda where moeda = 'ESPECIE'");
    QVERIFY(row);
    QCOMPARE(row->text("tipo"), QString("D"));
    QCOMPARE(row->number("txadministrativa"), 0.0);
    // Browsing, the record cannot be typed into.
    QVERIFY(!descricao->isEnabled());
    QVERIFY(!tipo->isEnabled());

    // Each pass adds "forma i" with the type at index i; the stored code must match the type at
    // the same index, so a reordered combo would fail here.
    for (int i = 0; i < tipo->count(); ++i) {
        child<QPushButton>(w, "btnNovo")->click();
        focusAndType(descricao, QString("forma %1").arg(i));
        tipo->setCurrentIndex(i);
        child<QPushButton>(w, "btnSalvar")->click();
        row = db.first("select tipo from cadmoeda where moeda = ?", {QString("FORMA %1").arg(i)});
        QVERIFY2(row, qPrintable(tipo->itemText(i)));
        QCOMPARE(row->text("tipo"), PaymentMethods::types()[size_t(i)].code);
    }
    // None of the saves above raised a message.
    QCOMPARE(dialogs.asked.size(), 0);

    // A double-click opens a method for editing; its type changes.
    auto* grid = child<QTableWidget>(w, "gridMoedas");
    const int especie = rowOf(grid, 1, "ESPECIE");
    grid->setCurrentCell(especie, 1);
    emit grid->cellDoubleClicked(especie, 1);
    QVERIFY(tipo->isEnabled());
    // Items carry their type code as data, so findData picks PIX by its code.
    tipo->setCurrentIndex(tipo->findData("PX"));
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(db.first("select tipo from cadmoeda where moeda = 'ESPECIE'")->text("tipo"), QString("PX"));
}

// Saves a 12,5 % service rate and a cover for today through the parameters form, then checks the
// next account's settlement charges both.
void StaffRegistersTest::parametersChargeTheNextAccount()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    vbt::addZecaAndTwoProducts(db);
    // Today is taken from the database clock, which decides which day's cover box counts.
    const QDate today = db.first("select curdate() d")->date("d");
    // Indexed by QDate::dayOfWeek() % 7: Sunday is 7, so 7 % 7 = 0 picks chkCovertDom, and Monday
    // is 1, picking chkCovertSeg.
    const char* const days[7] = {"chkCovertDom", "chkCovertSeg", "chkCovertTer", "chkCovertQua",
                                 "chkCovertQui", "chkCovertSex", "chkCovertSab"};
    {
        TfrmParametros w(db);
        Shown shown(w);
        QCOMPARE(vbt::unnamedInputs(&w), QStringList());
        // Open for writing from the start: Esc does not leave it.
        QVERIFY(!child<QPushButton>(w, "btnFechar")->isEnabled());
        vbt::press(w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        retype(child<QLineEdit>(w, "edtTaxaServico"), "12,5");
        click(child<QCheckBox>(w, days[today.dayOfWeek() % 7]));
        // A cover is charged from one person up.
        child<QSpinBox>(w, "spQtCovert")->setValue(1);
        retype(child<QLineEdit>(w, "edtVlCovert"), "7,50");
        // Choosing BARRAS sets the session's product search field to EAN13 once saved.
        pick(child<QComboBox>(w, "cbTipoPesquisa"), "BARRAS");
        child<QPushButton>(w, "btnSalvar")->click();
        QCOMPARE(dialogs.texts(), QStringList());
        QVERIFY(child<QPushButton>(w, "btnFechar")->isEnabled());
        vbt::press(w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
    // The session is updated by the save itself, with no restart.
    QCOMPARE(Session::current().searchFieldName, QString("EAN13"));

    ConsumptionEntry entry(db);
    EntryAccount account = vbt::openForEntry(db, 5, AccountKind::Table, "3", "ZECA");
    // The rule is read after the save, so it reflects the ticked day and the minimum of 1.
    const auto rule = entry.coverRule(today);
    QVERIFY(rule.coverDay);
    QCOMPARE(rule.minimumPeople, 1);
    account.coverDay = rule.coverDay;
    account.people = 2;
    vbt::enterAndClose(db, account, {{"1", 2}});
    const AccountDue due = AccountSettlement(db, account.ref.order, Money()).due(account.ref);
    QCOMPARE(due.service, Money::fromCents(250));
    // Service is 12,5 % of 2000 cents, 250; cover is 7,50 for each of 2 people, 1500 cents.
    QCOMPARE(due.cover, Money::fromCents(1500));
}

// Each row sets one spin box below its allowed range, to zero and to a negative, with the message
// naming that range.
void StaffRegistersTest::parametersOutOfRangeRefused_data()
{
    QTest::addColumn<QString>("spin");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("no columns") << "spQtColunas" << 0 << "A quantidade de colunas deve ficar entre 20 e 200.";
    QTest::newRow("negative columns")
        << "spQtColunas" << -48 << "A quantidade de colunas deve ficar entre 20 e 200.";
    QTest::newRow("no font") << "spTamanhoFonte" << 0 << "O tamanho da fonte deve ficar entre 4 e 72.";
    QTest::newRow("negative font") << "spTamanhoFonte" << -8 << "O tamanho da fonte deve ficar entre 4 e 72.";
    QTest::newRow("cover from nobody")
        << "spQtCovert" << 0 << "A quantidade do couvert deve ficar entre 1 e 100.";
    QTest::newRow("negative cover count")
        << "spQtCovert" << -2 << "A quantidade do couvert deve ficar entre 1 e 100.";
}

void StaffRegistersTest::parametersOutOfRangeRefused()
{
    QFETCH(QString, spin);
    QFETCH(int, value);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    // The three settings are joined with '/' into one string so a single comparison shows none of
    // them changed.
    const QString before = db.first("select concat_ws('/', QtColunasImpressao, TamanhoFonte, QtCovert) v "
                                    "from cadparametros")
                               ->text("v");
    TfrmParametros w(db);
    Shown shown(w);
    // A spin box may clamp the value to its own minimum; either way, the form must refuse the
    // save.
    w.findChild<QSpinBox*>(spin)->setValue(value);
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(dialogs.texts(), QStringList{message});
    // A refused save leaves the form in editing so the value can be corrected.
    QVERIFY(w.isEditing());
    QCOMPARE(
        db.first("select concat_ws('/', QtColunasImpressao, TamanhoFonte, QtCovert) v from cadparametros")
            ->text("v"),
        before);
}

// The PIX key the bill and the settlement charge with; a key no bank would take is refused, and
// the name and city left blank are the company's.
void StaffRegistersTest::pixKeyKeptWithTheParameters()
{
    // Runs without a logged-in user change; the company row supplies name and city.
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    db.exec("insert into cadempresa (codempresa, fantasia, cidade) values (1, 'BRASA VIVA', 'CAMPINAS')");
    TfrmParametros w(db);
    Shown shown(w);
    retype(child<QLineEdit>(w, "edtPixChave"), "caixa da brasa");
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(dialogs.texts(),
             QStringList{
                 "Chave PIX inválida: use um e-mail, um telefone, um CPF, um CNPJ ou uma chave aleatória."});
    // The refused key is not stored at all.
    QCOMPARE(PixSettings::read(db).key, QString());

    retype(child<QLineEdit>(w, "edtPixChave"), "Caixa@BrasaViva.com.br");
    retype(child<QLineEdit>(w, "edtPixCidade"), "Valinhos");
    child<QPushButton>(w, "btnSalvar")->click();
    // The second save raised no new message.
    QCOMPARE(dialogs.texts().size(), 1);
    const PixSettings pix = PixSettings::read(db);
    // The key is stored as typed, while name and city are upper-cased.
    QCOMPARE(pix.key, QString("Caixa@BrasaViva.com.br"));
    QCOMPARE(pix.name, QString("BRASA VIVA"));
    QCOMPARE(pix.city, QString("VALINHOS"));
    QVERIFY(pix.payload(Money::fromCents(1990), 7)->contains("0122caixa@brasaviva.com.br"));
}

// Refreshing the printer list adds only queues not yet known, gives them codes after the highest
// existing one, and leaves every existing code, and everything that points at it, untouched.
void StaffRegistersTest::printerRefreshKeepsCodesAndPorts()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    // A gap in the codes, as after a printer was taken out.
    db.exec("insert into cadimpressoras (CodImpressora, Impressora) values (1, 'COZINHA'), (3, "
            "'tcp://10.0.0.9:9100')");
    db.exec("insert into cadsecao (codsecao, secao, CodImpressora) values (1, 'PIZZAS', 3)");
    db.exec(
        "insert into cadprod (codprod, descricao, CodImpressora, codsecao) values (10, 'CALABRESA', 1, 1), "
        "(11, 'SUCO', 3, 1)");
    db.exec("update cadparametros set ImpressoraPadrao = 3");
    // installedQueues() returns a replaceable function; the system query is swapped for a fixed
    // list and restored afterwards so later tests see the real one.
    const auto saved = TfrmParametros::installedQueues();
    TfrmParametros::installedQueues() = [] {
        // COZINHA is already registered under code 1, so only the other two are new.
        return QStringList{"\\\\SALAO\\Copa", "Caixa d'O Brasil", "COZINHA"};
    };
    {
        TfrmParametros w(db);
        Shown shown(w);
        child<QPushButton>(w, "btnAtualizarImpressoras")->click();
        // Refreshing twice must not add anything the second time.
        child<QPushButton>(w, "btnAtualizarImpressoras")->click();
        QCOMPARE(dialogs.asked.size(), 0);
        auto* locais = child<QListWidget>(w, "lstImpressorasLocais");
        // The UNC-style name is listed as a network printer and the others as local ones.
        QCOMPARE(locais->count(), 2);
        QCOMPARE(locais->item(0)->text(), QString("Caixa d'O Brasil"));
        QCOMPARE(child<QListWidget>(w, "lstImpressorasRede")->item(0)->text(), QString("\\\\SALAO\\Copa"));
        // One grid row for each of the four printers: 1, 3, 4 and 5.
        QCOMPARE(child<QTableWidget>(w, "gridImpressoras")->rowCount(), 4);
    }
    TfrmParametros::installedQueues() = saved;

    const Rows printers =
        db.select("select CodImpressora, Impressora from cadimpressoras order by CodImpressora");
    QStringList listed;
    for (const Row& r : printers)
        listed << r.text("CodImpressora") + "=" + r.text("Impressora");
    // Code 2 stays unused and the new queues take 4 and 5, after the highest code, 3.
    QCOMPARE(listed,
             QStringList({"1=COZINHA", "3=tcp://10.0.0.9:9100", "4=Caixa d'O Brasil", "5=\\\\SALAO\\Copa"}));
    // Every product, section and the default still print where they did.
    QCOMPARE(count(db, "cadprod p join cadimpressoras i on i.CodImpressora = p.CodImpressora "
                       "where (p.codprod = 10 and i.Impressora = 'COZINHA') "
                       "or (p.codprod = 11 and i.Impressora = 'tcp://10.0.0.9:9100')"),
             2);
    QCOMPARE(count(db, "cadsecao where CodImpressora = 3"), 1);
    QCOMPARE(count(db, "cadparametros where ImpressoraPadrao = 3"), 1);
}

// The fee and scale buttons open their own modal registers; a fee added inside that modal is
// offered in the combo as soon as it closes.
void StaffRegistersTest::parametersOpenFeesAndScaleSetup()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    TfrmParametros w(db);
    Shown shown(w);
    QString opened;
    // The handler runs when the next TfrmModelo opens modally; it writes the fee and closes the
    // modal, so the click below returns.
    vbt::whenModal<TfrmModelo>([&](TfrmModelo* fees) {
        opened = fees->windowTitle();
        // As if typed there: the register writes before it closes.
        db.exec("insert into cadtaxaentrega (CODTAXA, DESCRICAO, valor) values (4, 'CENTRO', 6.5)");
        fees->reject();
    });
    child<QPushButton>(w, "btnNovaTaxa")->click();
    QCOMPARE(opened, QString("TAXAS DE ENTREGA"));
    pick(child<QComboBox>(w, "cbTaxaEntrega"), qint64(4));
    // The label shows the chosen fee's value with a comma decimal.
    QCOMPARE(child<QLabel>(w, "lblValorEntrega")->text(), QString("6,50"));
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(count(db, "cadparametros where CodTaxa = 4"), 1);

    vbt::whenModal<TfrmModelo>([&](TfrmModelo* setup) {
        opened = setup->windowTitle();
        setup->reject();
    });
    child<QPushButton>(w, "btnConfBalanca")->click();
    QCOMPARE(opened, QString::fromUtf8("Configuração da Balança"));
}

// A company record is created from an empty table, with CNPJ check digits enforced, and a second
// workstation's stale form must not add a second company or overwrite the first.
void StaffRegistersTest::emptyCompanyFilledAndCnpjChecked()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    db.exec("delete from cadempresa");
    LoggedAs admin("1");
    // A second workstation has the screen open on the same empty table.
    const auto other = t.openClient("second");
    TfrmCadEmpresa second(*other);
    {
        TfrmCadEmpresa w(db);
        Shown shown(w);
        QCOMPARE(vbt::unnamedInputs(&w), QStringList());
        // Save stays disabled until something is typed.
        QVERIFY(!child<QPushButton>(w, "btnSalvar")->isEnabled());
        focusAndType(child<QLineEdit>(w, "edtRazaoSocial"), "brasa & cia ltda");
        QVERIFY(!child<QPushButton>(w, "btnFechar")->isEnabled());
        // Refused CNPJs leave the table empty; numeric and alphanumeric ones with their check digits
        // are taken with their punctuation.
        for (const char* cnpj : {"11222333000182", "12ABC34501DE36"}) {
            retype(child<QLineEdit>(w, "edtCnpj"), cnpj);
            child<QPushButton>(w, "btnSalvar")->click();
            QCOMPARE(dialogs.asked.last().text, QString::fromUtf8("CNPJ inválido."));
            QCOMPARE(count(db, "cadempresa"), 0);
        }
        // The first pass inserts the company and the second updates the same row; focusAndType
        // appends, so fantasia ends as "XX".
        for (const char* cnpj : {"11222333000181", "12abc34501de35"}) {
            retype(child<QLineEdit>(w, "edtCnpj"), cnpj);
            focusAndType(child<QLineEdit>(w, "edtFantasia"), "x");
            child<QPushButton>(w, "btnSalvar")->click();
        }
        // The only messages were the two refusals.
        QCOMPARE(dialogs.asked.size(), 2);
        QVERIFY(child<QPushButton>(w, "btnFechar")->isEnabled());
    }
    QCOMPARE(count(db, "cadempresa"), 1);
    // Saved second, it neither adds a company nor blanks the one just made, and shows it.
    {
        Shown shown(second);
        focusAndType(child<QLineEdit>(second, "edtFantasia"), "y");
        child<QPushButton>(second, "btnSalvar")->click();
        // The second form learns the company was filled elsewhere and reloads it, dropping its own
        // "y".
        QCOMPARE(dialogs.asked.last().text, CompanyRegister::filledElsewhere());
        QCOMPARE(child<QLineEdit>(second, "edtFantasia")->text(), QString("XX"));
        QVERIFY(child<QPushButton>(second, "btnFechar")->isEnabled());
        // Hidden inside the scope so it is gone before the next form is shown.
        second.hide();
    }
    QCOMPARE(count(db, "cadempresa"), 1);
    const auto company = db.first("select * from cadempresa");
    // The lower-case CNPJ is stored upper-cased and punctuated.
    QCOMPARE(company->text("cnpj"), QString("12.ABC.345/01DE-35"));
    QCOMPARE(company->text("razaosocial"), QString("BRASA & CIA LTDA"));
    QCOMPARE(company->text("fantasia"), QString("XX"));

    // Another user sees it, and may change it, but not its CNPJ.
    LoggedAs caixa("2");
    TfrmCadEmpresa w(db);
    Shown shown(w);
    // The CNPJ cannot be edited by this user, while the other fields still save.
    QVERIFY(!child<QLineEdit>(w, "edtCnpj")->isEnabled());
    QCOMPARE(child<QLineEdit>(w, "edtRazaoSocial")->text(), QString("BRASA & CIA LTDA"));
    focusAndType(child<QLineEdit>(w, "edtCidade"), "recife");
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(count(db, "cadempresa where cidade = 'RECIFE' and cnpj = '12.ABC.345/01DE-35'"), 1);
}

// Each row pairs a button on the registers page with the window title it must open.
void StaffRegistersTest::registersPageOpensEach_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::newRow("staff") << "btnFuncionarios" << QString::fromUtf8("CADASTRO DE FUNCIONÁRIOS");
    QTest::newRow("users") << "btnUsuarios"
                           << "USUARIOS";
    QTest::newRow("company") << "btnEmpresa"
                             << "EMPRESA";
    QTest::newRow("parameters") << "btnParametros"
                                << "PARAMETROS";
    QTest::newRow("payment methods") << "btnFormaPagamento"
                                     << "Forma de Pagamento";
}

// Each button opens its register modally without a message, and does nothing for a waiter but
// explain why.
void StaffRegistersTest::registersPageOpensEach()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    ScriptedDialogs dialogs;
    TestDatabase t;
    RegistersPage page(t.db());
    page.show();
    QString opened;
    // Records the opened title and closes the modal, so click returns.
    vbt::whenModal<TfrmModelo>([&](TfrmModelo* w) {
        opened = w->windowTitle();
        w->reject();
    });
    page.findChild<QPushButton*>(button)->click();
    QCOMPARE(opened, title);
    QCOMPARE(dialogs.asked.size(), 0);

    // A waiter is turned away before anything opens.
    bool openedForWaiter = false;
    // The 500 passed here is a time limit for the watch: if no modal appears within it, the
    // handler never runs.
    vbt::whenModal<TfrmModelo>(
        [&](TfrmModelo* w) {
            openedForWaiter = true;
            w->reject();
        },
        500);
    // The flag is cleared right after the click, before any check, so a failed check cannot leave
    // the session marked as a waiter.
    Session::current().user.waiter = true;
    page.findChild<QPushButton*>(button)->click();
    Session::current().user.waiter = false;
    QTest::qWait(600); // past the watch above, so it cannot outlive this test
    // Nothing opened, and the refusal was the only message.
    QVERIFY(!openedForWaiter);
    QCOMPARE(dialogs.texts(), QStringList{QString::fromUtf8(
                                  "Usuário cadastrado como GARÇON, não tem direito sobre essa rotina")});
}

// Creates the application QtTest needs for widgets and runs every test slot.
QTEST_MAIN(StaffRegistersTest)
#include "tst_staff_registers.moc"
