#include "platform/posprinter/Markup.h"

#include <algorithm>
#include <QRegularExpression>

namespace vb::pos {

namespace {
constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char RS = 0x1E;
constexpr char LF = 0x0A;

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (const int b : list)
        out += char(b);
    return out;
}

enum class Dialect {
    // No commands at all: the text as it would look on the printer.
    Plain,
    // Epson's ESC/POS, which the printers sold here follow or emulate.
    EscPos,
    // Star line mode: ESC a feeds lines there, so Epson's alignment would waste paper.
    StarLine,
};

Dialect dialectOf(Model model)
{
    switch (model) {
    case Model::Texto:
        return Dialect::Plain;
    case Model::EscPosStar:
        return Dialect::StarLine;
    default:
        return Dialect::EscPos;
    }
}

// Star numbers its code pages apart from Epson; 858 is 850 with the euro sign.
int starCodeTable(CodePage page)
{
    switch (page) {
    case CodePage::CP437:
        return 1;
    case CodePage::CP850:
        return 4;
    case CodePage::CP852:
        return 5;
    case CodePage::CP860:
        return 6;
    case CodePage::CP1252:
        return 32;
    case CodePage::None:
    case CodePage::UTF8:
        break;
    }
    return -1;
}

enum class Tag { None, Reset, NormalFont, Left, Centre, BoldOn, BoldOff, Rule, Cut };

Tag tagOf(QStringView text)
{
    static const std::pair<const char*, Tag> known[] = {
        {"</zera>", Tag::Reset},         {"</fn>", Tag::NormalFont},   {"</ae>", Tag::Left},
        {"</ce>", Tag::Centre},          {"<n>", Tag::BoldOn},         {"</n>", Tag::BoldOff},
        {"</linha_simples>", Tag::Rule}, {"</corte_total>", Tag::Cut},
    };
    for (const auto& [name, tag] : known)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return tag;
    return Tag::None;
}

class Renderer {
public:
    explicit Renderer(const PrinterConfig& config)
        : m_config(config)
        , m_dialect(dialectOf(config.model))
    {}

    QByteArray prologue() const
    {
        // Every job starts from the printer's initial state: a job that a person cancelled
        // half-way must not leave the next bill in bold or centred.
        if (m_dialect == Dialect::Plain) return {};
        return bytes({ESC, '@'}) + setup();
    }

    QByteArray line(const QString& text)
    {
        static const QRegularExpression qr(QStringLiteral("^<qrcode>(.*)</qrcode>$"),
                                           QRegularExpression::CaseInsensitiveOption);
        if (!m_config.ignoreTags) {
            const QRegularExpressionMatch m = qr.match(text);
            if (m.hasMatch()) return qrCode(m.captured(1));
        }
        m_out.clear();
        m_textInLine = false;
        m_endedByCut = false;
        qsizetype pos = 0;
        while (pos < text.size()) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), pos);
            const qsizetype open = close < 0 ? -1 : text.lastIndexOf(QLatin1Char('<'), close);
            if (close < 0 || open < pos) {
                // No tag left: a lone '<' or '>' is text.
                if (close < 0) {
                    addText(text.mid(pos));
                    break;
                }
                addText(text.mid(pos, close + 1 - pos));
                pos = close + 1;
                continue;
            }
            addText(text.mid(pos, open - pos));
            const QStringView tag = QStringView(text).mid(open, close + 1 - open);
            apply(tag);
            pos = close + 1;
        }
        // A cut ends its line: a line feed after it would start the next receipt blank.
        if (!m_endedByCut) m_out += LF;
        return m_out;
    }

private:
    QByteArray qrCode(const QString& text)
    {
        const QByteArray data = text.toLatin1();
        const bool commands = m_config.translateTags && m_dialect != Dialect::Plain && m_config.qrCode;
        if (!commands || data.isEmpty()) {
            QByteArray out;
            const int width = std::max(m_config.columns, 1);
            for (qsizetype i = 0; i < text.size(); i += width) {
                m_out.clear();
                addText(text.mid(i, width));
                out += m_out + LF;
            }
            return out;
        }
        // A PIX code is a QR of about 45 modules; at 12 dots a column the paper is columns × 12
        // dots wide, and the code takes about half of it so a phone reads it from a hand's length.
        const int module = std::clamp(m_config.columns * 12 / 2 / 45, 3, 8);
        const int stored = int(data.size()) + 3;
        QByteArray out;
        if (m_dialect == Dialect::StarLine) {
            out += bytes({ESC, GS, 'a', 1});
            out += bytes({ESC, GS, 'y', 'S', '0', 2}) + bytes({ESC, GS, 'y', 'S', '1', 1}) +
                   bytes({ESC, GS, 'y', 'S', '2', module});
            out += bytes({ESC, GS, 'y', 'D', '1', 0, int(data.size()) & 0xFF, int(data.size()) >> 8}) + data;
            out += bytes({ESC, GS, 'y', 'P'}) + LF + bytes({ESC, GS, 'a', 0});
            return out;
        }
        out += bytes({ESC, 'a', 1});
        out += bytes({GS, '(', 'k', 4, 0, '1', 'A', '2', 0});
        out += bytes({GS, '(', 'k', 3, 0, '1', 'C', module});
        out += bytes({GS, '(', 'k', 3, 0, '1', 'E', '1'});
        out += bytes({GS, '(', 'k', stored & 0xFF, stored >> 8, '1', 'P', '0'}) + data;
        out += bytes({GS, '(', 'k', 3, 0, '1', 'Q', '0'});
        out += LF + bytes({ESC, 'a', 0});
        return out;
    }

    QByteArray setup() const
    {
        QByteArray out;
        if (m_dialect == Dialect::EscPos) {
            const int table = escPosCodeTable(m_config.codePage);
            if (table >= 0) out += bytes({ESC, 't', table});
            if (m_config.lineSpacing > 0) out += bytes({ESC, '3', std::min(m_config.lineSpacing, 255)});
        } else if (m_dialect == Dialect::StarLine) {
            const int table = starCodeTable(m_config.codePage);
            if (table >= 0) out += bytes({ESC, GS, 't', table});
        }
        return out;
    }

    void addText(const QString& text)
    {
        if (text.isEmpty()) return;
        QString clean = text;
        // A line's text never carries printer commands of its own: a control character that
        // slipped into a product name would otherwise reach the printer as one.
        for (QChar& c : clean)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
        m_out += encode(clean, m_config.codePage);
        m_textInLine = true;
        m_endedByCut = false;
    }

    void apply(QStringView text)
    {
        const Tag tag = m_config.ignoreTags ? Tag::None : tagOf(text);
        if (tag == Tag::None) {
            addText(text.toString());
            return;
        }
        // The rule and the feed are layout, kept whether or not the printer gets commands.
        if (tag == Tag::Rule) {
            addText(QString(std::max(m_config.columns, 0), QLatin1Char('-')));
            return;
        }
        const bool commands = m_config.translateTags && m_dialect != Dialect::Plain;
        if (tag == Tag::Cut) {
            // The cutter acts at the start of a line: what this line printed goes out first.
            if (m_textInLine) m_out += LF;
            m_out += QByteArray(std::max(m_config.linesToFeed, 0), LF);
            if (commands && m_config.cutPaper)
                m_out += m_dialect == Dialect::StarLine ? bytes({ESC, 'd', 0}) : bytes({GS, 'V', 0});
            m_textInLine = false;
            m_endedByCut = true;
            return;
        }
        if (!commands) return;
        const bool star = m_dialect == Dialect::StarLine;
        switch (tag) {
        case Tag::Reset:
            // ESC @ also drops the code table and line spacing: they are chosen again.
            m_out += bytes({ESC, '@'}) + setup();
            break;
        case Tag::NormalFont:
            m_out +=
                star ? bytes({ESC, 'F', ESC, 'i', 0, 0, ESC, RS, 'F', 0}) : bytes({ESC, '!', 0, ESC, 'E', 0});
            break;
        case Tag::Left:
            m_out += star ? bytes({ESC, GS, 'a', 0}) : bytes({ESC, 'a', 0});
            break;
        case Tag::Centre:
            m_out += star ? bytes({ESC, GS, 'a', 1}) : bytes({ESC, 'a', 1});
            break;
        case Tag::BoldOn:
            m_out += star ? bytes({ESC, 'E'}) : bytes({ESC, 'E', 1});
            break;
        case Tag::BoldOff:
            m_out += star ? bytes({ESC, 'F'}) : bytes({ESC, 'E', 0});
            break;
        case Tag::None:
        case Tag::Rule:
        case Tag::Cut:
            break;
        }
    }

    const PrinterConfig& m_config;
    const Dialect m_dialect;
    QByteArray m_out;
    bool m_textInLine = false;
    bool m_endedByCut = false;
};
} // namespace

QStringList modelNames()
{
    return {QStringLiteral("ppTexto"),      QStringLiteral("ppEscPosEpson"), QStringLiteral("ppEscBematech"),
            QStringLiteral("ppEscDaruma"),  QStringLiteral("ppEscVox"),      QStringLiteral("ppEscDiebold"),
            QStringLiteral("ppEscEpsonP2"), QStringLiteral("ppCustomPos"),   QStringLiteral("ppEscPosStar"),
            QStringLiteral("ppEscZJiang"),  QStringLiteral("ppEscGPrinter"), QStringLiteral("ppEscDatecs"),
            QStringLiteral("ppEscSunmi"),   QStringLiteral("ppExterno")};
}

QList<QByteArray> renderChunks(const QStringList& lines, const PrinterConfig& config)
{
    Renderer r(config);
    QList<QByteArray> out;
    out.reserve(lines.size() + 1);
    out << r.prologue();
    for (const QString& line : lines)
        out << r.line(line);
    return out;
}

QByteArray render(const QStringList& lines, const PrinterConfig& config)
{
    QByteArray out;
    for (const QByteArray& chunk : renderChunks(lines, config))
        out += chunk;
    return out;
}

} // namespace vb::pos
