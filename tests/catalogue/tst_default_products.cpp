/*
 * Exercises the register of default products for comanda ranges: the TfrmCadProdPadrao window, the
 * DefaultProducts writer behind it and the ConsumptionEntry reader that hands those products to a
 * comanda being served. Each test starts from a fresh TestDatabase filled by fillProducts, drives
 * the window through widgets looked up by object name, then checks the grids, the RegisterRule
 * state and the cadprodpadrao rows. ScriptedDialogs is the first object of every test, and the
 * messages raised meanwhile are read from dialogs.asked, which most tests expect to stay empty.
 * The helpers assume the product grid lists descriptions in column 1.
 */
#include "Accessibility.h"
#include "EntryFixtures.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include "backoffice/ui/RegistersPage.h"
#include "catalogue/core/DefaultProducts.h"
#include "catalogue/ui/TfrmCadProdPadrao.h"
#include "foundation/core/Session.h"
#include "foundation/ui/RegisterRule.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
// Shows the window and waits until it is the active window, throwing when it never becomes so, so
// that the key clicks and focus checks that follow reach it; it is used only as a local object for
// its constructor.
struct Shown {
    explicit Shown(QWidget& w)
    {
        w.show();
        if (!QTest::qWaitForWindowActive(&w)) throw std::runtime_error("window not shown");
    }
};

// Waiter ZECA, CERVEJA (1) and PICANHA (2), and a product whose name holds the wildcards.
void fillProducts(Database& db)
{
    vbt::addZecaAndTwoProducts(db);
    // Codes 3 and 4 carry the wildcard names; the doubled quote is how SQL writes an apostrophe
    // inside a literal, so the stored name is PAO D'AGUA.
    db.exec("insert into cadprod (codprod, descricao, und, punit, excluido) values "
            "(3, 'SUCO 100% UVA', 'UN', 8, 'N'), (4, 'PAO D''AGUA', 'UN', 1, 'N')");
}

// Texts of one column, top row first; every cell of that column must hold an item, since item() is
// dereferenced as it comes.
QStringList column(QTableWidget* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, col)->text();
    return out;
}

// Makes the first row whose description in column 1 equals the text exactly the current cell of
// the product grid; the window then shows the choice in lblProdutoSelecionado. Throws when the
// data or the search filter leave the product out.
void chooseProduct(QWidget& w, const QString& description)
{
    auto* grid = child<QTableWidget>(w, "gridProdutos");
    const int row = int(column(grid, 1).indexOf(description));
    if (row < 0) throw std::runtime_error("product not listed");
    grid->setCurrentCell(row, 1);
}

// Chooses the product, presses "Novo", types the entry and presses "Salvar".
void enterDefault(QWidget& w, const QString& product, const QString& quantity, const QString& first,
                  const QString& last)
{
    chooseProduct(w, product);
    child<QPushButton>(w, "btnNovo")->click();
    retype(child<QLineEdit>(w, "edtQtVenda"), quantity);
    retype(child<QLineEdit>(w, "edtComandaInicial"), first);
    retype(child<QLineEdit>(w, "edtComandaFinal"), last);
    // Saving may be refused with a message, so callers tell the outcome from dialogs.asked, the
    // rule state and the table.
    child<QPushButton>(w, "btnSalvar")->click();
}
} // namespace

// Each private slot is a test function; a slot ending in _data supplies the rows its namesake runs
// once per row.
class DefaultProductsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addedOnceToComanda45();
    void entryNoComandaCouldTake_data();
    void entryNoComandaCouldTake();
    void searchTakesTypedTextLiterally_data();
    void searchTakesTypedTextLiterally();
    void twoWorkstationsPressNovoAtOnce();
    void editingAndEscape();
    void failedDeletionIsShown();
    void registersPageOpensIt();
};

void DefaultProductsTest::addedOnceToComanda45()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillProducts(db);
    {
        TfrmCadProdPadrao w(db);
        Shown shown(w);
        // Every input of the window carries a name for screen readers.
        QCOMPARE(vbt::unnamedInputs(&w), QStringList());
        chooseProduct(w, "PICANHA");
        QCOMPARE(child<QLabel>(w, "lblProdutoSelecionado")->text(), QString("PICANHA"));
        enterDefault(w, "PICANHA", "2", "40", "50");
        QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
        QCOMPARE(w.rule().state(), RegisterRule::State::Browsing);
        auto* list = child<QTableWidget>(w, "gridProdPadrao");
        QCOMPARE(column(list, 0), QStringList{"PICANHA"});
        // The quantity is listed with a decimal comma and three places: 2 becomes 2,000.
        QCOMPARE(column(list, 1), QStringList{"2,000"});
        QCOMPARE(column(list, 2), QStringList{"40"});
        QCOMPARE(column(list, 3), QStringList{"50"});
    }
    const auto row = db.first("select * from cadprodpadrao");
    QCOMPARE(row->integer("CodProd"), 2);
    QCOMPARE(row->number("QtVenda"), 2.0);

    // The entry's reader sees both ends of the range and nothing beyond.
    ConsumptionEntry entry(db);
    for (const qint64 comanda : {39, 51})
        QVERIFY(entry.missingDefaultProducts(comanda, "CODPROD").empty());
    QCOMPARE(int(entry.missingDefaultProducts(40, "CODPROD").size()), 1);

    // Comanda 45 opened twice gets its picanha once.
    const EntryAccount a = vbt::openForEntry(db, 45, AccountKind::Comanda, "3", "ZECA");
    // Each visit asks the reader what comanda 45 still lacks, saves one line per product and
    // closes the account with the keys of the lines written. The first visit writes the picanha;
    // the test expects the second visit's list to come back empty because that line is already on
    // the comanda.
    for (int visit = 0; visit < 2; ++visit) {
        std::vector<qint64> written;
        for (const auto& [product, quantity] : entry.missingDefaultProducts(45, "CODPROD"))
            written.push_back(entry.saveLine(a, product, quantity, "", "P")->lineKey);
        entry.close(a, written);
    }
    // The comanda's lines are read back from the table the entry writes to.
    const Rows lines = db.select("select * from r000002 where cod_mesa = 45 and tipo = 'C'");
    QCOMPARE(lines.size(), size_t(1));
    QCOMPARE(lines[0].integer("cod_produto"), 2);
    QCOMPARE(lines[0].number("qtde"), 2.0);
}

// Rows of quantity, first and last comanda as typed, and the message expected; an empty message
// means the entry must be saved. A single comanda (45 to 45) with half a unit is accepted, and so
// is a quantity typed with the keypad's point instead of the comma.
void DefaultProductsTest::entryNoComandaCouldTake_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("range backwards") << "1"
                                     << "50"
                                     << "40"
                                     << QString::fromUtf8("O número inicial não pode ser maior que o final.");
    QTest::newRow("quantity 0") << "0"
                                << "40"
                                << "50" << QString("A quantidade deve ser maior que zero.");
    QTest::newRow("no last") << "1"
                             << "40"
                             << "" << QString::fromUtf8("Digite o número final.");
    QTest::newRow("one comanda") << "0,5"
                                 << "45"
                                 << "45" << QString();
    QTest::newRow("keypad point") << "1.5"
                                  << "1"
                                  << "100" << QString();
}

void DefaultProductsTest::entryNoComandaCouldTake()
{
    QFETCH(QString, quantity);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, refusal);
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillProducts(db);
    TfrmCadProdPadrao w(db);
    Shown shown(w);
    enterDefault(w, "CERVEJA", quantity, first, last);
    // Accepted: no message and exactly one row with the typed ends, passed to the count as bound
    // parameters.
    if (refusal.isEmpty()) {
        QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
        QCOMPARE(count(db, "cadprodpadrao where ComandaInicial = ? and ComandaFinal = ?", {first, last}), 1);
        return;
    }
    // Refused and still on screen, as typed.
    QCOMPARE(dialogs.texts(), QStringList{refusal});
    // The rule stays in Inserting after a refusal, so the fields can be corrected and saved again.
    QCOMPARE(w.rule().state(), RegisterRule::State::Inserting);
    QCOMPARE(child<QLineEdit>(w, "edtComandaInicial")->text(), first);
    // Nothing was written. Below, the row without a last number is checked on the window only; for
    // the others insert gets product 1 and the typed values converted, and 50 to 40 or quantity 0
    // must each raise DbError.
    QCOMPARE(count(db, "cadprodpadrao"), 0);
    // The register's writer refuses it too, whoever calls it.
    if (!last.isEmpty())
        QVERIFY_THROWS_EXCEPTION(DbError, DefaultProducts(db).insert(1, quantity.toDouble(),
                                                                     first.toLongLong(), last.toLongLong()));
}

// Rows of text typed into the search and the descriptions expected in the product grid, in listed
// order. Quotes and wildcards are taken as plain characters: % finds only the name holding a
// percent sign, _ finds nothing because no name has an underscore, and the quoted condition
// matches no name at all.
void DefaultProductsTest::searchTakesTypedTextLiterally_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("nothing") << "" << QStringList{"CERVEJA", "PAO D'AGUA", "PICANHA", "SUCO 100% UVA"};
    QTest::newRow("middle") << "ICA" << QStringList{"PICANHA"};
    QTest::newRow("quote") << "D'A" << QStringList{"PAO D'AGUA"};
    QTest::newRow("percent") << "%" << QStringList{"SUCO 100% UVA"};
    QTest::newRow("underscore") << "_" << QStringList();
    QTest::newRow("quote that would end the text") << "' or '1'='1" << QStringList();
}

void DefaultProductsTest::searchTakesTypedTextLiterally()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    ScriptedDialogs dialogs;
    TestDatabase t;
    fillProducts(t.db());
    TfrmCadProdPadrao w(t.db());
    Shown shown(w);
    // The grid is read right after typing, with no Enter pressed, so the list must follow each key
    // as it arrives.
    focusAndType(child<QLineEdit>(w, "edtPesquisa"), typed);
    QCOMPARE(column(child<QTableWidget>(w, "gridProdutos"), 1), listed);
    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
}

void DefaultProductsTest::twoWorkstationsPressNovoAtOnce()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    fillProducts(t.db());
    // other is a second connection to the same test database, playing the workstation named
    // balcao.
    const auto other = t.openClient("balcao");
    TfrmCadProdPadrao caixa(t.db());
    TfrmCadProdPadrao balcao(*other);
    Shown shownCaixa(caixa);
    Shown shownBalcao(balcao);

    // Both press "Novo" before either saves; the later one saves first.
    chooseProduct(caixa, "CERVEJA");
    child<QPushButton>(caixa, "btnNovo")->click();
    // balcao goes through Novo, typing and Salvar while caixa is still inserting, so caixa saves
    // after balcao's row already exists.
    enterDefault(balcao, "PICANHA", "1", "1", "10");
    retype(child<QLineEdit>(caixa, "edtQtVenda"), "2");
    retype(child<QLineEdit>(caixa, "edtComandaInicial"), "11");
    retype(child<QLineEdit>(caixa, "edtComandaFinal"), "20");
    child<QPushButton>(caixa, "btnSalvar")->click();

    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
    QCOMPARE(caixa.rule().state(), RegisterRule::State::Browsing);
    QCOMPARE(balcao.rule().state(), RegisterRule::State::Browsing);
    QCOMPARE(count(t.db(), "cadprodpadrao"), 2);
    QCOMPARE(count(t.db(), "cadprodpadrao where CodProd = 1 and ComandaInicial = 11"), 1);
    QCOMPARE(count(t.db(), "cadprodpadrao where CodProd = 2 and ComandaInicial = 1"), 1);
    // caixa's list shows balcao's entry as well once caixa has saved.
    QCOMPARE(column(child<QTableWidget>(caixa, "gridProdPadrao"), 0), QStringList({"CERVEJA", "PICANHA"}));
}

void DefaultProductsTest::editingAndEscape()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillProducts(db);
    // Code 99 names no product in cadprod.
    db.exec(
        "insert into cadprodpadrao (CodProd, QtVenda, ComandaInicial, ComandaFinal) values (1, 1, 1, 50), "
        "(99, 1, 1, 50)");
    TfrmCadProdPadrao w(db);
    Shown shown(w);
    // The entry of a product no longer registered is not listed.
    auto* list = child<QTableWidget>(w, "gridProdPadrao");
    QCOMPARE(column(list, 0), QStringList{"CERVEJA"});

    // Enter on the list edits the entry; its product cannot be changed meanwhile.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(w.rule().state(), RegisterRule::State::Editing);
    QVERIFY(!child<QTableWidget>(w, "gridProdutos")->isEnabled());
    QCOMPARE(child<QLabel>(w, "lblEntrada")->text(), QString("CERVEJA"));
    // Moves the last comanda of CERVEJA's entry from 50 to 60.
    retype(child<QLineEdit>(w, "edtComandaFinal"), "60");
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(db.first("select ComandaFinal from cadprodpadrao where CodProd = 1")->integer("ComandaFinal"),
             60);

    // Esc closes even while a new entry is open, and the entry is dropped.
    enterDefault(w, "PICANHA", "1", "1", "5");
    chooseProduct(w, "PICANHA");
    child<QPushButton>(w, "btnNovo")->click();
    retype(child<QLineEdit>(w, "edtQtVenda"), "3");
    vbt::press(w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    // Nothing with quantity 3 reached the table, and closing asked no question.
    QCOMPARE(count(db, "cadprodpadrao where QtVenda = 3"), 0);
    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
}

void DefaultProductsTest::failedDeletionIsShown()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillProducts(db);
    db.exec(
        "insert into cadprodpadrao (CodProd, QtVenda, ComandaInicial, ComandaFinal) values (1, 1, 1, 50), "
        "(2, 1, 1, 50)");
    // The server refuses the deletion, as a table marked crashed or a lost privilege would.
    db.exec("create trigger recusa before delete on cadprodpadrao for each row signal sqlstate '45000' set "
            "message_text = 'recusado'");
    TfrmCadProdPadrao w(db);
    Shown shown(w);
    auto* list = child<QTableWidget>(w, "gridProdPadrao");
    // Row 1 is PICANHA, the list reading CERVEJA then PICANHA.
    list->setCurrentCell(1, 0);
    // The one queued Yes answers the delete confirmation.
    dialogs.buttonAnswers = {Dialogs::Yes};
    w.findChild<QAction*>("actExcluir")->trigger();
    QCOMPARE(dialogs.texts().first(), QString("Excluir registro?"));
    // Two messages: the confirmation and the error titled Erro; the list and the table keep both
    // entries.
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(dialogs.asked.last().title, QString("Erro"));
    QCOMPARE(column(list, 0), QStringList({"CERVEJA", "PICANHA"}));
    QCOMPARE(count(db, "cadprodpadrao"), 2);

    // Once the server takes it, the entry goes; "No" keeps it.
    db.exec("drop trigger recusa");
    // No answer is queued for the next confirmation, and the test expects the entry to survive it.
    dialogs.asked.clear();
    w.findChild<QAction*>("actExcluir")->trigger();
    QCOMPARE(count(db, "cadprodpadrao"), 2);
    dialogs.buttonAnswers = {Dialogs::Yes};
    w.findChild<QAction*>("actExcluir")->trigger();
    // Since the clear, asked holds the two confirmations and no error.
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(column(list, 0), QStringList{"CERVEJA"});
    QCOMPARE(count(db, "cadprodpadrao where CodProd = 2"), 0);
}

void DefaultProductsTest::registersPageOpensIt()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    RegistersPage page(t.db());
    page.show();
    QString opened;
    // The callback runs once a TfrmCadProdPadrao is shown modally; rejecting it there lets the
    // click below return.
    vbt::whenModal<TfrmCadProdPadrao>([&](TfrmCadProdPadrao* w) {
        opened = w->windowTitle();
        w->reject();
    });
    child<QPushButton>(page, "btnProdutosPadrao")->click();
    QCOMPARE(opened, QString::fromUtf8("PRODUTO PADRÃO PARA COMANDAS"));

    // The waiter flag lives in the shared Session; it is cleared before the comparison, so a
    // failing QCOMPARE, which returns from the test, cannot leave it set for later tests.
    Session::current().user.waiter = true;
    child<QPushButton>(page, "btnProdutosPadrao")->click();
    Session::current().user.waiter = false;
    QCOMPARE(dialogs.texts(),
             QStringList{"Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"});
}

// QTEST_MAIN builds main() for this class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(DefaultProductsTest)
#include "tst_default_products.moc"
