/*
 * Drives the withdrawal and supply windows against a TestDatabase. ScriptedDialogs answers their
 * questions from a queue, in order, and PrinterFile captures what reaches the receipt printer.
 * Each test first calls prepare, which seeds two employees, fills the process-wide Session user,
 * register and company, and switches thermal printing off. The helpers choose the table, key
 * column and window for each CashMovementKind, so one test body covers both kinds. Other tests
 * seed records through CashMovements::save and check the rules for saving, rollback, deleting and
 * receipt layout.
 */
#include "ModalDriver.h"
#include "PrinterFile.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "cash/core/CashMovements.h"
#include "cash/ui/TfrmSangria.h"
#include "foundation/core/Session.h"
#include "foundation/ui/PageReportPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vb;
using vbt::count;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

// Lets QTest::addColumn and QFETCH carry the enum in data rows; without it the data-driven test
// does not compile.
Q_DECLARE_METATYPE(vb::CashMovementKind)

namespace {

// Any kind other than Withdrawal maps to the supply table, so a new kind would silently land
// there.
const char* table(CashMovementKind kind)
{
    return kind == CashMovementKind::Withdrawal ? "cadsangria" : "cadabastecimento";
}
// Names the key column of table(kind); cadmovimento carries a column of the same name that links
// the movement back to its record.
const char* key(CashMovementKind kind)
{
    return kind == CashMovementKind::Withdrawal ? "CodSangria" : "CodAbastecimento";
}

// Two employees who may hand and receive money, and the cashier ADMIN of cash register 1.
void prepare(Database& db, const QString& mayDelete = QStringLiteral("S"))
{
    // Both employees have the sangria and abastecimento flags set to 'S', so the same codes 71 and
    // 72 serve either kind.
    db.exec("insert into cadfunc (codfunc, nome, Apelido, ativo, sangria, abastecimento) values "
            "(71, 'ROBERTO GERENTE', 'BETO', 'S', 'S', 'S'), (72, 'MARIA CAIXA', 'MA', 'S', 'S', 'S')");
    // A fresh database may have no paramgerais row, and the update below would then change
    // nothing, so one row is created first.
    if (count(db, "paramgerais") == 0) db.exec("insert into paramgerais (ImpCaixaTermica) values ('N')");
    // Forces 'N' even when the row already existed, so a test sees the thermal question only if it
    // switches the flag on itself.
    db.exec("update paramgerais set ImpCaixaTermica = 'N'");
    // Session::current() is shared across tests, so each test rewrites every field it relies on
    // rather than inheriting the previous test's values.
    LoggedUser& user = Session::current().user;
    user.loginName = "ADMIN";
    user.userCode = "1";
    user.cashRegisterCode = "1";
    // Both cancel rights come from one argument; deletingNeedsTheRight passes "N" to deny both.
    user.mayCancelWithdrawals = mayDelete;
    user.mayCancelSupplies = mayDelete;
    Session::current().companyCode = "1";
}

void choose(QComboBox* box, qint64 code)
{
    // As a person opens the list, which reads the employees again.
    box->showPopup();
    box->hidePopup();
    // findData returns -1 for a code missing from the list, which clears the selection, and the
    // check below then fails.
    box->setCurrentIndex(box->findData(code));
    QVERIFY(box->currentIndex() >= 0);
}

// Fills the fields in window order: the employee 71, the value in Brazilian format, the history
// through real key presses, then the cash employee 72. The history is typed in lower case, and the
// saved record is later expected as "TROCO DO DIA".
void typeRecord(CashMovementWindow& w, const QString& value)
{
    choose(w.findChild<QComboBox*>("cbFuncionario"), 71);
    w.findChild<QLineEdit*>("edtValor")->setText(value);
    QTest::keyClicks(w.findChild<QLineEdit*>("edtHistorico"), "troco do dia");
    choose(w.findChild<QComboBox*>("cbFuncionarioCaixa"), 72);
}

// Returns the concrete window for the kind behind the shared CashMovementWindow interface.
std::unique_ptr<CashMovementWindow> window(Database& db, CashMovementKind kind)
{
    if (kind == CashMovementKind::Withdrawal) return std::make_unique<TfrmSangria>(db);
    return std::make_unique<TfrmAbastecimento>(db);
}

// Closes the page receipt's preview a supply shows after saving.
void closeNextPreview()
{
    // Must be armed before the click that saves, because the preview opens modally inside that
    // click and would otherwise block the test.
    vbt::whenModal<QPrintPreviewDialog>([](QPrintPreviewDialog* p) { p->reject(); }, 5000);
}

} // namespace

class TstCashMovements : public QObject {
    Q_OBJECT
private slots:
    void savedListedAndDeleted_data();
    void savedListedAndDeleted();
    void nothingIsWrittenUnlessSaved();
    void aFailedMovementLeavesNoRecord();
    void aClosedRecordIsNotDeleted();
    void deletingNeedsTheRight();
    void receipts();
};

// Two rows, so savedListedAndDeleted runs once per kind.
void TstCashMovements::savedListedAndDeleted_data()
{
    QTest::addColumn<CashMovementKind>("kind");
    QTest::addRow("sangria") << CashMovementKind::Withdrawal;
    QTest::addRow("abastecimento") << CashMovementKind::Supply;
}

// First phase saves through the window with thermal printing on and checks the receipt and both
// rows; second phase reopens the window, deletes from the list and checks every trace is gone.
void TstCashMovements::savedListedAndDeleted()
{
    QFETCH(CashMovementKind, kind);
    TestDatabase t;
    Database& db = t.db();
    prepare(db);
    // A receivable whose codsangria is 0; for a withdrawal it is linked below, and the final check
    // requires that deleting sets it back.
    db.exec("insert into contasreceber (numped, codsangria) values (1, 0)");
    const bool out = kind == CashMovementKind::Withdrawal;
    // Created before any window so it captures everything printed during the test.
    const vbt::PrinterFile printer;
    {
        ScriptedDialogs dialogs;
        // With thermal printing on, saving asks a second question, which the second Yes answers.
        db.exec("update paramgerais set ImpCaixaTermica = 'S'");
        dialogs.buttonAnswers << Dialogs::Yes << Dialogs::Yes; // save; print on the receipt printer
        auto w = window(db, kind);
        w->show();
        // "1.250,50" is the Brazilian form of 1250.50, the value checked below in both tables.
        typeRecord(*w, "1.250,50");
        // Only a supply shows the page preview after saving.
        if (!out) closeNextPreview();
        // Closing asks whether to save, so the click drives the whole save-and-print path.
        QTest::mouseClick(w->findChild<QPushButton*>("btnFechar"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(dialogs.texts(),
                 QStringList({out ? "Deseja salvar esta sangria?" : "Deseja salvar este abastecimento?",
                              "Imprimir na impressora térmica"}));
    }
    // The receipt went to the receipt printer, in its code page (850: 0xE0 is "Ó").
    const QByteArray printed = printer.printed();
    for (const QByteArray& line :
         {QByteArray(out ? 16 : 12, ' ') + (out ? "RECIBO DE SANGRIA" : "RECIBO DE ABASTECIMENTO"),
          QByteArray("VALOR......: 1.250,50"), QByteArray("HIST\xE0RICO..: TROCO DO DIA"),
          QByteArray("FUNC. CAIXA: MARIA CAIXA")})
        QVERIFY2(printed.contains(line), printed.constData());
    // The table holds exactly one row here, so first() is that record.
    const Row r = *db.first(QString("select * from %1").arg(table(kind)));
    const qint64 code = r.integer(key(kind));
    QCOMPARE(r.number("Valor"), 1250.50);
    QCOMPARE(r.text("Historico"), QString("TROCO DO DIA"));
    // The hand-over employee is stored as destination for a withdrawal and as origin for a supply.
    QCOMPARE(r.integer(out ? "CodFuncDest" : "CodFuncOrigem"), 71);
    QCOMPARE(r.integer("CodFuncCaixa"), 72);
    QCOMPARE(r.text("Usuario"), QString("ADMIN"));
    QCOMPARE(r.integer("CodCaixa"), 1);
    // Each save writes one cadmovimento row whose key column and NumDoc both equal the record's
    // code; EntSai and Tipo tell the direction and the kind.
    const Row m = *db.first("select * from cadmovimento");
    QCOMPARE(count(db, "cadmovimento"), 1);
    QCOMPARE(m.integer(key(kind)), code);
    QCOMPARE(m.integer("NumDoc"), code);
    QCOMPARE(m.number("VlLiquido"), 1250.50);
    QCOMPARE(m.text("EntSai"), QString(out ? "S" : "E"));
    QCOMPARE(m.text("Tipo"), QString(out ? "S" : "A"));
    // Points the receivable at this withdrawal so the delete must also clear that link.
    if (out) db.exec("update contasreceber set codsangria = ?", {code});

    // A new window loads the list from the database, so this phase also proves the record was
    // stored.
    ScriptedDialogs dialogs;
    dialogs.buttonAnswers << Dialogs::Yes << Dialogs::No; // delete; then leave without saving
    auto w = window(db, kind);
    w->show();
    QTableWidget* list = w->list();
    QCOMPARE(list->rowCount(), 1);
    // Columns 2 to 4 hold the first employee, the cash employee and the formatted value.
    QCOMPARE(list->item(0, 2)->text(), QString("ROBERTO GERENTE"));
    QCOMPARE(list->item(0, 3)->text(), QString("MARIA CAIXA"));
    QCOMPARE(list->item(0, 4)->text(), QString("1.250,50"));
    // actExcluir acts on the current row, so one must be selected first.
    list->setCurrentCell(0, 0);
    list->findChild<QAction*>("actExcluir")->trigger();
    QCOMPARE(dialogs.texts().first(), QString("Deseja Excluir este lançamento?"));
    QCOMPARE(list->rowCount(), 0);
    QCOMPARE(count(db, table(kind)), 0);
    QCOMPARE(count(db, "cadmovimento"), 0);
    // Deleting a withdrawal also resets every receivable that pointed at it.
    QCOMPARE(count(db, "contasreceber where codsangria <> 0"), 0);
}

// Closing first fails validation and keeps the typed value; declining the save then closes the
// window without writing anything.
void TstCashMovements::nothingIsWrittenUnlessSaved()
{
    TestDatabase t;
    Database& db = t.db();
    prepare(db);
    ScriptedDialogs dialogs;
    TfrmSangria w(db);
    w.show();
    QCOMPARE(count(db, "cadsangria"), 0);
    // A value without the cash employee keeps the window open, with what was typed.
    w.findChild<QLineEdit*>("edtValor")->setText("80,00");
    // Escape tries to close, and the missing cash employee stops it before any save question.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QCOMPARE(dialogs.texts(),
             QStringList{"Não foi informado o Funcionário do Caixa a quem foi retirada a sangria"});
    QCOMPARE(w.findChild<QLineEdit*>("edtValor")->text(), QString("80,00"));
    // No: nothing was ever written.
    choose(w.findChild<QComboBox*>("cbFuncionarioCaixa"), 72);
    // With validation passing, the only question left is the save, and No leaves both tables
    // empty.
    dialogs.buttonAnswers << Dialogs::No;
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(count(db, "cadsangria"), 0);
    QCOMPARE(count(db, "cadmovimento"), 0);
}

// A second connection renames cadmovimento between typing and saving, so the movement insert fails
// after the withdrawal insert.
void TstCashMovements::aFailedMovementLeavesNoRecord()
{
    TestDatabase t;
    Database& db = t.db();
    prepare(db);
    // Another workstation's maintenance takes the movement table away at the wrong moment.
    auto other = t.openClient("other");
    ScriptedDialogs dialogs;
    dialogs.buttonAnswers << Dialogs::Yes;
    TfrmSangria w(db);
    w.show();
    typeRecord(w, "50,00");
    other->exec("rename table cadmovimento to cadmovimento_fora");
    QTest::keyClick(&w, Qt::Key_Escape);
    // Restored before the checks, so the retry below can succeed.
    other->exec("rename table cadmovimento_fora to cadmovimento");
    // The failure was told, the window stayed with the record typed, and nothing half-written.
    QVERIFY(w.isVisible());
    // The save question plus at least one failure message; the exact number of error messages is
    // not pinned.
    QVERIFY(dialogs.asked.size() >= 2);
    // No withdrawal row survived, so the withdrawal and its movement stand or fall together.
    QCOMPARE(count(db, "cadsangria"), 0);
    QCOMPARE(count(db, "cadmovimento"), 0);
    QCOMPARE(w.findChild<QLineEdit*>("edtValor")->text(), QString("50,00"));
    // Trying again saves it once.
    dialogs.buttonAnswers = {Dialogs::Yes, Dialogs::No};
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(count(db, "cadsangria"), 1);
    QCOMPARE(count(db, "cadmovimento"), 1);
}

void TstCashMovements::aClosedRecordIsNotDeleted()
{
    TestDatabase t;
    Database& db = t.db();
    prepare(db);
    // Code 0, now, employee 71 and cash employee 72 with empty names, 20,00 from 2000 cents,
    // history "X".
    const CashMovement record{
        0, QDate::currentDate(), QTime::currentTime(), 71, {}, 72, {}, Money::fromCents(2000), "X"};
    // save returns the new record's code, used below to find both rows.
    const qint64 code =
        CashMovements(db, CashMovementKind::Supply).save(record, Session::current().user, "1");
    ScriptedDialogs dialogs;
    dialogs.buttonAnswers << Dialogs::Yes;
    TfrmAbastecimento w(db);
    w.show();
    QCOMPARE(w.list()->rowCount(), 1);
    // The cash is closed on another workstation while the list is on screen.
    t.openClient("closing")->exec("update cadabastecimento set DtEncerramentoCaixa = current_date");
    w.list()->setCurrentCell(0, 0);
    w.list()->findChild<QAction*>("actExcluir")->trigger();
    QCOMPARE(dialogs.texts().last(),
             QString("Este lançamento já entrou num fechamento de caixa e não pode mais ser excluído."));
    // The record and its movement both remain.
    QCOMPARE(count(db, "cadabastecimento where CodAbastecimento = ?", {code}), 1);
    QCOMPARE(count(db, "cadmovimento where CodAbastecimento = ?", {code}), 1);
    // The list is refreshed anyway and no longer offers the closed record.
    QCOMPARE(w.list()->rowCount(), 0);
}

void TstCashMovements::deletingNeedsTheRight()
{
    TestDatabase t;
    Database& db = t.db();
    // "N" denies both cancel rights.
    prepare(db, "N");
    const CashMovement record{
        0, QDate::currentDate(), QTime::currentTime(), 71, {}, 72, {}, Money::fromCents(900), "X"};
    CashMovements(db, CashMovementKind::Withdrawal).save(record, Session::current().user, "1");
    ScriptedDialogs dialogs;
    TfrmSangria w(db);
    w.show();
    w.list()->setCurrentCell(0, 0);
    w.list()->findChild<QAction*>("actExcluir")->trigger();
    // Only the refusal appears; no confirmation is asked before it.
    QCOMPARE(dialogs.texts(),
             QStringList{"Seu usuário não tem permissão para excluir esse tipo de lançamento"});
    QCOMPARE(count(db, "cadsangria"), 1);
}

void TstCashMovements::receipts()
{
    TestDatabase t;
    Database& db = t.db();
    // Code 7, with 125050 cents giving 1.250,50; the fixed date and time keep the printed header
    // stable.
    CashMovement record{7,
                        QDate(2026, 12, 13),
                        QTime(9, 5),
                        71,
                        "ROBERTO GERENTE",
                        72,
                        "MARIA CAIXA",
                        Money::fromCents(125050),
                        "TROCO DO DIA"};
    const QDateTime now(QDate(2026, 12, 13), QTime(20, 30, 15));
    // A 48-column receipt; its first seven lines are rule, title, rule, printer user, print time,
    // rule and the section heading.
    const QStringList text =
        CashMovements(db, CashMovementKind::Withdrawal).receiptLines(record, 48, "ADMIN", now);
    QCOMPARE(text.mid(0, 7),
             QStringList({QString(48, '-'), QString(16, ' ') + "RECIBO DE SANGRIA", QString(48, '-'),
                          "IMPRESSO POR: ADMIN", "IMPRESSO EM.: 13/12/2026 20:30:15", QString(48, '-'),
                          QString(16, ' ') + "DADOS DA SANGRIA"}));
    QCOMPARE(text.mid(9, 4), QStringList({"FUNC. DEST.: ROBERTO GERENTE", "VALOR......: 1.250,50",
                                          "HISTÓRICO..: TROCO DO DIA", "FUNC. CAIXA: MARIA CAIXA"}));
    // At 40 columns the longer supply title gets an 8-space indent, and the first employee is
    // labelled as origin.
    const QStringList supply =
        CashMovements(db, CashMovementKind::Supply).receiptLines(record, 40, "ADMIN", now);
    QCOMPARE(supply[1], QString(8, ' ') + "RECIBO DE ABASTECIMENTO");
    QCOMPARE(supply[9], QString("FUNC. ORIG.: ROBERTO GERENTE"));

    // false selects the mixed-case page layout; text(0) is page 0 split into lines.
    const QStringList page = supplyPageReceipt(record, "ADMIN", now, false).text(0);
    QVERIFY(page[0].endsWith("Pagina: 1 de 1"));
    QVERIFY(page[1].contains("ABASTECIMENTO") && page[1].endsWith("Impresso em: 13/12/2026 20:30:15"));
    QVERIFY(page[2].contains("Dt.Operacao: 13/12/2026") && page[2].endsWith("Impresso por: ADMIN"));
    QVERIFY(page[9].startsWith("Funcionario de Origem.: ") && page[9].trimmed().endsWith("ROBERTO GERENTE"));
    QVERIFY(page[10].startsWith("Funcionario de Destino: ") && page[10].trimmed().endsWith("MARIA CAIXA"));
    QCOMPARE(page[16], QString("TROCO DO DIA"));
    QCOMPARE(page[21].simplified(), QString("Valor: 1.250,50"));
    // The value is also written out in words.
    QCOMPARE(page[22], QString("(mil duzentos e cinquenta Reais e cinquenta Centavos)"));
    QCOMPARE(page[28].trimmed(), QString("Recebedor: MARIA CAIXA"));
    // And on paper, as the PDF a page printer would get reads back.
    QTemporaryDir dir;
    {
        // Scoped so the QPrinter is destroyed and the PDF finished before pdftotext reads it.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(dir.filePath("abastecimento.pdf"));
        drawPageReport(supplyPageReceipt(record, "ADMIN", now, false), pdf);
    }
    QProcess reader;
    // Needs pdftotext on the path; -raw keeps the text in content order, so each label stays
    // beside its value.
    reader.start("pdftotext", {"-raw", dir.filePath("abastecimento.pdf"), "-"});
    QVERIFY(reader.waitForFinished(20000));
    const QString onPaper = QString::fromUtf8(reader.readAllStandardOutput());
    for (const char* expected :
         {"Funcionario de Origem.: ROBERTO GERENTE", "Valor: 1.250,50",
          "(mil duzentos e cinquenta Reais e cinquenta Centavos)", "Recebedor: MARIA CAIXA"})
        QVERIFY2(onPaper.contains(expected), qPrintable(onPaper));
    // true gives the upper-case reprint layout, with labels such as FUNCIONARIO DE ORIGEM and
    // HISTORICO.
    const QStringList reprint = supplyPageReceipt(record, "ADMIN", now, true).text(0);
    QVERIFY(reprint[9].startsWith("FUNCIONARIO DE ORIGEM.: "));
    QVERIFY(reprint[15].startsWith("HISTORICO:"));
    QCOMPARE(reprint[28].trimmed(), QString("RECEBEDOR: MARIA CAIXA"));
}

QTEST_MAIN(TstCashMovements)
#include "tst_cash_movements.moc"
