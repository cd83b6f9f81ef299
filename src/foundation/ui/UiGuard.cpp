#include "foundation/ui/UiGuard.h"

#include "foundation/core/ColumnLimits.h"
#include "foundation/core/DbError.h"
#include "foundation/core/Dialogs.h"
#include "foundation/ui/Controls.h"

#include <QApplication>
#include <QWidget>

namespace vb {

namespace {
QuietWhileServerAway* quiet = nullptr;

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
        if (const auto refused = RefusedValue::of(e))
            reportRefused(*refused, form);
        else if (quiet && e.isServerAway())
            quiet->m_away();
        else if (e.isServerAway())
            // The client library's own words ("Can't connect to server on ...") tell a cashier nothing.
            Dialogs::error(QStringLiteral("Sem conexão com o banco de dados. Tente novamente em instantes."),
                           QStringLiteral("Erro"));
        else
            Dialogs::error(e.message(), QStringLiteral("Erro"));
    } catch (const std::exception& e) {
        Dialogs::error(QString::fromUtf8(e.what()), QStringLiteral("Erro"));
    }
    return false;
}

} // namespace vb
