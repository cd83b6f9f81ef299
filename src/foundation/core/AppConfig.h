#pragma once

#include "foundation/core/Tls.h"

#include <optional>
#include <QString>

namespace vb {

// Where the workstation's configuration lives: beside the executable first, then the machine's
// fall-back folder ("C:\bkp\" on Windows, /var/lib/veltro-brasa/ elsewhere).
class ConfigLocations {
public:
    ConfigLocations(QString executableDir, QString fallbackDir);
    // The locations of the running program.
    static ConfigLocations forApplication();
    static QString defaultFallbackDir();

    QString executableDir() const { return m_exeDir; }
    QString fallbackDir() const { return m_fallbackDir; }
    // The first of the two places that holds the file.
    std::optional<QString> find(const QString& fileName) const;

private:
    QString m_exeDir;
    QString m_fallbackDir;
};

// The first line of a text file, without its line end and without trimming; empty for an empty
// file. Read as Windows-1252.
QString readFirstLine(const QString& path);

// Values that must not be compiled in: the database login and the password rules. They come
// from "conexao.ini" (beside the executable, else in the fall-back folder); a missing key keeps
// the value the program has always used.
struct Credentials {
    QString user = QStringLiteral("root");
    QString firstPassword = QStringLiteral("4620318");
    QString secondPassword = QStringLiteral("4620318qe");
    int port = 3306;
    // Key of the AES form of stored user passwords.
    QString passwordKey = QStringLiteral("1357");
    // A user who logs in with it is asked for a new password.
    QString initialPassword = QStringLiteral("123");
    // CertificadoCA, CertificadoCliente and ChaveCliente; a relative path is beside conexao.ini.
    TlsFiles tls;

    static inline const QString fileName = QStringLiteral("conexao.ini");
    static Credentials load(const ConfigLocations& where);
};

} // namespace vb
