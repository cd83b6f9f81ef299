#include "foundation/core/Tls.h"

#include "foundation/core/DbError.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

// Naming a CA to the MySQL driver of Qt before 6.5 (SSL_CA) makes the client library check the
// server's certificate chain, but only when the server offers TLS: a server, or a man in the
// middle, that answers without TLS gets the login in plain text, and the name in the certificate is
// never compared with the host. The library closes both gaps when the connection is asked to verify
// the server certificate, an option that driver has no word for. It sets the files with
// mysql_ssl_set() on the connection it is about to open, and only when files are named; this
// definition takes that call (the program exports it, and the driver looks its client library's
// functions up after the program's), passes it on and asks the same connection to verify. Qt 6.5
// has the option itself.
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0) && defined(__ELF__)
#define VB_TLS_ARMS_DRIVER 1
#include <dlfcn.h>

namespace {

using SslSet = char (*)(void*, const char*, const char*, const char*, const char*, const char*);
using SetOption = int (*)(void*, int, const void*);
// MYSQL_OPT_SSL_VERIFY_SERVER_CERT of the client library's mysql_option list.
constexpr int kVerifyServerCertificate = 21;

struct ClientLibrary {
    SslSet sslSet = nullptr;
    SetOption setOption = nullptr;
};

// The driver's own client library, already loaded with the driver: the driver keeps it out of the
// program's scope, so it is asked for by name rather than as the next definition.
const ClientLibrary& clientLibrary()
{
    static const ClientLibrary found = [] {
        ClientLibrary c;
        // The option's number is MariaDB Connector/C's; another client library is not armed.
        void* library = dlopen("libmariadb.so.3", RTLD_NOLOAD | RTLD_LAZY);
        if (!library) return c;
        c.sslSet = reinterpret_cast<SslSet>(dlsym(library, "mysql_ssl_set"));
        c.setOption = reinterpret_cast<SetOption>(dlsym(library, "mysql_options"));
        if (!c.sslSet || !c.setOption) c = {};
        return c;
    }();
    return found;
}

thread_local unsigned t_armed = 0;

} // namespace

extern "C" __attribute__((visibility("default"))) char mysql_ssl_set(void* connection, const char* key,
                                                                     const char* cert, const char* ca,
                                                                     const char* capath, const char* cipher)
{
    const ClientLibrary& client = clientLibrary();
    if (!client.sslSet) return 1;
    const char failed = client.sslSet(connection, key, cert, ca, capath, cipher);
    const char on = 1;
    if (failed || client.setOption(connection, kVerifyServerCertificate, &on) != 0) return 1;
    ++t_armed;
    return 0;
}

namespace {
// Whether the driver's call reaches the definition above: a program linked without exporting it,
// or a client library of another name, would connect unverified.
bool driverCallsArePassedThrough()
{
    const SslSet own = &mysql_ssl_set;
    return dlsym(RTLD_DEFAULT, "mysql_ssl_set") == reinterpret_cast<void*>(own) && clientLibrary().sslSet;
}
} // namespace
#endif

namespace vb::tls {

namespace {

[[noreturn]] void refuse(const QString& message)
{
    throw DbError(message, QStringLiteral("0"));
}

// The driver splits its options at ';' and collapses runs of blanks, so such a path would reach
// the client library changed.
QString checkedFile(const QString& path, const QString& key)
{
    if (path.contains(QLatin1Char(';')) || path != path.simplified())
        refuse(
            QStringLiteral("O caminho indicado em %1 no conexao.ini não pode ter ';', espaços seguidos nem "
                           "espaços nas pontas: %2")
                .arg(key, QDir::toNativeSeparators(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(1).isEmpty())
        refuse(QStringLiteral("O arquivo indicado em %1 no conexao.ini não existe ou não pode ser lido: %2")
                   .arg(key, QDir::toNativeSeparators(path)));
    return path;
}

} // namespace

QString connectOptions(const TlsFiles& files)
{
    if (!files.isSet()) return {};
    if (files.ca.isEmpty())
        refuse(QStringLiteral(
            "O conexao.ini indica certificado ou chave do cliente sem o CertificadoCA: sem ele "
            "não há como verificar o servidor do banco de dados."));
    if (!files.clientKey.isEmpty() && files.clientCertificate.isEmpty())
        refuse(QStringLiteral("O conexao.ini indica ChaveCliente sem o CertificadoCliente."));
    QString options = QStringLiteral("SSL_CA=") + checkedFile(files.ca, QStringLiteral("CertificadoCA"));
    if (!files.clientCertificate.isEmpty())
        options += QStringLiteral(";SSL_CERT=") +
                   checkedFile(files.clientCertificate, QStringLiteral("CertificadoCliente"));
    if (!files.clientKey.isEmpty())
        options += QStringLiteral(";SSL_KEY=") + checkedFile(files.clientKey, QStringLiteral("ChaveCliente"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    options += QStringLiteral(";MYSQL_OPT_SSL_VERIFY_SERVER_CERT=TRUE");
#elif defined(VB_TLS_ARMS_DRIVER)
    if (!driverCallsArePassedThrough())
        refuse(QStringLiteral("Esta instalação não consegue verificar o certificado do servidor do banco de "
                              "dados; a conexão criptografada não foi feita."));
#else
    refuse(
        QStringLiteral("Esta instalação não consegue verificar o certificado do servidor do banco de dados; "
                       "a conexão criptografada não foi feita."));
#endif
    return options;
}

unsigned armedHandshakes()
{
#ifdef VB_TLS_ARMS_DRIVER
    return t_armed;
#else
    return 0;
#endif
}

bool armedSince(unsigned before)
{
#ifdef VB_TLS_ARMS_DRIVER
    return t_armed != before;
#else
    // The driver verifies by its own option.
    Q_UNUSED(before);
    return true;
#endif
}

} // namespace vb::tls
