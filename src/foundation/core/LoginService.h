#pragma once

#include "foundation/core/AppConfig.h"
#include "foundation/core/Database.h"
#include "foundation/core/Session.h"

#include <chrono>
#include <functional>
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

    // What the login's password field lets a person type: at most this many characters, each one
    // that the user table's Latin-1 can hold and that is not a control character.
    static constexpr int kPasswordLength = 7;
    static bool loginFieldAccepts(const QString& password);

    enum class Change { Unchanged, Mismatch, Refused, Changed };
    // The two answers of the "NOVA SENHA" boxes; nullopt is a cancelled box. Refused: a password
    // the login field could never reproduce.
    Change changePassword(const QString& userCode, const std::optional<QString>& first,
                          const std::optional<QString>& second);

    // Loads the company and branch parameters the main window works with.
    void loadCompanyContext(Session& session);
    // Every company, read when the password field is left (before the user is known).
    void readCompanies(Session& session);
    // Every branch's parameters, as the login reads them before the company is chosen.
    void readBranchParameters(Session& session);

    // The password as a login compares it: the login field lower-cases what is typed, and stored
    // clear text may be upper case, so letter case never counts; nothing else is loosened.
    static QString comparable(const QString& password) { return password.toLower(); }
    static QString hashPassword(const QString& password);
    static bool isHash(const QString& stored);
    static bool verifyHash(const QString& stored, const QString& password);
    static bool tabsVisibleFor(const QString& userCode, const QString& recebecomissao);

private:
    bool matches(const Row& row, const QString& password) const;
    Found describe(const Row& row, const QString& loginName) const;

    Database& m_db;
    Credentials m_credentials;
};

// Failed logins in a row on this workstation. From the third one on, the next try waits, a little
// longer after each failure, so that guessing a password at the counter is slow.
class LoginThrottle {
public:
    using Clock = std::function<std::chrono::milliseconds()>;
    static constexpr int kFreeFailures = 2;
    static constexpr std::chrono::milliseconds kFirstWait{1000};
    static constexpr std::chrono::milliseconds kLongestWait{30000};

    explicit LoginThrottle(Clock clock = steadyClock());
    // The one the login dialogs of this process share.
    static LoginThrottle& workstation();
    static Clock steadyClock();

    void failed();
    void succeeded();
    // How long the next try must still wait; zero when it may go ahead.
    std::chrono::milliseconds remaining() const;

private:
    Clock m_clock;
    int m_failures = 0;
    std::chrono::milliseconds m_readyAt{0};
};

// The check that comes before anything a waiter may not do: true (after telling the user) when
// the logged-in user is a waiter and the action must be abandoned.
bool waiterRefused();

} // namespace vb
