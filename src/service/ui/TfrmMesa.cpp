/*
 * Takes a table number from the prompt and passes it to the openTable callback, closing the prompt
 * only after that callback returns; any number outside 1 to TableCount keeps the prompt open.
 */
#include "service/ui/TfrmMesa.h"

#include "foundation/core/Account.h"
#include "foundation/core/Dialogs.h"

#include <QLineEdit>

namespace vb {

TfrmMesa::TfrmMesa(std::function<void(int)> openTable, QWidget* parent)
    : NumberPrompt(QStringLiteral("Número da Mesa"), QStringLiteral("edtMesa"), parent)
    , m_openTable(std::move(openTable))
{
    setObjectName(QStringLiteral("frmMesa"));
    setWindowTitle(QStringLiteral("MESA"));
}

void TfrmMesa::confirm()
{
    const int number = m_edit->text().toInt();
    // Empty or non-numeric text reads as 0 through toInt, so it gets the invalid-table warning.
    if (number <= 0 || number > TableCount) {
        Dialogs::warn(number > TableCount ? QStringLiteral("Mesa não existe")
                                          : QStringLiteral("Informe uma Mesa válida"));
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    // The prompt closes once the table is open; the table may open further windows first.
    hide();
    if (m_openTable) m_openTable(number);
    accept();
}

} // namespace vb
