#pragma once

#include "TestDatabase.h"

#include "foundation/core/Database.h"
#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Tfrmmodulo.h"

#include <csignal>
#include <memory>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <stdexcept>
#include <sys/prctl.h>

namespace vbt {

// A MariaDB of the test's own, on a free port, for what the shared test server must never go
// through: being stopped, frozen as a cut network leaves it, or started with other defaults.
// Root logs in without a password. Stopped and removed with the object.
class PrivateServer {
public:
    explicit PrivateServer(QStringList options = {})
        : m_options(std::move(options))
    {
        if (!m_dir.isValid()) throw std::runtime_error("no temporary folder for a private server");
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        m_port = probe.serverPort();
        probe.close();
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(program("mariadb-install-db"),
                      {QStringLiteral("--no-defaults"), QStringLiteral("--user=root"),
                       QStringLiteral("--datadir=") + m_dir.filePath(QStringLiteral("data")),
                       QStringLiteral("--auth-root-authentication-method=normal"),
                       QStringLiteral("--skip-test-db"), QStringLiteral("--lower-case-table-names=1"),
                       QStringLiteral("--innodb-log-file-size=4M")});
        if (!install.waitForFinished(120000) || install.exitCode() != 0)
            throw std::runtime_error("mariadb-install-db failed: " + install.readAll().toStdString());
        start();
    }

    ~PrivateServer() { stop(); }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    int port() const { return m_port; }
    qint64 pid() const { return m_server.processId(); }

    void start()
    {
        // What the server has to say goes to its error log, not into the test's output.
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        QStringList args = {QStringLiteral("--no-defaults"),
                            QStringLiteral("--user=root"),
                            QStringLiteral("--datadir=") + m_dir.filePath(QStringLiteral("data")),
                            QStringLiteral("--socket=") + m_dir.filePath(QStringLiteral("mysql.sock")),
                            QStringLiteral("--pid-file=") + m_dir.filePath(QStringLiteral("mysqld.pid")),
                            QStringLiteral("--port=%1").arg(m_port),
                            QStringLiteral("--bind-address=127.0.0.1"),
                            QStringLiteral("--lower-case-table-names=1"),
                            QStringLiteral("--character-set-server=utf8mb4"),
                            QStringLiteral("--collation-server=utf8mb4_unicode_ci"),
                            QStringLiteral("--innodb-log-file-size=4M"),
                            QStringLiteral("--log-error=") + m_dir.filePath(QStringLiteral("mysqld.err"))};
        // A test that dies half-way (an exception nobody caught, an abort) takes its server along.
        m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_server.start(program("mariadbd"), args + m_options);
        if (!m_server.waitForStarted()) throw std::runtime_error("mariadbd did not start");
        // A real login, not a ping: the server answers pings before it takes logins.
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && m_server.state() == QProcess::Running) {
            vb::Database probe(QStringLiteral("private-probe"));
            pointAt(probe, QString());
            try {
                probe.connect();
                // Not some other server that took the port first.
                if (!probe.first(QStringLiteral("select @@datadir d"))
                         ->text(QStringLiteral("d"))
                         .startsWith(m_dir.path()))
                    throw std::runtime_error("another server answers on the private server's port");
                return;
            } catch (const vb::DbError&) {
                QThread::msleep(100);
            }
        }
        QFile log(m_dir.filePath(QStringLiteral("mysqld.err")));
        log.open(QIODevice::ReadOnly);
        throw std::runtime_error("the private server took no login: " +
                                 log.readAll().right(2000).toStdString());
    }

    // The same data, started again with other options.
    void restart(QStringList options)
    {
        stop();
        m_options = std::move(options);
        start();
    }
    const QStringList& options() const { return m_options; }

    void stop()
    {
        if (m_server.state() == QProcess::NotRunning) return;
        thaw();
        m_server.terminate();
        if (!m_server.waitForFinished(30000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    // The process stops answering and keeps its connections, as behind a cut network. A stop
    // reaches each of the server's threads in its own time: wait until none is left running.
    void freeze()
    {
        const qint64 pid = m_server.processId();
        ::kill(pid_t(pid), SIGSTOP);
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            bool running = false;
            const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
            for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile status(tasks.filePath(task + QStringLiteral("/status")));
                if (status.open(QIODevice::ReadOnly) && !status.readAll().contains("State:\tT"))
                    running = true;
            }
            if (!running) return;
            QThread::msleep(10);
        }
        throw std::runtime_error("the private server did not stop");
    }
    void thaw() { ::kill(pid_t(m_server.processId()), SIGCONT); }

    void pointAt(vb::Database& db, const QString& databaseName) const
    {
        db.setServer(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setDatabaseName(databaseName);
        db.setPassword(QString());
    }

    vb::Credentials credentials() const
    {
        vb::Credentials c;
        c.port = m_port;
        c.firstPassword = QString();
        c.secondPassword = QString();
        return c;
    }

    // A database with the program's whole schema, as the shared server's fixture makes one, and
    // the data module connected to it.
    std::unique_ptr<vb::Tfrmmodulo> freshDatabase(const QString& name)
    {
        {
            vb::Database admin(QStringLiteral("private-admin"));
            pointAt(admin, QString());
            admin.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(name));
        }
        {
            vb::Database loader(QStringLiteral("private-loader"));
            pointAt(loader, name);
            TestDatabase::loadSqlFile(loader, TestDatabase::schemaFile(QStringLiteral("01_tables.sql")));
        }
        auto modulo = std::make_unique<vb::Tfrmmodulo>(QStringLiteral("private-") + name);
        modulo->pause = [](int) {};
        pointAt(modulo->Conexao(), name);
        modulo->Conexao().connect();
        vb::SchemaUpgrade up(modulo->Conexao());
        up.createSchema();
        up.rebuildOnShow();
        modulo->Conexao().disconnect();
        modulo->Conexao().connect();
        return modulo;
    }

private:
    static QString program(const char* name)
    {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) return found;
        return QStandardPaths::findExecutable(QString::fromLatin1(name),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    }

    QTemporaryDir m_dir;
    QStringList m_options;
    int m_port = 0;
    QProcess m_server;
};

} // namespace vbt
