#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace vb::scale {

// What a reading reports in place of a weight when there is none to give. A weight is never
// negative: a scale below zero reports Negative.
constexpr double NoAnswer = 0;
constexpr double Unstable = -1;
constexpr double Negative = -2;
constexpr double Overload = -10;

constexpr char ENQ = 0x05;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char CR = 0x0D;
constexpr char LF = 0x0A;

// The frame layouts the driver understands. Counter scales sold here speak the first one; the
// others are the outputs of weighing indicators, which stream unless asked to wait for ENQ.
enum class Family {
    None,
    // Host sends ENQ; the scale answers STX, the weight field, ETX. The field is the weight's
    // digits (leading blanks allowed) with the decimal point implied, or one letter repeated:
    // "IIIII" unstable, "NNNNN" negative, "SSSSS" overload.
    EnqStx,
    // STX, the weight field (a leading "-" when negative), CR, optional LF. The field takes the
    // same letters as EnqStx.
    StxSign,
    // STX, a status byte ("S" stable, "U" unstable, "O" overload), a sign ("+", "-" or blank),
    // the weight field, an optional unit ("kg"), then CR (optional LF) or ETX.
    StxStatus,
    // STX, status words A, B and C, six digits of displayed weight, six of tare, CR and an
    // optional checksum. A gives the decimal position; B the sign (bit 1), out of range
    // (bit 2), motion (bit 3) and kg rather than lb (bit 4).
    StatusWords,
    // A text line "ST,GS,+0001.234kg" ended by CR LF: ST stable, US unstable, OL overload;
    // GS gross or NT net; the signed weight with its point; the unit (kg, g or lb).
    AsciiLine,
};

struct Model {
    const char* name;
    Family family = Family::None;
    // Characters of the weight field, digits or leading blanks; 0 when the scale sends the
    // weight with its own decimal point and the field may have any length.
    int width = 0;
    // Decimals implied by the digits when width > 0 (3: the digits are grams).
    int decimals = 3;
    // The host asks for each reading with ENQ; otherwise the scale sends on its own.
    bool onRequest = false;
    // StatusWords frames must be followed by a good checksum byte.
    bool checksum = false;
};

// The scale models offered to the user, by index; entry 0 is "no scale".
constexpr int ModelCount = 35;
const Model& model(int index);
QStringList modelNames();

struct Parsed {
    enum class State { Incomplete, Weight, Unstable, Negative, Overload };
    State state = State::Incomplete;
    double kg = 0;
    // Where the frame used lies in the bytes given.
    qsizetype begin = -1;
    qsizetype end = -1;

    bool complete() const { return state != State::Incomplete; }
    // The weight in kg, or the code standing in for it.
    double value() const;
};

// The latest complete, well-formed frame among the bytes, as a scale of the model sends it.
// Noise, frames cut short and frames with malformed fields are passed over.
Parsed parse(const Model& model, QByteArrayView bytes);

// A checksum byte that makes the 7-bit sum of the frame and itself zero.
char statusWordsChecksum(QByteArrayView frame);

} // namespace vb::scale
