#pragma once

#include "foundation/core/AppConfig.h"
#include "foundation/core/Database.h"
#include "foundation/core/Session.h"

#include <optional>

namespace vb {

// Checks a login against cadusuario and reads back what the rest of the program needs to know
// about the user. Stored passwords may be in clear text, in the old AES form or a salted hash;
// new ones are always hashed.
class LoginService {
public:
    LoginService(Database& db, Credentials credentials);

    struct Found {
        Row row;
        LoggedUser user;
        bool blocked = false;     // status 'N'
        bool seesAllTabs = false; // the service tabs beyond "MESAS"
    };
    // nullopt when neither the name nor the password match.
    std::optional<Found> authenticate(const QString& loginName, const QString& password);

    bool isInitialPassword(const QString& typed) const { return typed == m_credentials.initialPassword; }

    enum class Change { Unchanged, Mismatch, Changed };
    // The two answers of the "NOVA SENHA" boxes; nullopt is a cancelled box.
    Change changePassword(const QString& userCode, const std::optional<QString>& first,
                          const std::optional<QString>& second);

    // Loads the company and branch parameters the main window works with.
    void loadCompanyContext(Session& session);
    // Every company, read when the password field is left (before the user is known).
    void readCompanies(Session& session);
    // Every branch's parameters, as the login reads them before the company is chosen.
    void readBranchParameters(Session& session);

    static QString hashPassword(const QString& password);
    static bool isHash(const QString& stored);
    static bool verifyHash(const QString& stored, const QString& password);
    static bool tabsVisibleFor(const QString& userCode, const QString& recebecomissao);

private:
    static QString lookupSql(const QString& passwordCondition);
    Found describe(const Row& row, const QString& loginName) const;

    Database& m_db;
    Credentials m_credentials;
};

// The check that comes before anything a waiter may not do: true (after telling the user) when
// the logged-in user is a waiter and the action must be abandoned.
bool waiterRefused();

} // namespace vb
