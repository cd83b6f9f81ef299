#include "TestDatabase.h"

#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"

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
    QCOMPARE(t->db().first("select mesa from imprimir where codigo = ?", {saved->lineKey})->integer("mesa"), 5);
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

QTEST_MAIN(TicketQueueTest)
#include "tst_ticket_queue.moc"
