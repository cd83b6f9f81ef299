/*
 * Finds workstation configuration files and loads the database login from the first one found.
 * ConfigLocations looks beside the executable before the fall-back folder. Credentials::load
 * relies on it, warns on Unix when the file can be read by group or others, and reads each INI key
 * over its built-in default. Certificate paths are resolved against the INI file's own folder.
 * readFirstLine returns the first line of any file, decoded as Windows-1252.
 */
#include "foundation/core/AppConfig.h"

#include "foundation/core/TechnicalLog.h"
#include "foundation/core/Windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace vb {

ConfigLocations::ConfigLocations(QString executableDir, QString fallbackDir)
    : m_exeDir(std::move(executableDir))
    , m_fallbackDir(std::move(fallbackDir))
{}

QString ConfigLocations::defaultFallbackDir()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/bkp");
#else
    return QStringLiteral("/var/lib/veltro-brasa");
#endif
}

ConfigLocations ConfigLocations::forApplication()
{
    return ConfigLocations(QCoreApplication::applicationDirPath(), defaultFallbackDir());
}

std::optional<QString> ConfigLocations::find(const QString& fileName) const
{
    for (const QString& dir : {m_exeDir, m_fallbackDir}) {
        // An empty directory is skipped, since QDir would otherwise treat it as the current
        // directory.
        if (dir.isEmpty()) continue;
        const QString path = QDir(dir).filePath(fileName);
        // isFile rules out a folder that carries the same name.
        if (QFileInfo(path).isFile()) return path;
    }
    return std::nullopt;
}

QString readFirstLine(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one: empty text.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray line;
    char c;
    // Reads byte by byte up to the first CR or LF: "abc\r\ndef" gives "abc", and a file with no
    // line end gives all of it. The bytes are decoded only once collected.
    while (f.getChar(&c)) {
        if (c == '\r' || c == '\n') break;
        line += c;
    }
    return cp1252::decode(line);
}

namespace {
// The file holds the database password: anyone on the machine who can read it can reach the data.
void warnIfOthersMayRead(const QString& path)
{
#ifdef Q_OS_UNIX
    // Any group or other read bit triggers the warning; the file is still read.
    const auto permissions = QFileInfo(path).permissions();
    if (permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        logTechnical(QStringLiteral("%1 pode ser lido por outros usuários desta máquina e guarda a senha do "
                                    "banco; deixe-o legível só pelo dono (chmod 600).")
                         .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
#else
    Q_UNUSED(path);
#endif
}
} // namespace

Credentials Credentials::load(const ConfigLocations& where)
{
    Credentials c;
    const auto path = where.find(fileName);
    // With the file in neither place, every default stays.
    if (!path) return c;
    warnIfOthersMayRead(*path);
    QSettings s(*path, QSettings::IniFormat);
    // Each absent key keeps the field's default; a port that is not a number reads as 0.
    c.user = s.value(QStringLiteral("Conexao/Usuario"), c.user).toString();
    c.firstPassword = s.value(QStringLiteral("Conexao/Senha1"), c.firstPassword).toString();
    c.secondPassword = s.value(QStringLiteral("Conexao/Senha2"), c.secondPassword).toString();
    c.port = s.value(QStringLiteral("Conexao/Porta"), c.port).toInt();
    c.passwordKey = s.value(QStringLiteral("Login/ChaveSenha"), c.passwordKey).toString();
    c.initialPassword = s.value(QStringLiteral("Login/SenhaInicial"), c.initialPassword).toString();
    const QDir beside = QFileInfo(*path).absoluteDir();
    const auto file = [&](const QString& key) {
        const QString named = s.value(key).toString();
        // A relative name is joined to the INI's folder and normalised ("certs/../ca.pem" becomes
        // ca.pem beside it); an absolute name stays as given; a missing key gives empty text.
        return named.isEmpty() ? QString() : QDir::cleanPath(beside.absoluteFilePath(named));
    };
    c.tls.ca = file(QStringLiteral("Conexao/CertificadoCA"));
    c.tls.clientCertificate = file(QStringLiteral("Conexao/CertificadoCliente"));
    c.tls.clientKey = file(QStringLiteral("Conexao/ChaveCliente"));
    return c;
}

} // namespace vb
