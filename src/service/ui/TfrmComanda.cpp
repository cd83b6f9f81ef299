#include "service/ui/TfrmComanda.h"

#include "foundation/ui/NumericKeypad.h"
#include "service/ui/TfrmMesa.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vb {

TfrmComanda::TfrmComanda(std::function<void(const QString&)> openComanda, QWidget* parent)
    : TfrmModelo(parent)
    , m_openComanda(std::move(openComanda))
{
    setObjectName(QStringLiteral("frmComanda"));
    setWindowTitle(QStringLiteral("COMANDA"));
    auto* l = new QVBoxLayout(clientPanel());
    auto* label = new QLabel(QStringLiteral("Número da Comanda"), clientPanel());
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    l->addWidget(label);
    m_edit = makeNumberField(QStringLiteral("EDIT1"), clientPanel());
    l->addWidget(m_edit);
    l->addWidget(new NumericKeypad(m_edit, clientPanel()));
    setMinimumWidth(300);
    m_edit->setFocus();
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
