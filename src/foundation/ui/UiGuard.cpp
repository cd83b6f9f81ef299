#include "foundation/ui/UiGuard.h"

#include "foundation/core/DbError.h"
#include "foundation/core/Dialogs.h"

namespace vb {

bool guarded(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const DbError& e) {
        Dialogs::error(e.message(), QStringLiteral("Erro"));
    } catch (const std::exception& e) {
        Dialogs::error(QString::fromUtf8(e.what()), QStringLiteral("Erro"));
    }
    return false;
}

} // namespace vb
