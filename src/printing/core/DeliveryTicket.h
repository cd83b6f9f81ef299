#pragma once

#include "foundation/core/Database.h"
#include "printing/core/Bill.h"

#include <QDateTime>
#include <QStringList>

namespace vb {

// The paper that goes with the courier: who ordered, where to, what is in the bag, what to collect
// and how much change to carry.
class DeliveryTicket {
public:
    explicit DeliveryTicket(Database& db)
        : m_db(db)
    {}

    struct Input {
        qint64 order = 0;   // pedido.numped
        qint64 account = 0; // the order's account number (r000002.cod_mesa)
        bool app = false;   // an app order: its address is the order's own, not the customer's
        QString paymentMethod;
        QString courier;        // the courier's nickname
        QStringList telephones; // as the order screen shows them
        QString user;           // who prints
    };

    // The order as saved: its payment method, courier and the customer's telephones.
    Input inputFor(qint64 order, qint64 account, bool app, const QString& user);
    Printout compose(const Input& input, int width, const QDateTime& now);

private:
    Database& m_db;
};

} // namespace vb
