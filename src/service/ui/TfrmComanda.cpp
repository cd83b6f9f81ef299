#include "service/ui/TfrmComanda.h"

#include "service/ui/TfrmMesa.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace vb {

TfrmComanda::TfrmComanda(std::function<void(const QString&)> openComanda, QWidget* parent)
    : TfrmModelo(parent)
    , m_openComanda(std::move(openComanda))
{
    setObjectName(QStringLiteral("frmComanda"));
    setWindowTitle(QStringLiteral("COMANDA"));
    m_edit = buildNumberPrompt(this, QStringLiteral("Número da Comanda"), QStringLiteral("EDIT1"));
}

void TfrmComanda::confirm()
{
    if (m_edit->text().toLongLong() <= 0) return;
    hide();
    if (m_openComanda) m_openComanda(m_edit->text());
    accept();
}

bool TfrmComanda::windowKey(QObject* target, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (target == m_edit && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        confirm();
        return true;
    }
    return false;
}

} // namespace vb
