#pragma once

#include "foundation/core/Database.h"

#include <QString>
#include <vector>

namespace vb {

struct CustomerRow {
    qint64 code = 0; // codcli
    QString name;    // cliente
    QString address; // endereco
    QString number;  // numero
    QString tel1;
    QString tel2;
    QString tel3;
};

// The customer search of the delivery screens.
class Customers {
public:
    explicit Customers(Database& db)
        : m_db(db)
    {}

    // Every customer whose name, address, district or any telephone holds the typed text, a quote,
    // '%' or '_' being only what they are; all customers for an empty text. By name.
    std::vector<CustomerRow> search(const QString& typed);

private:
    Database& m_db;
};

} // namespace vb
