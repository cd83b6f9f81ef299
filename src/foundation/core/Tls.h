#pragma once

#include <QString>

namespace vb {

// The files of an encrypted connection, as conexao.ini names them. With a CA named, the server
// must prove who it is with a certificate signed by that CA, for the name the workstation dials;
// a server that cannot, or that does not speak TLS at all, is refused before any login is sent.
// The client's own certificate and key are for servers that ask the program's user for one.
struct TlsFiles {
    QString ca;
    QString clientCertificate;
    QString clientKey;

    bool isSet() const { return !ca.isEmpty() || !clientCertificate.isEmpty() || !clientKey.isEmpty(); }
    bool operator==(const TlsFiles&) const = default;
};

namespace tls {

// The driver's connect options for `files`, empty when none is named. Throws DbError, in the
// program's own words, when the files cannot make a verified connection: a CA that is not named,
// missing or unreadable, a key without its certificate, or a build whose driver cannot be made to
// verify the server. Never a connection in plain text in their place.
QString connectOptions(const TlsFiles& files);

// Handshakes of this thread armed to verify the server, counted before a connect; armedSince()
// after it says whether that connect was. One that named a CA and was not must not be used.
unsigned armedHandshakes();
bool armedSince(unsigned before);

} // namespace tls
} // namespace vb
