/*
 * Drives the TLogin dialog and LoginService against a seeded TestDatabase, covering these areas:
 * which stored password forms log in, how old forms are replaced by a hash, case and blank
 * handling, waits after repeated failures, input filtering, how the user shapes the main window,
 * blocked and cancelled logins, the forced change of the initial password and the company context
 * left in Session. init builds a fresh database and shows a TestMainWindow before each test, and
 * cleanup drops the window before the database. Most tests install ScriptedDialogs to record each
 * message or prompt, then assert on the recorded texts and on Session::current().
 */
#include "Accessibility.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TestMainWindow.h"
#include "WindowDriver.h"

#include "foundation/core/LoginService.h"
#include "foundation/core/Session.h"
#include "foundation/ui/QtDialogs.h"
#include "foundation/ui/TLogin.h"
#include "mainwindow/TfrmBrasa.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace vb;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;
using vbt::TestMainWindow;
using vbt::TestServer;
using vbt::typeInto;

namespace {
// Returns the raw senha column of one user. The row must exist, since the result of first is
// dereferenced without a check.
QString storedPassword(Database& db, int user)
{
    return db.first("select senha from cadusuario where codusur = ?", {user})->text("senha");
}
} // namespace

class LoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void storedPasswordFormsAllLogIn_data();
    void storedPasswordFormsAllLogIn();
    void oldFormsAreHashedOnFirstLogin_data();
    void oldFormsAreHashedOnFirstLogin();
    void passwordsCompareIgnoringCaseOnly_data();
    void passwordsCompareIgnoringCaseOnly();
    void wrongPasswordKeepsTheDialogOpen();
    void repeatedFailuresMakeTheNextTryWait();
    void fieldsFollowTheirCase();
    void enterInPasswordLogsIn();
    void userShapesTheMainWindow_data();
    void userShapesTheMainWindow();
    void blockedUserEndsTheProgram();
    void cancelEndsTheProgram();
    void initialPasswordAsksForANewOne_data();
    void initialPasswordAsksForANewOne();
    void passwordBoxHidesTyping();
    void companyContextFollowsTheCompany();
    void waiterCheckRefusesWaiters();

private:
    // accepted mirrors the dialog's result; mainWindowClosed is read from the main window's
    // visibility, which a refused or cancelled login hides.
    struct Attempt {
        bool accepted = false;
        bool mainWindowClosed = false;
    };
    // Runs one login through the real dialog and its OK button.
    Attempt login(const QString& name, const QString& password);

    // Recreated for every test by init. cleanup resets window first because the window was built
    // on *t.
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<TfrmBrasa> window;
    Credentials credentials;
};

void LoginTest::init()
{
    t = std::make_unique<TestDatabase>();
    // The workstation throttle is shared across tests, so its failure count is reset here;
    // otherwise failed logins from an earlier test could make this one wait.
    LoginThrottle::workstation().succeeded();
    // passwordKey is the AES key bound into the seed below; initialPassword is given to user 8 so
    // the forced-change path can be tested.
    credentials = TestServer::fromEnvironment().credentials();
    Database& db = t->db();
    db.exec("insert into cadperfil (codperfil, perfil) values (1, 'ADMINISTRADOR'), (2, 'CAIXA')");
    db.exec("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo) values "
            "(1, 'ZECA GARÇOM', 'ZECA', 'S', 'S'), (2, 'MARIA CAIXA', 'MARIA', 'N', 'S'), "
            "(3, 'JOSÉ D''ÁVILA', 'ZÉ', 'S', 'S')");
    db.exec("insert into cadempresa (codempresa, fantasia) values (7, 'BRASA VIVA')");
    // Branches 7 and 8 get different CodCliConsumidor values, so a test can tell which branch was
    // loaded. In the users below, 1 stores an AES form and 2 to 7 store clear text. User 5 has
    // status 'N'. User 6's SQL literal unescapes to a, quote, backslash, percent, which is what
    // the matching data row types. User 8 holds the initial password.
    db.exec("insert into cadparametos (codfilial, CodCliConsumidor) values (7, 1), (8, 2)");
    // 1 the administrator, whose employee happens to be a waiter; 2 a cashier; 3 a waiter user.
    db.exec("insert into cadusuario (codusur, login, senha, perfil, status, codfunc, codcaixa, AlteraJuros, "
            "CancelaSangria, CancelaAbastecimento) values "
            "(1, 'ADMIN', AES_ENCRYPT('admin', ?), '1', 'S', 1, 1, 'S', 'S', 'N'), "
            "(2, 'CAIXA', 'caixa', '2', 'S', 2, 3, 'N', 'N', 'S'), "
            "(3, 'GARCOM', 'garcom', '2', 'S', 3, 0, 'N', 'N', 'N'), "
            "(4, 'SEMFUNC', 'sem', '2', 'S', 0, 0, 'N', 'N', 'N'), "
            "(5, 'BLOQ', 'bloq', '2', 'N', 2, 0, 'N', 'N', 'N'), "
            "(6, 'O''NEIL', 'a''\\\\%', '2', 'S', 2, 0, 'N', 'N', 'N'), "
            "(7, 'JOÃO', 'pão', '2', 'S', 3, 0, 'N', 'N', 'N'), "
            "(8, 'NOVATO', ?, '2', 'S', 2, 0, 'N', 'N', 'N')",
            {credentials.passwordKey, credentials.initialPassword});
    window = std::make_unique<TestMainWindow>(*t);
    window->show();
}

void LoginTest::cleanup()
{
    window.reset();
    t.reset();
}

LoginTest::Attempt LoginTest::login(const QString& name, const QString& password)
{
    // A fresh dialog per attempt, so no state from one login carries into the next.
    TLogin dialog(t->db(), credentials, window.get(), window.get());
    dialog.show();
    // typeInto sends key events, so the name goes through the field's input rules; the password is
    // set directly and keeps the case given.
    typeInto(dialog.ValorNome(), name);
    dialog.ValorSenha()->setText(password);
    QTest::mouseClick(dialog.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    // The click runs the whole login synchronously, so the result and the window state can be read
    // at once.
    return {dialog.result() == QDialog::Accepted, !window->isVisible()};
}

void LoginTest::storedPasswordFormsAllLogIn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("userCode");
    // One row per stored form that must log in, including signs that would break SQL text built by
    // concatenation.
    QTest::newRow("AES form") << "ADMIN"
                              << "admin"
                              << "1";
    QTest::newRow("clear text") << "CAIXA"
                                << "caixa"
                                << "2";
    QTest::newRow("quote in name, quote backslash and percent in password") << "O'NEIL"
                                                                            << "a'\\%"
                                                                            << "6";
    QTest::newRow("accented name and password") << "JOÃO"
                                                << "pão"
                                                << "7";
}

void LoginTest::storedPasswordFormsAllLogIn()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, userCode);
    ScriptedDialogs dialogs;
    const Attempt a = login(name, password);
    // On failure, prints every unexpected box text joined by " | ".
    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join(" | ")));
    QVERIFY(a.accepted);
    QCOMPARE(Session::current().user.loginName, name);
    QCOMPARE(Session::current().user.userCode, userCode);
    // The log-off button shows the logged-in name.
    QCOMPARE(window->findChild<QPushButton*>("btnLogoff")->text(), "USUÁRIO: " + name);
}

void LoginTest::oldFormsAreHashedOnFirstLogin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("user");
    QTest::newRow("AES form") << "ADMIN"
                              << "admin" << 1;
    QTest::newRow("clear text") << "CAIXA"
                                << "caixa" << 2;
}

void LoginTest::oldFormsAreHashedOnFirstLogin()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, user);
    Database& db = t->db();
    // Calls the service directly, with no dialog, to watch what it writes to senha.
    LoginService service(db, credentials);
    QVERIFY(service.authenticate(name, password));
    const QString stored = storedPassword(db, user);
    // After the first success, the old form is replaced: the stored value is now a hash and no
    // longer holds the password itself.
    QVERIFY2(LoginService::isHash(stored), qPrintable(stored));
    QVERIFY(!stored.contains(password));
    // The same password keeps working through the hash; others still fail.
    const auto again = service.authenticate(name, password);
    QVERIFY(again);
    QCOMPARE(again->user.userCode, QString::number(user));
    // A longer password and another user's name both fail against the hash.
    QVERIFY(!service.authenticate(name, password + "2"));
    QVERIFY(!service.authenticate("GARCOM", password));
    // Neither the repeated success nor the failures wrote a new hash.
    QCOMPARE(storedPassword(db, user), stored);
}

// Together the rows fix the rule that case is ignored and blanks are not. 'SEGREDO' accepts
// "segredo", but 'abc' refuses "abc " and 'abc ' refuses "abc". An empty or NULL stored password
// never logs in.
void LoginTest::passwordsCompareIgnoringCaseOnly_data()
{
    // What user 4 has stored, as SQL ('?' is the AES key), and what is typed at the login.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("clear text in upper case") << "'SEGREDO'"
                                              << "segredo" << true;
    QTest::newRow("clear text, blank typed after it") << "'abc'"
                                                      << "abc " << false;
    QTest::newRow("clear text with a blank after it") << "'abc '"
                                                      << "abc" << false;
    QTest::newRow("clear text with a blank after it, typed so") << "'abc '"
                                                                << "abc " << true;
    QTest::newRow("clear text with a blank before it") << "' abc'"
                                                       << "abc" << false;
    QTest::newRow("accented clear text in upper case") << "'PÃO'"
                                                       << "pão" << true;
    QTest::newRow("AES form of upper case") << "AES_ENCRYPT('SEGREDO', ?)"
                                            << "segredo" << true;
    QTest::newRow("AES form, blank typed after it") << "AES_ENCRYPT('abc', ?)"
                                                    << "abc " << false;
    QTest::newRow("empty password, blank typed") << "''"
                                                 << " " << false;
    QTest::newRow("no password at all") << "NULL"
                                        << "" << false;
}

void LoginTest::passwordsCompareIgnoringCaseOnly()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    Database& db = t->db();
    QVariantList binds;
    // The key is bound only for the rows whose SQL has a placeholder, the AES rows.
    if (stored.contains('?')) binds << credentials.passwordKey;
    // stored comes from the data rows above, so building SQL by concatenation is limited to this
    // test's own text.
    db.exec("update cadusuario set senha = " + stored + " where codusur = 4", binds);
    LoginService service(db, credentials);
    QCOMPARE(bool(service.authenticate("SEMFUNC", typed)), accepted);
    if (!accepted) return;
    // The hash that replaces it is of what the login field sends, so the next login still works.
    QVERIFY(LoginService::isHash(storedPassword(db, 4)));
    QVERIFY(service.authenticate("SEMFUNC", typed));
    // The hash keeps the blank rule: "abc " followed by one more blank still fails.
    QVERIFY(!service.authenticate("SEMFUNC", typed + " "));
}

void LoginTest::wrongPasswordKeepsTheDialogOpen()
{
    ScriptedDialogs dialogs;
    TLogin dialog(t->db(), credentials, window.get(), window.get());
    dialog.show();
    // hasFocus below is only meaningful once the dialog is the active window.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.ValorNome()->setText("CAIXA");
    dialog.ValorSenha()->setText("errada");
    // Calls okAction directly, the same path the OK button and Enter take.
    dialog.okAction();
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].text, QString("Senha ou login errado."));
    QCOMPARE(dialogs.asked[0].title, QString("Informação"));
    QCOMPARE(dialogs.asked[0].icon, Dialogs::Icon::Warning);
    QVERIFY(dialog.isVisible());
    // A failure clears the password and puts focus back on the name, ready for the next try.
    QCOMPARE(dialog.ValorSenha()->text(), QString());
    QVERIFY(dialog.ValorNome()->hasFocus());
    QCOMPARE(Session::current().user.userCode, QString());
    // A name that is not there at all fails the same way, also with SQL signs in it.
    dialog.ValorNome()->setText("X' OR '1'='1");
    dialog.ValorSenha()->setText("' or 1=1 -- ");
    dialog.okAction();
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(dialogs.asked[1].text, QString("Senha ou login errado."));
}

void LoginTest::repeatedFailuresMakeTheNextTryWait()
{
    using std::chrono::milliseconds;
    // A fake clock starting at 100 s. The throttle reads time only through the lambda, so the test
    // moves time forward without sleeping.
    milliseconds now{100000};
    LoginThrottle throttle([&now] { return now; });
    ScriptedDialogs dialogs;
    TLogin dialog(t->db(), credentials, window.get(), window.get());
    // Replaces the shared workstation throttle with this one, so the fake clock drives the dialog.
    dialog.useThrottle(throttle);
    dialog.show();
    auto* ok = dialog.findChild<QPushButton*>("BitBtn1");
    auto* wait = dialog.findChild<QLabel*>("lblEspera");
    const auto attempt = [&](const QString& password) {
        dialog.ValorNome()->setText("CAIXA");
        dialog.ValorSenha()->setText(password);
        dialog.okAction();
    };

    attempt("errada");
    attempt("errada");
    QVERIFY(ok->isEnabled());
    QVERIFY(wait->isHidden());
    // The first two failures cost nothing; the third imposes a 1 s wait, disables OK and shows the
    // countdown label.
    attempt("errada");
    QCOMPARE(dialogs.asked.size(), 3);
    QVERIFY(!ok->isEnabled());
    QVERIFY(wait->isVisible());
    QCOMPARE(wait->text(), QString("Aguarde 1 s para tentar de novo."));
    // Enter in the password field does not get past the wait either, even with the right password.
    attempt("caixa");
    QCOMPARE(dialogs.asked.size(), 3);
    QVERIFY(dialog.isVisible());
    QCOMPARE(Session::current().user.userCode, QString());

    now += milliseconds(1000);
    // QTRY polls because the dialog sees the new time only on its own refresh, not when now
    // changes.
    QTRY_VERIFY(ok->isEnabled());
    QVERIFY(wait->isHidden());
    attempt("errada");
    // The fourth failure doubles the wait to 2 s. After another 1.5 s, 500 ms are left and the
    // label reads 1 s, so partial seconds round up.
    QCOMPARE(wait->text(), QString("Aguarde 2 s para tentar de novo."));
    now += milliseconds(1500);
    QTRY_COMPARE(wait->text(), QString("Aguarde 1 s para tentar de novo."));
    QVERIFY(!ok->isEnabled());
    // At 2 s the wait is over and the right password gets in, after which remaining drops to 0.
    now += milliseconds(500);
    attempt("caixa");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(throttle.remaining(), milliseconds(0));

    // After a success the count starts again; the wait keeps doubling and stops growing at 30 s.
    QList<qint64> waits;
    // Nine failures right after a success: the first two give no wait, then 1000 ms doubling each
    // time. 16000 doubled would be 32000, so the last two stop at 30000.
    for (int i = 0; i < 9; ++i) {
        throttle.failed();
        waits << throttle.remaining().count();
    }
    QCOMPARE(waits, (QList<qint64>{0, 0, 1000, 2000, 4000, 8000, 16000, 30000, 30000}));
}

void LoginTest::fieldsFollowTheirCase()
{
    TLogin dialog(t->db(), credentials, window.get(), window.get());
    dialog.show();
    // Every input in the dialog has an accessible name.
    QCOMPARE(vbt::unnamedInputs(&dialog), QStringList());
    QCOMPARE(vbt::accessibleText(dialog.ValorNome()), QString("Usuário:"));
    typeInto(dialog.ValorNome(), "joão da silva");
    // The name field upper-cases what is typed, including accented letters.
    QCOMPARE(dialog.ValorNome()->text(), QString("JOÃO DA SILVA"));
    typeInto(dialog.ValorSenha(), "ABCdefGHI");
    // The password field lower-cases and stops at 7 characters: "ABCdefGHI" becomes "abcdefghi",
    // cut to "abcdefg".
    QCOMPARE(dialog.ValorSenha()->text(), QString("abcdefg"));
    QCOMPARE(dialog.ValorSenha()->echoMode(), QLineEdit::Password);
    // The user table holds Latin-1: a character it cannot keep is not accepted at all.
    QTest::sendKeyEvent(QTest::Click, dialog.ValorSenha(), Qt::Key_unknown, QString("😀"), Qt::NoModifier);
    QCOMPARE(dialog.ValorSenha()->text(), QString("abcdefg"));
    dialog.ValorNome()->clear();
    QTest::sendKeyEvent(QTest::Click, dialog.ValorNome(), Qt::Key_unknown, QString("😀"), Qt::NoModifier);
    QCOMPARE(dialog.ValorNome()->text(), QString());
    typeInto(dialog.ValorNome(), "XXXXXXXXXXXXXXXXXXXX");
    // The name field stops at 15 characters.
    QCOMPARE(dialog.ValorNome()->text().size(), 15);
}

void LoginTest::enterInPasswordLogsIn()
{
    ScriptedDialogs dialogs;
    TLogin dialog(t->db(), credentials, window.get(), window.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(dialog.ValorNome()->hasFocus());
    typeInto(dialog.ValorNome(), "ADMIN");
    // Return in the name field moves focus to the password and does not log in.
    QTest::keyClick(dialog.ValorNome(), Qt::Key_Return);
    QVERIFY(dialog.ValorSenha()->hasFocus());
    QCOMPARE(dialog.ValorNome()->text(), QString("ADMIN"));
    typeInto(dialog.ValorSenha(), "admin");
    // Return in the password field logs in, as the OK button does.
    QTest::keyClick(dialog.ValorSenha(), Qt::Key_Return);
    QVERIFY(dialogs.asked.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(Session::current().user.userCode, QString("1"));
    // Leaving the password opened the company query.
    QCOMPARE(Session::current().company.size(), size_t(1));
}

void LoginTest::userShapesTheMainWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // waiter and employee follow the seeded employees: users 1 and 3 point at employees with
    // recebecomissao 'S', user 2 at one with 'N', and user 4 at code 0, which has no employee row.
    QTest::addColumn<bool>("waiter");
    QTest::addColumn<bool>("allTabs");
    QTest::addColumn<QString>("employee");
    QTest::newRow("administrator whose employee is a waiter") << "ADMIN"
                                                              << "admin" << true << true << "1";
    QTest::newRow("cashier") << "CAIXA"
                             << "caixa" << false << true << "2";
    QTest::newRow("waiter") << "GARCOM"
                            << "garcom" << true << false << "3";
    QTest::newRow("user without employee") << "SEMFUNC"
                                           << "sem" << false << false << "0";
}

void LoginTest::userShapesTheMainWindow()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, waiter);
    QFETCH(bool, allTabs);
    QFETCH(QString, employee);
    ScriptedDialogs dialogs;
    QVERIFY(login(name, password).accepted);
    const LoggedUser& u = Session::current().user;
    QCOMPARE(u.waiter, waiter);
    QCOMPARE(u.employeeCode, employee);

    auto* tabs = window->findChild<QTabWidget*>("pg_principal");
    // The MESAS tab at index 0 shows for every user; all other tabs are shown or hidden together.
    QVERIFY(tabs->isTabVisible(0));
    QCOMPARE(tabs->tabText(0), QString("MESAS"));
    for (int i = 1; i < tabs->count(); ++i)
        QCOMPARE(tabs->isTabVisible(i), allTabs);
    // For a waiter, the employee and waiter labels are hidden and the people count and the service
    // and cover buttons are locked.
    QCOMPARE(window->findChild<QLabel*>("lb_funci")->isVisible(), !waiter);
    QCOMPARE(window->findChild<QLabel*>("lbGarcon")->isVisible(), !waiter);
    QCOMPARE(window->findChild<QSpinBox*>("spQtPessoas")->isEnabled(), !waiter);
    for (const char* b : {"brnServicoSoma", "btnServicoMenos", "btnCovertSoma", "btnCovertMenos"})
        QCOMPARE(window->findChild<QPushButton*>(b)->isEnabled(), !waiter);
}

void LoginTest::blockedUserEndsTheProgram()
{
    ScriptedDialogs dialogs;
    // The password is right, yet status 'N' refuses the login with one error box and closes the
    // main window.
    const Attempt a = login("BLOQ", "bloq");
    QVERIFY(!a.accepted);
    QVERIFY(a.mainWindowClosed);
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].title, QString("Login não autorizado"));
    QCOMPARE(dialogs.asked[0].icon, Dialogs::Icon::Error);
    QVERIFY(
        dialogs.asked[0].text.startsWith("Você está cadastrado no sistema, mas, não \rpossui autorização"));
}

void LoginTest::cancelEndsTheProgram()
{
    TLogin dialog(t->db(), credentials, window.get(), window.get());
    dialog.show();
    dialog.ValorNome()->setText("ADMIN");
    // BitBtn2 cancels. The session then carries a fixed login name and user code "0" instead of a
    // real user.
    QTest::mouseClick(dialog.findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!window->isVisible());
    QCOMPARE(Session::current().user.loginName, QString("Operação Cancelada"));
    QCOMPARE(Session::current().user.userCode, QString("0"));
}

// Answers feed the input prompts in order. Each answer is trimmed, must be at most 7 characters
// the login field can type, and is stored lower-cased. For example, "Nova1" and " Nova1 " match
// after trimming, so the new password is "nova1". "muitolonga" has 10 characters and is refused.
// An answer that trims to empty ends the change with no second prompt and no message.
void LoginTest::initialPasswordAsksForANewOne_data()
{
    const QString mismatch = "Mudança de senha não realizada.";
    const QString refused = "Mudança de senha não realizada: use até 7 letras, números ou sinais.";
    QTest::addColumn<QVariantList>("answers"); // null = cancelled box
    QTest::addColumn<QString>("message");      // empty = none
    QTest::addColumn<QString>("newPassword");  // empty = unchanged
    QTest::newRow("first box cancelled") << QVariantList{QVariant()} << ""
                                         << "";
    QTest::newRow("blank answer") << QVariantList{QString("   ")} << ""
                                  << "";
    QTest::newRow("second box cancelled") << QVariantList{QString("nova1"), QVariant()} << ""
                                          << "";
    QTest::newRow("answers differ") << QVariantList{QString("nova1"), QString("nova2")} << mismatch << "";
    QTest::newRow("too long to type at login")
        << QVariantList{QString("muitolonga"), QString("muitolonga")} << refused << "";
    QTest::newRow("a sign the login field cannot type")
        << QVariantList{QString("10€"), QString("10€")} << refused << "";
    QTest::newRow("answers match after trimming") << QVariantList{QString("Nova1"), QString(" Nova1 ")} << ""
                                                  << "nova1";
    QTest::newRow("blanks around the first answer")
        << QVariantList{QString(" Ab Cd "), QString("Ab Cd")} << ""
        << "ab cd";
}

void LoginTest::initialPasswordAsksForANewOne()
{
    QFETCH(QVariantList, answers);
    QFETCH(QString, message);
    QFETCH(QString, newPassword);
    ScriptedDialogs dialogs;
    for (const QVariant& a : answers)
        dialogs.inputAnswers.append(a.isNull() ? std::nullopt : std::optional<QString>(a.toString()));
    // The login is accepted whether or not the password change goes through.
    QVERIFY(login("NOVATO", credentials.initialPassword).accepted);
    QCOMPARE(dialogs.asked[0].title, QString("NOVA SENHA"));
    QCOMPARE(dialogs.asked[0].text, QString("Digite uma nova senha"));
    QVERIFY(dialogs.asked[0].hidesTyping);
    if (answers.size() > 1) {
        QCOMPARE(dialogs.asked[1].text, QString("Repita a nova senha"));
        QVERIFY(dialogs.asked[1].hidesTyping);
    }
    // texts() lists the prompts first and any message after them. Each answer is used by one
    // prompt, so skipping answers.size() entries leaves only the messages: for "answers differ",
    // two prompts and then the mismatch text.
    const QStringList shown = dialogs.texts().mid(answers.size());
    QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});

    LoginService service(t->db(), credentials);
    if (newPassword.isEmpty()) {
        // An unchanged password means the initial one still works.
        QVERIFY(service.authenticate("NOVATO", credentials.initialPassword));
    } else {
        QVERIFY(LoginService::isHash(storedPassword(t->db(), 8)));
        // Typed at the login field, which lower-cases it.
        ScriptedDialogs again;
        QVERIFY(login("NOVATO", newPassword).accepted);
        // Once changed, the initial password no longer logs in.
        QVERIFY(!service.authenticate("NOVATO", credentials.initialPassword));
    }
}

void LoginTest::passwordBoxHidesTyping()
{
    // The real Qt dialogs, not ScriptedDialogs. whenModal handles the QInputDialog when it opens,
    // records whether it masks typing and answers it.
    QtDialogs boxes;
    bool hidden = false;
    vbt::whenModal<QInputDialog>([&hidden](QInputDialog* box) {
        hidden = box->textEchoMode() == QLineEdit::Password;
        box->setTextValue("segredo");
        box->accept();
    });
    // secret returns the accepted text.
    QCOMPARE(boxes.secret("NOVA SENHA", "Digite uma nova senha"), std::optional<QString>("segredo"));
    QVERIFY(hidden);
}

void LoginTest::companyContextFollowsTheCompany()
{
    ScriptedDialogs dialogs;
    // Fills the company as if it had already been loaded. Login must then take code 7 from it and
    // load the parameters of branch 7 only, not those of branch 8.
    Session::current().company = t->db().select("select * from cadempresa");
    QVERIFY(login("CAIXA", "caixa").accepted);
    const Session& s = Session::current();
    QCOMPARE(s.companyCode, QString("7"));
    QCOMPARE(s.branchParameters.size(), size_t(1));
    QCOMPARE(s.branchParameters.front().integer("CodCliConsumidor"), 1);
    QCOMPARE(s.company.front().text("fantasia"), QString("BRASA VIVA"));
    // A later login keeps the company already chosen.
    t->db().exec("delete from cadempresa");
    QVERIFY(login("ADMIN", "admin").accepted);
    QCOMPARE(Session::current().companyCode, QString("7"));
}

void LoginTest::waiterCheckRefusesWaiters()
{
    ScriptedDialogs dialogs;
    Session::current().user.waiter = false;
    // waiterRefused returns true and shows a warning only when the session user is a waiter.
    QVERIFY(!waiterRefused());
    QVERIFY(dialogs.asked.isEmpty());
    Session::current().user.waiter = true;
    QVERIFY(waiterRefused());
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].text,
             QString("Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"));
    QCOMPARE(dialogs.asked[0].icon, Dialogs::Icon::Warning);
}

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
