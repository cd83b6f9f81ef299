/*
 * Turns the agent's settings file into an AgentSettings, starting from the struct's defaults. load
 * reads the [Agente] group. Each number must parse as an integer within its range, or the default
 * stays. codePageFrom takes an index or a name, and load keeps the default page when it yields
 * nothing. An empty path gives all defaults.
 */
#include "AgentSettings.h"

#include <QSettings>

namespace vb::agent {

std::optional<vb::pos::CodePage> codePageFrom(const QString& text)
{
    // Case and surrounding spaces are ignored, so " PC850 " matches like "pc850".
    const QString t = text.trimmed().toLower();
    if (t.isEmpty()) return std::nullopt;
    const QStringList names = vb::pos::codePageNames();
    bool isIndex = false;
    const int index = t.toInt(&isIndex);
    // Small numbers are indexes, as the receipt printer's settings store them; 850 is a code page.
    if (isIndex && index >= 0 && index < names.size()) return static_cast<vb::pos::CodePage>(index);
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names.at(i).toLower();
        // A number that is not an index, such as "850", is also tried with "pc" in front, matching
        // a listed name spelled that way.
        if (t == name || QStringLiteral("pc") + t == name) return static_cast<vb::pos::CodePage>(i);
    }
    return std::nullopt;
}

AgentSettings AgentSettings::load(const QString& path)
{
    AgentSettings a;
    if (path.isEmpty()) return a;
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Agente"));
    // Unparsable or out-of-range text keeps the fallback: "30" for IntervaloMs is below 50, so
    // 1000 stays.
    auto number = [&s](const char* key, int fallback, int low, int high) {
        bool ok = false;
        const int v = s.value(QLatin1String(key)).toString().trimmed().toInt(&ok);
        return ok && v >= low && v <= high ? v : fallback;
    };
    a.pollIntervalMs = number("IntervaloMs", a.pollIntervalMs, 50, 3600000);
    const int model = number("Modelo", static_cast<int>(a.model), 0, vb::pos::modelNames().size() - 1);
    a.model = static_cast<vb::pos::Model>(model);
    if (const auto page = codePageFrom(s.value(QStringLiteral("PaginaDeCodigo")).toString()))
        a.codePage = *page;
    a.defaultColumns = number("Colunas", a.defaultColumns, 16, 999);
    a.defaultPrinterPort = s.value(QStringLiteral("ImpressoraPadrao")).toString().trimmed();
    a.fileFolder = s.value(QStringLiteral("PastaArquivos")).toString().trimmed();
    a.serialParams = s.value(QStringLiteral("ParametrosSerial")).toString().trimmed();
    a.linesToFeed = number("LinhasPular", a.linesToFeed, 0, 255);
    a.cutPaper = s.value(QStringLiteral("CortarPapel"), a.cutPaper).toBool();
    a.logFile = s.value(QStringLiteral("ArqLog")).toString().trimmed();
    a.logMaxKB = number("TamanhoMaximoLogKB", a.logMaxKB, 16, 1024 * 1024);
    a.pendingFile = s.value(QStringLiteral("ArqPendentes")).toString().trimmed();
    a.askStatus = s.value(QStringLiteral("ConsultarEstado"), a.askStatus).toBool();
    a.statusTimeoutMs = number("TempoEstadoMs", a.statusTimeoutMs, 50, 60000);
    a.connectTimeoutMs = number("TempoConexaoMs", a.connectTimeoutMs, 100, 600000);
    a.writeTimeoutMs = number("TempoEscritaMs", a.writeTimeoutMs, 100, 600000);
    a.retryFirstMs = number("EsperaInicialMs", a.retryFirstMs, 10, 3600000);
    // The lower bound is the retryFirstMs just read, so this must follow it; a maximum below the
    // first wait is refused.
    a.retryMaxMs = number("EsperaMaximaMs", a.retryMaxMs, a.retryFirstMs, 3600000);
    return a;
}

} // namespace vb::agent
