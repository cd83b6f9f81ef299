/*
 * Lists, totals, edits, pays and prints the bills in contaspagar, each owed to a supplier
 * (codfornec) or to an employee (codfunc). list() builds one union query from a supplier branch
 * and an employee branch that share the date, state and text filters. total() and the printed
 * report add up each row's counted() value. update, remove and pay only touch a bill that is still
 * unpaid. When such a write changes no row, the bill is read again to tell which outcome applies.
 * payablesReportLines() turns listed rows into fixed-width text, and payablesReport() lays those
 * lines out on pages.
 */
#include "backoffice/core/Payables.h"

#include "foundation/core/Formats.h"
#include "foundation/core/RegisterTable.h"
#include "foundation/core/Session.h"
#include "foundation/core/TextRules.h"

#include <algorithm>

namespace vb {

namespace {

// Money columns are read as decimal text, and text that fromDecimalText cannot parse counts as
// zero.
Money money(const Row& r, const QString& column)
{
    return Money::fromDecimalText(r.text(column)).value_or(Money());
}

QVariant dateOrNull(const QDate& d)
{
    // An invalid QDate is bound as a null QDate-typed QVariant, so the column is written as NULL.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

QVariant textOrNull(const QString& text)
{
    // Blank text is bound as a null string; any other text is written trimmed.
    return text.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text.trimmed());
}

// The supplier branch and the employee branch of the list, with the same columns. An employee's
// bill that also names a supplier is the supplier's, so no bill is listed twice.
const QString kSupplierBranch = QStringLiteral(
    "select c.coddebito, c.dtpagamento, c.dtlancamento, c.dtvencimento, c.codfornec as codigo, "
    "f.fornecedor, c.vldesconto, c.vljuros, c.valor, ifnull(c.vlpago, 0) as vlpago, f.fantasia, "
    "c.codconta, 'F' as tipo from contaspagar c join cadfornec f on f.codfornec = c.codfornec "
    "where c.dtvencimento between ? and ?");
// Employee rows show the nickname, or nome when Apelido is empty or null. They are tagged 'V',
// which listed() turns into employee = true.
const QString kEmployeeBranch =
    QStringLiteral("select c.coddebito, c.dtpagamento, c.dtlancamento, c.dtvencimento, c.codfunc as codigo, "
                   "coalesce(nullif(u.Apelido, ''), u.nome) as fornecedor, c.vldesconto, c.vljuros, c.valor, "
                   "ifnull(c.vlpago, 0) as vlpago, u.Apelido as fantasia, c.codconta, 'V' as tipo "
                   "from contaspagar c join cadfunc u on u.codfunc = c.codfunc "
                   "where ifnull(c.codfornec, 0) = 0 and c.dtvencimento between ? and ?");

QString stateCondition(PayableState state)
{
    // Open and Paid differ only in whether dtpagamento is null. All adds no condition.
    switch (state) {
    case PayableState::Open:
        return QStringLiteral(" and c.dtpagamento is null");
    case PayableState::Paid:
        return QStringLiteral(" and c.dtpagamento is not null");
    case PayableState::All:
        break;
    }
    return {};
}

// The text filter of each branch and its bound value; nothing when the typed text cannot match
// (a value or a code that is not a number).
std::optional<std::pair<QString, QString>> textCondition(const PayableFilter& f)
{
    const QString typed = f.text.trimmed();
    // Empty text gives an empty pair, meaning no extra condition and no bind. list() detects this
    // by the empty first string.
    if (typed.isEmpty()) return std::pair<QString, QString>{};
    const QString like = QLatin1Char('%') + Database::escapeLike(typed) + QLatin1Char('%');
    switch (f.by) {
    case PayableFilter::By::Supplier:
        return std::pair{QStringLiteral(" and f.fornecedor like ?"), like};
    case PayableFilter::By::TradeName:
        return std::pair{QStringLiteral(" and f.fantasia like ?"), like};
    case PayableFilter::By::Value: {
        // Text that fromDisplay cannot parse returns nullopt, so list() shows nothing rather than
        // dropping the filter. A parsed value must equal valor exactly, at two decimals.
        const auto value = Money::fromDisplay(typed);
        if (!value) return std::nullopt;
        return std::pair{QStringLiteral(" and c.valor = ?"), value->rounded(2).toSql()};
    }
    case PayableFilter::By::Entry:
    case PayableFilter::By::Account: {
        bool ok = false;
        // Entry and Account need a whole number. "12a" fails and empties the list, and "007" is
        // bound as "7".
        const qint64 code = typed.toLongLong(&ok);
        if (!ok) return std::nullopt;
        const QString column =
            f.by == PayableFilter::By::Entry ? QStringLiteral("c.coddebito") : QStringLiteral("c.codconta");
        return std::pair{QStringLiteral(" and %1 = ?").arg(column), QString::number(code)};
    }
    }
    // Reached only for a By value outside the cases above.
    return std::nullopt;
}

QString employeeVersion(QString condition)
{
    // The employee branch has no f alias, so supplier columns in a text condition are swapped for
    // the employee expressions that branch selects. Value, Entry and Account conditions use c.
    // columns and pass through unchanged.
    return condition
        .replace(QStringLiteral("f.fornecedor"), QStringLiteral("coalesce(nullif(u.Apelido, ''), u.nome)"))
        .replace(QStringLiteral("f.fantasia"), QStringLiteral("u.Apelido"));
}

ListedPayable listed(const Row& r)
{
    ListedPayable p;
    p.code = r.integer(QStringLiteral("coddebito"));
    p.entered = r.date(QStringLiteral("dtlancamento"));
    p.due = r.date(QStringLiteral("dtvencimento"));
    p.paidOn = r.date(QStringLiteral("dtpagamento"));
    p.party = r.integer(QStringLiteral("codigo"));
    p.name = r.text(QStringLiteral("fornecedor"));
    p.tradeName = r.text(QStringLiteral("fantasia"));
    p.value = money(r, QStringLiteral("valor"));
    p.interest = money(r, QStringLiteral("vljuros"));
    p.discount = money(r, QStringLiteral("vldesconto"));
    p.paid = money(r, QStringLiteral("vlpago"));
    p.account = r.integer(QStringLiteral("codconta"));
    p.employee = r.text(QStringLiteral("tipo")) == QLatin1String("V");
    return p;
}

QString centred(const QString& text, int width)
{
    // Text longer than width is cut, then padded on the left by half the spare room, rounded down.
    // "ABC" in width 10 gets 3 spaces.
    const QString cut = text.left(width);
    return QString((width - int(cut.size())) / 2, QLatin1Char(' ')) + cut;
}

QString dotted(const QString& label, const QString& value, int width)
{
    // At least one dot always separates label and value, so an over-long pair runs past width.
    // Label "VALOR DO DÉBITO:" (16 characters) and an 8-character value in width 48 get 24 dots.
    const int dots = std::max(1, width - int(label.size()) - int(value.size()));
    return label + QString(dots, QLatin1Char('.')) + value;
}

} // namespace

Money Payables::paidValue(Money value, Money interest, Money discount)
{
    // Value 100, interest 5 and discount 2 give 103. No rounding happens here; the callers round
    // when writing.
    return value + interest - discount;
}

std::vector<ListedPayable> Payables::list(const PayableFilter& filter)
{
    const auto text = textCondition(filter);
    if (!text) return {};
    const QString state = stateCondition(filter.state);
    // Binds follow the placeholders in SQL order: from, to and the text value if any for the
    // supplier branch, then the same again for the employee branch. State conditions carry no
    // placeholder.
    QVariantList binds{filter.from, filter.to};
    if (!text->first.isEmpty()) binds << text->second;
    binds << filter.from << filter.to;
    if (!text->first.isEmpty()) binds << text->second;
    // Wrapping the union in a derived table lets one order apply to both branches: due date first,
    // then code.
    const QString sql = QStringLiteral("select * from (") + kSupplierBranch + state + text->first +
                        QStringLiteral(" union all ") + kEmployeeBranch + state +
                        employeeVersion(text->first) + QStringLiteral(") x order by dtvencimento, coddebito");
    std::vector<ListedPayable> out;
    for (const Row& r : m_db.select(sql, binds))
        out.push_back(listed(r));
    return out;
}

Money Payables::total(const QDate& from, const QDate& to, PayableState state)
{
    PayableFilter filter;
    filter.from = from;
    filter.to = to;
    filter.state = state;
    Money sum;
    // Sums the rows list() would show for this range and state with no text filter, each by its
    // counted() value.
    for (const ListedPayable& p : list(filter))
        sum += p.counted();
    return sum;
}

std::optional<Payable> Payables::read(qint64 code)
{
    // select * loads the whole row, including columns the list query does not read.
    const auto row = m_db.first(QStringLiteral("select * from contaspagar where coddebito = ?"), {code});
    if (!row) return std::nullopt;
    const Row& r = *row;
    Payable p;
    p.code = code;
    p.supplier = r.integer(QStringLiteral("codfornec"));
    p.employee = r.integer(QStringLiteral("codfunc"));
    p.entered = r.date(QStringLiteral("dtlancamento"));
    p.due = r.date(QStringLiteral("dtvencimento"));
    p.paidOn = r.date(QStringLiteral("dtpagamento"));
    p.value = money(r, QStringLiteral("valor"));
    p.interest = money(r, QStringLiteral("vljuros"));
    p.discount = money(r, QStringLiteral("vldesconto"));
    p.paid = money(r, QStringLiteral("vlpago"));
    p.description = r.text(QStringLiteral("historico"));
    p.account = r.integer(QStringLiteral("codconta"));
    // quitado counts only when it is 'S'. DocRecebido and liberado are on unless exactly 'N', so
    // null or empty text reads as yes.
    p.settled = r.text(QStringLiteral("quitado")) == QLatin1String("S");
    p.invoiceNumber = r.integer(QStringLiteral("numnota"));
    p.invoiceDate = r.date(QStringLiteral("dtemissaonf"));
    p.duplicate = r.text(QStringLiteral("Duplicata"));
    p.barcode = r.text(QStringLiteral("Barras"));
    p.documentReceived = r.text(QStringLiteral("DocRecebido")) != QLatin1String("N");
    p.released = r.text(QStringLiteral("liberado")) != QLatin1String("N");
    p.userName = r.text(QStringLiteral("Usuario"));
    p.userCode = r.integer(QStringLiteral("CodUsuario"));
    return p;
}

QString Payables::employeeName(qint64 code)
{
    const auto row = m_db.first(
        QStringLiteral("select coalesce(nullif(Apelido, ''), nome) as nome from cadfunc where codfunc = ?"),
        {code});
    // An unknown employee code gives an empty name.
    return row ? row->text(QStringLiteral("nome")) : QString();
}

bool Payables::needsRelease()
{
    const auto row = m_db.first(QStringLiteral("select BloqueioPagamentos from cadparametros limit 1"));
    // Bills need release only when the first parameters row has BloqueioPagamentos = 'S'. A
    // missing row means no release step.
    return row && row->text(QStringLiteral("BloqueioPagamentos")) == QLatin1String("S");
}

bool Payables::invoiceArrived(qint64 number)
{
    // Checks only that some entry invoice has this number; the supplier is not compared.
    return m_db.first(QStringLiteral("select 1 from nfentradas where numnota = ? limit 1"), {number})
        .has_value();
}

namespace {
RegisterTable::Values editable(const Payable& p)
{
    // These columns are shared by insert and update. A numnota of 0 or less is stored as NULL,
    // like an invalid due or issue date.
    RegisterTable::Values v{
        {QStringLiteral("dtvencimento"), dateOrNull(p.due)},
        {QStringLiteral("valor"), p.value.rounded(2).toSql()},
        {QStringLiteral("historico"), p.description.trimmed()},
        {QStringLiteral("codconta"), p.account},
        {QStringLiteral("numnota"),
         p.invoiceNumber > 0 ? QVariant(p.invoiceNumber) : QVariant(QMetaType(QMetaType::Int))},
        {QStringLiteral("dtemissaonf"), dateOrNull(p.invoiceDate)},
        {QStringLiteral("Duplicata"), textOrNull(p.duplicate)},
        {QStringLiteral("Barras"), textOrNull(p.barcode)},
        {QStringLiteral("DocRecebido"), p.documentReceived ? QStringLiteral("S") : QStringLiteral("N")},
    };
    // An employee's bill is owed to the employee: it never gains a supplier here.
    if (p.employee == 0) v.push_back({QStringLiteral("codfornec"), p.supplier});
    // For an employee's bill, codfornec is left out, so an update does not overwrite it.
    return v;
}
} // namespace

qint64 Payables::insert(const Payable& p, const LoggedUser& user)
{
    RegisterTable::Values v = editable(p);
    // Release state, entry date, zero interest and discount, the user, tipo 'A' and CodFilial 1
    // are written only on insert. A new bill starts unreleased ('N') while BloqueioPagamentos is
    // 'S'.
    v.push_back({QStringLiteral("liberado"), needsRelease() ? QStringLiteral("N") : QStringLiteral("S")});
    v.push_back({QStringLiteral("dtlancamento"), QDate::currentDate()});
    v.push_back({QStringLiteral("vljuros"), 0});
    v.push_back({QStringLiteral("vldesconto"), 0});
    v.push_back({QStringLiteral("Usuario"), user.loginName});
    // A user code that is not a number is stored as 0.
    v.push_back({QStringLiteral("CodUsuario"), user.userCode.toLongLong()});
    v.push_back({QStringLiteral("tipo"), QStringLiteral("A")});
    v.push_back({QStringLiteral("CodFilial"), 1});
    return RegisterTable(m_db, QStringLiteral("contaspagar"), QStringLiteral("coddebito")).insert(v);
}

Payables::Outcome Payables::update(const Payable& p)
{
    QStringList sets;
    QVariantList binds;
    // The SET list and the binds are built in the same order from editable(). The code is appended
    // last, for the where clause.
    for (const auto& [column, value] : editable(p)) {
        sets << column + QStringLiteral(" = ?");
        binds << value;
    }
    binds << p.code;
    // Only a bill with no payment date and quitado not 'S' is rewritten. A null quitado counts as
    // not settled.
    const int changed =
        m_db.execCount(QStringLiteral("update contaspagar set ") + sets.join(QStringLiteral(", ")) +
                           QStringLiteral(" where coddebito = ? and dtpagamento is null and "
                                          "ifnull(quitado, 'N') <> 'S'"),
                       binds);
    if (changed > 0) return Outcome::Done;
    // Nothing changed: saved as it was, or paid or deleted on another workstation.
    const auto now = read(p.code);
    if (!now) return Outcome::Gone;
    // A bill that is still open was found but reported no change, and is treated as saved.
    // Otherwise it has been paid and is left as it is.
    return now->isOpen() ? Outcome::Done : Outcome::AlreadyPaid;
}

Payables::Outcome Payables::remove(qint64 code)
{
    // The delete uses the same unpaid condition as update, so a paid bill is never deleted.
    const int removed = m_db.execCount(QStringLiteral("delete from contaspagar where coddebito = ? and "
                                                      "dtpagamento is null and ifnull(quitado, 'N') <> 'S'"),
                                       {code});
    if (removed > 0) return Outcome::Done;
    // Any row that survives could only have been stopped by the unpaid condition, hence
    // AlreadyPaid.
    return read(code) ? Outcome::AlreadyPaid : Outcome::Gone;
}

Payables::Outcome Payables::pay(qint64 code, const QDate& on, Money interest, Money discount, qint64 userCode)
{
    const auto bill = read(code);
    if (!bill) return Outcome::Gone;
    // Checks the bill is still open before working out a value; the update below repeats the same
    // conditions.
    if (!bill->isOpen()) return Outcome::AlreadyPaid;
    const Money paid = paidValue(bill->value, interest, discount);
    // The value paid is worked out from the bill's value as stored, and the update names that
    // value too: a bill changed on another workstation since it was read is not paid blind.
    const int changed = m_db.execCount(
        QStringLiteral(
            "update contaspagar set dtpagamento = ?, quitado = 'S', codbanco = 1, vljuros = ?, "
            "vldesconto = ?, vlpago = ?, codusurbaixa = ? where coddebito = ? and dtpagamento is null "
            "and ifnull(quitado, 'N') <> 'S' and valor = ?"),
        {on, interest.rounded(2).toSql(), discount.rounded(2).toSql(), paid.rounded(2).toSql(), userCode,
         code, bill->value.rounded(2).toSql()});
    // When no row changed, the bill is read again. If it is still open, only valor differed from
    // what was read, so the caller gets Changed and nothing was written.
    if (changed > 0) return Outcome::Done;
    const auto now = read(code);
    if (!now) return Outcome::Gone;
    return now->isOpen() ? Outcome::Changed : Outcome::AlreadyPaid;
}

QStringList payablesReportLines(const std::vector<ListedPayable>& rows, const QDate& from, const QDate& to,
                                PayableState state, int width, const QString& printedBy,
                                const QDateTime& printedAt)
{
    // A rule of width dashes frames the header and closes each bill's block.
    const QString rule(width, QLatin1Char('-'));
    const QString stateName = state == PayableState::Open   ? QStringLiteral("EM ABERTO")
                              : state == PayableState::Paid ? QStringLiteral("QUITADOS")
                                                            : QStringLiteral("TODOS");
    QStringList out{
        rule,
        centred(QStringLiteral("RELAÇÃO DE CONTAS A PAGAR"), width),
        centred(stateName, width),
        centred(QStringLiteral("VENCIMENTO ") + fmt::date(from) + QStringLiteral(" A ") + fmt::date(to),
                width),
        rule,
        QStringLiteral("IMPRESSO POR : ") + printedBy,
        QStringLiteral("IMPRESSO EM  : ") + printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
        rule};
    Money sum;
    for (const ListedPayable& p : rows) {
        // Each bill prints as a block: party kind, name, trade name when it differs, due date,
        // payment date, then the value dotted out to width. The payment line stays, with an empty
        // date, for an open bill.
        out << (p.employee ? QStringLiteral("FUNCIONÁRIO:") : QStringLiteral("FORNECEDOR:"));
        out << p.name.left(width);
        // An employee's nickname may be the name already shown.
        if (!p.tradeName.trimmed().isEmpty() && p.tradeName != p.name) out << p.tradeName.left(width);
        out << QStringLiteral("VENCIMENTO.....: ") + fmt::date(p.due);
        out << QStringLiteral("PAGAMENTO......: ") + (p.paidOn.isValid() ? fmt::date(p.paidOn) : QString());
        out << dotted(QStringLiteral("VALOR DO DÉBITO:"), fmt::money(p.counted()), width);
        out << rule;
        // The total adds the same counted() values printed for each bill, so it matches the blocks
        // above it.
        sum += p.counted();
    }
    out << dotted(QStringLiteral("VALOR TOTAL:"), fmt::money(sum), width);
    return out;
}

PageReport payablesReport(const QStringList& lines)
{
    // Twelve characters to the inch: the widest print width still fits an A4 line.
    constexpr int kLines = 60;
    // Lines are placed one by one in column 1. The 66 and 12 passed to the constructor stay as
    // given.
    PageReport report(QStringLiteral("Contas a Pagar"), 66, 12);
    int line = 0;
    for (const QString& text : lines) {
        // A page takes 60 lines before the next one starts and numbering restarts at 1. For
        // example, 130 lines fill pages of 60, 60 and 10.
        if (line == kLines) {
            report.newPage();
            line = 0;
        }
        report.put(++line, 1, text, {12});
    }
    return report;
}

} // namespace vb
