/*
 * Tests how printer settings are stored in an INI file, how they become the print layer's config,
 * and how the configuration panel and the program-wide receipt printer use them. Each test points
 * a PrinterSettings at a file inside a QTemporaryDir. load reads the file, falling back to the
 * layer's config and to fixed defaults, and save writes every key back. The panel tests build the
 * panel on a shown window through PanelOnWindow and drive its widgets by object name.
 * ScriptedDialogs records each message the code shows in asked, so the tests can count them and
 * read their text.
 */
#include "Accessibility.h"
#include "Files.h"
#include "ScriptedDialogs.h"
#include "WindowDriver.h"

#include "devices/ui/PrinterConfigPanel.h"
#include "platform/posprinter/PosPrinter.h"
#include "printing/core/PrinterSettings.h"
#include "printing/core/ReceiptPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace vb;
using namespace vb::printing;
using namespace vb::devices;
using vbt::child;
using vbt::readFile;
using vbt::ScriptedDialogs;
using vbt::writeFile;

namespace {
// The port typed into the box, as a technician does for a file or network printer.
void typePort(PrinterConfigPanel& panel, const QString& port)
{
    // The port box is an editable combo, so the text goes into its line edit. Return commits it,
    // and the panel then hands the new port to the printer, which the tests check through
    // printer.port().
    QLineEdit* edit = child<QComboBox>(panel, "cbxPorta")->lineEdit();
    // Clearing first stops keyClicks from appending the new port to the old text.
    edit->clear();
    QTest::keyClicks(edit, port);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The panel as the main window holds it: a child of the window, hidden until asked for.
struct PanelOnWindow {
    QWidget window;
    // area stands in for the tab the panel opens over. It is a child of window, so its geometry
    // and the panel's are in the same coordinates.
    QWidget* area = new QWidget(&window);
    // Created in the constructor body and parented to window, so Qt deletes it together with the
    // window.
    PrinterConfigPanel* panel;
    PanelOnWindow(pos::PosPrinter& printer, PrinterSettings& settings)
        : panel(nullptr)
    {
        window.resize(1000, 700);
        area->setGeometry(300, 100, 600, 500);
        panel = new PrinterConfigPanel(printer, settings, &window);
        // The window is shown before the panel because a child of a hidden window never reports
        // isVisible() as true, and the visibility checks depend on it.
        window.show();
        panel->showCentredOver(area);
    }
};
} // namespace

// Each private slot is one Qt test case. A slot ending in _data feeds rows to the test of the same
// name, which then runs once per row.
class PrinterSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip();
    void missingOrDamagedKeys();
    void layerSettingsFromTheFile();
    void startUpLoadsTheFileIntoThePanel();
    void ativarWritesOnlyAfterActivation();
    void serialButtonFollowsThePort_data();
    void serialButtonFollowsThePort();
    void titleDragsThePanel();
    void composerContract();
    void screenReaderNames();
};

void PrinterSettingsTest::roundTrip()
{
    QTemporaryDir dir;
    const PrinterSettings settings(dir.filePath(QStringLiteral("pasta/ImpressoraCaixa.ini")));
    // Every field is set away from its default, so any field that save drops or load misreads
    // makes the comparison below fail.
    PrinterSettings::Values v;
    v.modelo = 8;
    v.porta = QStringLiteral("tcp://192.168.0.50:9100");
    v.portaNumero = 3;
    v.deviceParams = QStringLiteral("baud=19200,data=7,parity=even");
    v.colunas = 42;
    v.espacoEntreLinhas = 30;
    v.linhasBuffer = 12;
    v.linhasPular = 5;
    v.cortarPapel = false;
    v.controlePorta = true;
    v.traduzirTags = false;
    v.ignorarTags = true;
    v.arqLog = QStringLiteral("logs/PosPrinter.log");
    v.paginaDeCodigo = 4;
    QVERIFY(settings.save(v)); // makes the missing folder
    // An empty layer config means every value here must come from the file. The comparison uses
    // Values' equality over all fields.
    QCOMPARE(settings.load({}), v);
    // The form technicians edit by hand: one section, booleans as 1/0.
    const QByteArray text = readFile(settings.path());
    // The section header must be the very first text, and the keys checked below must appear in
    // their hand-editable form.
    QVERIFY2(text.startsWith("[PosPrinter]"), text.constData());
    for (const char* line : {"CortarPapel=0", "ControlePorta=1", "TraduzirTags=0", "IgnorarTags=1",
                             "Modelo=8", "PortaNumero=3", "PaginaDeCodigo=4", "Colunas=42"})
        QVERIFY2(text.contains(line), line);

    // A folder the program may not write to is reported, not ignored.
    QVERIFY(!PrinterSettings(QStringLiteral("/proc/veltro/ImpressoraCaixa.ini")).save(v));
}

void PrinterSettingsTest::missingOrDamagedKeys()
{
    QTemporaryDir dir;
    const PrinterSettings settings(dir.filePath(QStringLiteral("ImpressoraCaixa.ini")));
    // The layer supplies the port and parameters that load uses when the file has none.
    pos::PrinterConfig layer;
    layer.port = QStringLiteral("/dev/usb/lp0");
    layer.deviceParams = QStringLiteral("baud=9600");

    // No file: the layer's model, port and parameters, the usual defaults for the rest.
    PrinterSettings::Values expected;
    expected.porta = layer.port;
    expected.deviceParams = layer.deviceParams;
    // With no file, the result equals a default Values apart from porta and deviceParams, which
    // come from the layer.
    PrinterSettings::Values v = settings.load(layer);
    QCOMPARE(v, expected);
    QCOMPARE(v.modelo, 1);
    QCOMPARE(v.colunas, 48);
    QVERIFY(v.cortarPapel && v.traduzirTags && !v.ignorarTags && !v.controlePorta);
    QCOMPARE(v.paginaDeCodigo, 2);
    QVERIFY(v.arqLog.isEmpty());

    // Values out of range or unreadable fall back one by one; a hand-written comma list stays text.
    writeFile(settings.path(), "[PosPrinter]\nModelo=99\nColunas=abc\nPaginaDeCodigo=-1\nCortarPapel=talvez\n"
                               "IgnorarTags=true\nLinhasPular=7\nDeviceParams=baud=4800,parity=odd\n");
    // Each bad key falls back on its own. Modelo 99 and Colunas "abc" give 1 and 48,
    // PaginaDeCodigo -1 gives 2, and "talvez" leaves CortarPapel at its default of on. Valid keys
    // are still read: IgnorarTags "true" turns on and LinhasPular 7 is kept.
    v = settings.load(layer);
    QCOMPARE(v.modelo, 1);
    QCOMPARE(v.colunas, 48);
    QCOMPARE(v.paginaDeCodigo, 2);
    QVERIFY(v.cortarPapel);
    QVERIFY(v.ignorarTags);
    QCOMPARE(v.linhasPular, 7);
    // Everything after the first "=" is kept, including commas and further "=" signs.
    QCOMPARE(v.deviceParams, QStringLiteral("baud=4800,parity=odd"));
    // Porta is missing from the file, so the layer's port is used.
    QCOMPARE(v.porta, layer.port);
}

void PrinterSettingsTest::layerSettingsFromTheFile()
{
    QTemporaryDir dir;
    const PrinterSettings settings(dir.filePath(QStringLiteral("ImpressoraCaixa.ini")));
    PrinterSettings::Values v;
    // Values stores model and code page as plain ints, and toConfig turns them back into the
    // enums.
    v.modelo = int(pos::Model::EscPosStar);
    // The spaces are trimmed by toConfig, as the "COM2" check below shows.
    v.porta = QStringLiteral(" COM2 ");
    v.paginaDeCodigo = int(pos::CodePage::CP860);
    v.linhasPular = 4;
    v.arqLog = QStringLiteral("PosPrinter.log");
    pos::PrinterConfig base;
    // checkPrinter is false in base but true in the result, so toConfig sets it itself instead of
    // copying it from base.
    base.checkPrinter = false;
    pos::PrinterConfig c = settings.toConfig(v, base);
    QCOMPARE(c.model, pos::Model::EscPosStar);
    QCOMPARE(c.codePage, pos::CodePage::CP860);
    QCOMPARE(c.port, QStringLiteral("COM2"));
    QCOMPARE(c.linesToFeed, 4);
    // The log goes where the technician finds the settings, not wherever the program started.
    QCOMPARE(c.logFile, dir.filePath(QStringLiteral("PosPrinter.log")));
    QVERIFY(c.checkPrinter);
    // An absolute log path is kept unchanged. This call uses toConfig's default base.
    v.arqLog = QStringLiteral("/var/log/caixa.log");
    QCOMPARE(settings.toConfig(v).logFile, QStringLiteral("/var/log/caixa.log"));
}

void PrinterSettingsTest::startUpLoadsTheFileIntoThePanel()
{
    QTemporaryDir dir;
    PrinterSettings settings(dir.filePath(QStringLiteral("ImpressoraCaixa.ini")));
    // A plain file as the port lets the printer open it without any hardware.
    const QString port = dir.filePath(QStringLiteral("caixa.prn"));
    // PortaNumero 0 names whatever port comes first in this machine's list today: the name wins.
    writeFile(settings.path(),
              "[PosPrinter]\nModelo=3\nPorta=" + port.toUtf8() +
                  "\nPortaNumero=0\nDeviceParams=baud=4800\nColunas=40\nEspacoEntreLinhas=20\n"
                  "LinhasBuffer=10\nLinhasPular=6\nCortarPapel=0\nControlePorta=1\n"
                  "TraduzirTags=0\nIgnorarTags=1\nArqLog=meu.log\nPaginaDeCodigo=4\n");
    pos::PosPrinter printer;
    // Building the panel loads the file into the widgets and passes the port to the printer.
    PanelOnWindow w(printer, settings);
    PrinterConfigPanel& p = *w.panel;
    // Modelo=3 selects the model entry at index 3. As ativarWritesOnlyAfterActivation shows, the
    // combo index and the stored number are the same.
    QCOMPARE(child<QComboBox>(p, "cbxModelo")->currentText(), QStringLiteral("ppEscDaruma"));
    QCOMPARE(child<QComboBox>(p, "cbxPorta")->currentText(), port);
    QCOMPARE(child<QSpinBox>(p, "seColunas")->value(), 40);
    QCOMPARE(child<QSpinBox>(p, "seEspLinhas")->value(), 20);
    QCOMPARE(child<QSpinBox>(p, "seLinhasBuffer")->value(), 10);
    QCOMPARE(child<QSpinBox>(p, "seLinhasPular")->value(), 6);
    QVERIFY(!child<QCheckBox>(p, "cbCortarPapel")->isChecked());
    QVERIFY(child<QCheckBox>(p, "cbControlePorta")->isChecked());
    QVERIFY(!child<QCheckBox>(p, "cbTraduzirTags")->isChecked());
    QVERIFY(child<QCheckBox>(p, "cbIgnorarTags")->isChecked());
    QCOMPARE(child<QLineEdit>(p, "edLog")->text(), QStringLiteral("meu.log"));
    QCOMPARE(child<QComboBox>(p, "cbxPagCodigo")->currentText(), QStringLiteral("pc860"));
    // The list sizes are fixed: 14 models and 7 code pages. The stored numbers are indexes into
    // these lists.
    QVERIFY(child<QComboBox>(p, "cbxModelo")->count() == 14 &&
            child<QComboBox>(p, "cbxPagCodigo")->count() == 7);
    // Only the port and its parameters reach the printer before "Ativar".
    QCOMPARE(printer.port(), port);
    QCOMPARE(printer.config().deviceParams, QStringLiteral("baud=4800"));
    // Model and columns still hold the printer's own defaults, not the file's 3 and 40.
    QCOMPARE(printer.config().model, pos::Model::EscPosEpson);
    QCOMPARE(printer.config().columns, 48);
    QVERIFY(!printer.active());

    // A fresh machine: the panel's own defaults.
    PrinterSettings none(dir.filePath(QStringLiteral("nenhum.ini")));
    pos::PosPrinter other;
    PanelOnWindow fresh(other, none);
    // With no file and an empty printer config, the panel falls back to its own first model, 48
    // columns and its default code page.
    QCOMPARE(child<QComboBox>(*fresh.panel, "cbxModelo")->currentText(), QStringLiteral("ppEscPosEpson"));
    QCOMPARE(child<QSpinBox>(*fresh.panel, "seColunas")->value(), 48);
    QVERIFY(child<QCheckBox>(*fresh.panel, "cbCortarPapel")->isChecked());
    QVERIFY(child<QCheckBox>(*fresh.panel, "cbTraduzirTags")->isChecked());
    QCOMPARE(child<QComboBox>(*fresh.panel, "cbxPagCodigo")->currentText(), QStringLiteral("pc850"));
}

void PrinterSettingsTest::ativarWritesOnlyAfterActivation()
{
    // Holds every message shown during the test. The count of 1 at the end means activating again
    // and "Desativar" showed nothing new.
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    PrinterSettings settings(dir.filePath(QStringLiteral("ImpressoraCaixa.ini")));
    pos::PosPrinter printer;
    PanelOnWindow w(printer, settings);
    PrinterConfigPanel& p = *w.panel;
    QPushButton* ativar = child<QPushButton>(p, "bAtivar");
    QCOMPARE(ativar->text(), QStringLiteral("Ativar"));

    // A port that cannot be opened: the layer's message, nothing written, the panel still there.
    const QString bad = dir.filePath(QStringLiteral("sem/pasta.prn"));
    typePort(p, bad);
    child<QSpinBox>(p, "seColunas")->setValue(40);
    // Using the enum value as the index relies on the combo listing models in pos::Model order.
    child<QComboBox>(p, "cbxModelo")->setCurrentIndex(int(pos::Model::EscBematech));
    QTest::mouseClick(ativar, Qt::LeftButton);
    QCOMPARE(dialogs.asked.size(), 1);
    QVERIFY2(dialogs.asked[0].text.startsWith(QStringLiteral("Não foi possível abrir a porta ") + bad),
             qPrintable(dialogs.asked[0].text));
    // A failed activation must not create the settings file.
    QVERIFY(!QFile::exists(settings.path()));
    QVERIFY(!printer.active());
    QVERIFY(p.isVisible());
    QVERIFY(w.window.isEnabled());
    QCOMPARE(ativar->text(), QStringLiteral("Ativar"));
    QCOMPARE(child<QComboBox>(p, "cbxPorta")->currentText(), bad);

    // A port that works: active, every key written, the panel out of the way.
    const QString good = dir.filePath(QStringLiteral("caixa.prn"));
    typePort(p, good);
    QTest::mouseClick(ativar, Qt::LeftButton);
    // The count is still 1, so a successful activation shows no message.
    QCOMPARE(dialogs.asked.size(), 1);
    QVERIFY(printer.active());
    QCOMPARE(printer.config().columns, 40);
    QCOMPARE(printer.config().model, pos::Model::EscBematech);
    QVERIFY(!p.isVisible());
    QVERIFY(w.window.isEnabled());
    QCOMPARE(ativar->text(), QStringLiteral("Desativar"));
    const PrinterSettings::Values saved = settings.load({});
    QCOMPARE(saved.porta, good);
    QCOMPARE(saved.modelo, int(pos::Model::EscBematech));
    QCOMPARE(saved.colunas, 40);
    // A typed port that is not in the machine's list is stored with PortaNumero -1. On load, Porta
    // is then used by name.
    QCOMPARE(saved.portaNumero, -1); // typed, not in the list
    const QByteArray text = readFile(settings.path());
    for (const char* key : {"Modelo=", "Porta=", "PortaNumero=", "DeviceParams=", "Colunas=",
                            "EspacoEntreLinhas=", "LinhasBuffer=", "LinhasPular=", "CortarPapel=",
                            "ControlePorta=", "TraduzirTags=", "IgnorarTags=", "ArqLog=", "PaginaDeCodigo="})
        QVERIFY2(text.contains(key), key);

    // The registers button lets the printer go before showing the panel again.
    w.panel->openOver(w.area);
    QVERIFY(!printer.active());
    QVERIFY(p.isVisible());
    QCOMPARE(ativar->text(), QStringLiteral("Ativar"));

    // "Desativar" neither writes nor asks anything.
    QTest::mouseClick(ativar, Qt::LeftButton);
    // This activates again from the same fields and shows no message.
    QVERIFY(printer.active());
    // Activation hid the panel, so it is shown again before clicking "Desativar".
    w.panel->showCentredOver(w.area);
    // Saved so the test can prove that deactivating leaves the file byte for byte unchanged.
    const QByteArray before = readFile(settings.path());
    QTest::mouseClick(ativar, Qt::LeftButton);
    QVERIFY(!printer.active());
    QCOMPARE(ativar->text(), QStringLiteral("Ativar"));
    QVERIFY(!p.isVisible());
    QCOMPARE(readFile(settings.path()), before);
    QCOMPARE(dialogs.asked.size(), 1);
}

void PrinterSettingsTest::serialButtonFollowsThePort_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("visible");
    // Only serial ports, Unix tty devices and COM names, show the serial parameters button.
    QTest::newRow("serial device") << "/dev/ttyS0" << true;
    QTest::newRow("windows com port") << "COM1" << true;
    QTest::newRow("usb printer") << "/dev/usb/lp0" << false;
    QTest::newRow("network printer") << "tcp://10.0.0.9" << false;
    QTest::newRow("system queue") << "EPSON_TM_T20" << false;
}

void PrinterSettingsTest::serialButtonFollowsThePort()
{
    QFETCH(QString, port);
    QFETCH(bool, visible);
    QTemporaryDir dir;
    PrinterSettings settings(dir.filePath(QStringLiteral("ImpressoraCaixa.ini")));
    pos::PosPrinter printer;
    PanelOnWindow w(printer, settings);
    // Any typed port reaches the printer at once, whether or not the button is shown.
    typePort(*w.panel, port);
    QPushButton* serial = child<QPushButton>(*w.panel, "btSerial");
    QCOMPARE(serial->isVisible(), visible);
    QCOMPARE(printer.port(), port);
    QVERIFY(serial->isEnabled());
    // Enabled only while the printer is inactive (a file printer stands in for an active one).
    if (visible) {
        // A file port hides the serial button and lets activation succeed.
        const QString file = dir.filePath(QStringLiteral("caixa.prn"));
        typePort(*w.panel, file);
        QVERIFY(!serial->isVisible());
        QTest::mouseClick(child<QPushButton>(*w.panel, "bAtivar"), Qt::LeftButton);
        QVERIFY(printer.active());
        // Activation disables the button even while it is hidden.
        QVERIFY(!serial->isEnabled());
    }
}

void PrinterSettingsTest::titleDragsThePanel()
{
    QTemporaryDir dir;
    PrinterSettings settings(dir.filePath(QStringLiteral("ImpressoraCaixa.ini")));
    pos::PosPrinter printer;
    PanelOnWindow w(printer, settings);
    PrinterConfigPanel& p = *w.panel;
    // Centred over the tab it was opened from.
    const QPoint areaCentre = w.area->geometry().center();
    // A tolerance of 2 pixels allows for integer rounding when centring.
    QVERIFY2(
        (p.geometry().center() - areaCentre).manhattanLength() <= 2,
        qPrintable(QStringLiteral("%1,%2").arg(p.geometry().center().x()).arg(p.geometry().center().y())));
    QWidget* title = child<QWidget>(p, "pnlConfigTitulo");
    const QPoint start = p.pos();
    const QPoint grab(20, title->height() / 2);
    QTest::mousePress(title, Qt::LeftButton, {}, grab);
    // The move event is built by hand with the left button held in buttons, so the title sees a
    // drag. The global position is mapped from the title widget.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(-60, 40)),
                     QPointF(title->mapToGlobal(grab + QPoint(-60, 40))), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(title, &move);
    QTest::mouseRelease(title, Qt::LeftButton, {}, grab + QPoint(-60, 40));
    // The panel moves by exactly the drag offset: 60 pixels left and 40 down.
    QCOMPARE(p.pos(), start + QPoint(-60, 40));

    // "X" only hides it.
    QTest::mouseClick(child<QPushButton>(p, "AdvGlowButton132"), Qt::LeftButton);
    QVERIFY(!p.isVisible());
}

void PrinterSettingsTest::composerContract()
{
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ImpressoraCaixa.ini"));
    const QString port = dir.filePath(QStringLiteral("caixa.prn"));
    writeFile(path,
              "[PosPrinter]\nPorta=" + port.toUtf8() + "\nColunas=20\nLinhasPular=2\nPaginaDeCodigo=4\n");

    // The program's printer, set up from the file on first use and activated by the first printout.
    useReceiptPrinterSettings(path);
    // This is the program-wide printer, set up from the file by useReceiptPrinterSettings: it has
    // the file's port and is not active yet.
    pos::PosPrinter& printer = receiptPrinter();
    QCOMPARE(printer.port(), port);
    QVERIFY(!printer.active());
    // Leftover text in the buffer. The exact file comparison below shows it never reaches the
    // output.
    printer.buffer() << QStringLiteral("restos de outra impressão");
    const QStringList bill = {QStringLiteral("</fn></ce><N>CONTA</N>"), QStringLiteral("</linha_simples>"),
                              QStringLiteral("Pão"), QStringLiteral("</corte_total>")};
    // printJob activates the inactive printer and prints. It returns true and shows no message.
    QVERIFY(printJob(bill));
    QVERIFY(dialogs.asked.isEmpty());
    QVERIFY(printer.active());
    // The port file holds exactly the rendering of the bill under the active config.
    QCOMPARE(readFile(port), pos::render(bill, printer.config()));
    QCOMPARE(printer.config().codePage, pos::CodePage::CP860);
    // Activation wrote the file out in full, as "Ativar" does.
    QVERIFY(readFile(path).contains("CortarPapel=1"));
    // Neither CortarPapel nor Modelo was in the file. Both are defaults written out by activation.
    QVERIFY(readFile(path).contains("Modelo=1"));

    // A printer that fails: the layer's message reaches the user, the job is gone.
    QFile::remove(path);
    // The old file is removed first, so the check below sees only what this failing run might
    // write.
    writeFile(path, "[PosPrinter]\nPorta=" + dir.filePath(QStringLiteral("sem/pasta.prn")).toUtf8() + "\n");
    useReceiptPrinterSettings(path);
    QVERIFY(!receiptPrinter().active());
    // Activation fails, so printJob returns false and shows the layer's single message.
    QVERIFY(!printJob(bill));
    QCOMPARE(dialogs.asked.size(), 1);
    QVERIFY2(dialogs.asked[0].text.startsWith(QStringLiteral("Não foi possível abrir a porta")),
             qPrintable(dialogs.asked[0].text));
    QVERIFY(!readFile(path).contains("Modelo="));
    // Points the shared printer back at the default path, away from the temporary file that is
    // deleted with dir.
    useReceiptPrinterSettings(PrinterSettings::defaultPath());
}

void PrinterSettingsTest::screenReaderNames()
{
    QTemporaryDir dir;
    PrinterSettings settings(dir.filePath(QStringLiteral("ImpressoraCaixa.ini")));
    pos::PosPrinter printer;
    PanelOnWindow w(printer, settings);
    // unnamedInputs returns the panel's inputs that have no accessible name, and it must return
    // none.
    QCOMPARE(vbt::unnamedInputs(w.panel), QStringList());
}

QTEST_MAIN(PrinterSettingsTest)
#include "tst_printer_settings.moc"
