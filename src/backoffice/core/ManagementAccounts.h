#pragma once

#include "foundation/core/Database.h"

#include <optional>
#include <QString>
#include <vector>

namespace vb {

// An account of the chart that classifies expenses and sales.
struct ManagementAccount {
    qint64 code = 0;     // codconta
    QString description; // descricao, upper case
    bool expense = true; // despesa: 'S' "Despesa", 'N' "Investimento"
    bool fixed = false;  // Fixa
};

class ManagementAccounts {
public:
    explicit ManagementAccounts(Database& db)
        : m_db(db)
    {}

    // Those whose description holds the text, by description.
    std::vector<ManagementAccount> list(const QString& typed);
    std::optional<ManagementAccount> find(qint64 code);
    qint64 insert(const ManagementAccount& a);
    void update(const ManagementAccount& a);

    enum class Removal { Removed, InUse, Gone };
    // Deleted only while no payable is classified under it; the check and the deletion are one
    // statement, so a payable entered meanwhile on another workstation keeps its account.
    Removal remove(qint64 code);

private:
    Database& m_db;
};

} // namespace vb
