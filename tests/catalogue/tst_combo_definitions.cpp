/*
 * Drives the combo registration windows and ComboDefinitions. The scenarios build a combo's fixed
 * items and choice steps in TfrmCadComboItens with its modal step windows, reach the combo list
 * and header from the product register, and refuse bad quantities, prices and step limits both in
 * ComboDefinitions and on screen. A last scenario has two workstations create headers at once.
 * Modal windows are scripted with vbt::whenModal before the click that opens them, and
 * ScriptedDialogs collects each message shown. Each test seeds its own TestDatabase with
 * fillProducts; the windows show comma decimals, while ComboDefinitions hands back Money and rows.
 */
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include "catalogue/core/ComboDefinitions.h"
#include "catalogue/ui/TfrmCadCombo.h"
#include "catalogue/ui/TfrmCadComboItens.h"
#include "catalogue/ui/TfrmCadPassos.h"
#include "catalogue/ui/TfrmCadProd.h"
#include "catalogue/ui/TfrmItensPasso.h"
#include "catalogue/ui/TfrmListaCombos.h"
#include "foundation/ui/RegisterRule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace vb;
using vbt::child;
using vbt::focusAndType;
using vbt::press;
using vbt::retype;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

namespace {
struct Shown {
    // Shows the window and throws if it never becomes active, so the test stops before driving a
    // window that is not there.
    explicit Shown(QWidget& w)
    {
        w.show();
        if (!QTest::qWaitForWindowActive(&w)) throw std::runtime_error("window not shown");
    }
};

// Two sections; drinks and a pizza sold by size.
void fillProducts(Database& db)
{
    db.exec("insert into cadsecao (codsecao, secao) values (1, 'BEBIDAS'), (2, 'PIZZAS')");
    // PIZZA VELHA is marked excluido 'S', and BATATA FRITA has section 0; the pizzas have punit 0
    // and a price in each size column.
    db.exec("insert into cadprod (codprod, descricao, und, punit, punitp, punitm, punitg, punitgg, pizza, "
            "codsecao, excluido) values "
            "(10, 'REFRIGERANTE', 'UN', 6, 0, 0, 0, 0, 'N', 1, 'N'), "
            "(11, 'SUCO', 'UN', 7.5, 0, 0, 0, 0, 'N', 1, 'N'), "
            "(12, 'BATATA FRITA', 'UN', 9, 0, 0, 0, 0, 'N', 0, 'N'), "
            "(20, 'PIZZA CALABRESA', 'UN', 0, 30, 40, 50, 60, 'S', 2, 'N'), "
            "(21, 'PIZZA VELHA', 'UN', 0, 30, 40, 50, 60, 'S', 2, 'S')");
}

qint64 addCombo(Database& db, const char* name)
{
    // The combo is inserted as active; its code is returned for the windows and reads.
    return ComboDefinitions(db).insertCombo(QString::fromLatin1(name), true);
}

int count(Database& db, const QString& from)
{
    // The argument follows "from", so a caller may add a where clause after the table name.
    return int(db.first("select count(*) n from " + from)->integer("n"));
}

QStringList column(QTableWidget* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, col)->text();
    return out;
}

void choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    if (i < 0) throw std::runtime_error(("not offered: " + text).toStdString());
    box->setCurrentIndex(i);
    // Changing the index from code does not emit activated, which Qt emits only on a user's
    // choice, so it is emitted by hand; a text not offered throws, naming it.
    emit box->activated(i);
}

void insertItem(QWidget& w, const QString& product, const char* size, const char* qt, const char* price)
{
    choose(child<QComboBox>(w, "cbProduto"), product);
    // A null argument leaves that field as the window set it, e.g. the price it proposes.
    if (size) choose(child<QComboBox>(w, "cbTamanho"), QString::fromUtf8(size));
    if (qt) retype(child<QLineEdit>(w, "edtQuantidade"), qt);
    if (price) retype(child<QLineEdit>(w, "edtPreco"), price);
    child<QPushButton>(w, "btnInserir")->click();
}

// Through "Cadastrar Passos": one new step with these values.
void addStep(QWidget& items, const char* name, const char* min, const char* max, const char* order,
             const char* price)
{
    // The handler is registered before the button that opens the step window is clicked.
    vbt::whenModal<TfrmCadPassos>([=](TfrmCadPassos* s) {
        child<QPushButton>(*s, "btnNovo")->click();
        focusAndType(child<QLineEdit>(*s, "edtDescricao"), QString::fromUtf8(name));
        retype(child<QLineEdit>(*s, "edtQtMin"), min);
        retype(child<QLineEdit>(*s, "edtQtMax"), max);
        retype(child<QLineEdit>(*s, "edtOrdem"), order);
        retype(child<QLineEdit>(*s, "edtPreco"), price);
        child<QPushButton>(*s, "btnSalvar")->click();
        press(*s, Qt::Key_Escape);
    });
    child<QPushButton>(items, "btnCadastrarPassos")->click();
}

struct Offer {
    const char* section;
    QString product;
    const char* size;
};

// Through the step products screen of the step on `row`.
void offerInStep(QWidget& items, int row, std::vector<Offer> offers)
{
    // The step's row is selected first, so the step products screen opens for that step.
    child<QTableWidget>(items, "gridPassos")->setCurrentCell(row, 0);
    vbt::whenModal<TfrmItensPasso>([offers](TfrmItensPasso* w) {
        for (const Offer& o : offers) {
            choose(child<QComboBox>(*w, "cbSecao"), QString::fromUtf8(o.section));
            choose(child<QComboBox>(*w, "cbProduto"), o.product);
            if (o.size) choose(child<QComboBox>(*w, "cbTamanho"), QString::fromUtf8(o.size));
            child<QPushButton>(*w, "btnInserir")->click();
        }
        press(*w, Qt::Key_Escape);
    });
    child<QPushButton>(items, "btnItensPasso")->click();
}
} // namespace

class ComboDefinitionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void comboDefinedThroughTheWindows();
    void listAndHeaderFromTheProductRegister();
    void refusedBeforeAnythingIsWritten_data();
    void refusedBeforeAnythingIsWritten();
    void windowsRefuseWhatCannotBeCharged();
    void twoWorkstationsPressNovoAtOnce();
};

void ComboDefinitionsTest::comboDefinedThroughTheWindows()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillProducts(db);
    const qint64 code = addCombo(db, "COMBO FAMILIA");

    {
        TfrmCadComboItens w(db, code);
        Shown shown(w);
        QCOMPARE(child<QLabel>(w, "lblDescricaoCombo")->text(), QString("COMBO FAMILIA"));
        auto* produto = child<QComboBox>(w, "cbProduto");
        auto* tamanho = child<QComboBox>(w, "cbTamanho");
        // Products removed from sale are not offered.
        QCOMPARE(produto->count(), 4);
        QCOMPARE(produto->currentText(), QString("BATATA FRITA"));
        QVERIFY(!tamanho->isEnabled());

        // A drink at a price of its own; a pizza proposed at its size's price.
        insertItem(w, "REFRIGERANTE", nullptr, "2", "5,50");
        choose(produto, "PIZZA CALABRESA");
        QVERIFY(tamanho->isEnabled());
        choose(tamanho, "GRANDE");
        // GRANDE proposes 50,00, the value in punitg, with a quantity of 1.
        QCOMPARE(child<QLineEdit>(w, "edtPreco")->text(), QString("50,00"));
        QCOMPARE(child<QLineEdit>(w, "edtQuantidade")->text(), QString("1"));
        child<QPushButton>(w, "btnInserir")->click();
        choose(produto, "BATATA FRITA");
        QVERIFY(!tamanho->isEnabled());
        auto* itens = child<QTableWidget>(w, "gridItens");
        // Items without a size show two trailing spaces, and the grid lists the pizza first
        // although the drink went in first.
        QCOMPARE(column(itens, 1), QStringList({"PIZZA CALABRESA GRANDE", "REFRIGERANTE  "}));
        QCOMPARE(column(itens, 2), QStringList({"1", "2"}));
        // 2 x 5,50 + 50,00 = 61,00.
        QCOMPARE(child<QLabel>(w, "lblPrecoCombo")->text(), QString("61,00"));

        addStep(w, "ESCOLHA A BEBIDA", "1", "1", "1", "3,00");
        addStep(w, "ESCOLHA A PIZZA", "1", "2", "2", "35,00");
        auto* passos = child<QTableWidget>(w, "gridPassos");
        QCOMPARE(column(passos, 0), QStringList({"ESCOLHA A BEBIDA", "ESCOLHA A PIZZA"}));
        // 61,00 plus the steps' 3,00 and 35,00.
        QCOMPARE(child<QLabel>(w, "lblPrecoCombo")->text(), QString("99,00"));

        // REFRIGERANTE is offered with the section set to << NENHUMA >>.
        offerInStep(w, 0, {{"BEBIDAS", "SUCO", nullptr}, {" << NENHUMA >>", "REFRIGERANTE", nullptr}});
        // The pizza once, whatever the size: the second size is refused.
        offerInStep(w, 1, {{"PIZZAS", "PIZZA CALABRESA", "MÉDIA"}, {"PIZZAS", "PIZZA CALABRESA", "FAMÍLIA"}});
        QCOMPARE(dialogs.texts(), QStringList{QString::fromUtf8("Produto já lançado")});
        // The size chosen as MÉDIA is shown and stored as MEDIA.
        QCOMPARE(column(child<QTableWidget>(w, "gridItensPasso"), 1), QStringList({"PIZZA CALABRESA MEDIA"}));
        passos->setCurrentCell(0, 0);
        // Back on the drink step, its two offers are listed REFRIGERANTE first although SUCO was
        // offered first.
        QCOMPARE(column(child<QTableWidget>(w, "gridItensPasso"), 1),
                 QStringList({"REFRIGERANTE  ", "SUCO  "}));

        // Delete on an item takes it out at once.
        insertItem(w, "BATATA FRITA", nullptr, "1", "9,00");
        // 99,00 + 9,00.
        QCOMPARE(child<QLabel>(w, "lblPrecoCombo")->text(), QString("108,00"));
        itens->setCurrentCell(0, 1);
        itens->setFocus();
        // Judging by what remains, the first row here is BATATA FRITA, and Delete removes it
        // without asking.
        QTest::keyClick(itens, Qt::Key_Delete);
        QCOMPARE(column(itens, 1), QStringList({"PIZZA CALABRESA GRANDE", "REFRIGERANTE  "}));
        // The combo's stored price is still 0 while the items window is open; it is written on
        // leaving.
        QCOMPARE(db.first("select Preco from cadCombo where CodCombo=?", {code})->number("Preco"), 0.0);
        press(w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
    // Only the refused second pizza size produced a message.
    QCOMPARE(dialogs.asked.size(), 1);

    // Left, the combo's price is its items and steps: 2 x 5,50 + 50,00 + 3,00 + 35,00.
    const auto d = ComboDefinitions(db).read(code);
    QVERIFY(d);
    QCOMPARE(d->combo.price, Money::fromCents(9900));
    QCOMPARE(int(d->items.size()), 2);
    QCOMPARE(d->items[0].codprod, qint64(20));
    QCOMPARE(d->items[0].size, QString("GRANDE"));
    QVERIFY(d->items[0].pizza);
    QCOMPARE(d->items[0].price, Money::fromCents(5000));
    QCOMPARE(d->items[1].codprod, qint64(10));
    QCOMPARE(d->items[1].quantity, 2.0);
    QCOMPARE(d->items[1].price, Money::fromCents(550));
    QCOMPARE(d->items[1].size, QString());
    QCOMPARE(int(d->steps.size()), 2);
    QCOMPARE(d->steps[0].description, QString("ESCOLHA A BEBIDA"));
    QCOMPARE(d->steps[0].price, Money::fromCents(300));
    QCOMPARE(int(d->steps[0].offers.size()), 2);
    QCOMPARE(d->steps[1].maximum, 2.0);
    QCOMPARE(d->steps[1].order, 2);
    QCOMPARE(int(d->steps[1].offers.size()), 1);
    QCOMPARE(d->steps[1].offers[0].codprod, qint64(20));
    QCOMPARE(d->steps[1].offers[0].size, QString("MEDIA"));
    // A drink offer with no size stores NULL, not an empty text.
    QCOMPARE(db.first("select tamanho from cadpassositens where codprod=10")->isNull("tamanho"), true);

    // A step reopened by a double-click is edited at once and saved in place.
    TfrmCadComboItens w(db, code);
    Shown shown(w);
    auto* passos = child<QTableWidget>(w, "gridPassos");
    passos->setCurrentCell(1, 0);
    // Opened by a double-click, the step window starts in Editing, with Novo disabled.
    vbt::whenModal<TfrmCadPassos>([](TfrmCadPassos* s) {
        QCOMPARE(s->rule().state(), RegisterRule::State::Editing);
        QVERIFY(!child<QPushButton>(*s, "btnNovo")->isEnabled());
        QCOMPARE(child<QLineEdit>(*s, "edtPreco")->text(), QString("35,00"));
        retype(child<QLineEdit>(*s, "edtPreco"), "30,00");
        child<QPushButton>(*s, "btnSalvar")->click();
        press(*s, Qt::Key_Escape);
    });
    emit passos->cellDoubleClicked(1, 0);
    // 99,00 - 35,00 + 30,00 = 94,00; the count stays at 2 because the step was updated in place.
    QCOMPARE(child<QLabel>(w, "lblPrecoCombo")->text(), QString("94,00"));
    QCOMPARE(count(db, "cadpassos"), 2);
}

void ComboDefinitionsTest::listAndHeaderFromTheProductRegister()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillProducts(db);
    // An inactive combo priced at 12.
    db.exec("insert into cadCombo (Descricao, Ativo, Preco) values ('COMBO ANTIGO', 'N', 12)");

    TfrmCadProd register_(db);
    Shown shown(register_);
    bool listed = false;
    vbt::whenModal<TfrmListaCombos>([&](TfrmListaCombos* list) {
        listed = list->windowTitle() == "LISTA DE COMBOS";
        auto* grid = child<QTableWidget>(*list, "gridCombos");
        auto* ativos = child<QCheckBox>(*list, "chkSomenteAtivos");
        // Only active combos are listed by default, so COMBO ANTIGO is hidden.
        QVERIFY(ativos->isChecked());
        QCOMPARE(grid->rowCount(), 0);
        ativos->click();
        QCOMPARE(column(grid, 1), QStringList{"COMBO ANTIGO"});
        QCOMPARE(column(grid, 2), QStringList{"12,00"});
        QCOMPARE(column(grid, 3), QStringList{"N"});
        ativos->click();

        // With no combo listed, the header waits for "Novo".
        vbt::whenModal<TfrmCadCombo>([](TfrmCadCombo* h) {
            QCOMPARE(h->windowTitle(), QString("CADASTRO DE COMBOS"));
            QCOMPARE(h->rule().state(), RegisterRule::State::Browsing);
            child<QPushButton>(*h, "btnNovo")->click();
            QVERIFY(child<QCheckBox>(*h, "chkAtivo")->isChecked());
            focusAndType(child<QLineEdit>(*h, "edtDescricao"), "combo casal");
            child<QPushButton>(*h, "btnSalvar")->click();
            press(*h, Qt::Key_Escape);
        });
        child<QPushButton>(*list, "btnNovoEditar")->click();
        // Typed in lowercase, the description is listed in capitals, with a price of 0,00.
        QCOMPARE(column(grid, 1), QStringList{"COMBO CASAL"});
        QCOMPARE(column(grid, 2), QStringList{"0,00"});

        // Chosen in the list, the combo is being edited as soon as its header opens.
        vbt::whenModal<TfrmCadCombo>([](TfrmCadCombo* h) {
            // With COMBO CASAL now current in the list, its header opens already in Editing.
            QCOMPARE(h->rule().state(), RegisterRule::State::Editing);
            QVERIFY(!child<QPushButton>(*h, "btnNovo")->isEnabled());
            child<QCheckBox>(*h, "chkAtivo")->click();
            child<QPushButton>(*h, "btnSalvar")->click();
            press(*h, Qt::Key_Escape);
        });
        child<QPushButton>(*list, "btnNovoEditar")->click();
        // Unticking Ativo drops it from the active-only list.
        QCOMPARE(grid->rowCount(), 0); // no longer active
        ativos->click();
        QCOMPARE(column(grid, 1), QStringList({"COMBO ANTIGO", "COMBO CASAL"}));

        // Enter on a combo opens its items; leaving them stores and lists its price.
        grid->setCurrentCell(1, 1);
        vbt::whenModal<TfrmCadComboItens>([](TfrmCadComboItens* items) {
            // No price is typed, so SUCO's proposed 7,50 is kept: 2 x 7,50 = 15,00 is listed once
            // the items close.
            insertItem(*items, "SUCO", nullptr, "2", nullptr);
            press(*items, Qt::Key_Escape);
        });
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(column(grid, 2), QStringList({"12,00", "15,00"}));
        press(*list, Qt::Key_Escape);
    });
    child<QPushButton>(register_, "btnCombos")->click();
    QVERIFY(listed);
    // The whole path runs without a single message.
    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
    QCOMPARE(db.first("select Ativo from cadCombo where Descricao='COMBO CASAL'")->text("Ativo"),
             QString("N"));
}

void ComboDefinitionsTest::refusedBeforeAnythingIsWritten_data()
{
    QTest::addColumn<double>("qt");
    QTest::addColumn<int>("itemCents");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("stepCents");
    QTest::addColumn<QString>("itemRefusal");
    QTest::addColumn<QString>("stepRefusal");
    const QString qt = "A quantidade deve ser maior que zero.";
    const QString price = QString::fromUtf8("O preço deve ser maior que zero.");
    const QString minMax = QString::fromUtf8("A quantidade mínima não pode ser maior que a máxima.");
    // In "negative quantities" min 1 is above max -2, yet the quantity message wins, so quantities
    // are checked before the minimum and maximum.
    QTest::newRow("zero quantities") << 0.0 << 500 << 0.0 << 1.0 << 300 << qt << qt;
    QTest::newRow("negative quantities") << -1.0 << 500 << 1.0 << -2.0 << 300 << qt << qt;
    QTest::newRow("zero prices") << 1.0 << 0 << 1.0 << 1.0 << 0 << price << price;
    QTest::newRow("negative prices") << 2.0 << -500 << 1.0 << 1.0 << -1 << price << price;
    // Its 0 cents are replaced by Money::fromUnits(40) in the test body.
    QTest::newRow("under a centavo") << 1.0 << 0 << 1.0 << 1.0 << 0 << price << price;
    QTest::newRow("minimum above maximum") << 1.0 << 500 << 3.0 << 2.0 << 300 << QString() << minMax;
    QTest::newRow("all sound") << 1.0 << 500 << 1.0 << 2.0 << 300 << QString() << QString();
}

void ComboDefinitionsTest::refusedBeforeAnythingIsWritten()
{
    QFETCH(double, qt);
    QFETCH(int, itemCents);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, stepCents);
    QFETCH(QString, itemRefusal);
    QFETCH(QString, stepRefusal);
    TestDatabase t;
    Database& db = t.db();
    fillProducts(db);
    const qint64 code = addCombo(db, "COMBO");
    ComboDefinitions defs(db);
    // The first product offered for section 1 is the item inserted.
    const ComboProduct drink = defs.products(1).front();

    // Returns the ComboRefused message, or an empty text when the write goes through; any other
    // exception propagates.
    const auto refusal = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const ComboRefused& e) {
            return e.message();
        }
        return QString();
    };
    const Money itemPrice = QTest::currentDataTag() == QByteArray("under a centavo")
                                ? Money::fromUnits(40)
                                : Money::fromCents(itemCents);
    QCOMPARE(refusal([&] { defs.insertItem(code, drink, qt, itemPrice, -1); }), itemRefusal);
    // The item row exists only when the insert was accepted.
    QCOMPARE(count(db, "cadcomboitens"), itemRefusal.isEmpty() ? 1 : 0);

    ComboStep step;
    step.description = "ESCOLHA";
    step.minimum = min;
    step.maximum = max;
    step.price = Money::fromCents(stepCents);
    QCOMPARE(refusal([&] { defs.insertStep(code, step); }), stepRefusal);
    QCOMPARE(count(db, "cadpassos"), stepRefusal.isEmpty() ? 1 : 0);

    // An existing step is not rewritten with values refused on a new one.
    ComboStep sound;
    sound.description = "SOUND";
    sound.price = Money::fromCents(100);
    const qint64 id = defs.insertStep(code, sound);
    QCOMPARE(refusal([&] { defs.updateStep(code, id, step); }), stepRefusal);
    // A refused update leaves the step as it was, still SOUND.
    QCOMPARE(defs.step(id)->description, stepRefusal.isEmpty() ? QString("ESCOLHA") : QString("SOUND"));
}

void ComboDefinitionsTest::windowsRefuseWhatCannotBeCharged()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    fillProducts(db);
    const qint64 code = addCombo(db, "COMBO");
    TfrmCadComboItens w(db, code);
    Shown shown(w);

    // Quantity 0 and then price 0,00 are each refused with their own message, in this order.
    insertItem(w, "SUCO", nullptr, "0", "7,50");
    insertItem(w, "SUCO", nullptr, "1", "0,00");
    QCOMPARE(dialogs.texts(), QStringList({"A quantidade deve ser maior que zero.",
                                           QString::fromUtf8("O preço deve ser maior que zero.")}));
    QCOMPARE(count(db, "cadcomboitens"), 0);
    QCOMPARE(child<QTableWidget>(w, "gridItens")->rowCount(), 0);

    // A step whose minimum is above its maximum stays on screen, being typed, and is not written.
    dialogs.asked.clear();
    bool stillTyping = false;
    vbt::whenModal<TfrmCadPassos>([&](TfrmCadPassos* s) {
        // The description is disabled until Novo is pressed.
        QVERIFY(!child<QLineEdit>(*s, "edtDescricao")->isEnabled());
        child<QPushButton>(*s, "btnNovo")->click();
        QVERIFY(child<QLineEdit>(*s, "edtDescricao")->isEnabled());
        focusAndType(child<QLineEdit>(*s, "edtDescricao"), "BEBIDAS");
        retype(child<QLineEdit>(*s, "edtQtMin"), "3");
        retype(child<QLineEdit>(*s, "edtQtMax"), "2");
        retype(child<QLineEdit>(*s, "edtPreco"), "4,00");
        child<QPushButton>(*s, "btnSalvar")->click();
        // After the refused save, the window is still Inserting and keeps the typed minimum of 3.
        stillTyping = s->rule().state() == RegisterRule::State::Inserting &&
                      child<QLineEdit>(*s, "edtQtMin")->text() == "3";
        // Cancel discards the unsaved step before Escape closes the window.
        child<QPushButton>(*s, "btnCancelar")->click();
        press(*s, Qt::Key_Escape);
    });
    child<QPushButton>(w, "btnCadastrarPassos")->click();
    QVERIFY(stillTyping);
    QCOMPARE(dialogs.texts(),
             QStringList{QString::fromUtf8("A quantidade mínima não pode ser maior que a máxima.")});
    QCOMPARE(count(db, "cadpassos"), 0);
}

void ComboDefinitionsTest::twoWorkstationsPressNovoAtOnce()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    // A second connection stands for the other workstation.
    const auto other = t.openClient("balcao");
    // Both headers open with no combo loaded.
    TfrmCadCombo caixa(t.db(), std::nullopt);
    TfrmCadCombo balcao(*other, std::nullopt);
    Shown shownCaixa(caixa);
    Shown shownBalcao(balcao);

    // Both press "Novo" before either saves; the later one saves first.
    child<QPushButton>(caixa, "btnNovo")->click();
    child<QPushButton>(balcao, "btnNovo")->click();
    // Quotes, a backslash, the LIKE wildcards and accents go in as typed, in capitals.
    focusAndType(child<QLineEdit>(balcao, "edtDescricao"), QString::fromUtf8("combo kids d'água \\ 50%_"));
    child<QPushButton>(balcao, "btnSalvar")->click();
    focusAndType(child<QLineEdit>(caixa, "edtDescricao"), "COMBO CASAL");
    child<QPushButton>(caixa, "btnSalvar")->click();

    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
    // No message and both back in Browsing: neither save was refused.
    QCOMPARE(caixa.rule().state(), RegisterRule::State::Browsing);
    QCOMPARE(balcao.rule().state(), RegisterRule::State::Browsing);
    const auto codeOf = [&t](const QString& name) {
        return t.db().first("select CodCombo from cadCombo where Descricao=?", {name})->integer("CodCombo");
    };
    // Each window holds the code of the row it saved itself, and the two codes differ.
    QVERIFY(caixa.current() == codeOf("COMBO CASAL"));
    const QString kids = QString::fromUtf8("COMBO KIDS D'ÁGUA \\ 50%_");
    QVERIFY(balcao.current() == codeOf(kids));
    QVERIFY(codeOf("COMBO CASAL") != codeOf(kids));
    // The code label shows the caixa window's own new code.
    QCOMPARE(child<QLabel>(caixa, "lblCodigo")->text(), QString::number(codeOf("COMBO CASAL")));
}

QTEST_MAIN(ComboDefinitionsTest)
#include "tst_combo_definitions.moc"
