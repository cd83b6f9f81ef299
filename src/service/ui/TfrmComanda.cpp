/*
 * The comanda prompt hands a positive number to its callback, then closes.
 */
#include "service/ui/TfrmComanda.h"

#include <QLineEdit>

namespace vb {

TfrmComanda::TfrmComanda(std::function<void(qint64)> openComanda, QWidget* parent)
    : NumberPrompt(QStringLiteral("Número da Comanda"), QStringLiteral("EDIT1"), parent)
    , m_openComanda(std::move(openComanda))
{
    setObjectName(QStringLiteral("frmComanda"));
    setWindowTitle(QStringLiteral("COMANDA"));
}

void TfrmComanda::confirm()
{
    const qint64 number = m_edit->text().toLongLong();
    // Zero, an empty text, "-" or a negative number keeps the prompt open.
    if (number <= 0) return;
    // Hidden first, so the windows the callback opens appear over the main window.
    hide();
    if (m_openComanda) m_openComanda(number);
    accept();
}

} // namespace vb
