/*
 * Starts the desktop application by setting a process-wide style, a Brazilian Portuguese default
 * locale and yellow tooltips, then installing a Qt dialog provider and building the main window
 * from the config locations and loaded credentials. A failed startUp exits with 1, a failed
 * runLogin exits with 0, and otherwise the window is shown and the event loop runs.
 */
#include "foundation/core/AppConfig.h"
#include "foundation/core/Tfrmmodulo.h"
#include "foundation/ui/QtDialogs.h"
#include "mainwindow/TfrmBrasa.h"

#include <QApplication>
#include <QLocale>
#include <QProxyStyle>
#include <QToolTip>

namespace {
// Hints show almost at once: staff read them while pointing at a table.
class VeltroStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        // The value is in milliseconds; every other hint falls through to the base style.
        if (hint == SH_ToolTip_WakeUpDelay) return 100;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltro - Brasa"));
    // QApplication takes ownership of the style object, so it is never deleted here.
    QApplication::setStyle(new VeltroStyle);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, Qt::yellow);
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);

    vb::QtDialogs dialogs;
    // The dialog provider is registered by address, so it must outlive its users; it lives until
    // main returns.
    vb::Dialogs::install(&dialogs);

    const vb::ConfigLocations where = vb::ConfigLocations::forApplication();
    vb::Tfrmmodulo frmmodulo;
    vb::TfrmBrasa frmBrasa(frmmodulo, where, vb::Credentials::load(where));
    if (!frmBrasa.startUp()) return 1;
    if (!frmBrasa.runLogin()) return 0;
    frmBrasa.showOnScreen();
    frmBrasa.activateWindow();
    return app.exec();
}
