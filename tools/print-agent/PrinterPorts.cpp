/*
 * Decides whether a port string from the printer register may be opened by the agent, and provides
 * the port that writes into files. check() trims the string and sorts it by vb::pos::portKind. It
 * lets network addresses through, limits serial ports and absolute /dev paths to printer and
 * serial device names, screens print queue names, and sends other absolute paths to file(), which
 * keeps them inside the configured folder. Each result is a Check carrying either what to open or
 * the reason for refusing. FolderFile opens an accepted path without following a final link,
 * checks that it is a regular file before writing, and throws vb::pos::PrinterError on any
 * failure.
 */
#include "PrinterPorts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vb::agent {

namespace {
PrinterPorts::Check refused(const QString& why)
{
    return {{}, why};
}

// Only a whole ".." component counts, so a name like "a..b" passes while "/x/.." and "/x/../y" do
// not.
bool hasParentStep(const QString& path)
{
    return path.split(QLatin1Char('/')).contains(QLatin1String(".."));
}

class FolderFile final : public vb::pos::Port {
public:
    explicit FolderFile(QString path)
        : m_path(std::move(path))
    {}
    ~FolderFile() override { close(); }

    // Appends, and creates with mode 0640; O_NOFOLLOW refuses a link at the last component, and
    // the fstat test refuses anything that is not a regular file, such as a FIFO or device put
    // there after check() accepted the path.
    void open() override
    {
        if (m_fd >= 0) return;
        m_fd = ::open(QFile::encodeName(m_path).constData(),
                      O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0640);
        if (m_fd < 0) fail(QStringLiteral("Não foi possível abrir a porta %1: %2"));
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
            fail(QStringLiteral("Não foi possível abrir a porta %1: %2"),
                 QStringLiteral("não é um arquivo comum"));
    }
    void close() override
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    bool isOpen() const override { return m_fd >= 0; }
    // Opens lazily, then loops until every byte is written, retrying after EINTR; a write that
    // returns zero or fails throws.
    void write(const QByteArray& bytes, int) override
    {
        open();
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) fail(QStringLiteral("Falha ao enviar para a impressora em %1: %2"));
            done += n;
        }
    }
    // A file gives no printer status, so reads return nothing and status is reported as
    // unavailable.
    QByteArray read(int) override { return {}; }
    bool canReadStatus() const override { return false; }
    bool isSerial() const override { return false; }

private:
    // The message template takes the path as %1 and the reason as %2; without a given reason
    // errno's text is used, read before close() can change errno.
    [[noreturn]] void fail(const QString& what, QString why = {})
    {
        if (why.isEmpty()) why = QString::fromLocal8Bit(std::strerror(errno));
        close();
        throw vb::pos::PrinterError(what.arg(m_path, why));
    }

    QString m_path;
    int m_fd = -1;
};

// stat follows links, so a link is judged by what it points at.
bool isCharacterDevice(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}
} // namespace

PrinterPorts::PrinterPorts(QString fileFolder)
    : m_folder(std::move(fileFolder))
{}

PrinterPorts::Check PrinterPorts::check(const QString& rawPort) const
{
    const QString port = rawPort.trimmed();
    if (port.isEmpty()) return refused(QStringLiteral("porta vazia"));
    switch (vb::pos::portKind(port)) {
    case vb::pos::PortKind::Tcp:
        return {port, {}};
    case vb::pos::PortKind::Serial: {
        // A "serial:" prefix is stripped case-insensitively and a bare name such as "ttyS0"
        // becomes "/dev/ttyS0" for the device test; the accepted result keeps the original string.
        QString path =
            port.startsWith(QLatin1String("serial:"), Qt::CaseInsensitive) ? port.mid(7).trimmed() : port;
        if (!path.contains(QLatin1Char('/'))) path.prepend(QLatin1String("/dev/"));
        const Check c = device(path);
        // The serial layer reads its settings from the port's own form.
        return c.accepted() ? Check{port, {}} : c;
    }
    case vb::pos::PortKind::Queue:
        // Handed to the spooler as an argument: a leading dash would read as an option.
        if (port.startsWith(QLatin1Char('-')) ||
            port.contains(QRegularExpression(QStringLiteral("[\\s#?'\"]"))))
            return refused(QStringLiteral("nome de fila de impressão inválido"));
        return {port, {}};
    case vb::pos::PortKind::File:
        break;
    }
    // Only file kinds get here: they must be absolute and free of "..", and /dev paths are judged
    // as devices rather than files.
    if (!port.startsWith(QLatin1Char('/')))
        return refused(QStringLiteral("caminho relativo ou de outro sistema"));
    if (hasParentStep(port)) return refused(QStringLiteral("caminho com \"..\""));
    if (port.startsWith(QLatin1String("/dev/"))) return device(port);
    return file(port);
}

PrinterPorts::Check PrinterPorts::device(const QString& path) const
{
    if (!path.startsWith(QLatin1Char('/')) || hasParentStep(path))
        return refused(QStringLiteral("dispositivo fora de /dev"));
    const QFileInfo info(path);
    // Pseudo-terminals stand for serial printers reached over the network. A device that is not
    // plugged in yet is opened without creating anything, and fails until
    // it is; a link in /dev must still end in /dev.
    const QString real = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(path);
    static const QRegularExpression printerOrSerial(
        QStringLiteral("^/dev/((usb/)?lp\\d+|usblp\\d+|tty[A-Za-z]*\\d+|rfcomm\\d+|serial/.+|pts/\\d+)$"));
    if (!printerOrSerial.match(real).hasMatch())
        return refused(QStringLiteral("não é um dispositivo de impressora nem porta serial"));
    // Only a path that exists can be tested for being a character device; a missing one passes on
    // its name alone.
    if (info.exists() && !isCharacterDevice(real))
        return refused(QStringLiteral("não é um dispositivo de impressora nem porta serial"));
    return {real, {}};
}

PrinterPorts::Check PrinterPorts::file(const QString& path) const
{
    const QString outside = QStringLiteral("arquivo fora da pasta de impressão em arquivo (PastaArquivos)");
    if (m_folder.isEmpty()) return refused(outside);
    // The folder is resolved too, so a folder configured through a link is compared by its target;
    // a folder that does not exist refuses every file.
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    if (folder.isEmpty())
        return refused(QStringLiteral("a pasta %1 (PastaArquivos) não existe").arg(m_folder));
    // The trailing slash keeps "/srv/print2/a" from counting as inside "/srv/print", and the
    // folder itself never counts as a file inside it.
    auto inside = [&folder](const QString& p) { return p.startsWith(folder + QLatin1Char('/')); };

    const QFileInfo info(path);
    if (info.exists()) {
        const QString real = info.canonicalFilePath();
        if (!inside(real)) return refused(outside);
        if (!info.isFile()) return refused(QStringLiteral("não é um arquivo comum"));
        return {real, {}};
    }
    // A link to nowhere would have the file created wherever it points.
    if (info.isSymLink()) return refused(outside);
    // For a file not yet created, the parent directory must exist; resolving it catches links in
    // the path that lead out of the folder.
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (parent.isEmpty()) return refused(QStringLiteral("a pasta do arquivo não existe"));
    const QString real = parent + QLatin1Char('/') + info.fileName();
    if (!inside(real)) return refused(outside);
    return {real, {}};
}

std::unique_ptr<vb::pos::Port> openFolderFile(const QString& path)
{
    return std::make_unique<FolderFile>(path);
}

} // namespace vb::agent
