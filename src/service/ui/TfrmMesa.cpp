#include "service/ui/TfrmMesa.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Session.h"
#include "foundation/ui/NumericKeypad.h"
#include "mainscreen/core/TableMap.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace vb {

namespace {
// Entering the field selects what is there, so the next number replaces it.
class SelectOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        return false;
    }
};
} // namespace

QLineEdit* makeNumberField(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignCenter);
    edit->setStyleSheet(QStringLiteral("font-size: 26pt; font-weight: bold;"));
    edit->setMaxLength(9);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), edit));
    edit->installEventFilter(new SelectOnFocus(edit));
    return edit;
}

TfrmMesa::TfrmMesa(std::function<void()> openTable, QWidget* parent)
    : TfrmModelo(parent)
    , m_openTable(std::move(openTable))
{
    setObjectName(QStringLiteral("frmMesa"));
    setWindowTitle(QStringLiteral("MESA"));
    auto* l = new QVBoxLayout(clientPanel());
    auto* label = new QLabel(QStringLiteral("Número da Mesa"), clientPanel());
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    l->addWidget(label);
    m_edit = makeNumberField(QStringLiteral("edtMesa"), clientPanel());
    l->addWidget(m_edit);
    l->addWidget(new NumericKeypad(m_edit, clientPanel()));
    setMinimumWidth(300);
    m_edit->setFocus();
}

void TfrmMesa::confirm()
{
    const int number = m_edit->text().toInt();
    if (number <= 0 || number > MapSnapshot::Tables) {
        Dialogs::warn(number > MapSnapshot::Tables ? QStringLiteral("Mesa não existe")
                                                   : QStringLiteral("Informe uma Mesa válida"));
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    Session::current().account.typedTableNumber = number;
    // The prompt closes once the table is open; the table may open further windows first.
    hide();
    if (m_openTable) m_openTable();
    accept();
}

bool TfrmMesa::windowKey(QObject* target, QKeyEvent* event)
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
