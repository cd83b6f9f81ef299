#include "service/ui/TfrmMesa.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Session.h"
#include "foundation/ui/Fields.h"
#include "foundation/ui/NumericKeypad.h"
#include "mainscreen/core/TableMap.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vb {

namespace {
// Large, centred, digits only.
QLineEdit* makeNumberField(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignCenter);
    edit->setStyleSheet(QStringLiteral("font-size: 26pt; font-weight: bold;"));
    edit->setMaxLength(9);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), edit));
    selectAllOnFocus(edit);
    return edit;
}
} // namespace

QLineEdit* buildNumberPrompt(TfrmModelo* window, const QString& caption, const QString& fieldName)
{
    QWidget* client = window->clientPanel();
    auto* l = new QVBoxLayout(client);
    auto* label = new QLabel(caption, client);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    l->addWidget(label);
    QLineEdit* edit = makeNumberField(fieldName, client);
    l->addWidget(edit);
    l->addWidget(new NumericKeypad(edit, client));
    window->setMinimumWidth(300);
    edit->setFocus();
    return edit;
}

TfrmMesa::TfrmMesa(std::function<void()> openTable, QWidget* parent)
    : TfrmModelo(parent)
    , m_openTable(std::move(openTable))
{
    setObjectName(QStringLiteral("frmMesa"));
    setWindowTitle(QStringLiteral("MESA"));
    m_edit = buildNumberPrompt(this, QStringLiteral("Número da Mesa"), QStringLiteral("edtMesa"));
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
