#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <QDate>
#include <QString>
#include <vector>

namespace vb {

// The delivery tabs of the main screen: the open delivery orders, the app orders waiting for a
// courier, the couriers' runs still out, the open batches and the runs of a period.
class DeliveryBoard {
public:
    explicit DeliveryBoard(Database& db)
        : m_db(db)
    {}

    // How an order's row is painted; later rules win over earlier ones.
    enum class Look {
        Plain,
        Waiting, // closed on its screen, waiting for a courier
        Late,    // started over half an hour ago and not yet out
        Out,     // with a courier
        Started, // still being typed
    };
    struct Order {
        qint64 account = 0;
        qint64 order = 0;
        QString status;
        QString situation; // "INICIADO", "AGUARDANDO", "ENTREGA", "FINALIZADO"
        QString started;   // HrPed
        QString elapsed;   // since it was started
        QString departure; // hrsaida
        QString customer;
        QString district;
        QString city;
        Money fee;
        Money total;
        Look look = Look::Plain;
    };
    // The delivery orders not yet settled, newest first.
    std::vector<Order> orders();

    struct AppOrder {
        qint64 order = 0;
        qint64 appId = 0;
        Money total;
        bool late = false; // waiting over half an hour
    };
    std::vector<AppOrder> appOrders();

    struct Courier {
        qint64 code = 0; // 0: all of them
        QString nickname;
    };
    // The active couriers by nickname, "  << TODOS >>" first.
    std::vector<Courier> couriers();

    enum class Age { Fresh, Long, Overdue }; // up to 30 min, up to an hour, more
    struct Run {
        qint64 batch = 0;
        QString courier;
        int orders = 0;
        Money total;
        QString opened;      // hraberto
        QString sinceOpened; // time since
        Age age = Age::Fresh;
    };
    // The runs whose orders are not all settled; one courier's, or everybody's with 0.
    std::vector<Run> runs(qint64 courier);

    struct Batch {
        qint64 batch = 0;
        QString name; // cadlote.lote
        QString type; // "D" delivery, "A" app
        int orders = 0;
        Money subtotal;
        Money fees;
        Money change;
        Money total;
        QDate opened;
        QString openedAt;
    };
    // Batches not yet settled with their courier, delivery and app alike, newest first.
    std::vector<Batch> openBatches();

    struct PeriodRun {
        qint64 batch = 0;
        QDate opened;
        QString openedAt;
        QString courier;
        int orders = 0;
        Money courierShare; // the fees' part that is the courier's
    };
    std::vector<PeriodRun> runsOfPeriod(const QDate& from, const QDate& to);

    enum class Opening { Open, Paid, Gone, WithCourier };
    // Whether an order from the board may be opened: not once paid (it is marked finished then),
    // nor once a courier has it.
    Opening opening(qint64 order);

private:
    Database& m_db;
};

} // namespace vb
