// Where the delivery window's orders go: the postal-code lookup, and the app orders' own tab with
// the app's id and the delivery typed on the order itself.
#include "delivery/ui/TfrmDelivery.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

namespace vb {

// A lookup function in the hand-over takes precedence. Without one, the settings file beside the
// executable is opened on each call, and a client is built from it.
PostalLookup TfrmDelivery::askPostalCode(const QString& typed)
{
    if (m_handOver.lookupPostalCode) return m_handOver.lookupPostalCode(typed);
    QSettings settings(QCoreApplication::applicationDirPath() + QStringLiteral("/veltro-brasa.ini"),
                       QSettings::IniFormat);
    return PostalCodeClient::fromSettings(settings).lookup(typed);
}

void TfrmDelivery::lookupPostalCode()
{
    // The masked text goes to the service as typed, separators included. Unlike
    // lookupAppPostalCode, no digit count is checked first.
    const PostalLookup found = askPostalCode(m_postalCode->text());
    if (found.status == PostalLookup::Status::NotFound) {
        Dialogs::warn(QStringLiteral("Nenhum Endereço encontrado"));
        return;
    }
    // Any status other than Found, or Found with no addresses, lands here. The lookup supplies the
    // message.
    if (found.status != PostalLookup::Status::Found || found.addresses.empty()) {
        // The address is typed by hand while the service is away.
        Dialogs::warn(found.message());
        m_address->setFocus();
        return;
    }
    // When several addresses match, only the first is used.
    const PostalAddress& a = found.addresses.front();
    auto upper = [](const QString& s) { return text::cleanText(s.trimmed()).toUpper(); };
    // The outer trim drops the space when the type is missing: " " + "FLORES" gives "FLORES", not
    // " FLORES".
    const QString street = (a.streetType.trimmed() + QLatin1Char(' ') + a.street.trimmed()).trimmed();
    m_address->setText(upper(street));
    m_complement->setText(upper(a.complement));
    m_district->setText(upper(a.district));
    m_city->setText(upper(a.city));
    // The state is only trimmed and upper-cased; the other parts also pass through cleanText.
    m_state->setText(a.state.trimmed().toUpper());
    // The city code has no box of its own, so it is kept on m_customer.
    m_customer.cityCode = a.cityCode.trimmed();
    // The lookup fills everything but the number, so the focus goes there.
    m_number->setFocus();
}

void TfrmDelivery::showApp(const AppDelivery& a)
{
    // Each app box is paired with its field in the AppDelivery, so the nine texts are set by one
    // loop.
    const std::pair<QLineEdit*, const QString*> fields[] = {
        {m_appCustomer, &a.customer}, {m_appPostalCode, &a.postalCode}, {m_appAddress, &a.address},
        {m_appNumber, &a.number},     {m_appComplement, &a.complement}, {m_appDistrict, &a.district},
        {m_appCity, &a.city},         {m_appState, &a.state},           {m_appLandmark, &a.landmark}};
    for (const auto& [edit, value] : fields)
        edit->setText(*value);
    // An id of zero or less shows an empty box rather than "0".
    m_appId->setText(a.appId > 0 ? QString::number(a.appId) : QString());
}

AppDelivery TfrmDelivery::typedApp() const
{
    AppDelivery a;
    // toLongLong gives 0 for an empty box; appReadyToPrint reads that as no id.
    a.appId = m_appId->text().toLongLong();
    a.customer = m_appCustomer->text();
    // An empty masked box reads as its separators only.
    a.postalCode = text::plainDigits(m_appPostalCode->text()).isEmpty() ? QString() : m_appPostalCode->text();
    a.address = m_appAddress->text();
    a.number = m_appNumber->text();
    a.complement = m_appComplement->text();
    a.district = m_appDistrict->text();
    a.city = m_appCity->text();
    a.state = m_appState->text();
    a.landmark = m_appLandmark->text();
    return a;
}

bool TfrmDelivery::saveApp()
{
    // Without an account, or for an order that is not an app order, there is nothing to write, and
    // it counts as success.
    if (!m_account || !isApp()) return true;
    try {
        m_order.saveAppDelivery(*m_account, typedApp());
        return true;
    } catch (const DeliveryRefused& refused) {
        Dialogs::warn(refused.message());
    } catch (const DbError& e) {
        if (const auto refused = RefusedValue::of(e))
            Dialogs::warn(refused->message(fieldName(fieldOfColumn(this, refused->column))));
        else
            Dialogs::error(QStringLiteral("O pedido não foi salvo: ") + e.message());
    }
    return false;
}

bool TfrmDelivery::appReadyToPrint()
{
    // The first tab is the app tab, so the box that gets the focus is in view.
    m_tabs->setCurrentIndex(0);
    if (m_appId->text().toLongLong() == 0) {
        Dialogs::warn(QStringLiteral("Por favor, informe o ID do APP"));
        m_appId->setFocus();
        return false;
    }
    // The courier hands the order to the name the app gave.
    if (m_appCustomer->text().trimmed().isEmpty()) {
        Dialogs::warn(QStringLiteral("Por favor, informe o CLIENTE"));
        m_appCustomer->setFocus();
        return false;
    }
    return true;
}

void TfrmDelivery::lookupAppPostalCode()
{
    const QString typed = m_appPostalCode->text();
    // Only eight digits make a whole postal code; an empty mask has none, so it never reaches the
    // service.
    if (text::plainDigits(typed).size() != 8) {
        // Without a whole postal code the order is at least in the restaurant's own town.
        guarded([this] {
            const Place place = m_order.companyPlace();
            m_appCity->setText(place.city);
            m_appState->setText(place.state);
        });
        // The address box gets the focus whether or not the company's place could be read.
        m_appAddress->setFocus();
        return;
    }
    const PostalLookup found = askPostalCode(typed);
    if (found.status == PostalLookup::Status::NotFound) {
        Dialogs::warn(QStringLiteral("Nenhum Endereço encontrado"));
        return;
    }
    if (found.status != PostalLookup::Status::Found || found.addresses.empty()) {
        // The address is typed by hand while the service is away.
        Dialogs::warn(found.message());
        m_appAddress->setFocus();
        return;
    }
    const PostalAddress& a = found.addresses.front();
    auto upper = [](const QString& s) { return text::cleanText(s.trimmed()).toUpper(); };
    // No city code is kept here, unlike lookupPostalCode; upper() trims the joined street.
    m_appAddress->setText(upper(a.streetType.trimmed() + QLatin1Char(' ') + a.street.trimmed()));
    m_appComplement->setText(upper(a.complement));
    m_appDistrict->setText(upper(a.district));
    m_appCity->setText(upper(a.city));
    m_appState->setText(a.state.trimmed().toUpper());
    m_appNumber->setFocus();
}

void TfrmDelivery::setNewOrderEnabled(bool enabled)
{
    m_newOrder->setEnabled(enabled);
    // The app boxes are built for app orders only, hence the null checks. The id box always takes
    // the opposite state to "Novo Pedido".
    if (m_appNewOrder) m_appNewOrder->setEnabled(enabled);
    if (m_appId) m_appId->setEnabled(!enabled);
}

} // namespace vb
