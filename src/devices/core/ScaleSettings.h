#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vb {

namespace scale {
class ScaleDriver;
}

// The scale choices as the settings file keeps them: indexes into the lists below, and the
// time-out and log file as typed.
struct ScaleConfig {
    int model = 0;
    int handshake = 0;
    int parity = 0;
    int stopBits = 0;
    int dataBits = 0;
    int baud = 0;
    int port = 0;
    QString timeOut = QStringLiteral("2000");
    QString logFile;

    bool operator==(const ScaleConfig&) const = default;
};

// The settings file both scale windows share: beside the executable, with its name and ".ini".
class ScaleSettings {
public:
    // Production uses the executable's own file; tests hand in a path of their own.
    explicit ScaleSettings(QString filePath = defaultFilePath());

    static QString defaultFilePath();
    // "X.exe" gives "X.ini"; a name without extension gets ".ini" added.
    static QString filePathFor(const QString& executable);

    QString filePath() const { return m_path; }
    // The executable's folder, where a log file named without a folder lives.
    QString folder() const;

    // Absent keys, and indexes outside their list, read as the defaults.
    ScaleConfig read() const;
    // False when the file could not be written.
    bool write(const ScaleConfig& config) const;

    // Model, handshake, parity and stop bits by index; data bits, baud and port by the item
    // text; the log file; polling interval and read time-out from the time-out's digits.
    void apply(const ScaleConfig& config, scale::ScaleDriver& driver) const;
    // The log file the driver writes for that name.
    QString logFilePath(const QString& name) const;

    static const QStringList& ports();
    static const QStringList& bauds();
    static const QStringList& dataBits();
    static const QStringList& handshakes();
    static const QStringList& parities();
    static const QStringList& stopBits();

private:
    QString m_path;
};

// Milliseconds from a time-out text by the digits-only rule: no digits give 0.
int timeoutFromText(const QString& text);
// The single test reading of the configuration window: the digits of the text, 2000 when the
// text has none.
int testReadTimeout(const QString& text);
// The time-out as it is stored: its digits only.
QString timeoutToStore(const QString& text);

// "ÚLTIMO PESO LIDO": "##0.000".
QString lastWeightText(double value);
// "ÚLTIMA RESPOSTA": every byte followed by a blank; control characters, quotes, backquote, DEL
// and bytes above 127 as "#" and their decimal code.
QString rawAnswerText(const QByteArray& raw);
// "MENSAGEM" for a reading; empty for a value that is neither a weight nor a known code.
QString readingMessage(double value);

} // namespace vb
