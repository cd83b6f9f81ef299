#include "foundation/ui/TfrmModelo.h"

#include "foundation/core/AppConfig.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vb {

namespace {
bool isEditField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}
} // namespace

TfrmModelo::TfrmModelo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("pnClient"));
    layout->addWidget(m_client);

    // Only this workstation's own sys.txt matters here; the fall-back is the machine folder.
    const ConfigLocations where = ConfigLocations::forApplication();
    if (const auto sys = where.find(QStringLiteral("sys.txt")))
        m_isServer = readFirstLine(*sys) == QLatin1String("localhost");

    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isEditField(now) && isAncestorOf(now)) paintEditFields(now);
    });
}

TfrmModelo::~TfrmModelo()
{
    qApp->removeEventFilter(this);
}

void TfrmModelo::paintEditFields(QWidget* focused)
{
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!isEditField(w)) continue;
        QPalette p = w->palette();
        p.setColor(QPalette::Base, w == focused ? QColor(Qt::yellow) : QColor(Qt::white));
        w->setPalette(p);
    }
}

void TfrmModelo::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        m_shown = true;
        adjustSize();
        resize(width(), height() + 25);
        setFixedSize(size());
        for (QWidget* w : findChildren<QWidget*>())
            w->setToolTipDuration(7000);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect r = screen->availableGeometry();
            move(r.center() - rect().center());
        }
    }
    QDialog::showEvent(event);
}

void TfrmModelo::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Terminals often run the program alone, without a window manager to hand the keyboard back:
    // the window underneath takes it, so its keys (F1, Esc) keep working.
    if (QWidget* owner = parentWidget()) owner->window()->activateWindow();
}

bool TfrmModelo::windowKey(QObject*, QKeyEvent*)
{
    return false;
}

void TfrmModelo::startCalculator()
{
#ifdef Q_OS_WIN
    QProcess::startDetached(QStringLiteral("calc.exe"));
#else
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) {
            QProcess::startDetached(path, {});
            return;
        }
    }
#endif
}

bool TfrmModelo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget))) return QDialog::eventFilter(watched, event);
    // A key the receiver ignores travels on to its parent as the same event: handle each key only
    // where it was first delivered.
    const bool travelling = event == m_lastKey && m_lastKeyTarget && widget != m_lastKeyTarget &&
                            widget->isAncestorOf(m_lastKeyTarget);
    m_lastKey = event;
    m_lastKeyTarget = widget;
    if (travelling) return QDialog::eventFilter(watched, event);

    auto* key = static_cast<QKeyEvent*>(event);
    if (windowKey(watched, key)) return true;
    if (key->modifiers() & ~Qt::KeypadModifier) return QDialog::eventFilter(watched, event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    if (key->key() == Qt::Key_F3) {
        startCalculator();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmModelo::keyPressEvent(QKeyEvent* event)
{
    // Esc belongs to each window's own close button; the base window does not close on it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vb
