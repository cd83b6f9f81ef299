/*
 * Looks up a Brazilian postal code on a JSON web service and turns the answer into addresses.
 * lookup keeps only the typed digits and makes one blocking GET, bounded by a transfer time-out
 * and a later abort timer. It then sorts the outcome into a PostalLookup status, and each usable
 * JSON object goes through addressFrom. message() gives the text shown for every status except
 * Found.
 */
#include "platform/postalcode/PostalCodeClient.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTimer>

namespace vb {

namespace {

// Reads each field as trimmed text: a numeric value such as an "ibge" number becomes its integer
// digits, and a missing key gives an empty string. The hyphen is removed from the code, so
// "01001-000" becomes "01001000".
PostalAddress addressFrom(const QJsonObject& o)
{
    const auto text = [&o](const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        return (v.isDouble() ? QString::number(v.toInteger()) : v.toString()).trimmed();
    };
    PostalAddress a;
    a.postalCode = text("cep").remove(QLatin1Char('-'));
    a.streetType = text("tipo_logradouro");
    a.street = text("logradouro");
    a.complement = text("complemento");
    a.district = text("bairro");
    a.city = text("localidade");
    a.state = text("uf");
    a.cityCode = text("ibge");
    return a;
}

bool isUnknown(const QJsonObject& o)
{
    // The service marks an unknown code with "erro" set to JSON true or to the string "true"; any
    // other value, or no key, is taken as a real address.
    const QJsonValue e = o.value(QLatin1String("erro"));
    return e.toBool() || e.toString() == QLatin1String("true");
}

} // namespace

QString PostalLookup::message() const
{
    switch (status) {
    case Status::Found:
        return {};
    case Status::Invalid:
        return QStringLiteral("CEP inválido: digite os 8 números do CEP.");
    case Status::NotFound:
        return QStringLiteral("CEP não encontrado. Confira o número ou digite o endereço.");
    case Status::Unreachable:
        return QStringLiteral("O serviço de CEP não respondeu. Digite o endereço à mão.");
    case Status::BadAnswer:
        return QStringLiteral(
            "O serviço de CEP deu uma resposta que não se entende. Digite o endereço à mão.");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

PostalCodeClient::PostalCodeClient(QUrl base, int timeoutMs)
    : m_base(std::move(base))
    , m_timeoutMs(timeoutMs)
{
    // Without the trailing slash, resolving "01001000/json/" against a base ending in "/ws" would
    // replace "ws" instead of appending after it.
    if (!m_base.path().endsWith(QLatin1Char('/'))) m_base.setPath(m_base.path() + QLatin1Char('/'));
}

PostalCodeClient PostalCodeClient::fromSettings(QSettings& settings)
{
    return PostalCodeClient(QUrl(settings.value(QStringLiteral("CEP/Servico"), defaultService).toString()),
                            settings.value(QStringLiteral("CEP/TempoLimite"), 4000).toInt());
}

PostalLookup PostalCodeClient::lookup(const QString& typed) const
{
    // Keeps the digits and drops the rest. With the check below, "01.001-000" (10 characters)
    // passes, while input over 12 characters, or without exactly 8 digits, is Invalid before any
    // request is made.
    QString digits;
    for (const QChar c : typed)
        if (c.isDigit()) digits += c;
    PostalLookup result;
    // Only eight digits ever reach the address: nothing typed can change what is asked.
    if (digits.size() != 8 || typed.size() > 12) {
        result.status = PostalLookup::Status::Invalid;
        return result;
    }
    QNetworkAccessManager network;
    QNetworkRequest request(m_base.resolved(QUrl(digits + QStringLiteral("/json/"))));
    request.setTransferTimeout(m_timeoutMs);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply* reply = network.get(request);
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // A service that accepts the connection and never answers is cut off all the same.
    QTimer::singleShot(m_timeoutMs + 500, &wait, [reply] { reply->abort(); });
    // A reply that has already finished has already emitted finished, so exec() would only end
    // when the abort timer fires. The timer takes the loop as its context, so it cannot fire after
    // the loop is gone.
    if (!reply->isFinished()) wait.exec();
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    reply->deleteLater();

    // Checked before the network error because Qt also sets an error for these HTTP statuses; here
    // they mean the service rejected or does not know the code.
    if (httpStatus == 400 || httpStatus == 404) {
        result.status = PostalLookup::Status::NotFound;
        return result;
    }
    if (error != QNetworkReply::NoError || httpStatus != 200) {
        result.status = PostalLookup::Status::Unreachable;
        return result;
    }
    QJsonParseError parse;
    const QJsonDocument json = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError) {
        result.status = PostalLookup::Status::BadAnswer;
        return result;
    }
    // One address, or a list of them.
    const QJsonArray list = json.isArray() ? json.array() : QJsonArray{json.object()};
    for (const QJsonValue& v : list) {
        if (!v.isObject() || isUnknown(v.toObject())) continue;
        PostalAddress a = addressFrom(v.toObject());
        // An entry without its own code takes the digits that were asked.
        if (a.postalCode.isEmpty()) a.postalCode = digits;
        // An entry with neither city nor street is dropped. If none remain, as with an empty
        // array, the status is NotFound.
        if (!a.city.isEmpty() || !a.street.isEmpty()) result.addresses.push_back(a);
    }
    result.status = result.addresses.empty() ? PostalLookup::Status::NotFound : PostalLookup::Status::Found;
    return result;
}

} // namespace vb
