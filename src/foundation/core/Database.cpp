/*
 * Wraps one named Qt SQL connection to MySQL through the QMYSQL driver and turns every failure
 * into a DbError, whose Portuguese texts for a person are also written here. connect opens with
 * timeouts, certificate options and a strict session mode, then runs the after-connect hook.
 * Statements go as text: bind puts a literal in place of each '?' outside quotes, then run or
 * execAll connect when the connection is closed, count the trip and pass errors to fail, which
 * gives the connection-lost hook its turn before throwing. m_inLostHandler, shared by fail and the
 * statement paths, keeps statements run inside that hook from reconnecting.
 */
#include "foundation/core/Database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace vb {

// The checks run in a fixed order and the first that holds picks the text. A code of "0" returns
// the program's own message as it stands, 2013 falls to the server-away text and 1205 to the busy
// one. A code that no check knows gets the general refusal.
QString DbError::plainMessage() const
{
    if (isOwnMessage()) return m_message;
    if (isServerAway())
        return QStringLiteral("Sem conexão com o banco de dados. Tente novamente em instantes.");
    if (isBusy())
        return QStringLiteral("O banco de dados está ocupado e não respondeu a tempo. Aguarde um instante e "
                              "tente novamente.");
    if (isTlsRefused())
        return QStringLiteral(
            "O servidor do banco de dados não provou sua identidade com o certificado indicado "
            "em conexao.ini (CertificadoCA), ou não aceita conexão criptografada. A conexão "
            "foi recusada; chame o suporte.");
    if (isDuplicate())
        return QStringLiteral(
            "Este registro já existe no banco de dados. Confira os dados e tente novamente.");
    return QStringLiteral(
        "O banco de dados recusou a operação, que não foi concluída. Tente novamente; se o erro "
        "continuar, chame o suporte.");
}

// An empty code is shown as "?" so the log line keeps its shape.
QString DbError::technicalText() const
{
    // The statement stays out: it may carry a typed password or a customer's data.
    return QStringLiteral("erro %1 do banco de dados: %2")
        .arg(m_code.isEmpty() ? QStringLiteral("?") : m_code, m_message);
}

std::atomic<quint64> Database::s_roundTrips{0};

// Registers the connection closed under this name; only open, through connect, opens it.
Database::Database(const QString& connectionName)
    : m_name(connectionName)
{
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
}

Database::~Database()
{
    {
        // The copy lives in its own block so it is destroyed before removeDatabase, which expects
        // no handle of the connection to be in use.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Database::handle() const
{
    // false keeps this lookup from opening the connection; callers get it as it is, open or
    // closed.
    return QSqlDatabase::database(m_name, false);
}

// The connection name, the answer timeout and the hooks stay this object's own.
void Database::useSettingsOf(const Database& other)
{
    m_server = other.m_server;
    m_port = other.m_port;
    m_database = other.m_database;
    m_user = other.m_user;
    m_password = other.m_password;
    m_tls = other.m_tls;
}

bool Database::isConnected() const
{
    return handle().isOpen();
}

void Database::open()
{
    // An open connection is closed first so the settings below take effect, which makes open also
    // a reconnect.
    QSqlDatabase db = handle();
    if (db.isOpen()) db.close();
    db.setHostName(m_server);
    db.setPort(m_port);
    db.setDatabaseName(m_database);
    db.setUserName(m_user);
    db.setPassword(m_password);
    // A dead server or a cut network must not freeze the counter for minutes: a connect gives up
    // after a few seconds, and so does a statement whose answer has stopped coming.
    QString options = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(kConnectTimeoutSeconds);
    // With the default of 20 seconds the options read
    // "MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=20;MYSQL_OPT_WRITE_TIMEOUT=20". A
    // timeout of 0 leaves the two answer options out.
    if (m_answerTimeout > 0)
        options +=
            QStringLiteral(";MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1").arg(m_answerTimeout);
    // Files that cannot make a verified connection stop it here, before anything is sent.
    const QString tlsOptions = tls::connectOptions(m_tls);
    if (!tlsOptions.isEmpty()) options += QLatin1Char(';') + tlsOptions;
    db.setConnectOptions(options);
    // This is taken just before the open, so the check below looks only at what this connect
    // armed.
    const unsigned armedBefore = tls::armedHandshakes();
    if (!db.open()) {
        const QSqlError e = db.lastError();
        // The server's own text is preferred, and the driver's text is used when the server gave
        // none.
        throw DbError(e.databaseText().isEmpty() ? e.text() : e.databaseText(), e.nativeErrorCode());
    }
    // If certificate files are set but no handshake was armed since the count above, the
    // connection that did open is closed. It is refused with code "0", so plainMessage shows this
    // text as it is.
    if (m_tls.isSet() && !tls::armedSince(armedBefore)) {
        db.close();
        throw DbError(
            QStringLiteral("A conexão com o banco de dados foi feita sem verificar o certificado do "
                           "servidor e foi desfeita."),
            QStringLiteral("0"));
    }
    // Strict whatever the server's default, so a text longer than its column or a value the column
    // cannot hold is refused instead of being cut or changed in silence. Without ONLY_FULL_GROUP_BY,
    // which the account queries' groupings would break on servers that default to it. The server's
    // messages in one language, so the column a refusal names can be read from them.
    QSqlQuery mode(db);
    // If the session cannot take these settings, it is closed and the error thrown, so open never
    // returns with the server's default mode in force.
    if (!mode.exec(QStringLiteral("SET SESSION sql_mode='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                                  "NO_ENGINE_SUBSTITUTION', lc_messages='en_US'"))) {
        const QSqlError e = mode.lastError();
        db.close();
        throw DbError(e.databaseText().isEmpty() ? e.text() : e.databaseText(), e.nativeErrorCode());
    }
}

void Database::connect()
{
    open();
    if (!m_afterConnect) return;
    // A hook that throws closes the connection before the exception goes on, so the next statement
    // connects again from the start.
    try {
        m_afterConnect(*this);
    } catch (...) {
        handle().close();
        throw;
    }
}

void Database::disconnect()
{
    QSqlDatabase db = handle();
    if (db.isOpen()) db.close();
}

void Database::fail(const QSqlError& error, const QString& statement)
{
    DbError e(error.databaseText().isEmpty() ? error.text() : error.databaseText(), error.nativeErrorCode(),
              statement);
    // The hook runs only for 2006 and 2013, and never while it is already running. A statement
    // made inside the hook that loses the connection again throws without calling the hook a
    // second time.
    if (e.isConnectionLost() && m_connectionLost && !m_inLostHandler) {
        m_inLostHandler = true;
        // Anything the hook throws is dropped, so the caller gets the statement's own error.
        try {
            m_connectionLost(*this);
        } catch (...) {
        }
        m_inLostHandler = false;
    }
    throw e;
}

Database::Result Database::run(const QString& sql, const QVariantList& binds, bool wantRows)
{
    // Values are bound first, so any error thrown after this carries the statement as it was sent.
    const QString text = binds.isEmpty() ? sql : bind(sql, binds);
    // A closed connection is opened here when it is next used, for example after disconnect or
    // after a hook that threw during connect.
    if (!isConnected()) {
        // A connection closed by a failed reconnect is tried again when it is next needed.
        if (m_inLostHandler)
            throw DbError(QStringLiteral("Sem conexão com o banco de dados"), QStringLiteral("2006"), text);
        connect();
    }
    Result result;
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    // The count goes up before exec, so a refused statement still counts as a trip.
    s_roundTrips.fetch_add(1, std::memory_order_relaxed);
    if (!q.exec(text)) fail(q.lastError(), text);
    // Rows are read only when asked for and only from a result set; exec, insert and execCount
    // leave them unread.
    if (wantRows && q.isSelect()) {
        while (q.next())
            result.rows.emplace_back(q.record());
        if (q.lastError().isValid()) fail(q.lastError(), text);
    }
    // These are taken from the first result before nextResult moves on, so insert and execCount
    // report the first statement's key and count.
    result.lastInsertId = q.lastInsertId();
    result.affected = q.numRowsAffected();
    // With several statements in one text, a failure after the first one only shows up here.
    while (q.nextResult()) {
    }
    if (q.lastError().isValid()) fail(q.lastError(), text);
    return result;
}

void Database::execAll(const QString& sql, const QVariantList& binds, Results& out)
{
    // Emptied first, so a Results the caller reuses holds only this text's entries. Its three
    // vectors grow together, one entry per statement.
    out = Results();
    const QString text = binds.isEmpty() ? sql : bind(sql, binds);
    if (!isConnected()) {
        if (m_inLostHandler)
            throw DbError(QStringLiteral("Sem conexão com o banco de dados"), QStringLiteral("2006"), text);
        connect();
    }
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    s_roundTrips.fetch_add(1, std::memory_order_relaxed);
    if (!q.exec(text)) fail(q.lastError(), text);
    do {
        Rows rows;
        const bool isSelect = q.isSelect();
        if (isSelect) {
            while (q.next())
                rows.emplace_back(q.record());
            if (q.lastError().isValid()) fail(q.lastError(), text);
        }
        out.rows.push_back(std::move(rows));
        // For an insert of one row followed by a select, affected is {1, -1} and insertIds is {the
        // new key, 0}.
        out.affected.push_back(isSelect ? -1 : q.numRowsAffected());
        out.insertIds.push_back(isSelect ? 0 : q.lastInsertId().toLongLong());
    } while (q.nextResult());
    // A statement that failed ends the loop above without a result of its own.
    if (q.lastError().isValid()) fail(q.lastError(), text);
}

size_t Database::statementCount(const SqlText& text)
{
    // A blank text counts 0. For example, "a; 'x;y'; b" counts 3, since the semicolon inside
    // quotes is skipped.
    size_t count = text.sql.trimmed().isEmpty() ? 0 : 1;
    QChar inQuote;
    for (qsizetype i = 0; i < text.sql.size(); ++i) {
        const QChar c = text.sql.at(i);
        if (!inQuote.isNull()) {
            // Inside quotes a backslash skips the next character, so an escaped quote does not end
            // the quoted part.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == inQuote)
                inQuote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            inQuote = c;
        } else if (c == QLatin1Char(';')) {
            ++count;
        }
    }
    return count;
}

Database::Results Database::execAll(const QString& sql, const QVariantList& binds)
{
    Results out;
    execAll(sql, binds, out);
    return out;
}

void Database::exec(const QString& sql, const QVariantList& binds)
{
    run(sql, binds, false);
}

// Any exception becomes false, after fail has already run the connection-lost hook when the
// connection was lost.
bool Database::execIgnoringError(const QString& sql, const QVariantList& binds) noexcept
{
    try {
        run(sql, binds, false);
        return true;
    } catch (...) {
        return false;
    }
}

Rows Database::select(const QString& sql, const QVariantList& binds)
{
    return run(sql, binds, true).rows;
}

std::optional<Row> Database::first(const QString& sql, const QVariantList& binds)
{
    Rows rows = select(sql, binds);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

qint64 Database::insert(const QString& sql, const QVariantList& binds)
{
    // This is the first statement's key; when there is none, the invalid QVariant converts to 0.
    return run(sql, binds, false).lastInsertId.toLongLong();
}

int Database::execCount(const QString& sql, const QVariantList& binds)
{
    return run(sql, binds, false).affected;
}

QString Database::quote(const QString& text) const
{
    QSqlField field(QStringLiteral("v"), QMetaType(QMetaType::QString));
    // A null text is passed as empty, so the driver writes a quoted empty text and not NULL.
    field.setValue(text.isNull() ? QStringLiteral("") : text);
    return handle().driver()->formatValue(field);
}

QString Database::literal(const QVariant& value) const
{
    if (value.isNull()) return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // With 17 significant digits the server reads back the same double; 0.1 is written as
        // 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    // An empty date read from a row goes back as NULL, not as '' (refused by strict servers).
    case QMetaType::QDate:
        if (!value.toDate().isValid()) return QStringLiteral("NULL");
        return QLatin1Char('\'') + value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    case QMetaType::QTime:
        if (!value.toTime().isValid()) return QStringLiteral("NULL");
        return QLatin1Char('\'') + value.toTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('\'');
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid()) return QStringLiteral("NULL");
        return QLatin1Char('\'') + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
               QLatin1Char('\'');
    default:
        // Every other type goes through toString and the driver's quoting.
        return quote(value.toString());
    }
}

QString Database::bind(const QString& sql, const QVariantList& binds) const
{
    QString out;
    out.reserve(sql.size() + 16 * binds.size());
    qsizetype next = 0;
    QChar inQuote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!inQuote.isNull()) {
            out += c;
            // Inside quotes a backslash is copied together with the character after it, so in
            // 'it\'s ?' the quoted part does not end early and its '?' is left as it is.
            if (c == QLatin1Char('\\') && i + 1 < sql.size()) {
                out += sql.at(++i);
            } else if (c == inQuote) {
                inQuote = QChar();
            }
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            inQuote = c;
            out += c;
        } else if (c == QLatin1Char('?')) {
            // A '?' with no value left throws with code "0" before anything is sent; values left
            // over are refused below in the same way.
            if (next >= binds.size())
                throw DbError(QStringLiteral("Faltam valores para a instrução"), QStringLiteral("0"), sql);
            out += literal(binds.at(next++));
        } else {
            out += c;
        }
    }
    if (next != binds.size())
        throw DbError(QStringLiteral("Sobram valores para a instrução"), QStringLiteral("0"), sql);
    return out;
}

QString Database::escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Each backslash, '%' and '_' gets a backslash, the default LIKE escape, so 50%_off becomes
    // 50\%\_off.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

qint64 Database::connectionId()
{
    // This goes through first, so it connects when needed; it returns 0 when no row comes back.
    const auto row = first(QStringLiteral("select connection_id() as id"));
    return row ? row->integer(QStringLiteral("id")) : 0;
}

} // namespace vb
