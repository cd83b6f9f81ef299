#include "service/ui/TfrmComanda.h"

#include <QLineEdit>

namespace vb {

TfrmComanda::TfrmComanda(std::function<void(const QString&)> openComanda, QWidget* parent)
    : NumberPrompt(QStringLiteral("Número da Comanda"), QStringLiteral("EDIT1"), parent)
    , m_openComanda(std::move(openComanda))
{
    setObjectName(QStringLiteral("frmComanda"));
    setWindowTitle(QStringLiteral("COMANDA"));
}

void TfrmComanda::confirm()
{
    if (m_edit->text().toLongLong() <= 0) return;
    hide();
    if (m_openComanda) m_openComanda(m_edit->text());
    accept();
}

} // namespace vb
