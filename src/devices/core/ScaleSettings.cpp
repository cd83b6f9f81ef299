/*
 * Keeps the scale's serial settings in an INI file through QSettings and hands them to a
 * scale::ScaleDriver. The file stores most choices as indexes into fixed static lists. read()
 * checks each stored index against its list's length and falls back to 0. apply() bounds each
 * index again, because a ScaleConfig can arrive from anywhere. The time-out stays text in the
 * config and becomes milliseconds only through timeoutFromText. The free functions at the end turn
 * a reading into the texts a window shows.
 */
#include "devices/core/ScaleSettings.h"

#include "foundation/core/TextRules.h"
#include "platform/scale/ScaleDriver.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vb {

namespace {
// Each value sits in a section named like its key.
QString key(const char* name)
{
    // Section and key share the name: key("Modelo") gives "Modelo/Modelo", which is the key Modelo
    // under [Modelo].
    return QLatin1String(name) + QLatin1Char('/') + QLatin1String(name);
}

// Returns the stored value only when it parses as an int within [0, count). An absent,
// non-numeric, negative or too large value gives 0; with count 4, a stored "7" reads as 0.
int index(const QSettings& s, const char* name, qsizetype count)
{
    bool ok = false;
    const int i = s.value(key(name), 0).toInt(&ok);
    return ok && i >= 0 && i < count ? i : 0;
}

// An out-of-range index falls back to the first item. list.at(0) needs a non-empty list, and each
// list here has items.
const QString& item(const QStringList& list, int i)
{
    return list.at(i >= 0 && i < list.size() ? i : 0);
}
} // namespace

ScaleSettings::ScaleSettings(QString filePath)
    : m_path(std::move(filePath))
{}

QString ScaleSettings::defaultFilePath()
{
    return filePathFor(QCoreApplication::applicationFilePath());
}

QString ScaleSettings::filePathFor(const QString& executable)
{
    const QFileInfo exe(executable);
    // completeBaseName drops only the last suffix, so "pdv.app.exe" gives "pdv.app.ini" in the
    // same folder.
    return exe.dir().filePath(exe.completeBaseName() + QStringLiteral(".ini"));
}

QString ScaleSettings::folder() const
{
    // A relative m_path is resolved against the current directory.
    return QFileInfo(m_path).absolutePath();
}

// Each list is a function-local static built on first call, so the references handed out stay
// valid for the whole run.
const QStringList& ScaleSettings::ports()
{
    // The stored index keeps its meaning on either system: the n-th serial port.
#ifdef Q_OS_WIN
    static const QStringList list = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
#else
    static const QStringList list = {"/dev/ttyS0",   "/dev/ttyS1",   "/dev/ttyS2",   "/dev/ttyS3",
                                     "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyACM1"};
#endif
    return list;
}

const QStringList& ScaleSettings::bauds()
{
    static const QStringList list = {"110",  "300",   "600",   "1200",  "2400",  "4800",
                                     "9600", "14400", "19200", "38400", "56000", "57600"};
    return list;
}

const QStringList& ScaleSettings::dataBits()
{
    static const QStringList list = {"5", "6", "7", "8"};
    return list;
}

const QStringList& ScaleSettings::handshakes()
{
    static const QStringList list = {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"};
    return list;
}

const QStringList& ScaleSettings::parities()
{
    static const QStringList list = {"none", "odd", "even", "mark", "space"};
    return list;
}

const QStringList& ScaleSettings::stopBits()
{
    static const QStringList list = {"s1", "s1,5", "s2"};
    return list;
}

ScaleConfig ScaleSettings::read() const
{
    const QSettings s(m_path, QSettings::IniFormat);
    ScaleConfig c;
    // The model has no list here, so it is bounded by scale::ModelCount.
    c.model = index(s, "Modelo", scale::ModelCount);
    c.handshake = index(s, "DeviceHandoShake", handshakes().size());
    c.parity = index(s, "DeviceParity", parities().size());
    c.stopBits = index(s, "DeviceStop", stopBits().size());
    c.dataBits = index(s, "DeviceData", dataBits().size());
    c.baud = index(s, "DeviceBaud", bauds().size());
    c.port = index(s, "DevicePort", ports().size());
    // The time-out is kept as text and is not checked here. It defaults to "2000" when absent.
    c.timeOut = s.value(key("TimeOUT"), QStringLiteral("2000")).toString();
    c.logFile = s.value(key("DeviceArqLOG"), QString()).toString();
    return c;
}

bool ScaleSettings::write(const ScaleConfig& c) const
{
    QSettings s(m_path, QSettings::IniFormat);
    s.setValue(key("Modelo"), c.model);
    s.setValue(key("DeviceHandoShake"), c.handshake);
    s.setValue(key("DeviceParity"), c.parity);
    s.setValue(key("DeviceStop"), c.stopBits);
    s.setValue(key("DeviceData"), c.dataBits);
    s.setValue(key("DeviceBaud"), c.baud);
    s.setValue(key("DevicePort"), c.port);
    s.setValue(key("TimeOUT"), timeoutToStore(c.timeOut));
    s.setValue(key("DeviceArqLOG"), c.logFile);
    s.sync();
    // sync() flushes to disk first, so status() reflects a failed write.
    return s.status() == QSettings::NoError;
}

QString ScaleSettings::logFilePath(const QString& name) const
{
    // A blank or whitespace-only name gives an empty path, so no log file is set.
    if (name.trimmed().isEmpty()) return {};
    // A relative name joins folder(): with the file at /opt/app/x.ini, "bal.log" becomes
    // /opt/app/bal.log.
    return QDir::isAbsolutePath(name) ? name : QDir(folder()).filePath(name);
}

void ScaleSettings::apply(const ScaleConfig& c, scale::ScaleDriver& driver) const
{
    driver.setModel(c.model);
    // The three enums are clamped rather than reset, so handshake 9 becomes 3, the last entry.
    // Data bits, baud and port go through item() instead, where 9 becomes index 0.
    driver.setHandshake(scale::Handshake(std::clamp(c.handshake, 0, int(handshakes().size()) - 1)));
    driver.setParity(scale::Parity(std::clamp(c.parity, 0, int(parities().size()) - 1)));
    driver.setStopBits(scale::StopBits(std::clamp(c.stopBits, 0, int(stopBits().size()) - 1)));
    driver.setDataBits(item(dataBits(), c.dataBits).toInt());
    driver.setBaudRate(item(bauds(), c.baud).toInt());
    driver.setPortName(item(ports(), c.port));
    // Relative to the executable, not to wherever the program was started from, so "..." opens
    // the file the driver writes.
    driver.setLogFile(logFilePath(c.logFile));
    // One value serves as both the polling interval and the read time-out.
    const int ms = timeoutFromText(c.timeOut);
    driver.setPollingInterval(ms);
    driver.setReadTimeout(ms);
}

int timeoutFromText(const QString& text)
{
    QString digits = text::digitsOnly(text);
    // Leading zeros are dropped, keeping a lone "0", so "00012" becomes "12" and zeros do not
    // count toward the length test.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    // Nine digits always fit an int, and more saturate to INT_MAX. No digits give toInt("") = 0.
    return digits.size() > 9 ? INT_MAX : digits.toInt();
}

int testReadTimeout(const QString& text)
{
    // The default of 2000 applies only when text::plainDigits finds nothing. Otherwise the
    // digits-only rule decides.
    return text::plainDigits(text).isEmpty() ? 2000 : timeoutFromText(text);
}

QString timeoutToStore(const QString& text)
{
    return text::plainDigits(text);
}

QString lastWeightText(double value)
{
    // Values this close to zero are forced to 0 so they print as "0,000" rather than "-0,000".
    if (std::abs(value) < 0.0005) value = 0;
    // Three decimals with a comma: 1.5 gives "1,500".
    return QString::number(value, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString rawAnswerText(const QByteArray& raw)
{
    QString out;
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes below 32, both quotes, the backquote and anything from 127 up are written as
        // codes: "A\r" gives "A #13 ".
        if (c < 32 || c == '"' || c == '\'' || c == '`' || c >= 127)
            out += QLatin1Char('#') + QString::number(c);
        else
            out += QLatin1Char(ch);
        out += QLatin1Char(' ');
    }
    return out;
}

QString readingMessage(double value)
{
    // A positive value is always a weight. Zero and negatives are matched exactly against the
    // scale codes, and any other value gives an empty text.
    if (value > 0) return QStringLiteral("Leitura OK !");
    if (value == scale::Overload) return QStringLiteral("Sobrepeso !");
    if (value == scale::Negative) return QStringLiteral("Peso Negativo !");
    if (value == scale::Unstable) return QStringLiteral("Peso Instavel ! \r\nTente Nova Leitura");
    if (value == scale::NoAnswer) return QStringLiteral("TimeOut !\r\nColoque o produto sobre a Balança!");
    return {};
}

} // namespace vb
