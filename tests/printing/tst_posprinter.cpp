/*
 * Tests the POS printer layer. render turns tagged lines into bytes for a printer model and code
 * page, encode maps text to one code page, and PosPrinter sends buffered jobs to a file, TCP,
 * serial or system-queue port. Expected receipts are golden files compared as readable bytes.
 * FakePrinter plays a device on a TCP socket or a pty in a background thread, keeping every byte
 * and answering status requests. The port tests can therefore check the status request sent before
 * a job, refusals, reconnection after a hang-up and time-outs. The port tests follow one order:
 * setConfig, then activate (or print, which activates), then fill buffer() and print.
 */
#include "Files.h"
#include "PtyPair.h"

#include "platform/posprinter/PosPrinter.h"

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vb::pos;
using vbt::PtyPair;
using vbt::readFile;

namespace {
constexpr char ESC = 0x1B, GS = 0x1D;

// Builds bytes from ints so NUL and values above 0x7F need no string escapes. char(c) keeps the
// low 8 bits.
QByteArray b(std::initializer_list<int> list)
{
    QByteArray out;
    for (const int c : list)
        out += char(c);
    return out;
}

// The bytes of the lines without the set-up every job starts with.
QByteArray body(const QStringList& lines, const PrinterConfig& config)
{
    // render of an empty list yields only the job's set-up bytes. When the full render starts with
    // them they are cut off, so the tags expectations list only what the lines themselves produce.
    const QByteArray all = render(lines, config);
    const QByteArray start = render({}, config);
    return all.startsWith(start) ? all.mid(start.size()) : all;
}

// Comparing readableBytes text makes a failure show names such as <ESC> instead of raw bytes.
QByteArray hex(const QByteArray& bytes)
{
    return readableBytes(bytes).toUtf8();
}

// A receipt as the composers write them, with every accented letter the menus and names use.
const QStringList receipt = {
    QStringLiteral("</zera></ce><N>CHURRASCARIA BRASA VIVA</N>"),
    QStringLiteral("</fn></ce>Rua São João, 45 - Conceição"),
    QStringLiteral("</Linha_Simples>"),
    QStringLiteral("</fn></ae>MESA 12 - GARÇOM JOÃO - AÇÃO: PÕE"),
    QStringLiteral("</fn></ae>1 Pão de queijo.......................... 8,00"),
    QStringLiteral("</fn></ae>2 Limões, açaí e guaraná.................12,50"),
    QStringLiteral("</fn></ae>1 Água tônica, pêssego, café à vontade...15,00"),
    QStringLiteral("</fn></ae>1 Filé ótimo e único..................... 59,90"),
    QStringLiteral("</linha_simples>"),
    QStringLiteral("</fn></ae><N>TOTAL.................................95,40</N>"),
    QStringLiteral("</fn></ce>Obrigado pela preferência!"),
    QStringLiteral("</corte_total>"),
};

// Expected printer output lives beside the test; VB_REGENERATE_EXPECTED=1 writes it anew, to be
// looked at with a hex dump before it is kept.
void compareWithExpected(const QString& name, const QByteArray& actual)
{
    // Golden files sit in the source tree, not the build directory.
    const QString path = QStringLiteral(VB_SOURCE_DIR "/tests/printing/expected/") + name;
    // In regeneration mode the file is written and nothing is compared, so such a run passes with
    // whatever it produced.
    if (qEnvironmentVariableIsSet("VB_REGENERATE_EXPECTED")) {
        QFile f(path);
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
        f.write(actual);
        qInfo("wrote %s", qPrintable(path));
        return;
    }
    QFile f(path);
    // A missing golden file fails with its path.
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path + QStringLiteral(" is missing")));
    const QByteArray expected = f.readAll();
    // The readable forms are built only on a mismatch, to give a legible diff.
    if (actual != expected) QCOMPARE(hex(actual), hex(expected));
}

// Plays a receipt printer on a connected descriptor (a TCP client, a pty): keeps everything it
// is sent and answers each DLE EOT n with the byte set for n, unless it is silent.
class FakePrinter {
public:
    // Joins the serving thread before the members it uses are destroyed.
    ~FakePrinter() { stop(); }

    // The three bytes are the answers to DLE EOT 1, 2 and 4. With answers false the printer stays
    // silent. The lock guards against the serving thread reading the map at the same time.
    void setStatus(char printer, char offlineCause, char paper, bool answers = true)
    {
        const std::lock_guard lock(m_mutex);
        m_status[1] = printer;
        m_status[2] = offlineCause;
        m_status[4] = paper;
        m_answers = answers;
    }
    // The connection is dropped after this many bytes (a printer switched off mid-shift).
    void hangUpAfter(qsizetype bytes) { m_hangUpAfter = bytes; }

    // Returns a copy taken under the lock, because run appends concurrently.
    QByteArray received()
    {
        const std::lock_guard lock(m_mutex);
        return m_received;
    }
    // Counts accepted TCP connections; the reconnect test expects 2.
    int connections() const { return m_connections; }
    bool hungUp() const { return m_hungUp; }

    // Serves connections on a listening TCP socket.
    quint16 listen()
    {
        // Binds loopback with port 0 (a{} zeroes sin_port), so the system picks a free port, and
        // getsockname reads it back. The thread starts only after listen, so a client can connect
        // as soon as the port is returned.
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 4);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_thread = std::thread([this] { run(); });
        return ntohs(a.sin_port);
    }
    // Serves an already open descriptor (the far end of a pty).
    void serve(int fd)
    {
        // m_listen stays -1 here. run then never accepts, and neither run nor stop ever closes
        // this descriptor, which stays with the caller.
        m_fd = fd;
        m_thread = std::thread([this] { run(); });
    }

    void stop()
    {
        // The serving thread checks m_stop after each poll of at most 5 ms, so join returns
        // quickly.
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        // The client socket is closed only in TCP mode; a served pty end is left open.
        if (m_fd >= 0 && m_listen >= 0) ::close(m_fd);
        if (m_listen >= 0) ::close(m_listen);
        m_fd = m_listen = -1;
    }

private:
    void run()
    {
        // Tracks the DLE EOT n request across reads, since its bytes may arrive split.
        int dleState = 0; // 0: nothing, 1: DLE seen, 2: DLE EOT seen
        qsizetype total = 0;
        while (!m_stop) {
            // Whichever descriptor is -1 is skipped by poll, so the same array works in both
            // modes.
            pollfd p[2] = {{m_fd, POLLIN, 0}, {m_listen, POLLIN, 0}};
            ::poll(p, 2, 5);
            // A new client replaces the old one: the previous socket is closed, the request state
            // is reset and the connection is counted.
            if (m_listen >= 0 && (p[1].revents & POLLIN)) {
                if (m_fd >= 0) ::close(m_fd);
                m_fd = ::accept(m_listen, nullptr, nullptr);
                ++m_connections;
                dleState = 0;
                continue;
            }
            // POLLHUP is included so a peer that closed makes read return 0 and is noticed.
            if (m_fd < 0 || !(p[0].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            // On end of file or error a TCP client is dropped to wait for the next accept; a pty
            // is kept and polled again.
            if (n <= 0) {
                if (m_listen >= 0) {
                    ::close(m_fd);
                    m_fd = -1;
                }
                continue;
            }
            // Recording and answering happen under the lock, so setStatus and received see a
            // consistent state.
            const std::lock_guard lock(m_mutex);
            for (ssize_t i = 0; i < n; ++i) {
                const char c = buffer[i];
                m_received += c;
                // This byte is the n of DLE EOT n. Only n = 1, 2 or 4 has an answer, and the
                // request bytes are kept like any others, which is why tests expect
                // statusRequest() in what was received.
                if (dleState == 2) {
                    if (m_answers && m_status.contains(int(c))) {
                        const char answer = m_status.value(int(c));
                        [[maybe_unused]] const ssize_t w = ::write(m_fd, &answer, 1);
                    }
                    dleState = 0;
                } else {
                    // DLE moves to 1 from any state, EOT right after DLE moves to 2, and anything
                    // else moves to 0. For example, 0x10 0x04 0x01 sends back the answer stored
                    // for 1.
                    dleState = c == 0x10 ? 1 : (dleState == 1 && c == 0x04) ? 2 : 0;
                }
            }
            // The total is never reset on accept, so it counts bytes across connections.
            total += n;
            // A one-shot hang-up, TCP only: the limit is cleared so the next connection is kept.
            if (m_hangUpAfter > 0 && total >= m_hangUpAfter && m_listen >= 0) {
                ::close(m_fd);
                m_fd = -1;
                m_hangUpAfter = 0;
                m_hungUp = true;
            }
        }
    }

    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_connections = 0;
    std::atomic<bool> m_hungUp = false;
    std::mutex m_mutex;
    int m_fd = -1;
    int m_listen = -1;
    qsizetype m_hangUpAfter = 0;
    // The default answers equal the "ready" row of statusAnswers_data, so a job goes through
    // unless a test sets otherwise.
    QHash<int, char> m_status = {{1, 0x12}, {2, 0x12}, {4, 0x12}};
    bool m_answers = true;
    QByteArray m_received;
};

// Waits until the fake printer holds at least n bytes.
QByteArray waitForBytes(FakePrinter& printer, qsizetype n, int ms = 3000)
{
    // Polls every 5 ms. At the deadline it returns whatever arrived, so the caller's comparison
    // shows the shortfall.
    const QDeadlineTimer deadline(ms);
    while (printer.received().size() < n && !deadline.hasExpired())
        QThread::msleep(5);
    return printer.received();
}
} // namespace

class PosPrinterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedIndexes();
    void tags_data();
    void tags();
    void jobStartsFromTheInitialState_data();
    void jobStartsFromTheInitialState();
    void receipts_data();
    void receipts();
    void lettersAPageLacks_data();
    void lettersAPageLacks();
    void portNames_data();
    void portNames();
    void serialParameters();
    void filePortAppends();
    void unavailablePortsRefuseActivation();
    void tcpPrinterGetsTheJob();
    void tcpRefusedAndStalled();
    void tcpReconnectsAfterThePrinterRestarts();
    void statusAnswers_data();
    void statusAnswers();
    void statusRefusesTheJob_data();
    void statusRefusesTheJob();
    void serialPrinter();
    void systemQueue();
    void bufferLinesSplitTheJob();
};

// The position of each name is its stored value, so reordering the enums breaks existing settings.
void PosPrinterTest::storedIndexes()
{
    // The settings file keeps indexes: these positions are a file format.
    const QStringList models = modelNames();
    QCOMPARE(models.size(), 14);
    QCOMPARE(models[int(Model::Texto)], QStringLiteral("ppTexto"));
    QCOMPARE(models[int(Model::EscPosEpson)], QStringLiteral("ppEscPosEpson"));
    QCOMPARE(models[int(Model::EscPosStar)], QStringLiteral("ppEscPosStar"));
    QCOMPARE(models[int(Model::Externo)], QStringLiteral("ppExterno"));
    QCOMPARE(codePageNames(),
             QStringList({"pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8", "pc1252"}));
}

// tags runs with 10 columns and 3 feed lines. The strings are stripped of the job set-up by body,
// so a reset appearing in a row means the tag itself emitted it.
void PosPrinterTest::tags_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("translate");
    QTest::addColumn<bool>("ignore");
    QTest::addColumn<QByteArray>("expected");
    const int epson = int(Model::EscPosEpson), texto = int(Model::Texto), star = int(Model::EscPosStar);
    // The default set-up: ESC @ followed by ESC t 2, the same bytes that start the job.
    const QByteArray reset = b({ESC, '@', ESC, 't', 2});
    const QByteArray normal = b({ESC, '!', 0, ESC, 'E', 0});

    QTest::newRow("reset selects the table again")
        << QStringList{"</zera>x"} << epson << true << false << reset + "x\n";
    // From this row: </fn> gives ESC ! 0 ESC E 0, </ae> gives ESC a 0, </ce> gives ESC a 1, <N>
    // gives ESC E 1 and </N> gives ESC E 0, in any letter case.
    QTest::newRow("letter case does not matter")
        << QStringList{"</ZERA></Fn></AE>a</CE>b<n>c</N>"} << epson << true << false
        << reset + normal + b({ESC, 'a', 0}) + "a" + b({ESC, 'a', 1}) + "b" + b({ESC, 'E', 1}) + "c" +
               b({ESC, 'E', 0}) + "\n";
    // The rule is as many dashes as there are columns (10).
    QTest::newRow("rule is as wide as the columns")
        << QStringList{"</Linha_Simples>", "</LINHA_SIMPLES>"} << epson << true << false
        << QByteArray(10, '-') + "\n" + QByteArray(10, '-') + "\n";
    // Only known tags are commands. In "<<N>>" the first '<' and the last '>' stay text around the
    // bold command.
    QTest::newRow("unknown tags and stray brackets are text")
        << QStringList{"<b>x</b> 2 < 3 > 1 <N>y", "a<", "<<N>>"} << epson << true << false
        << "<b>x</b> 2 < 3 > 1 " + b({ESC, 'E', 1}) + "y\na<\n<" + b({ESC, 'E', 1}) + ">\n";
    // The ESC and the tab become spaces, so text cannot smuggle in printer commands.
    QTest::newRow("a control character in the text is not a command")
        << QStringList{QStringLiteral("a\x1b"
                                      "@b\tc")}
        << epson << true << false << QByteArray("a @b c\n");
    QTest::newRow("ignore tags: printed as written")
        << QStringList{"<N>TOTAL</N>", "</linha_simples>"} << epson << true << true
        << QByteArray("<N>TOTAL</N>\n</linha_simples>\n");
    // ignoreTags prints the tags literally whatever translateTags says.
    QTest::newRow("ignore wins over translate off")
        << QStringList{"<N>x</N>"} << epson << false << true << QByteArray("<N>x</N>\n");
    // With translation off, known tags are dropped, unknown ones such as <i> stay as text, and the
    // rule is still drawn.
    QTest::newRow("translate off: tags dropped, rule kept")
        << QStringList{"</fn></ce><N>x</N><i>", "</linha_simples>"} << epson << false << false
        << QByteArray("x<i>\n----------\n");
    // The text model sends no commands; "Pão" carries 0xC6, the byte the CP850 row of
    // lettersAPageLacks expects for ã.
    QTest::newRow("plain text model: no commands at all")
        << QStringList{"</zera></ce><N>Pão</N>", "</linha_simples>"} << texto << true << false
        << QByteArray("P\xc6o\n----------\n");
    // The Star model uses its own command set, including a different code-page selection and ESC F
    // to end bold.
    QTest::newRow("star line mode") << QStringList{"</zera></ce><N>x</N></fn></ae>"} << star << true << false
                                    << b({ESC, '@', ESC, GS, 't', 4, ESC, GS, 'a', 1, ESC, 'E'}) + "x" +
                                           b({ESC, 'F', ESC, 'F', ESC, 'i', 0, 0, ESC, 0x1E, 'F', 0, ESC, GS,
                                              'a', 0}) +
                                           "\n";

    // A QR code: model 2, error correction M, the smallest module on narrow paper, centred; a
    // printer that cannot draw it prints the text to be typed.
    QTest::newRow("qr code") << QStringList{"<QRCode>PIX*1</qrcode>"} << epson << true << false
                             << b({ESC, 'a', 1,   GS,  '(', 'k', 4,   0, '1', 'A', '2', 0,
                                   GS,  '(', 'k', 3,   0,   '1', 'C', 3, GS,  '(', 'k', 3,
                                   0,   '1', 'E', '1', GS,  '(', 'k', 8, 0,   '1', 'P', '0'}) +
                                    "PIX*1" + b({GS, '(', 'k', 3, 0, '1', 'Q', '0', '\n', ESC, 'a', 0});
    // Without QR support the content is printed as text, wrapped to the 10 columns: "0002012658",
    // then "BR.GOV".
    QTest::newRow("qr code on a plain printer is its text")
        << QStringList{"<qrcode>0002012658BR.GOV</qrcode>"} << texto << true << false
        << QByteArray("0002012658\nBR.GOV\n");
    // With tags ignored the QR tags are printed as written.
    QTest::newRow("qr code with tags ignored is text")
        << QStringList{"<qrcode>x</qrcode>"} << epson << true << true << QByteArray("<qrcode>x</qrcode>\n");

    // The cut: the feed lines, then the cutter at the start of a line; nothing after it.
    QTest::newRow("cut after feed") << QStringList{"a", "</corte_total>"} << epson << true << false
                                    << "a\n\n\n\n" + b({GS, 'V', 0});
    // Text before the cut is ended with a newline, then the 3 feed lines follow, then the cutter.
    QTest::newRow("cut ends the text of its own line")
        << QStringList{"TOTAL</corte_total>"} << epson << true << false << "TOTAL\n\n\n\n" + b({GS, 'V', 0});
    // A cut at the start of a line feeds and cuts first; the text after it opens the next receipt
    // on its own line.
    QTest::newRow("text after a cut starts the next receipt")
        << QStringList{"</corte_total>NOVO"} << epson << true << false
        << "\n\n\n" + b({GS, 'V', 0}) + "NOVO\n";
    // The text model feeds but has no cutter command.
    QTest::newRow("plain text: feed without cut")
        << QStringList{"a", "</corte_total>"} << texto << true << false << QByteArray("a\n\n\n\n");
    // The Star cut is ESC d 0 after the same feed lines.
    QTest::newRow("star cut") << QStringList{"</corte_total>"} << star << true << false
                              << "\n\n\n" + b({ESC, 'd', 0});
}

void PosPrinterTest::tags()
{
    QFETCH(QStringList, lines);
    QFETCH(int, model);
    QFETCH(bool, translate);
    QFETCH(bool, ignore);
    QFETCH(QByteArray, expected);
    // The narrow width and the short feed keep the expected strings short.
    PrinterConfig c;
    c.model = Model(model);
    c.columns = 10;
    c.linesToFeed = 3;
    c.translateTags = translate;
    c.ignoreTags = ignore;
    QCOMPARE(hex(body(lines, c)), hex(expected));
}

// For the render of a bare cut, each row gives the job start for a code page and model. The bytes
// are ESC @, then ESC t with the table number for table pages, and nothing for UTF-8 or none. ESC
// 3 n is added when line spacing is set.
void PosPrinterTest::jobStartsFromTheInitialState_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QByteArray>("expected");
    const int epson = int(Model::EscPosEpson);
    QTest::newRow("850") << epson << int(CodePage::CP850) << 0 << true
                         << b({ESC, '@', ESC, 't', 2, GS, 'V', 0});
    QTest::newRow("437") << epson << int(CodePage::CP437) << 0 << true
                         << b({ESC, '@', ESC, 't', 0, GS, 'V', 0});
    QTest::newRow("860") << epson << int(CodePage::CP860) << 0 << true
                         << b({ESC, '@', ESC, 't', 3, GS, 'V', 0});
    QTest::newRow("852") << epson << int(CodePage::CP852) << 0 << true
                         << b({ESC, '@', ESC, 't', 18, GS, 'V', 0});
    QTest::newRow("1252") << epson << int(CodePage::CP1252) << 0 << true
                          << b({ESC, '@', ESC, 't', 16, GS, 'V', 0});
    QTest::newRow("utf-8: no table") << epson << int(CodePage::UTF8) << 0 << true
                                     << b({ESC, '@', GS, 'V', 0});
    QTest::newRow("none: no table") << epson << int(CodePage::None) << 0 << true << b({ESC, '@', GS, 'V', 0});
    // With cutPaper false no GS V is sent, only the set-up with line spacing 40.
    QTest::newRow("line spacing, no cut")
        << epson << int(CodePage::CP850) << 40 << false << b({ESC, '@', ESC, 't', 2, ESC, '3', 40});
    // Another Epson-compatible model produces the same bytes as Epson.
    QTest::newRow("other Epson-compatible models") << int(Model::EscBematech) << int(CodePage::CP860) << 0
                                                   << true << b({ESC, '@', ESC, 't', 3, GS, 'V', 0});
    // The text model emits nothing here, even with spacing and cut set.
    QTest::newRow("plain text") << int(Model::Texto) << int(CodePage::CP850) << 30 << true << QByteArray();
}

void PosPrinterTest::jobStartsFromTheInitialState()
{
    QFETCH(int, model);
    QFETCH(int, page);
    QFETCH(int, spacing);
    QFETCH(bool, cut);
    QFETCH(QByteArray, expected);
    PrinterConfig c;
    c.model = Model(model);
    c.codePage = CodePage(page);
    c.lineSpacing = spacing;
    c.cutPaper = cut;
    QCOMPARE(hex(render({"</corte_total>"}, c)), hex(expected));
}

// One golden file per code page, all made from the same accented receipt.
void PosPrinterTest::receipts_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("file");
    QTest::newRow("850") << int(CodePage::CP850) << "posprinter_receipt_cp850.bin";
    QTest::newRow("860") << int(CodePage::CP860) << "posprinter_receipt_cp860.bin";
    QTest::newRow("1252") << int(CodePage::CP1252) << "posprinter_receipt_cp1252.bin";
    QTest::newRow("utf-8") << int(CodePage::UTF8) << "posprinter_receipt_utf8.bin";
    QTest::newRow("437") << int(CodePage::CP437) << "posprinter_receipt_cp437.bin";
    QTest::newRow("852") << int(CodePage::CP852) << "posprinter_receipt_cp852.bin";
}

void PosPrinterTest::receipts()
{
    QFETCH(int, page);
    QFETCH(QString, file);
    PrinterConfig c;
    c.codePage = CodePage(page);
    c.linesToFeed = 4;
    compareWithExpected(file, render(receipt, c));
}

// Each row lists the expected byte for every letter in order.
void PosPrinterTest::lettersAPageLacks_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    const QString letters = QStringLiteral("ãõçÃÕÇáéíóúâêôà");
    QTest::newRow("850 has them all")
        << int(CodePage::CP850) << letters
        << b({0xC6, 0xE4, 0x87, 0xC7, 0xE5, 0x80, 0xA0, 0x82, 0xA1, 0xA2, 0xA3, 0x83, 0x88, 0x93, 0x85});
    QTest::newRow("860 has them all")
        << int(CodePage::CP860) << letters
        << b({0x84, 0x94, 0x87, 0x8E, 0x99, 0x80, 0xA0, 0x82, 0xA1, 0xA2, 0xA3, 0x83, 0x88, 0x93, 0x85});
    // Letters missing from the page fall back to their unaccented form: ã becomes a, Ã becomes A,
    // Á becomes A.
    QTest::newRow("437 lacks the tildes and capitals")
        << int(CodePage::CP437) << letters + QStringLiteral("ÁÊÔ")
        << "ao" + b({0x87}) + "AO" + b({0x80, 0xA0, 0x82, 0xA1, 0xA2, 0xA3, 0x83, 0x88, 0x93, 0x85}) + "AEO";
    QTest::newRow("852 lacks the tildes, ê and à")
        << int(CodePage::CP852) << letters
        << "ao" + b({0x87}) + "AO" + b({0x80, 0xA0, 0x82, 0xA1, 0xA2, 0xA3, 0x83}) + "e" + b({0x93}) + "a";
    QTest::newRow("no table: Latin-1 bytes")
        << int(CodePage::None) << QStringLiteral("ãÇ€") << b({0xE3, 0xC7, 0x80});
    // Marks the page lacks are replaced by look-alikes: curly quotes by ", the dash by -, the
    // ellipsis by ..., € by EUR and the emoji by ?.
    QTest::newRow("marks without a place on the page")
        << int(CodePage::CP850) << QStringLiteral("“a”—b… 5€ ½ 🍕") << QByteArray("\"a\"-b... 5EUR \xab ?");
    // UTF-8 passes the text through unchanged, emoji included.
    QTest::newRow("utf-8 as it is") << int(CodePage::UTF8) << QStringLiteral("Ação 🍕")
                                    << QStringLiteral("Ação 🍕").toUtf8();
}

void PosPrinterTest::lettersAPageLacks()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(hex(encode(text, CodePage(page))), hex(expected));
}

void PosPrinterTest::portNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("serial");
    QTest::newRow("file") << "/tmp/recibos.prn" << int(PortKind::File) << false;
    QTest::newRow("usb printer") << "/dev/usb/lp0" << int(PortKind::File) << false;
    QTest::newRow("tcp") << "tcp://192.168.0.50:9100" << int(PortKind::Tcp) << false;
    QTest::newRow("tcp, any letter case") << "TCP://impressora" << int(PortKind::Tcp) << false;
    QTest::newRow("serial device") << "/dev/ttyUSB0" << int(PortKind::Serial) << true;
    QTest::newRow("serial by name") << "ttyS1" << int(PortKind::Serial) << true;
    QTest::newRow("windows com port") << "COM3" << int(PortKind::Serial) << true;
    QTest::newRow("explicit serial") << "serial:/tmp/pty" << int(PortKind::Serial) << true;
    QTest::newRow("system queue") << "EPSON_TM20" << int(PortKind::Queue) << false;
}

// setConfig must keep the port name exactly as given, and portIsSerial must agree with portKind.
void PosPrinterTest::portNames()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(bool, serial);
    QCOMPARE(int(portKind(name)), kind);
    PosPrinter p;
    PrinterConfig c;
    c.port = name;
    p.setConfig(c);
    QCOMPARE(p.portIsSerial(), serial);
    QCOMPARE(p.port(), name);
}

// Empty parameters give the defaults. Keys and values are read in any case, separated by commas,
// semicolons or spaces; E becomes even and RtsCts becomes rtscts. Output is always in the fixed
// order baud, data, parity, stop, handshake.
void PosPrinterTest::serialParameters()
{
    QCOMPARE(normalizedDeviceParams({}),
             QStringLiteral("baud=9600 data=8 parity=none stop=1 handshake=none"));
    QCOMPARE(normalizedDeviceParams(QStringLiteral("BAUD=19200, Parity=E;stop=2  handshake=RtsCts data=7")),
             QStringLiteral("baud=19200 data=7 parity=even stop=2 handshake=rtscts"));
    // Each bad value must throw PrinterError quoting the offending text. QFAIL is reached only if
    // nothing is thrown.
    for (const char* bad : {"baud=fast", "data=9", "parity=x", "stop=3", "speed=9600", "9600"}) {
        try {
            normalizedDeviceParams(QString::fromLatin1(bad));
            QFAIL(bad);
        } catch (const PrinterError& e) {
            QVERIFY2(e.message().contains(QString::fromLatin1(bad)), qPrintable(e.message()));
        }
    }
}

// The port file is appended to: what was there before stays, and each job is written with its own
// set-up bytes.
void PosPrinterTest::filePortAppends()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("caixa.prn"));
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("antes\n");
    existing.close();

    PosPrinter p;
    PrinterConfig c;
    c.port = path;
    c.logFile = dir.filePath(QStringLiteral("PosPrinter.log"));
    p.setConfig(c);
    p.activate();
    QVERIFY(p.active());
    p.buffer() << QStringLiteral("</ce><N>Pão</N>");
    p.print();
    // print empties the buffer after sending.
    QVERIFY(p.buffer().isEmpty());
    p.buffer() << QStringLiteral("segundo");
    p.print();
    // A person watching the file sees each ticket as it is printed.
    QCOMPARE(readFile(path), "antes\n" + render({"</ce><N>Pão</N>"}, c) + render({"segundo"}, c));

    const QString log = QString::fromUtf8(readFile(c.logFile));
    // The log records sent bytes in readable form and records the activation.
    QVERIFY2(log.contains(QStringLiteral("TX: <ESC>@<ESC>t<STX><ESC>a<SOH><ESC>E<SOH>P<C6>o<ESC>E<NUL><LF>")),
             qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("ATIVADA")), qPrintable(log));

    // With port control the file is open only while a job is written.
    p.deactivate();
    QVERIFY(!p.active());
    c.portControl = true;
    p.setConfig(c);
    p.activate();
    p.buffer() << QStringLiteral("terceiro");
    p.print();
    QVERIFY(readFile(path).endsWith(render({"terceiro"}, c)));
}

void PosPrinterTest::unavailablePortsRefuseActivation()
{
    QTemporaryDir dir;
    const struct {
        QString port;
        QString params;
        QString says;
    } cases[] = {
        {QString(), {}, QStringLiteral("Porta da impressora não informada")},
        {QStringLiteral("/dev/usb/lp97"), {}, QStringLiteral("/dev/usb/lp97")},
        {dir.filePath(QStringLiteral("nao/existe.prn")), {}, QStringLiteral("nao/existe.prn")},
        {QStringLiteral("serial:") + dir.filePath(QStringLiteral("ttyNada")), {}, QStringLiteral("ttyNada")},
        {QStringLiteral("/dev/ttyS0"), QStringLiteral("baud=rapido"), QStringLiteral("baud=rapido")},
        {QStringLiteral("tcp://"), {}, QStringLiteral("tcp://")},
    };
    for (const auto& k : cases) {
        PosPrinter p;
        PrinterConfig c;
        c.port = k.port;
        c.deviceParams = k.params;
        p.setConfig(c);
        try {
            p.activate();
            QFAIL(qPrintable(k.port));
        } catch (const PrinterError& e) {
            QVERIFY2(e.message().contains(k.says), qPrintable(e.message()));
        }
        QVERIFY(!p.active());
    }
    // A device path that is missing is never created as a plain file in its place.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/dev/usb/lp97")));
}

// With the printer check on, the default, each job is preceded by statusRequest(). Once it is
// turned off the next job goes alone, and both go over one connection.
void PosPrinterTest::tcpPrinterGetsTheJob()
{
    FakePrinter printer;
    const quint16 port = printer.listen();
    PosPrinter p;
    PrinterConfig c;
    c.port = QStringLiteral("tcp://127.0.0.1:%1").arg(port);
    p.setConfig(c);
    p.activate();
    p.buffer() << receipt;
    p.print();
    const QByteArray expected = statusRequest() + render(receipt, c);
    QCOMPARE(hex(waitForBytes(printer, expected.size())), hex(expected));

    // No check asked for: the job alone.
    c.checkPrinter = false;
    p.setConfig(c);
    p.buffer() << QStringLiteral("x");
    p.print();
    QCOMPARE(hex(waitForBytes(printer, expected.size() + render({"x"}, c).size())),
             hex(expected + render({"x"}, c)));
    QCOMPARE(printer.connections(), 1);
}

// The probe binds port 0 to learn a free port and then closes it, so nothing listens there. The 5
// s time-out is set to show that a refusal fails well before it.
void PosPrinterTest::tcpRefusedAndStalled()
{
    // A port nobody listens on: refused at once, not after the time-out.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
    const quint16 closedPort = ntohs(a.sin_port);
    ::close(probe);

    PosPrinter p;
    PrinterConfig c;
    c.port = QStringLiteral("tcp://127.0.0.1:%1").arg(closedPort);
    c.timeoutMs = 5000;
    p.setConfig(c);
    QElapsedTimer clock;
    clock.start();
    try {
        p.activate();
        QFAIL("activated on a closed port");
    } catch (const PrinterError& e) {
        QVERIFY2(e.message().startsWith(
                     QStringLiteral("Não foi possível conectar à impressora em tcp://127.0.0.1")),
                 qPrintable(e.message()));
    }
    QVERIFY(clock.elapsed() < 4000);

    // A printer that took the connection and stopped reading: the write gives up within its
    // time-out instead of holding the cashier's screen.
    const int stalled = ::socket(AF_INET, SOCK_STREAM, 0);
    // A small receive buffer and a listener that never accepts or reads means the system buffers
    // fill quickly, and 32 MB cannot be absorbed.
    const int small = 4096;
    ::setsockopt(stalled, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    a.sin_port = 0;
    ::bind(stalled, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(stalled, 1);
    len = sizeof a;
    ::getsockname(stalled, reinterpret_cast<sockaddr*>(&a), &len);
    // openPort is used directly, without PosPrinter, so the write can be given its own short
    // time-out.
    const auto port = openPort(QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(a.sin_port)), {}, 2000);
    port->open();
    clock.restart();
    try {
        port->write(QByteArray(32 * 1024 * 1024, 'x'), 300);
        QFAIL("a stalled printer took 32 MB");
    } catch (const PrinterError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Tempo esgotado")), qPrintable(e.message()));
    }
    // The write must end in a time-out and leave the port closed.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!port->isOpen());
    ::close(stalled);
}

// The fake printer drops the connection after the first job. The second job must find the dead
// socket, reconnect and deliver: both jobs arrive in full, over two connections.
void PosPrinterTest::tcpReconnectsAfterThePrinterRestarts()
{
    FakePrinter printer;
    const quint16 port = printer.listen();
    PosPrinter p;
    PrinterConfig c;
    c.port = QStringLiteral("tcp://127.0.0.1:%1").arg(port);
    c.checkPrinter = false;
    p.setConfig(c);
    p.activate();
    const QByteArray first = render({"primeiro"}, c);
    printer.hangUpAfter(first.size());
    p.buffer() << QStringLiteral("primeiro");
    p.print();
    // Waited for without the event loop, as a program busy printing would: the socket has not
    // been told, only the next job finds out.
    const QDeadlineTimer deadline(3000);
    while (!printer.hungUp() && !deadline.hasExpired())
        QThread::msleep(5);
    QVERIFY(printer.hungUp());
    // Gives the peer's close time to reach this side before the next write.
    QThread::msleep(50);
    p.buffer() << QStringLiteral("segundo");
    p.print();
    const QByteArray both = first + render({"segundo"}, c);
    QCOMPARE(hex(waitForBytes(printer, both.size())), hex(both));
    QCOMPARE(printer.connections(), 2);
}

// Each row's bytes answer DLE EOT 1, 2 and 4 in that order. Precedence runs cover, then paper,
// then offline, then error. Paper near its end, no answer, or unrecognised bytes give no refusal,
// and a single answer is judged by itself.
void PosPrinterTest::statusAnswers_data()
{
    QTest::addColumn<QByteArray>("answers"); // DLE EOT 1, 2, 4
    QTest::addColumn<QString>("refusal");
    QTest::newRow("ready") << b({0x12, 0x12, 0x12}) << QString();
    QTest::newRow("paper near its end still prints") << b({0x12, 0x12, 0x1E}) << QString();
    QTest::newRow("cover open") << b({0x1A, 0x16, 0x12}) << "Impressora com Tampa Aberta";
    QTest::newRow("paper end by the offline cause") << b({0x1A, 0x32, 0x12}) << "Impressora Sem Papel";
    QTest::newRow("paper end by the sensor") << b({0x12, 0x12, 0x72}) << "Impressora Sem Papel";
    QTest::newRow("offline") << b({0x1A, 0x12, 0x12}) << "Impressora Desligada";
    QTest::newRow("error") << b({0x12, 0x52, 0x12}) << "Impressora em Erro";
    QTest::newRow("cover before paper before error")
        << b({0x1A, 0x76, 0x72}) << "Impressora com Tampa Aberta";
    QTest::newRow("paper before offline and error") << b({0x1A, 0x72, 0x12}) << "Impressora Sem Papel";
    QTest::newRow("offline before error") << b({0x1A, 0x52, 0x12}) << "Impressora Desligada";
    QTest::newRow("only the first answer came") << b({0x1A}) << "Impressora Desligada";
    QTest::newRow("no answer") << QByteArray() << QString();
    QTest::newRow("bytes that are no status") << b({0xFF, 0xFF, 0xFF}) << QString();
}

void PosPrinterTest::statusAnswers()
{
    QFETCH(QByteArray, answers);
    QFETCH(QString, refusal);
    QCOMPARE(statusRefusal(answers), refusal);
}

// Checks end to end that a refusing printer stops the job, while a silent one does not.
void PosPrinterTest::statusRefusesTheJob_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("cover open") << b({0x1A, 0x16, 0x12}) << true << "Impressora com Tampa Aberta";
    QTest::newRow("paper end") << b({0x1A, 0x32, 0x72}) << true << "Impressora Sem Papel";
    QTest::newRow("offline") << b({0x1A, 0x12, 0x12}) << true << "Impressora Desligada";
    QTest::newRow("silent printer prints") << b({0x1A, 0x16, 0x12}) << false << QString();
}

// A refusal throws with exactly the expected message, and only the status request reaches the
// printer. A silent printer gets the job after the 300 ms status wait. In both cases the buffer is
// emptied, the whole run stays under 2 s, and the log shows the request, the answer or "sem
// resposta", and any error.
void PosPrinterTest::statusRefusesTheJob()
{
    QFETCH(QByteArray, status);
    QFETCH(bool, answers);
    QFETCH(QString, refusal);
    FakePrinter printer;
    // The three bytes become the answers to DLE EOT 1, 2 and 4.
    printer.setStatus(status[0], status[1], status[2], answers);
    QTemporaryDir dir;
    PosPrinter p;
    PrinterConfig c;
    c.port = QStringLiteral("tcp://127.0.0.1:%1").arg(printer.listen());
    c.statusTimeoutMs = 300;
    c.logFile = dir.filePath(QStringLiteral("log"));
    p.setConfig(c);
    p.activate();
    p.buffer() << receipt;
    QElapsedTimer clock;
    clock.start();
    try {
        p.print();
        QVERIFY2(refusal.isEmpty(), "printed on a printer that refuses");
        QCOMPARE(hex(waitForBytes(printer, statusRequest().size() + render(receipt, c).size())),
                 hex(statusRequest() + render(receipt, c)));
    } catch (const PrinterError& e) {
        QCOMPARE(e.message(), refusal);
        // Leaves time for any stray job bytes to arrive before the check.
        QThread::msleep(100);
        QCOMPARE(hex(printer.received()), hex(statusRequest()));
    }
    QVERIFY(clock.elapsed() < 2000);
    QVERIFY(p.buffer().isEmpty());
    const QString log = QString::fromUtf8(readFile(c.logFile));
    QVERIFY2(log.contains(QStringLiteral("TX: <DLE><EOT><SOH><DLE><EOT><STX><DLE><EOT><EOT>")),
             qPrintable(log));
    QVERIFY2(log.contains(answers ? QStringLiteral("RX: ") + readableBytes(status)
                                  : QStringLiteral("sem resposta")),
             qPrintable(log));
    if (!refusal.isEmpty()) QVERIFY2(log.contains(QStringLiteral("ERRO: (") + refusal), qPrintable(log));
}

// Runs the job over a pty pair through the serial port code. The second job gets a paper answer
// its check refuses, so only a second status request is added.
void PosPrinterTest::serialPrinter()
{
    PtyPair cable(QStringLiteral("impressora"), QStringLiteral("cabo"));
    QVERIFY2(cable.far() >= 0, "socat pty pair did not come up");
    FakePrinter printer;
    printer.serve(cable.far());
    PosPrinter p;
    PrinterConfig c;
    c.port = QStringLiteral("serial:") + cable.port();
    c.deviceParams = QStringLiteral("baud=19200 data=8 parity=none stop=1 handshake=none");
    p.setConfig(c);
    QVERIFY(p.portIsSerial());
    p.activate();
    p.buffer() << receipt;
    p.print();
    const QByteArray expected = statusRequest() + render(receipt, c);
    QCOMPARE(hex(waitForBytes(printer, expected.size())), hex(expected));

    printer.setStatus(0x12, 0x12, 0x72);
    p.buffer() << QStringLiteral("sem papel");
    QVERIFY_THROWS_EXCEPTION(PrinterError, p.print());
    QThread::msleep(100);
    QCOMPARE(hex(printer.received()), hex(expected + statusRequest()));
    printer.stop();
}

// Puts scripts named lp and lpstat first on PATH. lp saves its arguments and its standard input.
// lpstat succeeds only when its second argument is caixa, otherwise it prints an error and fails.
void PosPrinterTest::systemQueue()
{
    // lp and lpstat stand-ins that keep what they were given.
    QTemporaryDir bin;
    auto script = [&bin](const char* name, const QByteArray& text) {
        QFile f(bin.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + text);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    const QByteArray dir = QFile::encodeName(bin.path());
    script("lp", "echo \"$@\" > " + dir + "/args\ncat > " + dir + "/job\n");
    script("lpstat", "[ \"$2\" = caixa ] && exit 0\necho \"lpstat: Invalid destination name\" >&2\nexit 1\n");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir + ":" + path);
    // Restores PATH when the test leaves, even on failure.
    const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });

    PosPrinter p;
    PrinterConfig c;
    c.port = QStringLiteral("caixa");
    p.setConfig(c);
    p.activate();
    p.buffer() << receipt;
    p.print();
    // The queue receives the rendered job as raw bytes, sent with -s -d caixa -o raw.
    QCOMPARE(hex(readFile(bin.filePath(QStringLiteral("job")))), hex(render(receipt, c)));
    QCOMPARE(readFile(bin.filePath(QStringLiteral("args"))).trimmed(), QByteArray("-s -d caixa -o raw"));

    // Changing the port leaves the printer inactive, and activation fails with lpstat's error
    // text.
    c.port = QStringLiteral("cozinha");
    p.setConfig(c);
    QVERIFY(!p.active());
    try {
        p.activate();
        QFAIL("activated a queue the system does not have");
    } catch (const PrinterError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("Invalid destination name")), qPrintable(e.message()));
    }
}

// bufferLines = 2 makes print send the job in parts; the printer must still receive exactly one
// render's bytes. print activates the port itself when needed.
void PosPrinterTest::bufferLinesSplitTheJob()
{
    // Split or not, the printer receives the same bytes.
    PtyPair cable(QStringLiteral("impressora"), QStringLiteral("cabo"));
    QVERIFY(cable.far() >= 0);
    FakePrinter printer;
    printer.serve(cable.far());
    PosPrinter p;
    PrinterConfig c;
    c.port = QStringLiteral("serial:") + cable.port();
    c.bufferLines = 2;
    c.checkPrinter = false;
    QTemporaryDir dir;
    c.logFile = dir.filePath(QStringLiteral("log"));
    p.setConfig(c);
    p.buffer() << receipt;
    p.print(); // activates by itself
    QVERIFY(p.active());
    const QByteArray expected = render(receipt, c);
    QCOMPARE(hex(waitForBytes(printer, expected.size())), hex(expected));
    printer.stop();
}

// No GUI is needed, since the printer code runs without an event loop or widgets.
QTEST_GUILESS_MAIN(PosPrinterTest)
#include "tst_posprinter.moc"
