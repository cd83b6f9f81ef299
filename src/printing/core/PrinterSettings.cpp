/*
 * Maps the receipt printer's INI file to Values, and Values to the printer layer's config. load()
 * reads each key leniently and falls back key by key. save() writes every key back, and toConfig()
 * builds a pos::PrinterConfig, clamping the two indexes and resolving a relative log path.
 * ReceiptPrinter calls load, then toConfig, and calls save after activation.
 */
#include "printing/core/PrinterSettings.h"

#include "foundation/core/AppConfig.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vb::printing {

namespace {
// The file may have been written by hand: a text with commas reads back as a list.
QString readText(const QSettings& s, const QString& key, const QString& fallback)
{
    const QVariant v = s.value(key);
    // A key absent from the section gives the fallback. A key that is present but empty reads as
    // an empty text, not as the fallback.
    if (!v.isValid()) return fallback;
    // QSettings reads an unquoted value with commas, such as "a,b", as a string list; joining the
    // list gives the text back with commas.
    if (v.metaType().id() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

int readInt(const QSettings& s, const QString& key, int fallback, int low, int high)
{
    bool ok = false;
    // The empty fallback makes a missing key fail toInt, so missing, non-numeric and out-of-range
    // values all give the fallback. Example: "300" for EspacoEntreLinhas, range 0 to 255, gives
    // the fallback.
    const int v = readText(s, key, {}).trimmed().toInt(&ok);
    return ok && v >= low && v <= high ? v : fallback;
}

bool readBool(const QSettings& s, const QString& key, bool fallback)
{
    // Case and surrounding blanks are ignored, so " TRUE " reads as true. "yes" or an empty value
    // keeps the fallback.
    const QString v = readText(s, key, {}).trimmed().toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true")) return true;
    if (v == QLatin1String("0") || v == QLatin1String("false")) return false;
    return fallback;
}
} // namespace

QString PrinterSettings::defaultPath()
{
    return QDir(ConfigLocations::defaultFallbackDir()).filePath(fileName);
}

PrinterSettings::PrinterSettings(QString path)
    : m_path(std::move(path))
{}

PrinterSettings::Values PrinterSettings::load(const pos::PrinterConfig& current) const
{
    Values v;
    v.modelo = int(current.model);
    v.porta = current.port;
    v.deviceParams = current.deviceParams;
    // Without the file, the model, port and device parameters come from current, and everything
    // else comes from the Values defaults.
    if (!QFileInfo(m_path).isFile()) return v;

    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(section);
    const int models = int(pos::modelNames().size());
    const int pages = int(pos::codePageNames().size());
    // An index past the end of pos::modelNames() keeps the current model. PortaNumero also accepts
    // -1.
    v.modelo = readInt(s, QStringLiteral("Modelo"), v.modelo, 0, models - 1);
    v.porta = readText(s, QStringLiteral("Porta"), v.porta);
    v.portaNumero = readInt(s, QStringLiteral("PortaNumero"), v.portaNumero, -1, 999);
    v.deviceParams = readText(s, QStringLiteral("DeviceParams"), v.deviceParams);
    v.colunas = readInt(s, QStringLiteral("Colunas"), v.colunas, 1, 999);
    v.espacoEntreLinhas = readInt(s, QStringLiteral("EspacoEntreLinhas"), v.espacoEntreLinhas, 0, 255);
    v.linhasBuffer = readInt(s, QStringLiteral("LinhasBuffer"), v.linhasBuffer, 0, 255);
    v.linhasPular = readInt(s, QStringLiteral("LinhasPular"), v.linhasPular, 0, 255);
    v.cortarPapel = readBool(s, QStringLiteral("CortarPapel"), v.cortarPapel);
    v.controlePorta = readBool(s, QStringLiteral("ControlePorta"), v.controlePorta);
    v.traduzirTags = readBool(s, QStringLiteral("TraduzirTags"), v.traduzirTags);
    v.ignorarTags = readBool(s, QStringLiteral("IgnorarTags"), v.ignorarTags);
    v.arqLog = readText(s, QStringLiteral("ArqLog"), v.arqLog);
    v.paginaDeCodigo = readInt(s, QStringLiteral("PaginaDeCodigo"), v.paginaDeCodigo, 0, pages - 1);
    v.imprimeQrCode = readBool(s, QStringLiteral("ImprimeQRCode"), v.imprimeQrCode);
    return v;
}

bool PrinterSettings::save(const Values& v) const
{
    const QFileInfo info(m_path);
    // The folder is created first; if that fails, false is returned before anything is written.
    if (!QDir().mkpath(info.absolutePath())) return false;
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(section);
    // Booleans as "1"/"0", the form the file has always had.
    auto flag = [](bool b) { return b ? 1 : 0; };
    s.setValue(QStringLiteral("Modelo"), v.modelo);
    s.setValue(QStringLiteral("Porta"), v.porta);
    s.setValue(QStringLiteral("PortaNumero"), v.portaNumero);
    s.setValue(QStringLiteral("DeviceParams"), v.deviceParams);
    s.setValue(QStringLiteral("Colunas"), v.colunas);
    s.setValue(QStringLiteral("EspacoEntreLinhas"), v.espacoEntreLinhas);
    s.setValue(QStringLiteral("LinhasBuffer"), v.linhasBuffer);
    s.setValue(QStringLiteral("LinhasPular"), v.linhasPular);
    s.setValue(QStringLiteral("CortarPapel"), flag(v.cortarPapel));
    s.setValue(QStringLiteral("ControlePorta"), flag(v.controlePorta));
    s.setValue(QStringLiteral("TraduzirTags"), flag(v.traduzirTags));
    s.setValue(QStringLiteral("IgnorarTags"), flag(v.ignorarTags));
    s.setValue(QStringLiteral("ArqLog"), v.arqLog);
    s.setValue(QStringLiteral("PaginaDeCodigo"), v.paginaDeCodigo);
    s.setValue(QStringLiteral("ImprimeQRCode"), flag(v.imprimeQrCode));
    s.endGroup();
    // sync() writes the file now, so status() can report a write error before returning.
    s.sync();
    return s.status() == QSettings::NoError;
}

pos::PrinterConfig PrinterSettings::toConfig(const Values& v, pos::PrinterConfig c) const
{
    // Both indexes are clamped again here because the Values passed in need not come from load().
    c.model = pos::Model(std::clamp(v.modelo, 0, int(pos::modelNames().size()) - 1));
    c.port = v.porta.trimmed();
    c.deviceParams = v.deviceParams;
    // Columns, spacing and line counts are passed on as they are, with no clamping here.
    c.columns = v.colunas;
    c.lineSpacing = v.espacoEntreLinhas;
    c.bufferLines = v.linhasBuffer;
    c.linesToFeed = v.linhasPular;
    c.cutPaper = v.cortarPapel;
    c.portControl = v.controlePorta;
    c.translateTags = v.traduzirTags;
    c.ignoreTags = v.ignorarTags;
    const QString log = v.arqLog.trimmed();
    // An empty log stays empty and an absolute path is kept. A bare name is joined to the settings
    // file's folder, so "impressora.log" with /etc/vb/ImpressoraCaixa.ini becomes
    // /etc/vb/impressora.log.
    c.logFile =
        log.isEmpty() || QDir::isAbsolutePath(log) ? log : QFileInfo(m_path).absoluteDir().filePath(log);
    c.codePage = pos::CodePage(std::clamp(v.paginaDeCodigo, 0, int(pos::codePageNames().size()) - 1));
    c.qrCode = v.imprimeQrCode;
    // Fixed by the program, whatever the file says.
    c.checkPrinter = true;
    return c;
}

} // namespace vb::printing
