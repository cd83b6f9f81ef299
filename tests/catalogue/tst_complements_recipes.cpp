/*
 * Qt Test cases that drive the complements register window, its links to product sections, the
 * recipe window and the stock a recipe books at sale, each through real widgets found by object
 * name. Every test builds its own TestDatabase and ScriptedDialogs, seeds rows with the helpers in
 * the anonymous namespace, shows a window through Shown, acts on it, and then checks both what the
 * widgets show and what reached the tables. Dialog texts are compared through the ScriptedDialogs
 * instance, so a test fails on any unexpected message as well as on a missing one. Data-driven
 * cases take their rows from the matching _data slot via QFETCH.
 */
#include "Accessibility.h"
#include "EntryFixtures.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include "backoffice/ui/RegistersPage.h"
#include "catalogue/core/Recipe.h"
#include "catalogue/ui/TfrmCadComplemento.h"
#include "catalogue/ui/TfrmCadProd.h"
#include "catalogue/ui/TfrmComposicao.h"
#include "foundation/core/Session.h"
#include "foundation/ui/RegisterRule.h"
#include "service/core/Complements.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace vb;
using vbt::child;
using vbt::count;
using vbt::focusAndType;
using vbt::press;
using vbt::retype;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

namespace {
// Exists only for its constructor. It shows the widget and throws if the window never becomes
// active, so a test stops before it sends keys or clicks to a window that is not on screen.
struct Shown {
    explicit Shown(QWidget& w)
    {
        w.show();
        if (!QTest::qWaitForWindowActive(&w)) throw std::runtime_error("window not shown");
    }
};

// Three sections, a product in each, and one complement already registered under code 7.
void fillSections(Database& db)
{
    // The sections are inserted out of alphabetical order. The grids list them sorted, so checks
    // on grid order test the window's sorting and not the insertion order.
    db.exec("insert into cadsecao (codsecao, secao) values (1, 'BEBIDAS'), (2, 'PIZZAS'), (3, 'LANCHES')");
    // Product 10 is in section 2, product 11 in section 3 and product 12 in section 1. The offer
    // checks later depend on which of these sections end up linked to a complement.
    db.exec("insert into cadprod (codprod, descricao, und, punit, codsecao, excluido) values "
            "(10, 'PIZZA MUSSARELA', 'UN', 40, 2, 'N'), (11, 'X-SALADA', 'UN', 20, 3, 'N'), "
            "(12, 'REFRIGERANTE', 'UN', 6, 1, 'N')");
    // Complement 7 exists before any window opens, so a window opened on this data starts with one
    // complement listed. The first test finds its new row by excluding this code.
    db.exec("insert into cadcomplemento (CodCompl, Complemento, valor) values (7, 'BACON', 4)");
}

// Scans column 0 for the first exact match and skips rows with no item. It returns -1 when nothing
// matches; the click helpers throw on that, while direct setCurrentCell callers pass it through
// unchecked.
int rowOf(QTableWidget* grid, const QString& text)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->text() == text) return r;
    return -1;
}

// Unlike rowOf, this dereferences each column-0 item without a null check, so every row must have
// one. The result keeps the grid's display order, which is what the sorting checks compare.
QStringList texts(QTableWidget* grid)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, 0)->text();
    return out;
}

// Selects the row first, then clicks at the centre of the cell in viewport coordinates, because
// mouse events must go to the viewport and not to the table widget.
void doubleClick(QTableWidget* grid, const QString& text)
{
    const int row = rowOf(grid, text);
    if (row < 0) throw std::runtime_error("not listed");
    grid->setCurrentCell(row, 0);
    const QPoint at = grid->visualItemRect(grid->item(row, 0)).center();
    // The view acts on a double-click only over the row a press went to.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Focus must be on the grid, or the Return key goes to whichever widget holds focus in the window.
void enterOn(QTableWidget* grid, const QString& text)
{
    const int row = rowOf(grid, text);
    if (row < 0) throw std::runtime_error("not listed");
    grid->setCurrentCell(row, 0);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
}

// Matches on the item data, not the visible text, so the product code must be what the combo
// stores. It throws when the window does not offer that code.
void chooseIngredient(QWidget& w, qint64 code)
{
    auto* combo = child<QComboBox>(w, "cbMateriaPrima");
    const int index = combo->findData(code);
    if (index < 0) throw std::runtime_error("ingredient not offered");
    combo->setCurrentIndex(index);
}

// Chooses the ingredient, replaces the quantity text, then presses Inserir, so each call is one
// complete insertion attempt with its own dialogs.
void insertIngredient(QWidget& w, qint64 code, const QString& quantity)
{
    chooseIngredient(w, code);
    auto* edit = child<QLineEdit>(w, "edtQuantidade");
    retype(edit, quantity);
    // For an empty quantity the edit also gets a Backspace key press, so it is left empty by a
    // keystroke before Inserir is clicked.
    if (quantity.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
    child<QPushButton>(w, "btnInserir")->click();
}

// A sandwich made of bread and meat, both stock-kept, and salt, a service that keeps no stock.
void fillBurger(Database& db)
{
    vbt::addZecaAndTwoProducts(db);
    // Product 20 (revenda 'C') is the sold item. Bread 21 and meat 22 have revenda 'S' with stock
    // 100 and 10. Salt 23 has 'N' and stock 5. Product 24 has an empty description, so the combo
    // must leave it out.
    db.exec("insert into cadprod (codprod, descricao, und, punit, revenda, qtestoque, excluido) values "
            "(20, 'X-BURGUER', 'UN', 25, 'C', 0, 'N'), (21, 'PAO', 'UN', 1, 'S', 100, 'N'), "
            "(22, 'CARNE', 'KG', 40, 'S', 10, 'N'), (23, 'SAL', 'KG', 2, 'N', 5, 'N'), "
            "(24, '', 'UN', 0, 'S', 0, 'N')");
}

double stock(Database& db, qint64 code)
{
    // Dereferences the row without checking it, so the code must exist in cadprod.
    return db.first("select qtestoque from cadprod where codprod = ?", {code})->number("qtestoque");
}
} // namespace

// Each private slot is one test case. A slot ending in _data only fills rows for the slot of the
// same name without the suffix.
class ComplementsRecipesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void complementOfferedByTwoSections();
    void registerRuleWhileEditing();
    void complementNameAsTyped_data();
    void complementNameAsTyped();
    void twoWorkstationsPressNovoAtOnce();
    void registersPageOpensComplements();
    void recipeBookedAtSaleAndGivenBack();
    void recipeQuantity_data();
    void recipeQuantity();
    void failedDeletionIsShown_data();
    void failedDeletionIsShown();
};

// Follows one new complement from creation, through linking and unlinking sections, to reopening
// the window and asking which complements a sale line is offered.
void ComplementsRecipesTest::complementOfferedByTwoSections()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillSections(db);
    {
        TfrmCadComplemento w(db);
        Shown shown(w);
        // Accessibility checks: no input without a name, and no label without a description except
        // lblCodigo, which only shows the code.
        QCOMPARE(vbt::unnamedInputs(&w), QStringList());
        QCOMPARE(vbt::undescribedLabels(&w, {"lblCodigo"}), QStringList());
        auto* sistema = child<QTableWidget>(w, "gridSecoesSistema");
        auto* doComplemento = child<QTableWidget>(w, "gridSecoesComplemento");
        QCOMPARE(texts(sistema), QStringList({"BEBIDAS", "LANCHES", "PIZZAS"}));

        child<QPushButton>(w, "btnNovo")->click();
        // A new record has no code until it is saved, and the section grid for it starts empty.
        QCOMPARE(child<QLabel>(w, "lblCodigo")->text(), QString());
        QCOMPARE(doComplemento->rowCount(), 0);
        // A complement still being typed has no code to link sections to.
        doubleClick(sistema, "PIZZAS");
        QCOMPARE(dialogs.texts(), QStringList{"Salve primeiro antes de prosseguir"});
        QCOMPARE(count(db, "cadcomplementosecao"), 0);

        focusAndType(child<QLineEdit>(w, "edtComplemento"), QString::fromUtf8("borda d'água"));
        // The edit upper-cases as the user types, including the accented letter.
        QCOMPARE(child<QLineEdit>(w, "edtComplemento")->text(), QString::fromUtf8("BORDA D'ÁGUA"));
        retype(child<QLineEdit>(w, "edtValor"), "5,50");
        child<QPushButton>(w, "btnSalvar")->click();
        // The only dialog so far is the earlier refusal, so saving added none.
        QCOMPARE(dialogs.asked.size(), 1);
        const auto saved = db.first("select * from cadcomplemento where CodCompl <> 7");
        QVERIFY(saved);
        QCOMPARE(saved->text("Complemento"), QString::fromUtf8("BORDA D'ÁGUA"));
        // The typed "5,50" uses a decimal comma and is stored as 5.5.
        QCOMPARE(saved->number("valor"), 5.5);
        QCOMPARE(child<QLabel>(w, "lblCodigo")->text(), saved->text("CodCompl"));

        doubleClick(sistema, "PIZZAS");
        enterOn(sistema, "LANCHES");
        // PIZZAS is already linked, so the repeat adds neither a grid row nor a table row, and the
        // count stays at 2.
        doubleClick(sistema, "PIZZAS"); // once is enough
        QCOMPARE(texts(doComplemento), QStringList({"LANCHES", "PIZZAS"}));
        QCOMPARE(count(db, "cadcomplementosecao"), 2);
        // Enter on a linked section unlinks it.
        doubleClick(sistema, "BEBIDAS");
        enterOn(doComplemento, "BEBIDAS");
        QCOMPARE(texts(doComplemento), QStringList({"LANCHES", "PIZZAS"}));
        // Escape closes the window here because no edit is pending; in the next test it does not
        // close while editing.
        press(w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // Reopened, the complement still has its two sections, and BACON none.
    TfrmCadComplemento w(db);
    Shown shown(w);
    auto* list = child<QTableWidget>(w, "gridComplementos");
    QCOMPARE(texts(list), QStringList({"BACON", QString::fromUtf8("BORDA D'ÁGUA")}));
    list->setCurrentCell(rowOf(list, QString::fromUtf8("BORDA D'ÁGUA")), 0);
    // The value comes back formatted with two decimals and a comma, from 5.5.
    QCOMPARE(child<QLineEdit>(w, "edtValor")->text(), QString("5,50"));
    QCOMPARE(texts(child<QTableWidget>(w, "gridSecoesComplemento")), QStringList({"LANCHES", "PIZZAS"}));
    list->setCurrentCell(rowOf(list, "BACON"), 0);
    QCOMPARE(child<QTableWidget>(w, "gridSecoesComplemento")->rowCount(), 0);

    // On a line, the pizza and the sandwich are offered it; the drink is not.
    const auto offeredOn = [&db](const char* product) {
        const qint64 line = db.insert("insert into r000002 (cod_produto) values (?)", {product});
        return Complements(db, {AccountKind::Table, 1, 0}, line, 0).offered();
    };
    // Pizza 10 is in PIZZAS and sandwich 11 in LANCHES, both linked. Each is offered exactly the
    // new complement, and BACON is not offered because it has no sections.
    for (const char* code : {"10", "11"}) {
        const auto offered = offeredOn(code);
        QCOMPARE(int(offered.size()), 1);
        QCOMPARE(offered.front().name, QString::fromUtf8("BORDA D'ÁGUA"));
        // 5.5 becomes 550 cents.
        QCOMPARE(offered.front().value, Money::fromCents(550));
    }
    // Drink 12 is in BEBIDAS, which was unlinked, so nothing is offered.
    QVERIFY(offeredOn("12").empty());
}

void ComplementsRecipesTest::registerRuleWhileEditing()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillSections(db);
    TfrmCadComplemento w(db);
    Shown shown(w);
    auto* novo = child<QPushButton>(w, "btnNovo");
    auto* salvar = child<QPushButton>(w, "btnSalvar");
    auto* cancelar = child<QPushButton>(w, "btnCancelar");
    auto* fechar = child<QPushButton>(w, "btnFechar");
    auto* list = child<QTableWidget>(w, "gridComplementos");
    // Order in the list: Novo, Salvar, Cancelar, Fechar, complement list.
    auto enabled = [&] {
        return QList<bool>{novo->isEnabled(), salvar->isEnabled(), cancelar->isEnabled(), fechar->isEnabled(),
                           list->isEnabled()};
    };
    // While browsing, only Novo, Fechar and the list are enabled.
    QCOMPARE(enabled(), QList<bool>({true, false, false, true, true}));

    // Typing starts editing: nothing else can be chosen and Esc does not close the window.
    retype(child<QLineEdit>(w, "edtValor"), "9");
    // Changing the value of the loaded complement 7 moves the rule to Editing and locks Novo,
    // Fechar and the list.
    QCOMPARE(w.rule().state(), RegisterRule::State::Editing);
    QCOMPARE(enabled(), QList<bool>({false, true, true, false, false}));
    press(w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    // A section may be linked to a complement being edited.
    doubleClick(child<QTableWidget>(w, "gridSecoesSistema"), "BEBIDAS");
    // The link is written at once, while the value edit is still pending, not held until Salvar.
    QCOMPARE(count(db, "cadcomplementosecao where codcompl = 7 and codsecao = 1"), 1);
    cancelar->click();
    // Cancel restores the loaded value and leaves the stored one at 4.
    QCOMPARE(child<QLineEdit>(w, "edtValor")->text(), QString("4,00"));
    QCOMPARE(db.first("select valor from cadcomplemento where CodCompl = 7")->number("valor"), 4.0);

    // An edit saved over a complement another workstation deleted meanwhile is told, not lost.
    retype(child<QLineEdit>(w, "edtValor"), "4,50");
    // Deleting the row directly stands for another workstation acting between the edit and the
    // save.
    db.exec("delete from cadcomplemento where CodCompl = 7");
    salvar->click();
    QCOMPARE(dialogs.texts().last(), QString::fromUtf8("Este registro foi excluído em outra estação."));
    // After that message the rule stays in Editing and the typed value is kept, so the user's
    // input is not discarded.
    QCOMPARE(w.rule().state(), RegisterRule::State::Editing);
    QCOMPARE(child<QLineEdit>(w, "edtValor")->text(), QString("4,50"));
    cancelar->click();

    // A name longer than its column never reaches the table; an empty one is refused.
    novo->click();
    // The edit itself caps the name at 30 characters, so a longer name cannot be typed.
    QCOMPARE(child<QLineEdit>(w, "edtComplemento")->maxLength(), 30);
    salvar->click();
    QCOMPARE(dialogs.texts().last(), QString("Digite o nome do complemento."));
    // A refused save leaves the window in Inserting rather than returning to Browsing.
    QCOMPARE(w.rule().state(), RegisterRule::State::Inserting);
}

void ComplementsRecipesTest::complementNameAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    // Apostrophe, backslash, percent, underscore and double quote all have meaning inside SQL
    // literals or LIKE patterns, and they must be stored unchanged apart from upper-casing.
    QTest::newRow("signs") << QString::fromUtf8("d'água \\ 50% _x\"") << QString();
    // This name must be refused with the message given, and nothing may be saved.
    QTest::newRow("emoji") << QString::fromUtf8("PIMENTA 🌶")
                           << QString::fromUtf8(
                                  "O campo COMPLEMENTO tem caracteres que o banco de dados não aceita.");
}

void ComplementsRecipesTest::complementNameAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    TfrmCadComplemento w(db);
    Shown shown(w);
    child<QPushButton>(w, "btnNovo")->click();
    focusAndType(child<QLineEdit>(w, "edtComplemento"), typed);
    child<QPushButton>(w, "btnSalvar")->click();
    // On a refusal the window stays in Inserting and the table stays empty.
    if (!refusal.isEmpty()) {
        QCOMPARE(dialogs.texts(), QStringList{refusal});
        QCOMPARE(w.rule().state(), RegisterRule::State::Inserting);
        QCOMPARE(count(db, "cadcomplemento"), 0);
        return;
    }
    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
    // The stored name is the typed text upper-cased, which is what the edit turns it into.
    QCOMPARE(db.first("select Complemento from cadcomplemento")->text("Complemento"), typed.toUpper());
}

void ComplementsRecipesTest::twoWorkstationsPressNovoAtOnce()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    fillSections(t.db());
    // A second connection, so each window reads and writes through its own client.
    const auto other = t.openClient("balcao");
    TfrmCadComplemento caixa(t.db());
    TfrmCadComplemento balcao(*other);
    Shown shownCaixa(caixa);
    Shown shownBalcao(balcao);

    // Both press "Novo" before either saves; the later one saves first.
    child<QPushButton>(caixa, "btnNovo")->click();
    child<QPushButton>(balcao, "btnNovo")->click();
    focusAndType(child<QLineEdit>(balcao, "edtComplemento"), "CATUPIRY");
    child<QPushButton>(balcao, "btnSalvar")->click();
    focusAndType(child<QLineEdit>(caixa, "edtComplemento"), "CHEDDAR");
    child<QPushButton>(caixa, "btnSalvar")->click();

    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
    QCOMPARE(caixa.rule().state(), RegisterRule::State::Browsing);
    QCOMPARE(balcao.rule().state(), RegisterRule::State::Browsing);
    // Both rows exist with different codes, and each window shows the code of the record it saved,
    // not the other's.
    QCOMPARE(count(t.db(), "cadcomplemento where Complemento in ('CATUPIRY', 'CHEDDAR')"), 2);
    const QString cheddar =
        t.db().first("select CodCompl from cadcomplemento where Complemento='CHEDDAR'")->text("CodCompl");
    const QString catupiry =
        t.db().first("select CodCompl from cadcomplemento where Complemento='CATUPIRY'")->text("CodCompl");
    QCOMPARE(child<QLabel>(caixa, "lblCodigo")->text(), cheddar);
    QCOMPARE(child<QLabel>(balcao, "lblCodigo")->text(), catupiry);
    QVERIFY(cheddar != catupiry);
}

void ComplementsRecipesTest::registersPageOpensComplements()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    RegistersPage page(t.db());
    page.show();
    QString opened;
    // The handler records the title of the modal complements window and rejects it so the click
    // returns.
    vbt::whenModal<TfrmCadComplemento>([&](TfrmCadComplemento* w) {
        opened = w->windowTitle();
        w->reject();
    });
    child<QPushButton>(page, "btnComplementos")->click();
    QCOMPARE(opened, QString("CADASTRO DE COMPLEMENTOS"));

    Session::current().user.waiter = true;
    child<QPushButton>(page, "btnComplementos")->click();
    // The flag is reset before the comparison, so a failing check cannot leave the session marked
    // as a waiter for the tests that follow.
    Session::current().user.waiter = false;
    QCOMPARE(dialogs.texts(),
             QStringList{"Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"});
}

void ComplementsRecipesTest::recipeBookedAtSaleAndGivenBack()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillBurger(db);
    // Another product's recipe uses the same bread.
    db.exec("insert into cadcomposicao (codprodvenda, codproduso, qtde) values (1, 21, 3)");

    TfrmCadProd products(db);
    Shown shown(products);
    auto* grid = child<QTableWidget>(products, "gridProdutos");
    // Selects the row whose column 0 shows 20, the sandwich.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == "20") grid->setCurrentCell(r, 2);
    QStringList offered;
    QStringList unnamed;
    QString shownProduct;
    vbt::whenModal<TfrmComposicao>([&](TfrmComposicao* w) {
        shownProduct = child<QLabel>(*w, "lblDescricao")->text();
        unnamed = vbt::unnamedInputs(w) + vbt::undescribedLabels(w, {"lblDescricao"});
        auto* combo = child<QComboBox>(*w, "cbMateriaPrima");
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        insertIngredient(*w, 21, "1");
        // A decimal point is accepted like a comma and stores 0.25.
        insertIngredient(*w, 22, "0.25"); // the keypad's point
        // Meat is already in the recipe, so this raises the one dialog and keeps 0.25 rather than
        // 2.
        insertIngredient(*w, 22, "2");    // already there: nothing changes
        insertIngredient(*w, 23, "0,0456");
        press(*w, Qt::Key_Escape);
    });
    child<QPushButton>(products, "btnComposicao")->click();
    QCOMPARE(shownProduct, QString("X-BURGUER"));
    QCOMPARE(unnamed, QStringList());
    // Neither the product itself nor a product without a description is offered.
    QCOMPARE(offered, QStringList({"CARNE", "CERVEJA", "PAO", "PICANHA", "SAL"}));
    QCOMPARE(dialogs.texts(), QStringList{QString::fromUtf8("Item já lançado")});
    auto* recipe = child<QTableWidget>(products, "gridComposicao");
    // Three rows: CARNE first and SAL last, and the salt quantity is shown back with all four
    // decimals.
    QCOMPARE(recipe->rowCount(), 3);
    QCOMPARE(recipe->item(0, 0)->text(), QString("CARNE"));
    QCOMPARE(recipe->item(2, 0)->text(), QString("SAL"));
    QCOMPARE(recipe->item(2, 1)->text(), QString("0,0456"));
    QCOMPARE(
        db.first("select qtde from cadcomposicao where codprodvenda=20 and codproduso=22")->number("qtde"),
        0.25);

    // Two sandwiches sold: bread and meat leave the stock, salt keeps none; cancelled, they come back.
    const EntryAccount a = vbt::openForEntry(db, 12, AccountKind::Table, "3", "ZECA");
    // Two sandwiches sold: bread 100 - 2×1 = 98 and meat 10 - 2×0.25 = 9.5. Salt keeps no stock,
    // so it stays at 5 even though an item row is still written for it, three in all.
    vbt::enterAndClose(db, a, {{"20", 2}});
    QCOMPARE(count(db, "cadcomposicaoitens where codprodvenda = 20"), 3);
    QCOMPARE(stock(db, 21), 98.0);
    QCOMPARE(stock(db, 22), 9.5);
    QCOMPARE(stock(db, 23), 5.0);
    ConsumptionEntry entry(db);
    const EntryValues values = entry.readAndRecompute(a);
    QCOMPARE(int(values.lines.size()), 1);
    // Cancelling the only line deletes every booked item row and returns bread and meat to 100 and
    // 10.
    entry.cancelLines(a, values.lines, false);
    QCOMPARE(count(db, "cadcomposicaoitens"), 0);
    QCOMPARE(stock(db, 21), 100.0);
    QCOMPARE(stock(db, 22), 10.0);
}

void ComplementsRecipesTest::recipeQuantity_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<double>("stored");
    // Any value below zero is refused, even -0.000001, and nothing is stored.
    QTest::newRow("negative") << "-1" << QString::fromUtf8("A quantidade não pode ser negativa.") << 0.0;
    QTest::newRow("a hair below zero")
        << "-0,000001" << QString::fromUtf8("A quantidade não pode ser negativa.") << 0.0;
    // Zero is accepted and stored as 0.
    QTest::newRow("zero") << "0" << QString() << 0.0;
    QTest::newRow("comma") << "0,0456" << QString() << 0.0456;
    QTest::newRow("keypad point") << "1.5" << QString() << 1.5;
    QTest::newRow("six decimals") << "0,000125" << QString() << 0.000125;
    // An empty field gets a different refusal from a negative one.
    QTest::newRow("nothing") << "" << QString::fromUtf8("Quantidade inválida.") << 0.0;
}

void ComplementsRecipesTest::recipeQuantity()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(double, stored);
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillBurger(db);
    TfrmComposicao w(db, {20, "X-BURGUER"});
    Shown shown(w);
    // Ingredient 23 is salt, added to the sandwich's recipe.
    insertIngredient(w, 23, typed);
    if (!refusal.isEmpty()) {
        QCOMPARE(dialogs.texts(), QStringList{refusal});
        QCOMPARE(count(db, "cadcomposicao"), 0);
        // The recipe's own writer refuses it too, whoever calls it.
        if (typed.startsWith('-')) QVERIFY_THROWS_EXCEPTION(DbError, Recipe(db, 20).add(23, -1));
        return;
    }
    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
    QCOMPARE(
        db.first("select qtde from cadcomposicao where codprodvenda=20 and codproduso=23")->number("qtde"),
        stored);
    // The grid shows the stored quantity exactly as Recipe::quantityText formats it.
    QCOMPARE(child<QTableWidget>(w, "gridComposicao")->item(0, 1)->text(), Recipe::quantityText(stored));
}

void ComplementsRecipesTest::failedDeletionIsShown_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("recipe line") << "cadcomposicao";
    QTest::newRow("section of a complement") << "cadcomplementosecao";
}

void ComplementsRecipesTest::failedDeletionIsShown()
{
    QFETCH(QString, table);
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillBurger(db);
    fillSections(db);
    // Product 20 has bread and meat lines and product 1 a bread line, so three rows in total.
    // Complement 7 is linked to BEBIDAS and PIZZAS.
    db.exec("insert into cadcomposicao (codprodvenda, codproduso, qtde) values (20, 21, 1), (20, 22, 0.25), "
            "(1, 21, 3)");
    db.exec("insert into cadcomplementosecao (codcompl, codsecao) values (7, 1), (7, 2)");
    // The server refuses the deletion, as a table marked crashed or a lost privilege would.
    db.exec("create trigger recusa before delete on " + table +
            " for each row signal sqlstate '45000' set message_text = 'recusado'");

    // Both windows are held as TfrmModelo. The lambdas capture w and grid by reference and only
    // run after both are set.
    std::unique_ptr<TfrmModelo> w;
    QTableWidget* grid = nullptr;
    std::function<void()> remove;
    if (table == "cadcomposicao") {
        w = std::make_unique<TfrmComposicao>(db, RecipeProduct{20, "X-BURGUER"});
        grid = child<QTableWidget>(*w, "gridComposicao");
        // PAO is selected so that the delete action applies to the bread line.
        grid->setCurrentCell(rowOf(grid, "PAO"), 0);
        remove = [&] { w->findChild<QAction*>("actExcluirProduto")->trigger(); };
    } else {
        w = std::make_unique<TfrmCadComplemento>(db);
        grid = child<QTableWidget>(*w, "gridSecoesComplemento");
        // Enter on a linked section unlinks it, which is the deletion under test here.
        remove = [&] { enterOn(grid, "PIZZAS"); };
    }
    Shown shown(*w);
    const QStringList before = texts(grid);
    remove();
    QCOMPARE(dialogs.asked.size(), 1);
    // The failure shows one dialog titled Erro, and both the grid and the table stay as they were:
    // 3 recipe rows or 2 links.
    QCOMPARE(dialogs.asked.front().title, QString("Erro"));
    QCOMPARE(texts(grid), before);
    QCOMPARE(count(db, table), table == "cadcomposicao" ? 3 : 2);

    // Once the server takes it, the line goes, and only this product's.
    db.exec("drop trigger recusa");
    remove();
    // No new dialog after the trigger is dropped. The grid loses exactly one row, and product 1's
    // bread line remains, so the delete was limited to product 20.
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(grid->rowCount(), before.size() - 1);
    if (table == "cadcomposicao") QCOMPARE(count(db, "cadcomposicao where codproduso = 21"), 1);
}

// QTEST_MAIN supplies main() with a QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(ComplementsRecipesTest)
#include "tst_complements_recipes.moc"
