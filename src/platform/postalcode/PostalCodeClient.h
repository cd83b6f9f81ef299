#pragma once

#include <QString>
#include <QUrl>
#include <vector>

class QSettings;

namespace vb {

// An address a postal code (CEP) names.
struct PostalAddress {
    QString postalCode; // 8 digits
    QString streetType; // "RUA", "AVENIDA"; empty when the service writes it with the street
    QString street;
    QString complement;
    QString district;
    QString city;
    QString state;    // UF
    QString cityCode; // IBGE municipality code
};

struct PostalLookup {
    enum class Status { Found, Invalid, NotFound, Unreachable, BadAnswer };
    Status status = Status::Unreachable;
    std::vector<PostalAddress> addresses;
    // What the person is told when nothing was found; empty when found.
    QString message() const;
};

// Finds the address of a CEP on a web service that answers `<base>/<8 digits>/json/` with the
// common public JSON (cep, logradouro, complemento, bairro, localidade, uf, ibge; "erro" for an
// unknown one). It waits at most a few seconds: when the service is away, the address is typed by
// hand.
class PostalCodeClient {
public:
    explicit PostalCodeClient(QUrl base, int timeoutMs = 4000);
    // The service of the settings' "CEP/Servico" and "CEP/TempoLimite" (milliseconds).
    static PostalCodeClient fromSettings(QSettings& settings);
    static inline const QString defaultService = QStringLiteral("https://viacep.com.br/ws/");

    QUrl base() const { return m_base; }
    // `typed` may carry the mask ("01.001-000"); only its 8 digits are sent.
    PostalLookup lookup(const QString& typed) const;

private:
    QUrl m_base;
    int m_timeoutMs;
};

} // namespace vb
