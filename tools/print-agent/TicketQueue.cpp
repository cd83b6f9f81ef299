/*
 * Reads and updates the print queue table through m_db. ready() loads every unprinted row in id
 * order, together with the product's name and the printers set on the product and on its section,
 * and then attaches the extras chosen for each line with batched lookups. printers() lists the
 * configured printers by code. markPrinted() and markNoPrinter() set the state of entries in
 * batches of kIdsPerStatement, separately for orders and cancellations, and change the state only
 * while a row is still unprinted and in the state it was read in.
 */
#include "TicketQueue.h"

namespace vb::agent {

namespace {
// Long id lists are split so that a backlog of thousands never makes one oversized statement.
constexpr size_t kIdsPerStatement = 500;

// Builds n comma-separated '?' marks, so 3 gives "?,?,?".
QString placeholders(size_t n)
{
    QString s;
    s.reserve(int(n) * 2);
    for (size_t i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}
} // namespace

TicketQueue::Ready TicketQueue::ready()
{
    Ready r;
    // The current time comes from the database server, formatted as day/month/year hours:minutes,
    // and is the same on every row.
    const Rows rows = m_db.select(QStringLiteral(
        "select i.id, i.codigo, i.CodProd, i.mesa, i.Tipo, i.garcon, i.obs, i.qtde, i.codpizza, i.tamanho,"
        " i.cancelado, i.CodImpressora, p.descricao, p.codimpressora as impressora_produto,"
        " s.CodImpressora as impressora_secao, date_format(now(), '%d/%m/%Y %H:%i') as agora"
        " from imprimir i"
        " left join cadprod p on p.codprod = i.CodProd"
        " left join cadsecao s on s.codsecao = p.codsecao"
        " where i.impressao = 'N'"
        " order by i.id"));
    r.entries.reserve(rows.size());
    std::map<qint64, std::vector<size_t>> byLine;
    for (const Row& row : rows) {
        QueueEntry e;
        e.id = row.integer(QStringLiteral("id"));
        e.line = row.integer(QStringLiteral("codigo"));
        e.product = row.integer(QStringLiteral("CodProd"));
        e.productName = row.text(QStringLiteral("descricao"));
        e.type = row.text(QStringLiteral("Tipo")).trimmed().toUpper();
        e.account = row.integer(QStringLiteral("mesa"));
        e.waiter = row.text(QStringLiteral("garcon")).trimmed();
        e.obs = row.text(QStringLiteral("obs")).trimmed();
        e.quantity = row.number(QStringLiteral("qtde"));
        e.pizza = row.integer(QStringLiteral("codpizza"));
        e.size = row.text(QStringLiteral("tamanho")).trimmed();
        e.cancelled = row.integer(QStringLiteral("cancelado")) != 0;
        e.printedOn = row.integer(QStringLiteral("CodImpressora"));
        e.productPrinter = row.integer(QStringLiteral("impressora_produto"));
        e.sectionPrinter = row.integer(QStringLiteral("impressora_secao"));
        // Taken from the first row only; with an empty queue now stays empty.
        if (r.now.isEmpty()) r.now = row.text(QStringLiteral("agora"));
        // Several queue rows can share one line, so byLine maps each line to the indexes of all of
        // them; rows without a positive line get no extras.
        if (e.line > 0) byLine[e.line].push_back(r.entries.size());
        r.entries.push_back(std::move(e));
    }

    // Extras chosen for a line (for a pizza, stored on the flavour it was chosen from).
    std::vector<qint64> lines;
    for (const auto& [line, _] : byLine)
        lines.push_back(line);
    // Lines go in slices of at most 500, so 1200 lines take three statements of 500, 500 and 200.
    for (size_t from = 0; from < lines.size(); from += kIdsPerStatement) {
        const size_t n = std::min(kIdsPerStatement, lines.size() - from);
        QVariantList binds;
        for (size_t i = 0; i < n; ++i)
            binds << lines[from + i];
        const Rows extras =
            m_db.select(QStringLiteral("select ci.PkR000002, c.Complemento from cadcomplementoitens ci"
                                       " join cadcomplemento c on c.CodCompl = ci.codcompl"
                                       " where ci.PkR000002 in (%1) order by ci.codComplItem")
                            .arg(placeholders(n)),
                        binds);
        for (const Row& x : extras) {
            const auto it = byLine.find(x.integer(QStringLiteral("PkR000002")));
            if (it == byLine.end()) continue;
            // Each extra goes to every row of its line, in the order its items were entered.
            for (size_t index : it->second)
                r.entries[index].complements << x.text(QStringLiteral("Complemento")).trimmed();
        }
    }
    return r;
}

std::map<qint64, ProductionPrinter> TicketQueue::printers()
{
    std::map<qint64, ProductionPrinter> out;
    for (const Row& row : m_db.select(
             QStringLiteral("select CodImpressora, Impressora, QtColunasImpressao from cadimpressoras"))) {
        ProductionPrinter p;
        p.code = row.integer(QStringLiteral("CodImpressora"));
        p.port = row.text(QStringLiteral("Impressora")).trimmed();
        p.columns = int(row.integer(QStringLiteral("QtColunasImpressao")));
        out[p.code] = p;
    }
    return out;
}

void TicketQueue::mark(const std::vector<Printed>& entries, const QString& state,
                       std::optional<qint64> printerCode)
{
    // Orders and cancellations go in separate statements, since the cancel flag is a single bound
    // value in the condition.
    for (const bool cancelled : {false, true}) {
        std::vector<const Printed*> ids;
        for (const Printed& p : entries)
            if (p.cancelled == cancelled) ids.push_back(&p);
        for (size_t from = 0; from < ids.size(); from += kIdsPerStatement) {
            const size_t n = std::min(kIdsPerStatement, ids.size() - from);
            QVariantList binds;
            QString sql;
            if (printerCode) {
                // One statement per row decides both, so a cancellation landing between the two
                // cannot split them. MySQL assigns left to right: the condition still sees the
                // state the row had.
                sql = QStringLiteral("update imprimir set CodImpressora = ?,"
                                     " impressao = if(impressao = 'N' and cancelado = ?, ?, impressao)"
                                     " where id in (%1) and ifnull(codigo, 0) in (%1)");
                // The printer code is written even when the state condition no longer holds, so a
                // row cancelled in the meantime still records where it was printed while keeping
                // its state.
                binds << *printerCode << (cancelled ? 1 : 0) << state;
            } else {
                sql = QStringLiteral(
                    "update imprimir set impressao = ?"
                    " where impressao = 'N' and cancelado = ? and id in (%1) and ifnull(codigo, 0) in (%1)");
                binds << state << (cancelled ? 1 : 0);
            }
            // Binds follow the order of the placeholders: the leading values, then the n ids, then
            // the same n entries' lines.
            for (size_t i = 0; i < n; ++i)
                binds << ids[from + i]->id;
            for (size_t i = 0; i < n; ++i)
                binds << ids[from + i]->line;
            m_db.exec(sql.arg(placeholders(n)), binds);
        }
    }
}

void TicketQueue::markPrinted(const std::vector<Printed>& entries, qint64 printerCode)
{
    mark(entries, QStringLiteral("S"), printerCode);
}

void TicketQueue::markNoPrinter(const std::vector<Printed>& entries)
{
    mark(entries, QStringLiteral("X"), std::nullopt);
}

void TicketQueue::addIndex()
{
    m_db.execIgnoringError(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_imprimir_impressao ON imprimir (impressao)"));
}

} // namespace vb::agent
