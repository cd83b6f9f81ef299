/*
 * Exercises the scale driver and its frame parser against a pseudo-terminal scale that either
 * answers each ENQ with a set frame or streams frames unasked. The parse rows give raw bytes
 * straight to the parser for each protocol family and check both the value or code it picks and
 * where the chosen frame lies. The other tests build a driver with driverOn, which sets the port
 * up but leaves opening it to activate or to the first reading. They cover reads per model, the
 * discarding of stale bytes, the time-out, periodic monitoring, the log file's lines and the
 * errors thrown on bad setup or a lost port.
 */
#include "PtyScale.h"

#include "platform/scale/ScaleDriver.h"
#include "platform/scale/ScaleProtocol.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vb::scale;
using namespace vbt::models;
using vbt::PtyScale;
using vbt::stx;

namespace {
// STX A B C weight tare CR. A: bit 5 always, count by 1 (bit 3) and the decimal code; B: bit 5
// always, kg (bit 4) plus the flags given.
QByteArray words(int decimalCode, int flags, const QByteArray& weight, bool checksum = false)
{
    // For example, words(5, 0, "001234") gives STX, 0x2D, 0x30 and 0x20, then "001234000000" and
    // CR, which the rows below read as 1.234 kg.
    QByteArray f = "\x02";
    // The decimal code sits in the low bits of word A. In the rows below, 5 gives three decimals,
    // 4 gives two and 2 gives whole kilograms, while 1 adds a zero, so "000150" reads as 1500.
    f += char(0x20 | 0x08 | decimalCode);
    f += char(0x20 | 0x10 | flags);
    f += char(0x20);
    // The weight is given as six characters, and the six zeros fill the tare field so that the
    // frame keeps its full length.
    f += weight + "000000\r";
    // The checksum is computed over everything so far, from STX through CR, and is appended after
    // the CR.
    if (checksum) f += statusWordsChecksum(f);
    return f;
}
// Bits of status word B, passed to words() as its flags.
constexpr int Sign = 0x02, OutOfRange = 0x04, Motion = 0x08;

// Returns a driver that is set up but not opened, which lets reads() show that requestWeight opens
// the port itself.
std::unique_ptr<ScaleDriver> driverOn(const PtyScale& scale, int modelIndex)
{
    auto d = std::make_unique<ScaleDriver>();
    d->setModel(modelIndex);
    d->setPortName(scale.port());
    d->setBaudRate(9600);
    d->setDataBits(8);
    return d;
}
} // namespace

class ScaleDriverTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modelList();
    void parse_data();
    void parse();
    void reads_data();
    void reads();
    void eachReadingIsFresh_data();
    void eachReadingIsFresh();
    void silenceIsCodeZeroWithinTheTimeOut_data();
    void silenceIsCodeZeroWithinTheTimeOut();
    void monitoringReportsEachReading_data();
    void monitoringReportsEachReading();
    void logKeepsRequestsAndAnswers();
    void failuresRaise();
};

void ScaleDriverTest::modelList()
{
    const QStringList names = ScaleDriver::modelNames();
    // There are 35 entries, including the no-scale entry at index 0.
    QCOMPARE(names.size(), 35);
    QCOMPARE(model(0).family, Family::None);
    // A set drops duplicates, so equal sizes mean that every name is unique.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    // Every index past 0 must name a real protocol family.
    for (int i = 1; i < ModelCount; ++i)
        QVERIFY2(model(i).family != Family::None, qPrintable(names[i]));
    // An index from a damaged settings file means no scale, not a crash.
    QCOMPARE(model(99).family, Family::None);
    QCOMPARE(model(-1).family, Family::None);
}

void ScaleDriverTest::parse_data()
{
    QTest::addColumn<int>("modelIndex");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("expected"); // weight in kg or code; NoAnswer: no complete frame

    // An ENQ model answers with STX, a fixed count of characters and ETX. Here there are five
    // digits with three implied decimals, so "01234" is 1.234 kg.
    QTest::newRow("enq: grams") << EnqGrams5 << stx("01234") << 1.234;
    QTest::newRow("enq: blanks for leading zeros") << EnqGrams5 << stx("  250") << 0.25;
    // A field filled with one repeated status letter is a code, not a weight. A mix of letters, as
    // in a row further down, is rejected.
    QTest::newRow("enq: unstable") << EnqGrams5 << stx("IIIII") << Unstable;
    QTest::newRow("enq: overload") << EnqGrams5 << stx("SSSSS") << Overload;
    QTest::newRow("enq: negative") << EnqGrams5 << stx("NNNNN") << Negative;
    QTest::newRow("enq: six digits") << EnqGrams6 << stx("012345") << 12.345;
    // The field length is fixed per model, so five digits sent to a six-digit model never form a
    // frame.
    QTest::newRow("enq: five digits to a six-digit model") << EnqGrams6 << stx("01234") << NoAnswer;
    QTest::newRow("enq: two decimals") << EnqTwoDecimals5 << stx("01234") << 12.34;
    // Point models carry their own separator, either a comma or a point, and a field without one
    // is not a frame.
    QTest::newRow("enq: own decimal point") << EnqPoint << stx("01.234") << 1.234;
    QTest::newRow("enq: own decimal comma") << EnqPoint << stx(" 0,5") << 0.5;
    QTest::newRow("enq: point missing") << EnqPoint << stx("01234") << NoAnswer;
    QTest::newRow("enq: letter among digits") << EnqGrams5 << stx("01A34") << NoAnswer;
    QTest::newRow("enq: mixed status letters") << EnqGrams5 << stx("IISII") << NoAnswer;
    QTest::newRow("enq: sign not part of this field") << EnqGrams5 << stx("-0123") << NoAnswer;
    QTest::newRow("enq: cut short") << EnqGrams5 << stx("012", {}) << NoAnswer;
    // A new STX abandons the frame in progress, so the partial "01" is dropped and the restarted
    // frame gives 0.7.
    QTest::newRow("enq: restarted frame") << EnqGrams5 << (stx("01", {}) + stx("00700")) << 0.7;
    QTest::newRow("enq: noise around") << EnqGrams5 << (QByteArray("\xff\x05zz") + stx("00250")) << 0.25;
    // With several frames buffered, the last complete one counts, even when it is a status code.
    // An unfinished trailing frame is ignored, as the next row shows.
    QTest::newRow("enq: latest frame wins") << EnqGrams5 << (stx("00500") + stx("IIIII")) << Unstable;
    QTest::newRow("enq: latest complete frame") << EnqGrams5 << (stx("00500") + stx("007", {})) << 0.5;
    QTest::newRow("enq: nothing") << EnqGrams5 << QByteArray() << NoAnswer;

    // STX models end a frame at CR, with or without LF, and allow a sign inside the field. Any
    // negative reading becomes the Negative code, but minus zero stays 0.
    QTest::newRow("stx: grams") << StxGrams6 << stx("001234", "\r\n") << 1.234;
    QTest::newRow("stx: CR alone") << StxGrams6 << stx("001234", "\r") << 1.234;
    QTest::newRow("stx: minus in the field") << StxGrams6 << stx("-00500", "\r\n") << Negative;
    QTest::newRow("stx: minus zero is zero") << StxGrams6 << stx("-00000", "\r\n") << 0.0;
    // The tail of an earlier frame is skipped and the unfinished "0015" after the good frame is
    // ignored, leaving 1.0.
    QTest::newRow("stx: joined mid-stream")
        << StxGrams6 << (QByteArray("234\r\n") + stx("001000", "\r\n") + stx("0015", {})) << 1.0;
    QTest::newRow("stx: point and sign") << StxPoint << stx("-1.234", "\r\n") << Negative;
    QTest::newRow("stx: point") << StxPoint << stx(" 1.234", "\r\n") << 1.234;
    // Closed by ETX instead of CR, the frame never ends for this family.
    QTest::newRow("stx: ETX is not its end") << StxGrams6 << stx("001234") << NoAnswer;

    // Status models prefix S, U or O and then a sign or a blank. A minus sign wins over the
    // unstable flag, and any other status letter or sign is rejected.
    QTest::newRow("status: stable") << StatusGrams6 << stx("S+001234", "\r\n") << 1.234;
    QTest::newRow("status: unstable") << StatusGrams6 << stx("U+001234", "\r\n") << Unstable;
    QTest::newRow("status: overload") << StatusGrams6 << stx("O+999999", "\r\n") << Overload;
    QTest::newRow("status: negative") << StatusGrams6 << stx("S-000500", "\r\n") << Negative;
    QTest::newRow("status: negative and moving") << StatusGrams6 << stx("U-000500", "\r\n") << Negative;
    // A unit followed by ETX may close the field instead of CR LF.
    QTest::newRow("status: unit and ETX") << StatusGrams6 << stx("S 001234kg") << 1.234;
    QTest::newRow("status: unknown status") << StatusGrams6 << stx("X+001234", "\r\n") << NoAnswer;
    QTest::newRow("status: unknown sign") << StatusGrams6 << stx("S*001234", "\r\n") << NoAnswer;
    QTest::newRow("status: point and unit") << StatusPoint << stx("S+  1.234 kg", "\r\n") << 1.234;

    // Decimal code 5 puts three decimals on the six-digit weight.
    QTest::newRow("words: grams") << Words << words(5, 0, "001234") << 1.234;
    QTest::newRow("words: suppressed zeros") << Words << words(5, 0, "   250") << 0.25;
    QTest::newRow("words: two decimals") << Words << words(4, 0, "001234") << 12.34;
    QTest::newRow("words: whole kg") << Words << words(2, 0, "001500") << 1500.0;
    QTest::newRow("words: dummy zero") << Words << words(1, 0, "000150") << 1500.0;
    // The Motion, Sign and OutOfRange flags map to Unstable, Negative and Overload. Out of range
    // with the sign set means below zero and reads as Negative.
    QTest::newRow("words: motion") << Words << words(5, Motion, "001234") << Unstable;
    QTest::newRow("words: negative") << Words << words(5, Sign, "000100") << Negative;
    QTest::newRow("words: over capacity") << Words << words(5, OutOfRange, "999999") << Overload;
    QTest::newRow("words: under zero") << Words << words(5, OutOfRange | Sign, "000000") << Negative;
    // 'E' lacks bit 5, which words() always sets in status word A, so the frame is refused.
    QTest::newRow("words: status word without bit 5") << Words << stx("E0 001234000000", "\r") << NoAnswer;
    // After the three status words only eleven characters remain before CR, one short of the
    // twelve that weight plus tare need.
    QTest::newRow("words: weight field too short") << Words << stx("-0 01234000000", "\r") << NoAnswer;
    QTest::newRow("words: good checksum") << WordsChecksum << words(5, 0, "001234", true) << 1.234;
    // A byte after CR that does not match the computed checksum rejects the frame. With no byte
    // after CR at all, a checksum model keeps waiting.
    QTest::newRow("words: bad checksum")
        << WordsChecksum << QByteArray(words(5, 0, "001234") + char(0x11)) << NoAnswer;
    QTest::newRow("words: checksum still to come") << WordsChecksum << words(5, 0, "001234") << NoAnswer;

    // ASCII lines carry a status, gross or net, a signed value and its unit, and end at CR LF.
    // Grams are converted, so "1234 g" gives 1.234.
    QTest::newRow("ascii: stable") << Ascii << QByteArray("ST,GS,+0001.234kg\r\n") << 1.234;
    QTest::newRow("ascii: net") << Ascii << QByteArray("ST,NT,+  12.50kg\r\n") << 12.5;
    QTest::newRow("ascii: grams") << Ascii << QByteArray("ST,GS,+   1234 g\r\n") << 1.234;
    QTest::newRow("ascii: unstable") << Ascii << QByteArray("US,GS,+0001.234kg\r\n") << Unstable;
    QTest::newRow("ascii: overload") << Ascii << QByteArray("OL,GS,+9999.999kg\r\n") << Overload;
    QTest::newRow("ascii: negative") << Ascii << QByteArray("ST,GS,-0000.500kg\r\n") << Negative;
    // The partial first line is skipped and the unfinished last one ignored, leaving the complete
    // middle line of 2.0.
    QTest::newRow("ascii: joined mid-line")
        << Ascii << QByteArray("1.234kg\r\nST,GS,+0002.000kg\r\nST,GS,+00") << 2.0;
    QTest::newRow("ascii: line not ended") << Ascii << QByteArray("ST,GS,+0001.234kg") << NoAnswer;
    QTest::newRow("ascii: unknown header") << Ascii << QByteArray("XX,GS,+0001.234kg\r\n") << NoAnswer;

    // Index 0 has no protocol, so even a well-formed frame yields NoAnswer.
    QTest::newRow("no scale reads nothing") << 0 << stx("01234") << NoAnswer;
}

void ScaleDriverTest::parse()
{
    QFETCH(int, modelIndex);
    QFETCH(QByteArray, bytes);
    QFETCH(double, expected);
    // parse works on the bytes alone, without a port. Its result carries both the value and the
    // bounds of the frame it used.
    const Parsed p = vb::scale::parse(model(modelIndex), bytes);
    QCOMPARE(p.value(), expected);
    // Any value other than NoAnswer, status codes included, must come from a complete frame.
    if (expected != NoAnswer) QVERIFY(p.complete());
    if (p.complete()) {
        // The frame used lies within the bytes and starts where a frame starts.
        QVERIFY(p.begin >= 0 && p.end <= bytes.size() && p.begin < p.end);
        // ASCII lines have no STX, so only they may start on another byte.
        QVERIFY(bytes[p.begin] == STX || model(modelIndex).family == Family::AsciiLine);
    }
}

void ScaleDriverTest::reads_data()
{
    QTest::addColumn<int>("modelIndex");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<double>("expected");
    // The rows up to the ASCII-on-ENQ one are models asked with ENQ. The "stream" rows are models
    // that send without being asked.
    QTest::newRow("enq: weight") << EnqGrams5 << stx("01234") << 1.234;
    QTest::newRow("enq: unstable") << EnqGrams5 << stx("IIIII") << Unstable;
    QTest::newRow("enq: overload") << EnqGrams5 << stx("SSSSS") << Overload;
    QTest::newRow("enq: negative") << EnqGrams5 << stx("NNNNN") << Negative;
    QTest::newRow("stx on enq: weight") << StxOnEnq << stx("000750", "\r\n") << 0.75;
    QTest::newRow("words on enq: motion") << WordsOnEnq << words(5, Motion, "001234") << Unstable;
    QTest::newRow("ascii on enq: weight") << AsciiOnEnq << QByteArray("ST,GS,+0003.210kg\r\n") << 3.21;
    QTest::newRow("stream: weight") << StatusGrams6 << stx("S+002500", "\r\n") << 2.5;
    QTest::newRow("stream: unstable") << StatusGrams6 << stx("U+002500", "\r\n") << Unstable;
    QTest::newRow("stream: overload") << StatusGrams6 << stx("O+999999", "\r\n") << Overload;
    QTest::newRow("stream: negative") << StatusGrams6 << stx("S-000020", "\r\n") << Negative;
    QTest::newRow("stream words: weight") << Words << words(5, 0, "004321") << 4.321;
    QTest::newRow("stream words: overload") << Words << words(5, OutOfRange, "999999") << Overload;
    QTest::newRow("stream ascii: weight") << Ascii << QByteArray("ST,GS,+0000.125kg\r\n") << 0.125;
    QTest::newRow("stream stx: negative") << StxGrams6 << stx("-00100", "\r\n") << Negative;
}

void ScaleDriverTest::reads()
{
    QFETCH(int, modelIndex);
    QFETCH(QByteArray, frame);
    QFETCH(double, expected);
    PtyScale scale;
    QVERIFY2(scale.error().isEmpty(), qPrintable(scale.error()));
    // Request models get the frame as the answer to each ENQ, while the others have it streamed
    // unasked.
    const bool onRequest = model(modelIndex).onRequest;
    if (onRequest)
        scale.answer(frame);
    else
        scale.stream(frame);
    auto driver = driverOn(scale, modelIndex);
    // Each reading must also emit weightRead exactly once, carrying the same value.
    QSignalSpy reported(driver.get(), &ScaleDriver::weightRead);
    // Not activated first: a reading opens the port itself.
    QCOMPARE(driver->requestWeight(2000), expected);
    QVERIFY(driver->isActive());
    // lastAnswer holds exactly the frame the reading used.
    QCOMPARE(driver->lastAnswer(), frame);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.at(0).at(0).toDouble(), expected);
    // Only a scale that waits for the question is asked.
    QCOMPARE(scale.received(), onRequest ? QByteArray("\x05") : QByteArray());
    // A second reading asks again rather than repeating the first answer.
    QCOMPARE(driver->requestWeight(2000), expected);
    QCOMPARE(scale.received(), onRequest ? QByteArray("\x05\x05") : QByteArray());
}

void ScaleDriverTest::eachReadingIsFresh_data()
{
    QTest::addColumn<int>("modelIndex");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<double>("expected");
    QTest::newRow("asked") << EnqGrams5 << stx("01234") << stx("IIIII") << Unstable;
    QTest::newRow("streamed") << StatusGrams6 << stx("S+001234", "\r\n") << stx("S+000500", "\r\n") << 0.5;
}

// What the scale said before a reading began is history, however much of it is still buffered.
void ScaleDriverTest::eachReadingIsFresh()
{
    QFETCH(int, modelIndex);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, now);
    QFETCH(double, expected);
    PtyScale scale;
    QVERIFY2(scale.error().isEmpty(), qPrintable(scale.error()));
    const bool onRequest = model(modelIndex).onRequest;
    onRequest ? scale.answer(before) : scale.stream(before);
    auto driver = driverOn(scale, modelIndex);
    // The first reading returns the weight of the "before" frame, which is 1.234 in both rows.
    QVERIFY(driver->requestWeight(2000) > 0);
    // The pause lets old frames pile up in the port's buffer before the scale changes what it
    // sends.
    QThread::msleep(150);
    onRequest ? scale.answer(now) : scale.stream(now);
    // This gives the new frame time to arrive. The second reading must then skip the older
    // buffered bytes and return the new value.
    QThread::msleep(50);
    QCOMPARE(driver->requestWeight(2000), expected);
}

void ScaleDriverTest::silenceIsCodeZeroWithinTheTimeOut_data()
{
    QTest::addColumn<int>("modelIndex");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("delay");
    // In each row the driver must give up: nothing is sent, a frame is never closed (either at
    // once or 400 ms late), bad characters arrive, or the frame belongs to another family.
    QTest::newRow("enq: no answer") << EnqGrams5 << QByteArray() << 0;
    QTest::newRow("enq: answer never ends") << EnqGrams5 << stx("012", {}) << 0;
    QTest::newRow("enq: late answer never ends") << EnqGrams5 << stx("012", {}) << 400;
    QTest::newRow("enq: garbage") << EnqGrams5 << stx("0X2Y4") << 0;
    QTest::newRow("enq: another model's frame") << EnqGrams5 << stx("S+001234", "\r\n") << 0;
    QTest::newRow("stream: silent") << StatusGrams6 << QByteArray() << 0;
}

void ScaleDriverTest::silenceIsCodeZeroWithinTheTimeOut()
{
    QFETCH(int, modelIndex);
    QFETCH(QByteArray, sent);
    QFETCH(int, delay);
    PtyScale scale;
    QVERIFY2(scale.error().isEmpty(), qPrintable(scale.error()));
    // In the streaming row the sent bytes are empty, so that scale says nothing at all.
    scale.answer(sent, delay);
    auto driver = driverOn(scale, modelIndex);
    // The port is opened before the clock starts, so the time spent opening is not counted.
    driver->activate();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(driver->requestWeight(500), NoAnswer);
    // The time-out counts from the question, not from the last byte that came.
    const qint64 took = clock.elapsed();
    // A late partial answer at 400 ms must not restart the 500 ms wait, which would push the
    // return past 850 ms.
    QVERIFY2(took >= 490 && took < 850, qPrintable(QString::number(took)));
    // What did come is kept, so the configuration window can show it.
    QCOMPARE(driver->lastAnswer(), sent);
}

void ScaleDriverTest::monitoringReportsEachReading_data()
{
    QTest::addColumn<int>("modelIndex");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<double>("expected");
    QTest::newRow("asked with ENQ") << EnqGrams5 << stx("00800") << 0.8;
    QTest::newRow("asked, no answer") << EnqGrams5 << QByteArray() << NoAnswer;
    QTest::newRow("streamed") << Ascii << QByteArray("ST,GS,+0001.500kg\r\n") << 1.5;
    QTest::newRow("streamed unstable") << Words << words(5, Motion, "001500") << Unstable;
}

void ScaleDriverTest::monitoringReportsEachReading()
{
    QFETCH(int, modelIndex);
    QFETCH(QByteArray, frame);
    QFETCH(double, expected);
    PtyScale scale;
    QVERIFY2(scale.error().isEmpty(), qPrintable(scale.error()));
    if (model(modelIndex).onRequest || frame.isEmpty())
        scale.answer(frame);
    else
        scale.stream(frame);
    auto driver = driverOn(scale, modelIndex);
    // Polling every 100 ms with a 250 ms time-out, the silent row still reports NoAnswer again and
    // again, each poll timing out in turn.
    driver->setPollingInterval(100);
    driver->setReadTimeout(250);
    driver->activate();
    QSignalSpy reported(driver.get(), &ScaleDriver::weightRead);
    driver->setMonitoring(true);
    QVERIFY(driver->isMonitoring());
    // Three reports within five seconds show that polling repeats rather than firing once.
    QTRY_VERIFY_WITH_TIMEOUT(reported.size() >= 3, 5000);
    for (const QList<QVariant>& r : reported)
        QCOMPARE(r.at(0).toDouble(), expected);
    QCOMPARE(driver->lastAnswer(), frame);
    // Each report from a request model comes from its own ENQ.
    if (model(modelIndex).onRequest) QVERIFY(scale.received().count('\x05') >= 3);

    driver->setMonitoring(false);
    // The short wait lets a poll already under way finish. After that, nothing more may be
    // reported.
    QTest::qWait(50);
    const qsizetype after = reported.size();
    QTest::qWait(400);
    QCOMPARE(reported.size(), after);
}

void ScaleDriverTest::logKeepsRequestsAndAnswers()
{
    PtyScale scale;
    QVERIFY2(scale.error().isEmpty(), qPrintable(scale.error()));
    QTemporaryDir dir;
    // The log goes to a file in a temporary directory that is removed when the test ends.
    const QString logFile = dir.filePath("balanca.log");
    auto driver = driverOn(scale, EnqGrams5);
    driver->setLogFile(logFile);
    scale.answer(stx("01234"));
    QCOMPARE(driver->requestWeight(2000), 1.234);
    scale.silent();
    // The second reading, with the scale silent, must log its ENQ and a no-answer entry.
    QCOMPARE(driver->requestWeight(200), NoAnswer);

    QFile f(logFile);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QStringList entries;
    // Each line starts with a "dd/MM/yyyy hh:mm:ss.zzz " timestamp of 10 + 1 + 12 + 1 = 24
    // characters, which mid(24) strips.
    static const QRegularExpression stamp(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} )");
    for (const QString& line : lines) {
        QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
        entries << line.mid(24);
    }
    // Opening is logged once, before the first ENQ. Control bytes are written by name, so STX and
    // ETX appear as tags around the digits.
    QCOMPARE(entries, QStringList({"ABERTA: (" + scale.port() + ")", "TX: <ENQ>", "RX: <STX>01234<ETX>",
                                   "TX: <ENQ>", "RX: (sem resposta)"}));
}

void ScaleDriverTest::failuresRaise()
{
    ScaleDriver noModel;
    noModel.setPortName("/dev/null");
    // With no model set, both opening and reading throw ScaleError.
    QVERIFY_THROWS_EXCEPTION(ScaleError, noModel.activate());
    QVERIFY_THROWS_EXCEPTION(ScaleError, noModel.requestWeight(100));

    QTemporaryDir dir;
    ScaleDriver nowhere;
    nowhere.setModel(EnqGrams5);
    // The path names a file that does not exist in a fresh directory, and the error message must
    // include that name.
    nowhere.setPortName(dir.filePath("nenhuma-porta"));
    try {
        nowhere.activate();
        QFAIL("a missing port opened");
    } catch (const ScaleError& e) {
        QVERIFY2(e.message().contains("nenhuma-porta"), qPrintable(e.message()));
    }
    // A failed open leaves the driver inactive.
    QVERIFY(!nowhere.isActive());

    // The cable is pulled while the driver waits for an answer.
    PtyScale scale;
    QVERIFY2(scale.error().isEmpty(), qPrintable(scale.error()));
    scale.silent();
    auto driver = driverOn(scale, EnqGrams5);
    driver->activate();
    // Unplugging while the scale stays silent must surface as an exception rather than a NoAnswer
    // reading.
    scale.unplug();
    QVERIFY_THROWS_EXCEPTION(ScaleError, driver->requestWeight(1500));
}

QTEST_GUILESS_MAIN(ScaleDriverTest)
#include "tst_scale_driver.moc"
