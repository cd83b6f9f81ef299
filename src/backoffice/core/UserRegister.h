#pragma once

#include "foundation/core/Database.h"

#include <optional>
#include <QString>
#include <vector>

namespace vb {

struct User {
    qint64 code = 0; // codusur; 0 until the database gives one
    QString login;
    QString department;             // depto
    qint64 employee = 0;            // codfunc
    QString profile;                // perfil: the codperfil the login joins on
    bool active = true;             // status
    bool releasesPrice = false;     // LiberaPreco
    bool releasesDelay = false;     // LiberaAtraso
    bool closesCash = false;        // FechaCaixa
    bool changesPurchase = false;   // AlteraCompra
    bool cancelsWithdrawal = false; // CancelaSangria
    bool cancelsSupply = false;     // CancelaAbastecimento
    bool changesInterest = false;   // AlteraJuros
    bool reversesOrder = false;     // EstornaPedido
};

struct NamedKey {
    qint64 code = 0;
    QString name;
};

// The users who log in, and their rights. A password is kept only as the hash of what the login
// compares, and never read back to a screen.
class UserRegister {
public:
    static constexpr qint64 kAdministrator = 1;
    // What the login's name field lets a person type.
    static constexpr int kLoginLength = 15;

    explicit UserRegister(Database& db)
        : m_db(db)
    {}

    // Ordered by login; the administrator's record only for the administrator.
    std::vector<User> users(const QString& loggedUserCode);
    std::vector<NamedKey> employees();
    // The profiles, made sure of: a login finds only users whose profile exists, so an
    // installation without any gets one for its first user.
    std::vector<NamedKey> profiles();

    // The program's refusal of what was typed, or nothing when it may be written. An empty
    // password leaves the stored one as it is, but a new user needs one.
    std::optional<QString> refusal(const User& u, const QString& password, bool inserting,
                                   const QString& loggedUserCode);
    // Writes the user (a new one when inserting, its code then set) or says why not. Logins are
    // checked and written under one lock, so two workstations cannot both add the same login.
    std::optional<QString> save(User& u, const QString& password, bool inserting,
                                const QString& loggedUserCode);

    static QString noRightOverAdministrator()
    {
        return QStringLiteral("Usário sem permissão para alterar o Administrador");
    }

private:
    Database& m_db;
};

} // namespace vb
