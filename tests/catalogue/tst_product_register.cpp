/*
 * Tests the product register and the pricing screen: TfrmCadProd with the ProductCatalog behind
 * it, and TfrmPrecificacao. Every test builds its own TestDatabase, mostly filled by
 * fillCatalogue, and drives the windows through keys and named widgets: F1 starts a new product,
 * F2 saves, F3 cancels, and Esc closes the register only when nothing is being edited. Checks read
 * cadprod back through product(), compare the product grid through listedCodes and the window's
 * State, and look at the messages ScriptedDialogs recorded. Two tests open a second client on the
 * same database to play two workstations against each other.
 */
#include "Accessibility.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include "catalogue/core/PriceList.h"
#include "catalogue/core/ProductCatalog.h"
#include "catalogue/ui/TfrmCadProd.h"
#include "catalogue/ui/TfrmPrecificacao.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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
// Two named sections and one without a name, two printers, five products: a stock drink with a
// price of three decimals, a withdrawn one, a pizza made from a recipe, a service and an ingredient.
void fillCatalogue(Database& db)
{
    // Section 3 has an empty name, which the section filter leaves out but the record's section
    // list keeps.
    db.exec("insert into cadsecao (codsecao, secao) values (1, 'BEBIDAS'), (2, 'PIZZAS'), (3, '')");
    db.exec("insert into cadimpressoras (CodImpressora, Impressora) values (1, 'COZINHA'), (2, 'BAR')");
    // Product 2's excluido is 'S' with a trailing space and still counts as withdrawn, as
    // searchBySection shows by its colours. The beer's 7.125 is a price of three decimals that the
    // screens show as 7,13 but that saving must keep.
    db.exec(
        "insert into cadprod (codprod, descricao, und, referencia, codsecao, codimpressora, pizza, revenda, "
        "excluido, qtestoque, punit, punitAPP) values "
        "(1, 'CERVEJA LATA', 'UN', 'B1', 1, 2, 'N', 'S', 'N', 48, 7.125, 8), "
        "(2, 'AGUA MINERAL', 'UN', 'B2', 1, 2, 'N', 'S', 'S ', 10, 4, 5), "
        "(4, 'TAXA DE SERVICO', 'UN', NULL, 0, 0, 'N', 'N', 'N', 0, 0, 0), "
        "(50, 'MUSSARELA', 'KG', NULL, 0, 0, 'N', 'S', 'N', 20, 32, 0)");
    // The pizza is composite (revenda 'C') and priced by size; punitg 60.125 shows as 60,13.
    db.exec(
        "insert into cadprod (codprod, descricao, und, codsecao, codimpressora, pizza, revenda, excluido, "
        "punitp, punitm, punitg, punitgg, punitpAPP, punitmAPP, punitgAPP, punitggAPP) values "
        "(3, 'PIZZA CALABRESA', 'UN', 2, 1, 'S', 'C', 'N', 40, 50, 60.125, 70, 45, 55, 65, 75)");
    // Its recipe: 0.3 of MUSSARELA, code 50.
    db.exec("insert into cadcomposicao (codprodvenda, codproduso, qtde) values (3, 50, 0.3)");
    // Values a new product starts with: CST 60 and CFOPVendaPDV 5405 fill the new record's fields,
    // CFOPVendaProd 5102 becomes its CFOPVenda and CFOPCompraProd 1102 its CFOPEntrada.
    db.exec("insert into paramgerais (CST, cstEnt, CSTIPIEnt, CSTIPISai, CSTPisCofinsEnt, CSTPisCofinsSai, "
            "TributECF, CFOPVendaProd, CFOPVendaPDV, CFOPCompraProd) values "
            "('60', '000', '49', '99', '70', '49', 'FF', 5102, 5405, 1102)");
}

// Selects the entry whose data matches and emits activated by hand, since Qt sends activated only
// for a user's choice and setCurrentIndex alone does not emit it. Throws when no entry holds the
// data.
void choose(QComboBox* combo, const QVariant& data)
{
    const int index = combo->findData(data);
    if (index < 0) throw std::runtime_error("no such entry");
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Finds the row by the code in column 0 and makes its description cell current; throws when the
// filter or the data hide it.
void selectProduct(TfrmCadProd& w, qint64 code)
{
    auto* grid = child<QTableWidget>(w, "gridProdutos");
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == QString::number(code)) {
            grid->setCurrentCell(r, 2);
            return;
        }
    throw std::runtime_error("product not listed");
}

// Codes as listed, top row first.
QStringList listedCodes(TfrmCadProd& w)
{
    auto* grid = child<QTableWidget>(w, "gridProdutos");
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, 0)->text();
    return out;
}

// The stored product by code, read with a bound parameter; throws when the code has no row.
Row product(Database& db, qint64 code)
{
    const auto row = db.first("select * from cadprod where codprod = ?", {code});
    if (!row) throw std::runtime_error("product not in the table");
    return *row;
}

// Shows the window and waits for it to become active, throwing when it never does, so the keys
// pressed later reach it.
struct Shown {
    explicit Shown(QWidget& w)
    {
        w.show();
        if (!QTest::qWaitForWindowActive(&w)) throw std::runtime_error("window not shown");
    }
};
} // namespace

class ProductRegisterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nextCodeProposal_data();
    void nextCodeProposal();
    void newProductDefaults_data();
    void newProductDefaults();
    void editingThroughTheWindow();
    void refusedSaveWritesNothing();
    void fieldsTakeWhatTheirColumnsHold();
    void pricesAreNeverNegative();
    void twoWorkstationsGetDifferentCodes();
    void hostileText_data();
    void hostileText();
    void searchBySection();
    void pizzaSwitch();
    void composicaoAndRecipe();
    void sectionPanel();
    void openingKeepsAWorkingSchema();
    void pricingWritesOnlyPrices();
    void closingPricing_data();
    void closingPricing();
    void pricingKeepsTypedPricesWhenSavingFails();
    void screenReaderNames();
};

// Highest code plus one: 50 gives 51; without 50 the highest is 4, giving 5; an empty table gives
// 1.
void ProductRegisterTest::nextCodeProposal_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("highest plus one") << QString() << qint64(51);
    QTest::newRow("highest removed") << QString("delete from cadprod where codprod = 50") << qint64(5);
    QTest::newRow("empty table") << QString("delete from cadprod") << qint64(1);
}

void ProductRegisterTest::nextCodeProposal()
{
    QFETCH(QString, setup);
    QFETCH(qint64, expected);
    ScriptedDialogs dialogs;
    TestDatabase t;
    fillCatalogue(t.db());
    if (!setup.isEmpty()) t.db().exec(setup);
    // The catalog's proposal and the window's agree: F1 shows the code, and saving with only a
    // description stores the product under it.
    QCOMPARE(ProductCatalog(t.db()).nextCode().toLongLong(), expected);

    TfrmCadProd w(t.db());
    Shown shown(w);
    press(w, Qt::Key_F1);
    QCOMPARE(child<QLabel>(w, "lblCodigo")->text(), QString::number(expected));
    focusAndType(child<QLineEdit>(w, "edtDescricao"), "NOVO");
    press(w, Qt::Key_F2);
    QVERIFY(dialogs.asked.isEmpty());
    QCOMPARE(product(t.db(), expected).text("descricao"), QString("NOVO"));
}

void ProductRegisterTest::newProductDefaults_data()
{
    // The lean row drops columns some installations lack, so the register must save using only the
    // columns present.
    QTest::addColumn<bool>("lean");
    QTest::newRow("every shared column") << false;
    QTest::newRow("installation without some columns") << true;
}

void ProductRegisterTest::newProductDefaults()
{
    QFETCH(bool, lean);
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    // Table defaults that differ from the register's, so every value read back was written by it.
    db.exec(
        "alter table cadprod alter pizza set default 'X', alter revenda set default 'X', "
        "alter codsecao set default 9, alter excluido set default 'X', alter ImpOS set default 'X', "
        "alter FrequenciaCompra set default 1, alter prunit set default 9, alter Veiculo set default 'X', "
        "alter TWxCor set default 'X', alter punitAPP set default 9");
    if (lean)
        db.exec("alter table cadprod drop column Veiculo, drop column prunit, drop column CFOPEntrada, "
                "drop column TWxCor, drop column CodProdBalanca");

    TfrmCadProd w(db);
    Shown shown(w);
    // The last product seen is a withdrawn-free pizza made from a recipe, in a section, with a printer.
    selectProduct(w, 3);
    QVERIFY(child<QCheckBox>(w, "chkPizza")->isChecked());
    // F1 after the pizza: the new record must start clean instead of taking the pizza's flag,
    // section, printer or recipe.
    press(w, Qt::Key_F1);
    QCOMPARE(w.state(), TfrmCadProd::State::Inserting);
    QCOMPARE(child<QLabel>(w, "lblCodigo")->text(), QString("51"));
    QCOMPARE(child<QLineEdit>(w, "edtUnd")->text(), QString("UN"));
    QCOMPARE(child<QLineEdit>(w, "edtDescricao")->text(), QString());
    QCOMPARE(child<QLineEdit>(w, "edtPreco")->text(), QString("0,00"));
    QVERIFY(!child<QCheckBox>(w, "chkPizza")->isChecked());
    QVERIFY(child<QGroupBox>(w, "gbPrecosPizza")->isHidden());
    QVERIFY(child<QRadioButton>(w, "rbProduto")->isChecked());
    QVERIFY(child<QRadioButton>(w, "rbProdutoFinal")->isChecked());
    QCOMPARE(child<QComboBox>(w, "cbSecao")->currentIndex(), -1);
    QCOMPARE(child<QComboBox>(w, "cbImpressora")->currentIndex(), -1);
    // The tax fields start from paramgerais, not from the product last shown.
    QCOMPARE(child<QComboBox>(w, "cbCstIcms")->currentData().toString(), QString("60"));
    QCOMPARE(child<QComboBox>(w, "cbCstPis")->currentData().toString(), QString("49"));
    QCOMPARE(child<QComboBox>(w, "cbCstCofins")->currentData().toString(), QString("49"));
    QCOMPARE(child<QLineEdit>(w, "edtCfop")->text(), QString("5405"));
    QCOMPARE(child<QTableWidget>(w, "gridComposicao")->rowCount(), 0);

    focusAndType(child<QLineEdit>(w, "edtDescricao"), "suco de laranja");
    // The description is upper-cased as it is typed.
    QCOMPARE(child<QLineEdit>(w, "edtDescricao")->text(), QString("SUCO DE LARANJA"));
    press(w, Qt::Key_F2);
    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
    QCOMPARE(w.state(), TfrmCadProd::State::Browsing);

    const Row r = product(db, 51);
    QCOMPARE(r.text("descricao"), QString("SUCO DE LARANJA"));
    QCOMPARE(r.text("und"), QString("UN"));
    QCOMPARE(r.text("pizza"), QString("N"));
    QCOMPARE(r.text("revenda"), QString("S"));
    QCOMPARE(r.text("excluido"), QString("N"));
    QCOMPARE(r.text("materiaprima"), QString("N"));
    // Section 0 is written though the table default is now 9, so this value came from the
    // register.
    QCOMPARE(r.integer("codsecao"), 0);
    QCOMPARE(r.integer("codimpressora"), 0); // never chosen: the table's own default
    QCOMPARE(r.number("punit"), 0.0);
    QCOMPARE(r.number("punitg"), 0.0);
    QCOMPARE(r.number("punitAPP"), 0.0);
    QCOMPARE(r.number("qtestoque"), 0.0);
    // Compared with the server's current_date, not with the test machine's clock.
    QCOMPARE(r.date("dtcadastro"), db.first("select current_date d")->date("d"));
    QCOMPARE(r.text("ImpOS"), QString("S"));
    // 90 is written though the table default is 1.
    QCOMPARE(r.integer("FrequenciaCompra"), 90);
    QCOMPARE(r.text("cst"), QString("60"));
    QCOMPARE(r.text("cstEnt"), QString("000"));
    QCOMPARE(r.text("CSTPisSai"), QString("49"));
    QCOMPARE(r.text("CSTCofinsEnt"), QString("70"));
    QCOMPARE(r.text("CSTIPISai"), QString("99"));
    QCOMPARE(r.integer("CFOPVendaPDV"), 5405);
    QCOMPARE(r.integer("CFOPVenda"), 5102);
    // With the columns gone the save still succeeds and simply leaves them out.
    if (lean) {
        QVERIFY(!r.has("Veiculo"));
        QVERIFY(!r.has("prunit"));
    } else {
        QCOMPARE(r.text("Veiculo"), QString("N"));
        QCOMPARE(r.number("prunit"), 0.0); // a cost column the screen does not show
        QCOMPARE(r.text("TWxCor"), QString("AMARELA"));
        QCOMPARE(r.integer("CFOPEntrada"), 1102);
    }
    // The saved product is the one on screen.
    QCOMPARE(child<QLabel>(w, "lblCodigo")->text(), QString("51"));
}

void ProductRegisterTest::editingThroughTheWindow()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    TfrmCadProd w(db);
    Shown shown(w);
    auto* novo = child<QPushButton>(w, "btnNovo");
    auto* salvar = child<QPushButton>(w, "btnSalvar");
    auto* cancelar = child<QPushButton>(w, "btnCancelar");
    auto* fechar = child<QPushButton>(w, "btnFechar");
    auto* descricao = child<QLineEdit>(w, "edtDescricao");

    selectProduct(w, 1);
    // The price 7.125 is shown rounded to two places, and stock also with two decimals.
    QCOMPARE(child<QLineEdit>(w, "edtPreco")->text(), QString("7,13"));
    QCOMPARE(child<QLineEdit>(w, "edtEstoque")->text(), QString("48,00"));
    // While browsing only Novo and Fechar are enabled.
    QVERIFY(novo->isEnabled() && fechar->isEnabled() && !salvar->isEnabled() && !cancelar->isEnabled());

    // Typing starts editing: nothing else can be chosen and the window cannot be left.
    retype(child<QLineEdit>(w, "edtPrecoApp"), "8,5");
    QCOMPARE(w.state(), TfrmCadProd::State::Editing);
    QVERIFY(!novo->isEnabled() && salvar->isEnabled() && cancelar->isEnabled() && !fechar->isEnabled());
    for (const char* name : {"gridProdutos", "edtLocalizar", "cbFiltroSecao"})
        QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
    // Esc and F1 are both ignored while a record is being edited.
    press(w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    press(w, Qt::Key_F1);
    QCOMPARE(w.state(), TfrmCadProd::State::Editing);

    choose(child<QComboBox>(w, "cbSecao"), qint64(2));
    // Printer code 0 is the no-printer entry, echoed by the code label.
    choose(child<QComboBox>(w, "cbImpressora"), qint64(0));
    QCOMPARE(child<QLabel>(w, "lblCodImpressora")->text(), QString("0"));
    // Another workstation sells meanwhile; saving the price must not put the old stock back.
    db.exec("update cadprod set qtestoque = 40 where codprod = 1");
    press(w, Qt::Key_F2);
    QVERIFY(dialogs.asked.isEmpty());
    Row r = product(db, 1);
    QCOMPARE(r.number("punitAPP"), 8.5);
    // The price field was not retyped, so the stored 7.125 is kept rather than the 7,13 shown.
    QCOMPARE(r.number("punit"), 7.125);
    QCOMPARE(r.number("qtestoque"), 40.0);
    QCOMPARE(r.integer("codsecao"), 2);
    QCOMPARE(r.integer("codimpressora"), 0);
    QCOMPARE(w.state(), TfrmCadProd::State::Browsing);
    // After saving the screen shows the stored stock, 40.
    QCOMPARE(child<QLineEdit>(w, "edtEstoque")->text(), QString("40,00"));

    // Cancelling gives the record back as stored.
    focusAndType(descricao, "X");
    QCOMPARE(w.state(), TfrmCadProd::State::Editing);
    // F3 cancels: the typed X is thrown away and the stored description comes back.
    press(w, Qt::Key_F3);
    QCOMPARE(w.state(), TfrmCadProd::State::Browsing);
    QCOMPARE(descricao->text(), QString("CERVEJA LATA"));
    QCOMPARE(product(db, 1).text("descricao"), QString("CERVEJA LATA"));

    // A new code is typed in the edit the code label opens.
    auto* codigo = child<QLineEdit>(w, "edtCodigo");
    QVERIFY(codigo->isHidden());
    // Clicking the code label opens the hidden code edit with the code selected, so typing 77
    // replaces the 1.
    QTest::mouseClick(child<QLabel>(w, "lblCodigo"), Qt::LeftButton);
    QVERIFY(!codigo->isHidden());
    QTRY_VERIFY(codigo->hasFocus());
    QCOMPARE(codigo->selectedText(), QString("1"));
    QTest::keyClicks(codigo, "77");
    QCOMPARE(w.state(), TfrmCadProd::State::Editing);
    press(w, Qt::Key_F2);
    QVERIFY(codigo->isHidden());
    // Saving moves the product to code 77; no row with code 1 is left.
    QCOMPARE(product(db, 77).text("descricao"), QString("CERVEJA LATA"));
    QCOMPARE(count(db, "cadprod where codprod = 1"), 0);
    QCOMPARE(child<QLabel>(w, "lblCodigo")->text(), QString("77"));

    // Browsing again, so Esc now closes the window.
    press(w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void ProductRegisterTest::refusedSaveWritesNothing()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    TfrmCadProd w(db);
    Shown shown(w);
    press(w, Qt::Key_F1);
    focusAndType(child<QLineEdit>(w, "edtDescricao"), "DUPLICADO");
    QTest::mouseClick(child<QLabel>(w, "lblCodigo"), Qt::LeftButton);
    retype(child<QLineEdit>(w, "edtCodigo"), "3"); // the pizza's code
    const qint64 before = count(db, "cadprod");
    press(w, Qt::Key_F2);
    // One error titled Erro; the row count and the pizza are untouched.
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].title, QString("Erro"));
    QCOMPARE(count(db, "cadprod"), before);
    QCOMPARE(product(db, 3).text("descricao"), QString("PIZZA CALABRESA"));
    // Still being inserted, with what was typed, so it can be corrected.
    QCOMPARE(w.state(), TfrmCadProd::State::Inserting);
    QCOMPARE(child<QLineEdit>(w, "edtDescricao")->text(), QString("DUPLICADO"));
    QTest::mouseClick(child<QLabel>(w, "lblCodigo"), Qt::LeftButton);
    retype(child<QLineEdit>(w, "edtCodigo"), "60");
    press(w, Qt::Key_F2);
    // The retry with a free code saves without a new message.
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(product(db, 60).text("descricao"), QString("DUPLICADO"));
}

void ProductRegisterTest::fieldsTakeWhatTheirColumnsHold()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    // An installation older than this program: shorter columns, and a description without emoji.
    db.exec("alter table cadprod modify descricao varchar(40) character set latin1, modify und varchar(3)");
    db.exec("alter table cadsecao modify secao varchar(20)");
    TfrmCadProd w(db);
    Shown shown(w);
    auto* descricao = child<QLineEdit>(w, "edtDescricao");
    // Field lengths follow the columns as they are now: 40 and 3 after the change, 20 for the
    // section, and 30 for the reference, whose column was left alone.
    QCOMPARE(descricao->maxLength(), 40);
    QCOMPARE(child<QLineEdit>(w, "edtUnd")->maxLength(), 3);
    QCOMPARE(child<QLineEdit>(w, "edtReferencia")->maxLength(), 30);
    QCOMPARE(child<QLineEdit>(w, "edtSecao")->maxLength(), 20);

    // What the column cannot store is refused by the field's name, nothing written, the record kept.
    press(w, Qt::Key_F1);
    focusAndType(descricao, "PIZZA 🍕");
    const qint64 before = count(db, "cadprod");
    // latin1 cannot store the emoji, so saving is refused with a warning titled Atenção that names
    // the field.
    press(w, Qt::Key_F2);
    QCOMPARE(dialogs.texts(),
             QStringList{"O campo DESCRIÇÃO tem caracteres que o banco de dados não aceita."});
    QCOMPARE(dialogs.asked[0].title, QString("Atenção"));
    QCOMPARE(count(db, "cadprod"), before);
    QCOMPARE(w.state(), TfrmCadProd::State::Inserting);
    QCOMPARE(descricao->text(), QString("PIZZA 🍕"));

    // A column made shorter while the window was open.
    retype(descricao, "PIZZA DE CALABRESA");
    // The column is cut to 15 while the window is open; PIZZA DE CALABRESA has 18 characters and
    // is refused as too long.
    db.exec("alter table cadprod modify descricao varchar(15)");
    press(w, Qt::Key_F2);
    QCOMPARE(dialogs.texts().last(), QString("O texto do campo DESCRIÇÃO é longo demais para ser gravado."));
    QCOMPARE(count(db, "cadprod"), before);
    // CALABRESA, 9 characters, fits and is saved.
    retype(descricao, "CALABRESA");
    press(w, Qt::Key_F2);
    QCOMPARE(w.state(), TfrmCadProd::State::Browsing);
    QCOMPARE(count(db, "cadprod where descricao = 'CALABRESA'"), 1);
}

void ProductRegisterTest::pricesAreNeverNegative()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    {
        TfrmCadProd w(db);
        Shown shown(w);
        selectProduct(w, 1);
        auto* preco = child<QLineEdit>(w, "edtPreco");
        // The minus sign is dropped: -12,50 becomes 12,50 and is stored as 12.5.
        retype(preco, "-12,50");
        QCOMPARE(preco->text(), QString("12,50"));
        press(w, Qt::Key_F2);
        QCOMPARE(product(db, 1).number("punit"), 12.5);
        // Stock, unlike a price, may go below zero.
        retype(child<QLineEdit>(w, "edtEstoque"), "-2");
        press(w, Qt::Key_F2);
        QCOMPARE(product(db, 1).number("qtestoque"), -2.0);
    }
    QVERIFY(dialogs.asked.isEmpty());

    TfrmPrecificacao w(db);
    Shown shown(w);
    auto* diversos = child<QTableWidget>(w, "gridDiversos");
    // Row 0 of the general pricing grid is the water at 4,00; a negative price is refused with a
    // message and the old price put back.
    diversos->item(0, 3)->setText("-3,00");
    QCOMPARE(dialogs.texts(), QStringList{"O preço não pode ser negativo."});
    QCOMPARE(diversos->item(0, 3)->text(), QString("4,00"));
    // The same on the pizza grid gives a second message, and nothing is left pending for saving.
    child<QTableWidget>(w, "gridPizzas")->item(0, 3)->setText("-1");
    QCOMPARE(dialogs.asked.size(), 2);
    QVERIFY(w.pending().empty());
}

void ProductRegisterTest::twoWorkstationsGetDifferentCodes()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    fillCatalogue(t.db());
    const auto other = t.openClient("balcao");
    TfrmCadProd caixa(t.db());
    TfrmCadProd balcao(*other);
    Shown shownCaixa(caixa);
    Shown shownBalcao(balcao);
    auto code = [](TfrmCadProd& w) { return child<QLabel>(w, "lblCodigo")->text(); };
    auto describe = [](TfrmCadProd& w, const char* text) {
        focusAndType(child<QLineEdit>(w, "edtDescricao"), text);
    };

    // Both press "Novo" before either saves; the later one saves first.
    press(caixa, Qt::Key_F1);
    press(balcao, Qt::Key_F1);
    // Each F1 takes its own code: caixa gets 51 and balcao 52 though neither has saved.
    QCOMPARE(code(caixa), QString("51"));
    QCOMPARE(code(balcao), QString("52"));
    describe(balcao, "SUCO");
    press(balcao, Qt::Key_F2);
    describe(caixa, "CAFE");
    press(caixa, Qt::Key_F2);
    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
    // Each product keeps the code shown when its Novo was pressed, whichever saved first.
    QCOMPARE(product(t.db(), 51).text("descricao"), QString("CAFE"));
    QCOMPARE(product(t.db(), 52).text("descricao"), QString("SUCO"));

    // A product given up lets its code go to the next workstation.
    press(caixa, Qt::Key_F1);
    QCOMPARE(code(caixa), QString("53"));
    // Cancelling caixa's new product frees 53, which balcao then gets.
    press(caixa, Qt::Key_F3);
    press(balcao, Qt::Key_F1);
    QCOMPARE(code(balcao), QString("53"));

    // A client that reserves nothing takes the proposed code: the product goes under the next one.
    t.db().exec("insert into cadprod (codprod, descricao) values (53, 'IMPORTADO')");
    describe(balcao, "CHA");
    press(balcao, Qt::Key_F2);
    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
    QCOMPARE(balcao.state(), TfrmCadProd::State::Browsing);
    // The label follows the product to 54.
    QCOMPARE(code(balcao), QString("54"));
    QCOMPARE(product(t.db(), 54).text("descricao"), QString("CHA"));
    QCOMPARE(product(t.db(), 53).text("descricao"), QString("IMPORTADO"));
}

void ProductRegisterTest::hostileText_data()
{
    // Each text comes with a decoy that a live wildcard or a broken quote would also match;
    // searches must return the product alone.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoy"); // would match if the text's wildcards were live
    QTest::newRow("quote") << QString("COPO D'ÁGUA") << QString("COPO DXÁGUA");
    QTest::newRow("backslash") << QString("BARRA\\N") << QString("BARRAN");
    QTest::newRow("percent") << QString("SUCO 100%") << QString("SUCO 1000");
    QTest::newRow("underscore") << QString("A_B") << QString("AXB");
    QTest::newRow("accented, lower case") << QString("pão de açúcar") << QString("PÃO DE MEL");
    QTest::newRow("emoji") << QString("PIZZA 🍕") << QString("PIZZA X");
}

void ProductRegisterTest::hostileText()
{
    QFETCH(QString, text);
    QFETCH(QString, decoy);
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    // Saved through the catalog with no window; save returns the code the product got.
    ProductCatalog catalog(db);
    Product p = catalog.newProduct();
    p.description = text;
    // The reference is cut to 30 characters, the width of that column.
    p.reference = text.left(30);
    const qint64 code = catalog.save(p, nullptr);
    Product other = catalog.newProduct();
    other.description = decoy;
    catalog.save(other, nullptr);

    const Row r = product(db, code);
    // Text is stored upper-cased: pão de açúcar becomes PÃO DE AÇÚCAR.
    QCOMPARE(r.text("descricao"), text.toUpper());
    QCOMPARE(r.text("referencia"), text.left(30).toUpper());
    const auto found = catalog.search(text.toUpper());
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(found[0].code.toLongLong(), code);

    TfrmCadProd w(db);
    Shown shown(w);
    auto* localizar = child<QLineEdit>(w, "edtLocalizar");
    focusAndType(localizar, text);
    QCOMPARE(localizar->text(), text.toUpper());
    // Return runs the window's search; exactly the saved product is listed and shown on the
    // record.
    QTest::keyClick(localizar, Qt::Key_Return);
    QVERIFY(dialogs.asked.isEmpty());
    QCOMPARE(listedCodes(w), QStringList{QString::number(code)});
    QCOMPARE(child<QLineEdit>(w, "edtDescricao")->text(), text.toUpper());
}

void ProductRegisterTest::searchBySection()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    // Product 6 has no description and is still listed, first in description order.
    db.exec("insert into cadprod (codprod, descricao, codsecao) values (6, NULL, 1)");
    TfrmCadProd w(db);
    Shown shown(w);
    auto* filtro = child<QComboBox>(w, "cbFiltroSecao");
    auto* localizar = child<QLineEdit>(w, "edtLocalizar");

    // The filter starts at every section and never offers one without a name; the record offers all.
    QCOMPARE(filtro->count(), 3);
    QCOMPARE(filtro->itemText(0), QString("<< TODAS >>"));
    QCOMPARE(filtro->itemData(0).toLongLong(), 0);
    QCOMPARE(filtro->currentIndex(), 0);
    QCOMPARE(filtro->findData(qint64(3)), -1);
    QVERIFY(child<QComboBox>(w, "cbSecao")->findData(qint64(3)) >= 0);
    // Every product by description, one without a description too.
    QCOMPARE(listedCodes(w), (QStringList{"6", "2", "1", "50", "3", "4"}));

    // Section 1 keeps 6, 2 and 1 in the same order.
    choose(filtro, qint64(1));
    QCOMPARE(listedCodes(w), (QStringList{"6", "2", "1"}));
    focusAndType(localizar, "cer");
    // The keypad Enter searches too; cer matches CERVEJA LATA only.
    QTest::keyClick(localizar, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(listedCodes(w), QStringList{"1"});
    // The search text stays when the filter changes: section 2 has no name with CER, and back on
    // every section only 1 is listed.
    choose(filtro, qint64(2));
    QCOMPARE(listedCodes(w), QStringList{});
    QVERIFY(!child<QWidget>(w, "pnRegistro")->isEnabled()); // nothing to type into
    QVERIFY(!child<QPushButton>(w, "btnComposicao")->isEnabled());
    choose(filtro, qint64(0));
    QCOMPARE(listedCodes(w), QStringList{"1"});
    localizar->clear();
    // Return with an empty field lists all six again.
    QTest::keyClick(localizar, Qt::Key_Return);
    QCOMPARE(listedCodes(w).size(), 6);

    // Withdrawn products stay listed, silver with white letters.
    auto* grid = child<QTableWidget>(w, "gridProdutos");
    const int withdrawn = int(listedCodes(w).indexOf("2"));
    const int active = int(listedCodes(w).indexOf("1"));
    // Every cell of the withdrawn row is painted, while the active row keeps no brush and shows
    // 7.125 as 7,13.
    for (int c = 0; c < grid->columnCount(); ++c) {
        QCOMPARE(grid->item(withdrawn, c)->background().color(), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(grid->item(withdrawn, c)->foreground().color(), QColor(Qt::white));
    }
    QCOMPARE(grid->item(active, 0)->background().style(), Qt::NoBrush);
    QCOMPARE(grid->item(active, 4)->text(), QString("7,13"));
    QVERIFY(dialogs.asked.isEmpty());
}

void ProductRegisterTest::pizzaSwitch()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    TfrmCadProd w(db);
    Shown shown(w);
    auto* pizza = child<QCheckBox>(w, "chkPizza");
    auto* single = child<QWidget>(w, "pnPreco");
    auto* sizes = child<QGroupBox>(w, "gbPrecosPizza");
    auto* grande = child<QLineEdit>(w, "edtGrande");

    // A plain product shows the single price panel, the pizza the size prices.
    selectProduct(w, 1);
    QVERIFY(single->isVisible() && !sizes->isVisible());
    selectProduct(w, 3);
    QVERIFY(!single->isVisible() && sizes->isVisible());
    QCOMPARE(grande->text(), QString("60,13"));
    // edtFamiliaApp holds the pizza's punitggAPP, 75.
    QCOMPARE(child<QLineEdit>(w, "edtFamiliaApp")->text(), QString("75,00"));

    // Unticking pizza starts editing and swaps back to the single price.
    pizza->click();
    QVERIFY(single->isVisible() && !sizes->isVisible());
    QCOMPARE(w.state(), TfrmCadProd::State::Editing);
    // Ticking withdrawn does not bring the size prices back.
    child<QCheckBox>(w, "chkExcluido")->click();
    QVERIFY(single->isVisible() && !sizes->isVisible());
    pizza->click();
    QVERIFY(!single->isVisible() && sizes->isVisible());
    // Ticked again, the size price shown is still the stored 60,13.
    QCOMPARE(grande->text(), QString("60,13"));
    // Left unticked and saved with the product withdrawn.
    pizza->click();
    press(w, Qt::Key_F2);
    QVERIFY(dialogs.asked.isEmpty());
    const Row r = product(db, 3);
    QCOMPARE(r.text("pizza"), QString("N"));
    QCOMPARE(r.text("excluido"), QString("S"));
    QCOMPARE(r.number("punitg"), 60.125); // switched off, the size prices stay
    QCOMPARE(r.number("punitggAPP"), 75.0);
}

void ProductRegisterTest::composicaoAndRecipe()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    TfrmCadProd w(db);
    Shown shown(w);
    auto* composicao = child<QPushButton>(w, "btnComposicao");
    auto* recipe = child<QTableWidget>(w, "gridComposicao");
    struct Case {
        qint64 code;
        bool enabled;
        int recipeLines;
    };
    // Only the composite pizza opens the recipe and has recipe lines; the stock drink, the service
    // and the ingredient have neither.
    for (const Case c : {Case{1, false, 0}, Case{4, false, 0}, Case{3, true, 1}, Case{50, false, 0}}) {
        selectProduct(w, c.code);
        QVERIFY2(composicao->isEnabled() == c.enabled, qPrintable(QString::number(c.code)));
        QCOMPARE(recipe->rowCount(), c.recipeLines);
    }
    selectProduct(w, 3);
    QCOMPARE(recipe->item(0, 0)->text(), QString("MUSSARELA"));
    QCOMPARE(recipe->item(0, 1)->text(), QString("0,30"));
    QVERIFY(child<QPushButton>(w, "btnCombos")->isEnabled());

    // While the composite product is edited, the recipe cannot be opened.
    focusAndType(child<QLineEdit>(w, "edtReferencia"), "p");
    QVERIFY(!composicao->isEnabled());
    press(w, Qt::Key_F3);
    QVERIFY(composicao->isEnabled());
    // Turning a product into a composite only counts once it is saved.
    selectProduct(w, 4);
    // Choosing composite for the service enables nothing until F2 stores revenda C.
    child<QRadioButton>(w, "rbComposto")->click();
    QVERIFY(!composicao->isEnabled());
    press(w, Qt::Key_F2);
    QVERIFY(composicao->isEnabled());
    QCOMPARE(product(db, 4).text("revenda"), QString("C"));
}

void ProductRegisterTest::sectionPanel()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    TfrmCadProd w(db);
    Shown shown(w);
    auto* novo = child<QPushButton>(w, "btnNovaSecao");
    auto* salvar = child<QPushButton>(w, "btnSalvarSecao");
    auto* cancelar = child<QPushButton>(w, "btnCancelarSecao");
    auto* secao = child<QLineEdit>(w, "edtSecao");
    auto* list = child<QTableWidget>(w, "gridSecoes");
    QVERIFY(novo->isEnabled() && !salvar->isEnabled() && !cancelar->isEnabled());

    // Novo on the section panel locks the section list and offers save and cancel.
    novo->click();
    QCOMPARE(w.sectionState(), TfrmCadProd::State::Inserting);
    QVERIFY(!list->isEnabled() && salvar->isEnabled() && cancelar->isEnabled() && !novo->isEnabled());
    focusAndType(secao, "sucos d'água");
    QCOMPARE(secao->text(), QString("SUCOS D'ÁGUA"));
    // The new section is offered at once by the record's section list and by the filter.
    salvar->click();
    QVERIFY(dialogs.asked.isEmpty());
    QCOMPARE(w.sectionState(), TfrmCadProd::State::Browsing);
    const qint64 code =
        db.first("select codsecao from cadsecao where secao = ?", {"SUCOS D'ÁGUA"})->integer("codsecao");
    QVERIFY(child<QComboBox>(w, "cbSecao")->findData(code) >= 0);
    QVERIFY(child<QComboBox>(w, "cbFiltroSecao")->findData(code) >= 0);
    QCOMPARE(secao->text(), QString("SUCOS D'ÁGUA"));

    // Renaming, and cancelling a rename.
    focusAndType(secao, " X");
    QCOMPARE(w.sectionState(), TfrmCadProd::State::Editing);
    cancelar->click();
    QCOMPARE(secao->text(), QString("SUCOS D'ÁGUA"));
    // The rename keeps the code, and the count of 4 shows no new section was made.
    focusAndType(secao, " NATURAIS");
    salvar->click();
    QCOMPARE(db.first("select secao from cadsecao where codsecao = ?", {code})->text("secao"),
             QString("SUCOS D'ÁGUA NATURAIS"));
    QCOMPARE(count(db, "cadsecao"), 4);
}

void ProductRegisterTest::openingKeepsAWorkingSchema()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    // An installation that lost its recipe table and two triggers, with products without a type.
    db.exec("drop table cadcomposicao");
    db.exec("drop trigger baixa_estoque");
    db.exec("drop trigger baixa_estoque_composicao");
    db.exec("update cadprod set revenda = NULL where codprod in (1, 50)");

    ProductCatalog catalog(db);
    // prepare brings back the recipe table and the triggers and gives products without a type
    // revenda S.
    catalog.prepare();
    catalog.prepare(); // every later opening finds it all in place
    const auto triggers = db.select("select trigger_name from information_schema.triggers where "
                                    "trigger_schema = database() order by trigger_name");
    QStringList names;
    for (const Row& r : triggers)
        names << r.text("trigger_name").toLower();
    // Trigger names are lower-cased before being compared with the full expected set.
    QCOMPARE(names, (QStringList{"baixa_estoque", "baixa_estoque_composicao", "comanda", "deletaitem",
                                 "imprimir", "imprimir2", "retorna_estoque", "retorna_estoque_composicao"}));
    QCOMPARE(count(db, "cadprod where revenda is null"), 0);
    QCOMPARE(product(db, 50).text("revenda"), QString("S"));

    // The stock rules work again, and the recipe table takes recipes.
    db.exec("insert into pedidoitens (numped, codprod, qt, Estatistica) values (1, 1, 2, 'S')");
    // 2 sold of the 48 in stock leaves 46.
    QCOMPARE(product(db, 1).number("qtestoque"), 46.0);
    db.exec(
        "insert into cadcomposicaoitens (coditem, codprodvenda, codproduso, qtde) values (9, 3, 50, 0.5)");
    // 0.5 of MUSSARELA used through an item leaves 19.5 of 20; deleting the item puts it back.
    QCOMPARE(product(db, 50).number("qtestoque"), 19.5);
    db.exec("delete from cadcomposicaoitens where coditem = 9");
    QCOMPARE(product(db, 50).number("qtestoque"), 20.0);
    db.exec("insert into cadcomposicao (codprodvenda, codproduso, qtde) values (3, 50, 0.25)");
    // The rebuilt recipe table holds the 0.25 line; an empty code has no recipe.
    const auto recipe = catalog.recipe("3");
    QCOMPARE(recipe.size(), size_t(1));
    QCOMPARE(recipe[0].quantity, 0.25);
    QVERIFY(catalog.recipe(QString()).empty());

    // The window opens over it without a word.
    TfrmCadProd w(db);
    QVERIFY(dialogs.asked.isEmpty());
}

void ProductRegisterTest::pricingWritesOnlyPrices()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    db.exec("update cadprod set pizza = 'S' where codprod = 3"); // make sure of the pizza list
    TfrmPrecificacao w(db);
    Shown shown(w);
    auto* diversos = child<QTableWidget>(w, "gridDiversos");
    auto* pizzas = child<QTableWidget>(w, "gridPizzas");
    // Four products in the general grid and the pizza alone in its own; row 1 is CERVEJA LATA,
    // with 7.125 shown as 7,13.
    QCOMPARE(diversos->rowCount(), 4);
    QCOMPARE(pizzas->rowCount(), 1);
    QCOMPARE(diversos->item(1, 1)->text(), QString("CERVEJA LATA"));
    QCOMPARE(diversos->item(1, 3)->text(), QString("7,13"));
    QCOMPARE(pizzas->item(0, 5)->text(), QString("60,13"));

    // Descriptions and units cannot be typed in; even a changed cell is never written.
    QVERIFY(!(diversos->item(1, 1)->flags() & Qt::ItemIsEditable));
    QVERIFY(!(pizzas->item(0, 2)->flags() & Qt::ItemIsEditable));
    QVERIFY(diversos->item(1, 3)->flags() & Qt::ItemIsEditable);
    // setText still changes locked cells from code, but those columns are not queued for saving.
    diversos->item(1, 1)->setText("CERVEJA ALTERADA");
    pizzas->item(0, 2)->setText("KG");
    QVERIFY(w.pending().empty());

    // 1.234,5 is read as 1234.5 and shown with two places.
    diversos->item(1, 3)->setText("1.234,5");
    QCOMPARE(diversos->item(1, 3)->text(), QString("1.234,50"));
    diversos->item(0, 3)->setText("abc"); // not a price: the old one comes back
    QCOMPARE(diversos->item(0, 3)->text(), QString("4,00"));
    // Pizza column 3 is the small size, punitp; the beer's stored price stays as it was until
    // Salvar.
    pizzas->item(0, 3)->setText("41");
    QCOMPARE(db.first("select punit from cadprod where codprod = 1")->number("punit"), 7.125); // held

    child<QPushButton>(w, "btnSalvar")->click();
    QVERIFY(dialogs.asked.isEmpty());
    QVERIFY(w.pending().empty());
    Row beer = product(db, 1);
    QCOMPARE(beer.number("punit"), 1234.5);
    QCOMPARE(beer.text("descricao"), QString("CERVEJA LATA"));
    QCOMPARE(beer.number("punitAPP"), 8.0);
    QCOMPARE(product(db, 2).number("punit"), 4.0);
    const Row pizza = product(db, 3);
    QCOMPARE(pizza.number("punitp"), 41.0);
    QCOMPARE(pizza.number("punitg"), 60.125); // not retyped: every decimal kept
    QCOMPARE(pizza.text("und"), QString("UN"));
    QCOMPARE(pizza.number("punitpAPP"), 45.0);

    // After saving the screen goes on taking prices.
    pizzas->item(0, 6)->setText("80");
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(product(db, 3).number("punitgg"), 80.0);
}

void ProductRegisterTest::closingPricing_data()
{
    // Yes saves both changes before closing; No closes without them, leaving 7.125 and 50.
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<double>("price");
    QTest::newRow("yes saves") << true << 9.9;
    QTest::newRow("no loses the changes") << false << 7.125;
}

void ProductRegisterTest::closingPricing()
{
    QFETCH(bool, answerYes);
    QFETCH(double, price);
    ScriptedDialogs dialogs;
    dialogs.buttonAnswers << (answerYes ? Dialogs::Yes : Dialogs::No);
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    TfrmPrecificacao w(db);
    Shown shown(w);
    auto* diversos = child<QTableWidget>(w, "gridDiversos");
    diversos->item(1, 3)->setText("9,90");
    child<QTableWidget>(w, "gridPizzas")->item(0, 4)->setText("51");
    // Esc with changes pending asks Yes or No in a warning titled Atenção, and the window closes
    // with either answer.
    QTest::keyClick(diversos, Qt::Key_Escape);
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].text, QString("Deseja salvar as alterações?"));
    QCOMPARE(dialogs.asked[0].title, QString("Atenção"));
    QCOMPARE(dialogs.asked[0].buttons, int(Dialogs::Yes | Dialogs::No));
    QVERIFY(!w.isVisible());
    QCOMPARE(product(db, 1).number("punit"), price);
    QCOMPARE(product(db, 3).number("punitm"), answerYes ? 51.0 : 50.0);
}

void ProductRegisterTest::pricingKeepsTypedPricesWhenSavingFails()
{
    ScriptedDialogs dialogs;
    dialogs.buttonAnswers << Dialogs::Yes;
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    // Refuses any update of product 2, the water.
    db.exec("create trigger recusa_preco before update on cadprod for each row begin if new.codprod = 2 then "
            "signal sqlstate '45000' set message_text = 'preco recusado'; end if; end");
    TfrmPrecificacao w(db);
    Shown shown(w);
    auto* diversos = child<QTableWidget>(w, "gridDiversos");
    auto* pizzas = child<QTableWidget>(w, "gridPizzas");
    diversos->item(1, 3)->setText("9,90"); // the beer, code 1
    diversos->item(0, 3)->setText("4,50"); // the water, code 2, which the trigger refuses
    pizzas->item(0, 4)->setText("51");
    // Esc asks, Yes saves: the beer is written and the water refused with the database message.
    QTest::keyClick(diversos, Qt::Key_Escape);
    QCOMPARE(dialogs.texts(),
             (QStringList{"Deseja salvar as alterações?", "O banco de dados recusou a operação, que não foi "
                                                          "concluída. Tente novamente; se o erro continuar, "
                                                          "chame o suporte."}));

    // The window stays with what was typed; what was written is not pending any more.
    QVERIFY(w.isVisible());
    QCOMPARE(product(db, 1).number("punit"), 9.9);
    QCOMPARE(product(db, 2).number("punit"), 4.0);
    // The refused water and the pizza price stay on screen and in pending; the beer, written, is
    // no longer pending.
    QCOMPARE(diversos->item(0, 3)->text(), QString("4,50"));
    QCOMPARE(pizzas->item(0, 4)->text(), QString("51,00"));
    QCOMPARE(w.pending().single.size(), size_t(1));
    QCOMPARE(w.pending().sizes.size(), size_t(1));

    // With the trigger gone, Salvar writes what was still pending.
    db.exec("drop trigger recusa_preco");
    child<QPushButton>(w, "btnSalvar")->click();
    QVERIFY(w.pending().empty());
    QCOMPARE(product(db, 2).number("punit"), 4.5);
    QCOMPARE(product(db, 3).number("punitm"), 51.0);
}

void ProductRegisterTest::screenReaderNames()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillCatalogue(db);
    {
        TfrmCadProd w(db);
        selectProduct(w, 3);
        QCOMPARE(vbt::unnamedInputs(&w), QStringList());
        QCOMPARE(vbt::undescribedLabels(&w, {"lblCodigo", "lblCodImpressora"}), QStringList());
        // A list with a choice is announced by the choice; with nothing listed the lists of the
        // record are empty and each must be told apart by its own name.
        db.exec("delete from cadprod");
        // search reloads the product list, which is now empty.
        w.search();
        QCOMPARE(child<QComboBox>(w, "cbSecao")->currentIndex(), -1);
        QCOMPARE(vbt::unnamedInputs(&w), QStringList());
    }
    // The pricing screen is checked without being shown.
    TfrmPrecificacao pricing(db);
    QCOMPARE(vbt::unnamedInputs(&pricing), QStringList());
}

// QTEST_MAIN builds main() for this class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(ProductRegisterTest)
#include "tst_product_register.moc"
