#pragma once

#include "foundation/core/Database.h"

#include <QString>
#include <vector>

namespace vb {

struct PaymentMethodRecord {
    qint64 code = 0;                    // codmoeda
    QString name;                       // moeda
    QString type = QStringLiteral("D"); // tipo: decides how settlement and closing treat it
};

// The payment methods offered at settlement, each of a type.
class PaymentMethods {
public:
    struct Type {
        QString caption; // as the list shows it
        QString code;    // as cadmoeda.tipo stores it
    };
    // The types a method may be registered with, in the order the list offers them.
    static const std::vector<Type>& types();

    explicit PaymentMethods(Database& db)
        : m_db(db)
    {}

    std::vector<PaymentMethodRecord> methods();
    // A new method starts with no administrative rate.
    qint64 insert(const PaymentMethodRecord& m);
    void update(const PaymentMethodRecord& m);

private:
    Database& m_db;
};

} // namespace vb
