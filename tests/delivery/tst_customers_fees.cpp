/*
 * Tests the customer search window, the customer choice it offers, and the delivery fee register,
 * each test on its own TestDatabase. The search is checked with texts holding a quote, '%', '_'
 * and a backslash, and the fee register with its Browsing, Inserting and Editing states.
 * ScriptedDialogs records every message, so a test can require that none was raised. Shown makes
 * each window active before anything is typed into it.
 */
#include "Accessibility.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include "delivery/ui/DeliveryWindows.h"
#include "delivery/ui/TfrmProcCliente.h"
#include "delivery/ui/TfrmTxEntrega.h"
#include "foundation/ui/RegisterRule.h"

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
struct Shown {
    // Throws if the window does not become active, so typing never goes to a window without focus.
    explicit Shown(QWidget& w)
    {
        w.show();
        if (!QTest::qWaitForWindowActive(&w)) throw std::runtime_error("window not shown");
    }
};

QStringList column(QTableWidget* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, col)->text();
    return out;
}

// Customers whose texts hold a quote, a '%' and a '_', each telephone column used once.
void fillCustomers(Database& db)
{
    // The quoted name is bound as a parameter; '%' and '_' sit only in addresses, and each
    // telephone column is filled for just one customer.
    db.exec("insert into cadcliente (codcli, cliente, endereco, numero, bairro, tel1, tel2, tel3) values "
            "(11, 'CARLA', 'AV_B', '7', 'CENTRO', null, null, '(88)97777-5555'), "
            "(12, ?, 'RUA A', '12', 'CENTRO', '(88)99999-1234', null, null), "
            "(13, 'BRUNO', 'RUA 10% MAIS', 'S/N', 'PIRAJA', null, '(88)98888-0000', null)",
            {QString::fromUtf8("ANA D'ÁVILA")});
}

// Types a fee and saves it.
void enterFee(QWidget& w, const QString& area, const QString& value, const QString& share)
{
    // Novo, description, value and share, then Salvar, in the order the register expects.
    child<QPushButton>(w, "btnNovo")->click();
    focusAndType(child<QLineEdit>(w, "edtDescricao"), area);
    retype(child<QLineEdit>(w, "edtValor"), value);
    retype(child<QLineEdit>(w, "edtEntregador"), share);
    child<QPushButton>(w, "btnSalvar")->click();
}
} // namespace

class CustomersFeesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void customerSearch_data();
    void customerSearch();
    void customerChosenThroughTheDoor();
    void feePerNeighbourhood();
    void twoWorkstationsPressNovoAtOnce();
};

void CustomersFeesTest::customerSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    const QString ana = QString::fromUtf8("ANA D'ÁVILA");
    // An empty search lists every customer, sorted by name.
    QTest::newRow("nothing") << "" << QStringList{ana, "BRUNO", "CARLA"};
    // Lower case with an accent still finds the upper-case stored name.
    QTest::newRow("name with apostrophe") << QString::fromUtf8("d'ávila") << QStringList{ana};
    QTest::newRow("telephone 1") << "(88)99999-1234" << QStringList{ana};
    QTest::newRow("part of telephone 2") << "98888" << QStringList{"BRUNO"};
    QTest::newRow("telephone 3") << "97777-5555" << QStringList{"CARLA"};
    QTest::newRow("district") << "cent" << QStringList{ana, "CARLA"};
    // '%' and '_' are matched as characters, not as wildcards, so each finds only the address that
    // holds it.
    QTest::newRow("percent is a percent") << "%" << QStringList{"BRUNO"};
    QTest::newRow("underscore is an underscore") << "_" << QStringList{"CARLA"};
    QTest::newRow("a quote alone") << "'" << QStringList{ana};
    // A backslash matches nobody, and the search raises no error dialog.
    QTest::newRow("backslash") << "\\" << QStringList();
}

void CustomersFeesTest::customerSearch()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    ScriptedDialogs dialogs;
    TestDatabase t;
    fillCustomers(t.db());
    TfrmProcCliente w(t.db());
    Shown shown(w);
    // Every input must have an object name.
    QCOMPARE(vbt::unnamedInputs(&w), QStringList());
    focusAndType(child<QLineEdit>(w, "edtPesquisa"), typed);
    // The field upper-cases what is typed.
    QCOMPARE(child<QLineEdit>(w, "edtPesquisa")->text(), typed.toUpper());
    QCOMPARE(column(child<QTableWidget>(w, "gridClientes"), 1), listed);
    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
}

void CustomersFeesTest::customerChosenThroughTheDoor()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    fillCustomers(t.db());
    // Typed, Down to the list, Enter on the row: the code of that customer.
    vbt::whenModal<TfrmProcCliente>([](TfrmProcCliente* w) {
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* search = child<QLineEdit>(*w, "edtPesquisa");
        focusAndType(search, "centro");
        // Down moves focus from the search field to the grid.
        QTest::keyClick(search, Qt::Key_Down);
        auto* grid = child<QTableWidget>(*w, "gridClientes");
        QVERIFY(grid->hasFocus());
        grid->setCurrentCell(1, 0);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    QCOMPARE(chooseCustomer(nullptr, t.db()), std::optional<qint64>(11));

    // Esc chooses nobody.
    vbt::whenModal<TfrmProcCliente>([](TfrmProcCliente* w) { press(*w, Qt::Key_Escape); });
    QCOMPARE(chooseCustomer(nullptr, t.db()), std::nullopt);
}

void CustomersFeesTest::feePerNeighbourhood()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    Database& db = t.db();
    {
        TfrmTxEntrega w(db);
        Shown shown(w);
        QCOMPARE(vbt::unnamedInputs(&w), QStringList());
        // The area is typed in lower case and stored in upper case, as PIRAJÁ in the grid below
        // shows.
        enterFee(w, QString::fromUtf8("pirajá"), "7,50", "4,00");
        // "5" and "3,5" are stored as 5.0 and 3.5.
        enterFee(w, "centro", "5", "3,5");
        QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
        const auto centro = db.first("select * from cadtaxaentrega where Descricao = 'CENTRO'");
        QVERIFY(centro);
        QCOMPARE(centro->number("valor"), 5.0);
        QCOMPARE(centro->number("VlEntregador"), 3.5);
        // The label shows the code of the fee just saved.
        QCOMPARE(child<QLabel>(w, "lblCodigo")->text(), centro->text("codtaxa"));

        // While a fee is being typed, Esc does nothing; an empty area is refused.
        child<QPushButton>(w, "btnNovo")->click();
        // Esc is ignored while a new fee is being typed.
        press(w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        child<QPushButton>(w, "btnSalvar")->click();
        QCOMPARE(dialogs.texts(), QStringList{QString::fromUtf8("Digite a descrição da taxa.")});
        // The refused save leaves the register inserting, so the typing can go on.
        QCOMPARE(w.rule().state(), RegisterRule::State::Inserting);
        child<QPushButton>(w, "btnCancelar")->click();
        // Once the new fee is cancelled, Esc closes the window.
        press(w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
    // Reopened: by area, each with its own fee and share; an edit rewrites only that one.
    TfrmTxEntrega w(db);
    Shown shown(w);
    auto* grid = child<QTableWidget>(w, "gridTaxas");
    // Listed by area: CENTRO before PIRAJÁ.
    QCOMPARE(column(grid, 1), QStringList({"CENTRO", QString::fromUtf8("PIRAJÁ")}));
    QCOMPARE(column(grid, 2), QStringList({"5,00", "7,50"}));
    QCOMPARE(column(grid, 3), QStringList({"3,50", "4,00"}));
    grid->setCurrentCell(1, 0);
    QCOMPARE(child<QLineEdit>(w, "edtValor")->text(), QString("7,50"));
    // Changing a field of the selected fee puts the register into Editing.
    retype(child<QLineEdit>(w, "edtValor"), "8");
    QCOMPARE(w.rule().state(), RegisterRule::State::Editing);
    child<QPushButton>(w, "btnSalvar")->click();
    QCOMPARE(column(grid, 2), QStringList({"5,00", "8,00"}));
    // Only PIRAJÁ changed; CENTRO still has 5.
    QCOMPARE(count(db, "cadtaxaentrega where valor = 5"), 1);
}

void CustomersFeesTest::twoWorkstationsPressNovoAtOnce()
{
    ScriptedDialogs dialogs;
    TestDatabase t;
    // The second connection stands for the counter workstation.
    const auto other = t.openClient("balcao");
    TfrmTxEntrega caixa(t.db());
    TfrmTxEntrega balcao(*other);
    Shown shownCaixa(caixa);
    Shown shownBalcao(balcao);

    // Both press "Novo" before either saves; the later one saves first.
    child<QPushButton>(caixa, "btnNovo")->click();
    // The workstation that pressed Novo later saves first.
    enterFee(balcao, "CENTRO", "5", "3");
    focusAndType(child<QLineEdit>(caixa, "edtDescricao"), "PIRAJA");
    child<QPushButton>(caixa, "btnSalvar")->click();

    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));
    QCOMPARE(caixa.rule().state(), RegisterRule::State::Browsing);
    QCOMPARE(balcao.rule().state(), RegisterRule::State::Browsing);
    QCOMPARE(count(t.db(), "cadtaxaentrega"), 2);
    const QString piraja =
        t.db().first("select codtaxa from cadtaxaentrega where Descricao='PIRAJA'")->text("codtaxa");
    const QString centro =
        t.db().first("select codtaxa from cadtaxaentrega where Descricao='CENTRO'")->text("codtaxa");
    // Each window ends up showing the code of its own saved fee, and the codes differ, so the
    // earlier Novo gets no code that collides with the other one.
    QCOMPARE(child<QLabel>(caixa, "lblCodigo")->text(), piraja);
    QCOMPARE(child<QLabel>(balcao, "lblCodigo")->text(), centro);
    QVERIFY(piraja != centro);
}

QTEST_MAIN(CustomersFeesTest)
#include "tst_customers_fees.moc"
