// The production print agent: runs beside the database and prints the kitchen and bar tickets
// that the point-of-sale workstations queue. Configuration beside the executable: sys.txt,
// banco.txt and conexao.ini like the program, and veltro-print-agent.ini for the agent itself.
#include "AgentDatabase.h"
#include "AgentLog.h"
#include "AgentSettings.h"
#include "PrintAgent.h"

#include <csignal>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTimer>

namespace {
// Set by the signal handler, which may do nothing else; a timer of the event loop reads it.
volatile std::sig_atomic_t g_stop = 0;
void requestStop(int)
{
    g_stop = 1;
}

// Serial printers are driven with blocking calls from the printers' own plain threads, which
// works; Qt would still warn on every job that such a thread cannot run the port's notifiers.
QtMessageHandler g_qtMessages = nullptr;
void filterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String(
                                    "QSocketNotifier: Can only be used with threads started with QThread")))
        return;
    if (g_qtMessages) g_qtMessages(type, context, message);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_qtMessages = qInstallMessageHandler(filterQtMessages);
    QCoreApplication::setApplicationName(QStringLiteral("veltro-print-agent"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    const vb::ConfigLocations where = vb::ConfigLocations::forApplication();
    vb::agent::AgentSettings settings =
        vb::agent::AgentSettings::load(where.find(vb::agent::AgentSettings::fileName).value_or(QString()));
    const QDir beside(where.executableDir());
    const QString logFile =
        settings.logFile.isEmpty() ? QString() : beside.absoluteFilePath(settings.logFile);
    vb::agent::AgentLog log(logFile, qint64(settings.logMaxKB) * 1024);
    // Always on disk: what a restart must not print again.
    settings.pendingFile = beside.absoluteFilePath(
        settings.pendingFile.isEmpty() ? vb::agent::AgentSettings::defaultPendingFile : settings.pendingFile);

    // Files that stand for printers are written only in this folder.
    settings.fileFolder = beside.absoluteFilePath(
        settings.fileFolder.isEmpty()
            ? QDir(where.fallbackDir()).filePath(vb::agent::AgentSettings::defaultFileFolder)
            : settings.fileFolder);

    vb::Database db(QStringLiteral("ConexaoAgente"));
    vb::agent::AgentDatabase connection(db);
    switch (connection.configure(where, vb::Credentials::load(where))) {
    case vb::agent::AgentDatabase::Result::NoConfigFile:
        log.write(QStringLiteral("Não existe o arquivo de configuração do sistema (sys.txt em %1 ou %2)")
                      .arg(where.executableDir(), where.fallbackDir()));
        return 1;
    case vb::agent::AgentDatabase::Result::ConnectFailed:
        // The server may still be starting: the agent keeps trying.
        log.write(QStringLiteral("sem conexão com %1; tentando de novo").arg(connection.describe()));
        if (const auto why = connection.failure(); why && why->isTlsRefused())
            log.write(why->plainMessage() + QLatin1Char(' ') + why->technicalText());
        else if (why && why->isOwnMessage())
            log.write(why->plainMessage());
        break;
    case vb::agent::AgentDatabase::Result::Connected:
        log.write(QStringLiteral("conectado a %1").arg(connection.describe()));
        break;
    }

    vb::agent::PrintAgent agent(db, settings, log);
    agent.setConnector([&connection] { connection.connect(); });

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, &app, [] {
        if (g_stop) QCoreApplication::quit();
    });
    stopCheck.start(100);

    agent.start();
    const int rc = app.exec();
    log.write(QStringLiteral("parando: aguardando as impressões em andamento"));
    agent.stop();
    log.write(QStringLiteral("agente parado"));
    return rc;
}
