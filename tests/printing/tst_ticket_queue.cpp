#include "TestDatabase.h"

#include "foundation/core/SchemaUpgrade.h"
#include "mainscreen/core/AccountActions.h"
#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"
#include "TicketQueue.h"

#include <QtTest>

using namespace vb;
using vbt::TestDatabase;

// The kitchen and bar tickets wait in imprimir; these are the states every screen and trigger leave
// them in, as the print agent reads them.
class TicketQueueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void heldUntilTheEntryCloses();
    void defaultProductsAreNeverPrinted();
    void cancelledBeforeClosingLeavesNothing();
    void cancelledAfterClosingAsksForACancellation();
    void movedLinesKeepTheirTicketNumber();
    void otherAccountsWithTheSameNumberStayHeld();
    void cancelledAccountTellsTheKitchen();

private:
    EntryAccount account(qint64 number, AccountKind kind);
    QString state(qint64 line);
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<ConsumptionEntry> entry;
    SaleProduct beer;
};

void TicketQueueTest::init()
{
    t = std::make_unique<TestDatabase>();
    t->db().exec("insert into cadprod (codprod, descricao, und, punit, excluido) values (1, 'CERVEJA', 'UN', "
                 "10, 'N')");
    entry = std::make_unique<ConsumptionEntry>(t->db());
    beer = *entry->loadByCode("1", "CODPROD");
}

void TicketQueueTest::cleanup()
{
    entry.reset();
    t.reset();
}

EntryAccount TicketQueueTest::account(qint64 number, AccountKind kind)
{
    EntryAccount a;
    a.ref = {kind, number,
             AccountOpening(t->db()).findOrCreate(number, kind, "0", QString::number(number)).order};
    a.shown = true;
    return a;
}

QString TicketQueueTest::state(qint64 line)
{
    const auto row = t->db().first("select impressao, cancelado from imprimir where codigo = ?", {line});
    return row ? row->text("impressao") + row->text("cancelado") : QString("-");
}

void TicketQueueTest::heldUntilTheEntryCloses()
{
    const EntryAccount a = account(5, AccountKind::Table);
    const auto first = entry->saveLine(a, beer, 1, "", "O");
    const auto second = entry->saveLine(a, beer, 2, "", "O");
    QCOMPARE(state(first->lineKey), QString("O0"));
    QCOMPARE(state(second->lineKey), QString("O0"));
    entry->close(a, {first->lineKey, second->lineKey});
    QCOMPARE(state(first->lineKey), QString("N0"));
    QCOMPARE(state(second->lineKey), QString("N0"));
}

void TicketQueueTest::defaultProductsAreNeverPrinted()
{
    const EntryAccount a = account(45, AccountKind::Comanda);
    const auto saved = entry->saveLine(a, beer, 1, "", "P");
    entry->close(a, {saved->lineKey});
    QCOMPARE(state(saved->lineKey), QString("P0"));
}

void TicketQueueTest::cancelledBeforeClosingLeavesNothing()
{
    const EntryAccount a = account(5, AccountKind::Table);
    const auto saved = entry->saveLine(a, beer, 1, "", "O");
    entry->cancelLines(a, saved->values.lines, false);
    entry->close(a, {});
    QCOMPARE(state(saved->lineKey), QString("-"));
}

void TicketQueueTest::cancelledAfterClosingAsksForACancellation()
{
    const EntryAccount a = account(5, AccountKind::Table);
    const auto saved = entry->saveLine(a, beer, 1, "", "O");
    entry->close(a, {saved->lineKey});
    // The agent printed it.
    t->db().exec("update imprimir set impressao = 'S'");
    entry->cancelLines(a, entry->readAndRecompute(a).lines, false);
    QCOMPARE(state(saved->lineKey), QString("N1"));
}

void TicketQueueTest::movedLinesKeepTheirTicketNumber()
{
    const EntryAccount a = account(5, AccountKind::Table);
    const auto saved = entry->saveLine(a, beer, 1, "", "O");
    t->db().exec("update r000002 set cod_mesa = 9, transf_mesa = 5 where codigo = ?", {saved->lineKey});
    QCOMPARE(t->db().first("select mesa from imprimir where codigo = ?", {saved->lineKey})->integer("mesa"),
             5);
    QCOMPARE(state(saved->lineKey), QString("O0"));
}

void TicketQueueTest::otherAccountsWithTheSameNumberStayHeld()
{
    const EntryAccount table = account(5, AccountKind::Table);
    const EntryAccount comanda = account(5, AccountKind::Comanda);
    const auto kitchen = entry->saveLine(comanda, beer, 1, "", "O");
    const auto bar = entry->saveLine(table, beer, 1, "", "O");
    entry->close(table, {bar->lineKey});
    QCOMPARE(state(bar->lineKey), QString("N0"));
    QCOMPARE(state(kitchen->lineKey), QString("O0"));
}

// A whole account cancelled: what the kitchen saw, or may be seeing right now, comes back to it as a
// cancellation on the printer it went to; what was held or never to be printed goes.
void TicketQueueTest::cancelledAccountTellsTheKitchen()
{
    Database& db = t->db();
    // An installation made before keeps the trigger that took every ticket away with its line until
    // the main window first shows.
    db.exec("drop trigger DeletaItem");
    db.exec("CREATE TRIGGER DeletaItem AFTER DELETE ON r000002 FOR EACH ROW BEGIN delete from PEDIDOITENS "
            "where PkR000002=old.codigo; delete from imprimir where codigo=old.codigo; END");
    SchemaUpgrade(db).rebuildOnShow();

    const EntryAccount a = account(5, AccountKind::Table);
    const auto printed = entry->saveLine(a, beer, 1, "", "O");
    const auto printing = entry->saveLine(a, beer, 2, "", "O");
    entry->close(a, {printed->lineKey, printing->lineKey});
    // The agent reads both and prints the first; the second is still on its way to the printer.
    agent::TicketQueue queue(db);
    QCOMPARE(queue.ready().entries.size(), size_t(2));
    const auto ticket = [&db](qint64 line) {
        const auto row = db.first("select id from imprimir where codigo = ?", {line});
        return row ? row->integer("id") : 0;
    };
    queue.markPrinted({{ticket(printed->lineKey), false, printed->lineKey}}, 3);
    // Ready, not yet read; held by an entry still open on another workstation; never to be printed.
    const auto ready = entry->saveLine(a, beer, 3, "", "O");
    entry->close(a, {ready->lineKey});
    const auto held = entry->saveLine(a, beer, 4, "", "O");
    const auto standing = entry->saveLine(a, beer, 5, "", "P");

    QCOMPARE(AccountActions(db).cancel(a.ref, [](Money) {}).result,
             AccountActions::Cancellation::Result::Cancelled);
    // The ticket on its way comes out, and the agent marks it as it does.
    queue.markPrinted({{ticket(printing->lineKey), false, printing->lineKey}}, 3);

    const auto printer = [&db](qint64 line) {
        return db.first("select CodImpressora from imprimir where codigo = ?", {line})
            ->integer("CodImpressora");
    };
    QCOMPARE(state(printed->lineKey), QString("N1"));
    QCOMPARE(printer(printed->lineKey), 3);
    QCOMPARE(state(printing->lineKey), QString("N1"));
    QCOMPARE(printer(printing->lineKey), 3);
    // Ready but never on a ticket: no printer recorded, which is how the agent tells it from one
    // that went out.
    QCOMPARE(state(ready->lineKey), QString("N1"));
    QCOMPARE(printer(ready->lineKey), 0);
    QCOMPARE(state(held->lineKey), QString("-"));
    QCOMPARE(state(standing->lineKey), QString("-"));
    for (const agent::QueueEntry& e : queue.ready().entries)
        QVERIFY(e.cancelled);
}

QTEST_MAIN(TicketQueueTest)
#include "tst_ticket_queue.moc"
