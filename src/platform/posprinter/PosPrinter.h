#pragma once

// The receipt-printer layer: the markup of the printouts turned into ESC/POS bytes, the code pages
// of the printers, the ports they hang on and the status check before a job.

#include "platform/ReadableBytes.h"

#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace vb::pos {

// Stored by index in the printer settings; the order never changes.
enum class Model {
    Texto = 0, // plain text, no commands
    EscPosEpson,
    EscBematech,
    EscDaruma,
    EscVox,
    EscDiebold,
    EscEpsonP2,
    CustomPos,
    EscPosStar,
    EscZJiang,
    EscGPrinter,
    EscDatecs,
    EscSunmi,
    Externo,
};
// "ppTexto", "ppEscPosEpson", ... in index order.
QStringList modelNames();

enum class CodePage { None = 0, CP437, CP850, CP852, CP860, UTF8, CP1252 };
// "pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8", "pc1252" in index order.
QStringList codePageNames();

struct PrinterConfig {
    Model model = Model::EscPosEpson;
    QString port;
    QString deviceParams; // serial settings as text
    int columns = 48;
    int lineSpacing = 0;
    int bufferLines = 0;
    int linesToFeed = 0; // blank lines before a cut
    bool cutPaper = true;
    bool portControl = false; // open the port for each job and close it after
    bool translateTags = true;
    bool ignoreTags = false;
    QString logFile;
    CodePage codePage = CodePage::CP850;
    // The printer draws a QR code from the <qrcode>...</qrcode> line; without, the line prints
    // its text (a PIX "copia e cola" code the customer can still type).
    bool qrCode = true;
    bool checkPrinter = true; // ask the status before each job
    // Connecting, and the longest a write may go without progress before it fails.
    int timeoutMs = 3000;
    // How long the printer has to answer the status request; silence is not a refusal.
    int statusTimeoutMs = 500;
};

// An error of the printer or its port, with the message the user reads.
class PrinterError : public std::runtime_error {
public:
    explicit PrinterError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The bytes a printer receives for the markup lines (one job: every line ends with a line feed).
//
// A job starts with ESC @ and the code table (and ESC 3 n for a line spacing), so it never
// inherits what the last job left. Tags ignore letter case; text between "<" and ">" that is no
// tag prints as written. The line rule and the feed before a cut are layout and stay whatever
// the settings; the other tags become commands only with translateTags on and ignoreTags off
// (off, they are dropped); ignoreTags prints every tag as written. Model Texto sends no command
// at all. A line ending in the cut gets no line feed after the cut, so the next receipt starts
// at the top. EscPosStar speaks Star line mode; every other model speaks Epson's ESC/POS.
// A line "<qrcode>text</qrcode>" prints the text as a QR code (model 2, error correction M) with
// modules as large as half the paper's width allows, centred; with qrCode off, with a plain
// model or without translated tags, it prints the text wrapped at the columns.
// UTF8 and None select no table: UTF8 sends UTF-8 for a printer set to it by its own utility,
// None sends Windows-1252 bytes (Latin-1 for the accents) to whatever table the printer has.
QByteArray render(const QStringList& lines, const PrinterConfig& config);
// Text in the printer's code page; a letter the page lacks becomes its plain letter.
QByteArray encode(const QString& text, CodePage page);
// n of ESC t n that selects the page on Epson-compatible printers; -1 when no table is selected
// (None, UTF8).
int escPosCodeTable(CodePage page);

// The real-time status request (DLE EOT 1, 2 and 4) and what its answers mean for a job: empty
// when the printer may print, else the message that refuses it. Fewer answers than requests
// are judged on what came.
QByteArray statusRequest();
QString statusRefusal(const QByteArray& answers);

using vb::readableBytes;

// Where the bytes go: "/path/or/device" (file or device), "tcp://host[:port]" (9100 by default),
// "serial:<device>" or a known serial device name, anything else a system printer queue (raw).
class Port {
public:
    virtual ~Port() = default;
    virtual void open() = 0; // throws PrinterError
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes everything or throws PrinterError when the port refuses or times out; the time-out
    // is the longest the printer may take nothing, so a long job on a slow printer still goes.
    // Writing opens a port that is not open.
    virtual void write(const QByteArray& bytes, int timeoutMs) = 0;
    // Bytes the printer sent back within the time-out (may be empty).
    virtual QByteArray read(int timeoutMs) = 0;
    // False for ports that cannot carry an answer (files, system queues).
    virtual bool canReadStatus() const = 0;
    virtual bool isSerial() const = 0;
};
// Makes the port for a name without opening it; throws PrinterError for an empty or unreadable
// name. A regular file is appended to (a person can watch tickets arrive with tail -f); a device
// must exist and is written without blocking. A queue is fed with "lp -d <queue> -o raw" where
// the system has lp, and refused elsewhere. deviceParams applies to serial ports only.
std::unique_ptr<Port> openPort(const QString& name, const QString& deviceParams = {});
// The same, with the time a connection may take (tcp).
std::unique_ptr<Port> openPort(const QString& name, const QString& deviceParams, int timeoutMs);

enum class PortKind { File, Tcp, Serial, Queue };
PortKind portKind(const QString& name);
// "baud=9600 data=8 parity=none stop=1 handshake=none" with every key present; throws
// PrinterError for a text it cannot read. Keys and values ignore case; ',', ';' or blanks
// separate them; a missing key keeps its default shown here.
QString normalizedDeviceParams(const QString& deviceParams);

// The printer as the program drives it: configure, activate, fill the buffer, print.
class PosPrinter {
public:
    PosPrinter();
    ~PosPrinter();

    // A different port, serial parameters or time-out while active lets the printer go first.
    void setConfig(const PrinterConfig& config);
    const PrinterConfig& config() const { return m_config; }

    void activate(); // opens the port; throws PrinterError with the layer's message
    void deactivate();
    bool active() const;
    // The port name in use and whether it is serial.
    QString port() const { return m_config.port; }
    bool portIsSerial() const;

    QStringList& buffer() { return m_buffer; }
    // Checks the printer (when configured to), sends the buffer as one job and clears it. Throws
    // PrinterError: "Impressora com Tampa Aberta", "Impressora Sem Papel", "Impressora Desligada",
    // "Impressora em Erro", or the port's own message.
    // Activates the printer when it is not active; an empty buffer sends nothing. With the check
    // on, only ports that answer (tcp, serial) of ESC/POS models are asked; silence prints.
    void print();

    // Serial ports found, then the other ports (USB devices, system queues).
    static QStringList listPorts();

private:
    void log(const char* what, const QByteArray& bytes, const QString& note = {}) const;
    void ensureOpen();
    void checkStatus();

    PrinterConfig m_config;
    QStringList m_buffer;
    std::unique_ptr<Port> m_port;
    bool m_active = false;
};

} // namespace vb::pos
