#include "foundation/ui/UiGuard.h"

#include "foundation/core/ColumnLimits.h"
#include "foundation/core/DbError.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/TechnicalLog.h"
#include "foundation/ui/Controls.h"

#include <QApplication>
#include <QSet>
#include <QWidget>

namespace vb {

namespace {
QuietWhileServerAway* quiet = nullptr;
// Messages whose box is open now. A box runs its own event loop, so the refresh timers and the
// clicks it lets through can fail the same way again meanwhile: one box per cause, not a pile.
QSet<QString> shownNow;

void showOnce(const QString& text)
{
    if (shownNow.contains(text)) return;
    shownNow.insert(text);
    struct Closed {
        QString text;
        ~Closed() { shownNow.remove(text); }
    } closed{text};
    Dialogs::error(text, QStringLiteral("Erro"));
}

void reportRefused(const RefusedValue& refused, const QWidget* form)
{
    if (!form) form = QApplication::activeModalWidget();
    if (!form) form = QApplication::activeWindow();
    QWidget* field = fieldOfColumn(form, refused.column);
    Dialogs::warn(refused.message(field ? fieldName(field) : refused.column.toUpper()));
    if (field) field->setFocus();
}
} // namespace

QuietWhileServerAway::QuietWhileServerAway(std::function<void()> away)
    : m_away(std::move(away))
    , m_outer(quiet)
{
    quiet = this;
}

QuietWhileServerAway::~QuietWhileServerAway()
{
    quiet = m_outer;
}

bool guarded(const std::function<void()>& action, const QWidget* form)
{
    try {
        action();
        return true;
    } catch (const DbError& e) {
        if (quiet && e.isServerAway()) {
            // Every tick while the network is down: the top bar says it, the log would only fill.
            quiet->m_away();
            return false;
        }
        if (!e.isOwnMessage()) logTechnical(e);
        if (const auto refused = RefusedValue::of(e))
            reportRefused(*refused, form);
        else
            showOnce(e.plainMessage());
    } catch (const std::exception& e) {
        Dialogs::error(QString::fromUtf8(e.what()), QStringLiteral("Erro"));
    }
    return false;
}

} // namespace vb
