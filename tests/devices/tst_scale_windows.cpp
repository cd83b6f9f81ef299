/*
 * Drives the scale configuration window (TfrmBalancaConf) and the reading window (TfrmBalanca)
 * against a pseudo-terminal scale, and checks the text helpers those windows use. Every window
 * reads its ScaleConfig through ScaleSettings when it is built and applies it to the driver it is
 * given, so each test writes the INI file in a temporary directory before it creates the window.
 * The UI tests click buttons, read labels and check the driver's state, while PtyScale either
 * answers requests or streams frames. ScriptedDialogs records message boxes so that error paths
 * are checked without a user.
 */
#include "Accessibility.h"
#include "PtyScale.h"
#include "ScriptedDialogs.h"
#include "WindowDriver.h"

#include "devices/core/ScaleSettings.h"
#include "devices/ui/TfrmBalanca.h"
#include "devices/ui/TfrmBalancaConf.h"
#include "platform/scale/ScaleDriver.h"

#include <climits>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vb;
using namespace vbt::models;
using vbt::child;
using vbt::press;
using vbt::PtyDriver;
using vbt::PtyScale;
using vbt::ScriptedDialogs;
using vbt::stx;

namespace {
// A scale on the pty at 9600 8N1, as a technician would have configured it.
ScaleConfig configFor(int modelIndex, const QString& timeOut = "2000")
{
    // Only the model, baud, data bits and time-out are set here; every other field keeps the
    // ScaleConfig default, which absentFileGivesDefaults shows as the first item of each list.
    ScaleConfig c;
    c.model = modelIndex;
    // The baud and data-bits fields hold a position in ScaleSettings' lists, not the number, so
    // "9600" becomes its index there.
    c.baud = ScaleSettings::bauds().indexOf("9600");
    c.dataBits = ScaleSettings::dataBits().indexOf("8");
    c.timeOut = timeOut;
    return c;
}

QString text(QWidget& w, const char* name)
{
    return child<QLabel>(w, name)->text();
}

// "[Key]" followed by "Key=value" for every key, as other programs reading the file expect.
QMap<QString, QString> sections(const QString& path)
{
    QFile f(path);
    // A file that cannot be read gives an empty map, so the comparison with the expected nine
    // entries fails instead of crashing.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    // Blank lines are dropped so that a section header and its key line always sit next to each
    // other in the list.
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QMap<QString, QString> out;
    // The loop stops one line early because a header only counts when a line follows it, and that
    // line must start with the same name plus '=': "[TimeOUT]" followed by "TimeOUT=1500" yields
    // TimeOUT → "1500".
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith('[')) continue;
        // Strips the brackets: "[Modelo]" has size 8, so mid(1, 6) gives "Modelo".
        const QString section = lines[i].mid(1, lines[i].size() - 2);
        if (lines[i + 1].startsWith(section + '=')) out[section] = lines[i + 1].mid(section.size() + 1);
    }
    return out;
}
} // namespace

class ScaleWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settingsFileBesideTheExecutable_data();
    void settingsFileBesideTheExecutable();
    void absentFileGivesDefaults();
    void configurationWindowWritesTheNineSettings();
    void timeOutText_data();
    void timeOutText();
    void timeOutFieldTakesOnlyDigits();
    void rawAnswerShownByteByByte_data();
    void rawAnswerShownByteByByte();
    void testReading_data();
    void testReading();
    void activationNeedsAModel();
    void monitoringShowsEachReading();
    void logButtonOpensTheDriversFile();
    void readingWindowHandsOverTheWeight_data();
    void readingWindowHandsOverTheWeight();
    void readingWindowCancels();
    void readingWindowFailure_data();
    void readingWindowFailure();
    void screenReaderNames();
};

void ScaleWindowsTest::settingsFileBesideTheExecutable_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("settings");
    QTest::newRow("linux") << "/opt/veltro/bin/veltro-brasa"
                           << "/opt/veltro/bin/veltro-brasa.ini";
    QTest::newRow("windows") << "C:/Veltro/VeltroBrasa.exe"
                             << "C:/Veltro/VeltroBrasa.ini";
    // A file name without an extension gets ".ini" appended, while ".exe" is replaced. A dot in a
    // folder name, as in "v1.2", is not taken for an extension.
    QTest::newRow("dot in the folder") << "/srv/v1.2/veltro-brasa"
                                       << "/srv/v1.2/veltro-brasa.ini";
}

void ScaleWindowsTest::settingsFileBesideTheExecutable()
{
    QFETCH(QString, executable);
    QFETCH(QString, settings);
    QCOMPARE(ScaleSettings::filePathFor(executable), settings);
    QCOMPARE(ScaleSettings().filePath(), QCoreApplication::applicationFilePath() + ".ini");
}

void ScaleWindowsTest::absentFileGivesDefaults()
{
    QTemporaryDir dir;
    // The path points into an empty directory, so read() finds no file and must give back a
    // default ScaleConfig.
    const ScaleSettings settings(dir.filePath("veltro-brasa.ini"));
    QCOMPARE(settings.read(), ScaleConfig());
    QCOMPARE(ScaleConfig().timeOut, QString("2000"));

    scale::ScaleDriver driver;
    TfrmBalancaConf w(&driver, settings);
    QCOMPARE(w.windowTitle(), QString("Configuração da Balança"));
    const QList<QPair<const char*, QString>> shown = {
        {"cbModelo", "Nenhuma balança"}, {"cbPorta", "/dev/ttyS0"}, {"cbBaud", "110"},    {"cbDataBits", "5"},
        {"cbHandShake", "Nenhum"},       {"cbParidade", "none"},    {"cbStopBits", "s1"},
    };
    for (const auto& [name, item] : shown)
        QCOMPARE(child<QComboBox>(w, name)->currentText(), item);
    // The model list has 35 entries, and index 0 ("Nenhuma balança") means that no scale is
    // chosen.
    QCOMPARE(child<QComboBox>(w, "cbModelo")->count(), 35);
    QCOMPARE(child<QLineEdit>(w, "edTimeOut")->text(), QString("2000"));
    QCOMPARE(child<QLineEdit>(w, "edArqLog")->text(), QString());
    // Applied on opening: 110 baud and 5 data bits until the window has been closed once.
    QCOMPARE(driver.baudRate(), 110);
    QCOMPARE(driver.dataBits(), 5);
    QCOMPARE(driver.readTimeout(), 2000);
    // Opening and reading the window leaves the disk untouched; only closing the window writes the
    // file.
    QVERIFY(!QFile::exists(settings.filePath()));
}

void ScaleWindowsTest::configurationWindowWritesTheNineSettings()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("veltro-brasa.ini");
    {
        scale::ScaleDriver driver;
        TfrmBalancaConf w(&driver, ScaleSettings(ini));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        child<QComboBox>(w, "cbModelo")->setCurrentIndex(StatusGrams6);
        child<QComboBox>(w, "cbHandShake")->setCurrentText("DTR/DSR");
        child<QComboBox>(w, "cbParidade")->setCurrentText("space");
        child<QComboBox>(w, "cbStopBits")->setCurrentText("s2");
        child<QComboBox>(w, "cbDataBits")->setCurrentText("6");
        child<QComboBox>(w, "cbBaud")->setCurrentText("14400");
        child<QComboBox>(w, "cbPorta")->setCurrentText("/dev/ttyUSB1");
        // As a hand-edited file could have it: the blank goes, the digits stay.
        child<QLineEdit>(w, "edTimeOut")->setText("1 500");
        child<QLineEdit>(w, "edArqLog")->setText("balança log.txt");
        // Escape closes the configuration window with Accepted, and this close is what saves the
        // settings.
        press(w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    const QMap<QString, QString> file = sections(ini);
    // Each list is saved as the index of its chosen item and each text field as text. The time-out
    // is saved as "1500", without the blank that was typed. Modelo "20" reads back as StatusGrams6
    // below.
    QCOMPARE(file, (QMap<QString, QString>{{"Modelo", "20"},
                                           {"DeviceHandoShake", "3"},
                                           {"DeviceParity", "4"},
                                           {"DeviceStop", "2"},
                                           {"DeviceData", "1"},
                                           {"DeviceBaud", "7"},
                                           {"DevicePort", "5"},
                                           {"TimeOUT", "1500"},
                                           {"DeviceArqLOG", "balança log.txt"}}));

    scale::ScaleDriver driver;
    // A second window on the same file restores every field and, as it is built, applies them to a
    // fresh driver.
    TfrmBalancaConf again(&driver, ScaleSettings(ini));
    QCOMPARE(again.config().model, StatusGrams6);
    QCOMPARE(child<QComboBox>(again, "cbPorta")->currentText(), QString("/dev/ttyUSB1"));
    QCOMPARE(child<QLineEdit>(again, "edTimeOut")->text(), QString("1500"));
    QCOMPARE(child<QLineEdit>(again, "edArqLog")->text(), QString("balança log.txt"));
    // And the driver got them: lists by index, numbers and port by their text.
    QCOMPARE(driver.model(), StatusGrams6);
    QCOMPARE(driver.handshake(), scale::Handshake::DtrDsr);
    QCOMPARE(driver.parity(), scale::Parity::Space);
    QCOMPARE(driver.stopBits(), scale::StopBits::Two);
    QCOMPARE(driver.dataBits(), 6);
    QCOMPARE(driver.baudRate(), 14400);
    QCOMPARE(driver.portName(), QString("/dev/ttyUSB1"));
    // One time-out value sets both how often the driver polls and how long it waits for an answer.
    QCOMPARE(driver.pollingInterval(), 1500);
    QCOMPARE(driver.readTimeout(), 1500);
    // The bare log name is resolved in the folder of the settings file, which here is the
    // temporary directory.
    QCOMPARE(driver.logFile(), dir.filePath("balança log.txt"));

    // Indexes outside their lists, from a damaged file, fall back to the first item.
    QSettings damaged(ini, QSettings::IniFormat);
    damaged.setValue("DeviceBaud/DeviceBaud", 40);
    damaged.setValue("Modelo/Modelo", "x");
    damaged.sync();
    // Index 40 lies past the end of the baud list, so read() falls back to 0.
    QCOMPARE(ScaleSettings(ini).read().baud, 0);
    // "x" is not a number, so the model also reads as 0, the "no scale" entry.
    QCOMPARE(ScaleSettings(ini).read().model, 0);
}

void ScaleWindowsTest::timeOutText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("applied");
    QTest::addColumn<int>("testReading");
    QTest::addColumn<QString>("stored");
    // applied is what timeoutFromText gives the driver, testReading is the wait used by the
    // test-reading button, and stored is the text written to the file.
    QTest::newRow("digits") << "2000" << 2000 << 2000 << "2000";
    QTest::newRow("blank between digits") << "1 500" << 1500 << 1500 << "1500";
    QTest::newRow("leading zeros") << "0300" << 300 << 300 << "0300";
    // With no digits at all, the driver gets 0, the test reading falls back to 2000 ms, and
    // nothing is stored.
    QTest::newRow("empty") << "" << 0 << 2000 << "";
    QTest::newRow("no digits") << "abc" << 0 << 2000 << "";
    // An explicit "0" is stored and applied as 0. This is unlike the empty field, which stores
    // nothing and tests with 2000.
    QTest::newRow("zero") << "0" << 0 << 0 << "0";
    // Eleven digits overflow an int, so both numbers saturate at INT_MAX while the stored text
    // keeps all the digits.
    QTest::newRow("too many digits") << "99999999999" << INT_MAX << INT_MAX << "99999999999";
}

void ScaleWindowsTest::timeOutText()
{
    QFETCH(QString, typed);
    QFETCH(int, applied);
    QFETCH(int, testReading);
    QFETCH(QString, stored);
    QCOMPARE(timeoutFromText(typed), applied);
    QCOMPARE(testReadTimeout(typed), testReading);
    QCOMPARE(timeoutToStore(typed), stored);
}

void ScaleWindowsTest::timeOutFieldTakesOnlyDigits()
{
    QTemporaryDir dir;
    scale::ScaleDriver driver;
    TfrmBalancaConf w(&driver, ScaleSettings(dir.filePath("v.ini")));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* edit = child<QLineEdit>(w, "edTimeOut");
    edit->setFocus();
    edit->clear();
    // Only the digits of "1a5 0,0-" get in; the letter, blank, comma and minus are refused, which
    // leaves "1500".
    QTest::keyClicks(edit, "1a5 0,0-");
    QCOMPARE(edit->text(), QString("1500"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString("150"));
    // Home followed by Delete removes the first digit, so editing keys still work in the
    // digits-only field.
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QString("50"));
    // Enter moves on instead of being typed.
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!edit->hasFocus());
    QCOMPARE(edit->text(), QString("50"));
}

// Each byte is followed by one blank. Printable ASCII shows as itself, while control codes,
// quotes, the backquote, DEL and bytes of 128 and above show as '#' and their decimal value. So
// STX "01234" ETX becomes "#2 0 1 2 3 4 #3 ".
void ScaleWindowsTest::rawAnswerShownByteByByte_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("frame") << stx("01234") << "#2 0 1 2 3 4 #3 ";
    // The blank is printed as itself and then gets its own separator, so "A b" becomes "A", blank,
    // blank, blank, "b", blank.
    QTest::newRow("blank and letters") << QByteArray("A b") << "A   b ";
    QTest::newRow("quotes and backquote") << QByteArray("\"'`") << "#34 #39 #96 ";
    QTest::newRow("DEL and high bytes") << QByteArray("\x7f\x80\xff") << "#127 #128 #255 ";
    QTest::newRow("nothing") << QByteArray() << "";
}

void ScaleWindowsTest::rawAnswerShownByteByByte()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, shown);
    QCOMPARE(rawAnswerText(raw), shown);
}

void ScaleWindowsTest::testReading_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("rawShown");
    QTest::addColumn<QString>("message");
    // Five digits read as grams and are shown in kilograms with a decimal comma: "01234" becomes
    // 1,234.
    QTest::newRow("weight") << stx("01234") << "1,234"
                            << "#2 0 1 2 3 4 #3 "
                            << "Leitura OK !";
    // Status frames are shown as fixed negative weights: unstable is -1, overload is -10 and
    // negative is -2. Each one comes with its own message.
    QTest::newRow("unstable") << stx("IIIII") << "-1,000"
                              << "#2 I I I I I #3 "
                              << "Peso Instavel ! \nTente Nova Leitura";
    QTest::newRow("overload") << stx("SSSSS") << "-10,000"
                              << "#2 S S S S S #3 "
                              << "Sobrepeso !";
    QTest::newRow("negative") << stx("NNNNN") << "-2,000"
                              << "#2 N N N N N #3 "
                              << "Peso Negativo !";
    // With no answer the weight reads 0,000, the raw field stays empty and the time-out message is
    // shown.
    QTest::newRow("no answer") << QByteArray() << "0,000"
                               << ""
                               << "TimeOut !\nColoque o produto sobre a Balança!";
}

void ScaleWindowsTest::testReading()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, weight);
    QFETCH(QString, rawShown);
    QFETCH(QString, message);
    PtyScale scale;
    // PtyScale reports in error() when it could not open its pseudo terminal; the message is
    // printed before the test stops.
    QVERIFY2(scale.error().isEmpty(), qPrintable(scale.error()));
    // answer() makes the fake scale reply with this frame only when it is asked. EnqGrams5 asks by
    // sending ENQ.
    scale.answer(answer);
    QTemporaryDir dir;
    const ScaleSettings settings(dir.filePath("veltro-brasa.ini"));
    // The configuration must be on disk before the window is built, because the window reads and
    // applies it in its constructor.
    QVERIFY(settings.write(configFor(EnqGrams5)));
    // The driver talks to the pty, yet configuredPort() still reports the port from the settings,
    // /dev/ttyS0.
    PtyDriver driver(scale.port());
    TfrmBalancaConf w(&driver, settings);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* activate = child<QPushButton>(w, "btAtivar");
    auto* deactivate = child<QPushButton>(w, "btDesativar");
    auto* read = child<QPushButton>(w, "btLerPeso");
    auto* panel = child<QGroupBox>(w, "pnConfig");
    // Before activation the settings panel can be edited, while reading and deactivating are
    // disabled.
    QVERIFY(activate->isEnabled() && panel->isEnabled());
    QVERIFY(!deactivate->isEnabled() && !read->isEnabled());

    // The test-reading wait comes from the field's current text; 300 ms keeps the no-answer row
    // short.
    child<QLineEdit>(w, "edTimeOut")->setText("300");
    QTest::mouseClick(activate, Qt::LeftButton);
    QVERIFY(driver.isActive());
    QCOMPARE(driver.configuredPort(), QString("/dev/ttyS0"));
    // While the scale is active the settings panel is locked, so the port cannot change under an
    // open connection.
    QVERIFY(!activate->isEnabled() && !panel->isEnabled());
    QVERIFY(deactivate->isEnabled() && read->isEnabled());

    QTest::mouseClick(read, Qt::LeftButton);
    QCOMPARE(text(w, "lbUltimoPeso"), weight);
    QCOMPARE(text(w, "lbUltimaResposta"), rawShown);
    QCOMPARE(text(w, "lbMensagem"), message);
    // One read sends exactly one ENQ byte (0x05) to the scale and nothing else.
    QCOMPARE(scale.received(), QByteArray("\x05"));

    // Deactivating closes the driver and brings back the enabled state the window had before
    // activation.
    QTest::mouseClick(deactivate, Qt::LeftButton);
    QVERIFY(!driver.isActive());
    QVERIFY(activate->isEnabled() && panel->isEnabled());
    QVERIFY(!deactivate->isEnabled() && !read->isEnabled());
}

void ScaleWindowsTest::activationNeedsAModel()
{
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    scale::ScaleDriver driver;
    // The file does not exist, so the model is 0 ("Nenhuma balança") and activation has nothing to
    // open.
    TfrmBalancaConf w(&driver, ScaleSettings(dir.filePath("veltro-brasa.ini")));
    w.show();
    QTest::mouseClick(child<QPushButton>(w, "btAtivar"), Qt::LeftButton);
    // Activation is refused with exactly one error dialog, and buttons and panel keep their
    // inactive state.
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].icon, Dialogs::Icon::Error);
    QVERIFY(!driver.isActive());
    QVERIFY(child<QPushButton>(w, "btAtivar")->isEnabled());
    QVERIFY(child<QGroupBox>(w, "pnConfig")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "btLerPeso")->isEnabled());
}

void ScaleWindowsTest::monitoringShowsEachReading()
{
    PtyScale scale;
    QVERIFY2(scale.error().isEmpty(), qPrintable(scale.error()));
    // stream() makes the scale send the frame again and again without being asked, as StatusGrams6
    // models do.
    scale.stream(stx("S+000350", "\r\n"));
    QTemporaryDir dir;
    const ScaleSettings settings(dir.filePath("veltro-brasa.ini"));
    // A time-out of 100 ms also sets the polling interval to 100 ms, so the QTRY waits end
    // quickly.
    QVERIFY(settings.write(configFor(StatusGrams6, "100")));
    PtyDriver driver(scale.port());
    TfrmBalancaConf w(&driver, settings);
    w.show();
    QTest::mouseClick(child<QPushButton>(w, "btAtivar"), Qt::LeftButton);
    auto* monitor = child<QCheckBox>(w, "chkMonitorar");
    monitor->setChecked(true);
    QVERIFY(driver.isMonitoring());
    // The leading 'S' of "S+000350" marks a stable reading of 350 g.
    QTRY_COMPARE(text(w, "lbUltimoPeso"), QString("0,350"));
    QCOMPARE(text(w, "lbMensagem"), QString("Leitura OK !"));
    // With the 'U' prefix the same weight is reported as unstable.
    scale.stream(stx("U+000350", "\r\n"));
    QTRY_COMPARE(text(w, "lbMensagem"), QString("Peso Instavel ! \nTente Nova Leitura"));
    monitor->setChecked(false);
    QVERIFY(!driver.isMonitoring());

    // Closing stops it all and leaves the port free.
    monitor->setChecked(true);
    press(w, Qt::Key_Escape);
    QVERIFY(!driver.isMonitoring());
    QVERIFY(!driver.isActive());
}

void ScaleWindowsTest::logButtonOpensTheDriversFile()
{
    QTemporaryDir dir;
    QStringList opened;
    const auto previous = TfrmBalancaConf::fileOpener();
    // fileOpener() returns a static hook. It is swapped for a recorder here and put back
    // afterwards, so the real opener is never called and later tests see the original.
    TfrmBalancaConf::fileOpener() = [&opened](const QString& path) { opened << path; };
    {
        scale::ScaleDriver driver;
        TfrmBalancaConf w(&driver, ScaleSettings(dir.filePath("veltro-brasa.ini")));
        auto* log = child<QLineEdit>(w, "edArqLog");
        auto* button = child<QPushButton>(w, "btArqLog");
        // The first click happens with an empty field and must open nothing.
        QTest::mouseClick(button, Qt::LeftButton);
        log->setText("balanca.log");
        QTest::mouseClick(button, Qt::LeftButton);
        // An absolute path is passed on unchanged.
        log->setText("/var/log/balanca.log");
        QTest::mouseClick(button, Qt::LeftButton);
    }
    TfrmBalancaConf::fileOpener() = previous;
    // Nothing to open without a name; a bare name lives beside the executable.
    QCOMPARE(opened, QStringList({dir.filePath("balanca.log"), "/var/log/balanca.log"}));
}

void ScaleWindowsTest::readingWindowHandsOverTheWeight_data()
{
    QTest::addColumn<int>("modelIndex");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("weight");
    // enter chooses between pressing Return on OK and clicking it. Both must accept.
    QTest::addColumn<bool>("enter");
    QTest::newRow("streamed weight, Ok")
        << StatusGrams6 << stx("S+001234", "\r\n") << "1,234 Kg" << 1.234 << false;
    QTest::newRow("thousands, Enter")
        << Words << QByteArray("\x02*0 001500000000\r") << "1.500,000 Kg" << 1500.0 << true;
    QTest::newRow("asked with ENQ") << EnqGrams5 << stx("00250") << "0,250 Kg" << 0.25 << true;
    // Unstable and overload readings show 0,000 Kg and hand over 0.0, not the frame's digits.
    QTest::newRow("unstable shows zero")
        << StatusGrams6 << stx("U+001234", "\r\n") << "0,000 Kg" << 0.0 << false;
    QTest::newRow("overload shows zero") << EnqGrams5 << stx("SSSSS") << "0,000 Kg" << 0.0 << true;
}

void ScaleWindowsTest::readingWindowHandsOverTheWeight()
{
    QFETCH(int, modelIndex);
    QFETCH(QByteArray, frame);
    QFETCH(QString, shown);
    QFETCH(double, weight);
    QFETCH(bool, enter);
    ScriptedDialogs dialogs;
    PtyScale scale;
    QVERIFY2(scale.error().isEmpty(), qPrintable(scale.error()));
    // Models that read on request get a reply to each request; the others get a continuous stream.
    if (scale::model(modelIndex).onRequest)
        scale.answer(frame);
    else
        scale.stream(frame);
    QTemporaryDir dir;
    const ScaleSettings settings(dir.filePath("veltro-brasa.ini"));
    QVERIFY(settings.write(configFor(modelIndex)));
    PtyDriver driver(scale.port());
    // The spy counts weightRead signals, so the test waits for a real reading before it checks the
    // label.
    QSignalSpy readings(&driver, &scale::ScaleDriver::weightRead);
    TfrmBalanca w(&driver, settings);
    QCOMPARE(w.windowTitle(), QString("BALANÇA"));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // OK has focus when the window opens, so Enter accepts at once.
    QVERIFY(child<QPushButton>(w, "btOk")->hasFocus());
    // The reading timer runs every 1000 ms no matter what the time-out is, here 2000.
    QCOMPARE(child<QTimer>(w, "tmLeitura")->interval(), 1000);
    QTRY_VERIFY(readings.size() >= 1);
    QCOMPARE(text(w, "lbPeso"), shown);
    if (enter)
        QTest::keyClick(child<QPushButton>(w, "btOk"), Qt::Key_Return);
    else
        QTest::mouseClick(child<QPushButton>(w, "btOk"), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(w.weight(), weight);
    // Accepting hands over the weight and closes the driver, leaving the port free.
    QVERIFY(!driver.isActive());
    QVERIFY(dialogs.asked.isEmpty());
}

void ScaleWindowsTest::readingWindowCancels()
{
    PtyScale scale;
    QVERIFY2(scale.error().isEmpty(), qPrintable(scale.error()));
    scale.stream(stx("S+001234", "\r\n"));
    QTemporaryDir dir;
    const ScaleSettings settings(dir.filePath("veltro-brasa.ini"));
    QVERIFY(settings.write(configFor(StatusGrams6)));
    // Both ways of cancelling, Escape and the Cancel button, are run with a fresh driver and
    // window against the same streaming scale.
    for (const bool esc : {true, false}) {
        PtyDriver driver(scale.port());
        QSignalSpy readings(&driver, &scale::ScaleDriver::weightRead);
        TfrmBalanca w(&driver, settings);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(readings.size() >= 1);
        if (esc)
            press(w, Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(w, "btCancelar"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // Cancelling stops the reading timer as well as the driver.
        QVERIFY(!child<QTimer>(w, "tmLeitura")->isActive());
        QVERIFY(!driver.isActive());
    }
}

void ScaleWindowsTest::readingWindowFailure_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("no settings file: no scale") << "no file";
    QTest::newRow("port missing") << "no port";
    QTest::newRow("cable pulled while reading") << "unplugged";
}

void ScaleWindowsTest::readingWindowFailure()
{
    QFETCH(QString, failure);
    ScriptedDialogs dialogs;
    PtyScale scale;
    QVERIFY2(scale.error().isEmpty(), qPrintable(scale.error()));
    scale.stream(stx("S+001234", "\r\n"));
    QTemporaryDir dir;
    const ScaleSettings settings(dir.filePath("veltro-brasa.ini"));
    // Without a file the model is 0, so there is no scale to read.
    if (failure != "no file") QVERIFY(settings.write(configFor(StatusGrams6)));
    // For the "no port" row the driver points at a path in the temporary directory that does not
    // exist.
    PtyDriver driver(failure == "no port" ? dir.filePath("sem-porta") : scale.port());
    QSignalSpy readings(&driver, &scale::ScaleDriver::weightRead);
    TfrmBalanca w(&driver, settings);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The unplugged row first proves that a reading arrives, then removes the port while the
    // window keeps polling.
    if (failure == "unplugged") {
        QTRY_VERIFY(readings.size() >= 1);
        QCOMPARE(text(w, "lbPeso"), QString("1,234 Kg"));
        scale.unplug();
    }
    // In every failure the window closes itself with Rejected after exactly one error dialog with
    // fixed text.
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].text, QString("Não foi possível realizar a leitura do peso."));
    QCOMPARE(dialogs.asked[0].title, QString("Balança"));
    QCOMPARE(dialogs.asked[0].icon, Dialogs::Icon::Error);
    QVERIFY(!child<QTimer>(w, "tmLeitura")->isActive());
}

void ScaleWindowsTest::screenReaderNames()
{
    QTemporaryDir dir;
    const ScaleSettings settings(dir.filePath("veltro-brasa.ini"));
    scale::ScaleDriver driver;
    TfrmBalanca reading(&driver, settings);
    // Each check passes when it returns an empty list. Labels are checked only for the names
    // listed.
    QCOMPARE(vbt::unnamedInputs(&reading), QStringList());
    QCOMPARE(vbt::undescribedLabels(&reading, {"lbPeso", "lbModelo"}), QStringList());

    TfrmBalancaConf conf(&driver, settings);
    QCOMPARE(vbt::unnamedInputs(&conf), QStringList());
    QCOMPARE(vbt::undescribedLabels(&conf, {"lbUltimoPeso", "lbUltimaResposta", "lbMensagem"}),
             QStringList());
}

QTEST_MAIN(ScaleWindowsTest)
#include "tst_scale_windows.moc"
