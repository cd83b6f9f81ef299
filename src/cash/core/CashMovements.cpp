/*
 * Keeps the cash drawer's withdrawals and supplies, and prints their receipts. One CashMovements
 * object serves one kind, and each query or statement picks its table (`cadsangria` or
 * `cadabastecimento`) from that kind. save() writes the record and then copies it into
 * `cadmovimento`; remove() deletes both, and only while the record is still open. The cash closing
 * later stamps every open record of either table. receiptFormat() gives the width that
 * receiptLines() is normally called with. supplyPageReceipt() builds the signed page version of a
 * supply from the same CashMovement that openRecords() or the caller filled.
 */
#include "cash/core/CashMovements.h"

#include "foundation/core/Database.h"
#include "foundation/core/DbError.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "platform/PlainLetters.h"
#include "platform/words/AmountInWords.h"

#include <cmath>

namespace vb {

namespace {

// Every per-kind choice in this file goes through this test, so any kind other than Withdrawal is
// handled as a supply.
bool withdrawal(CashMovementKind kind)
{
    return kind == CashMovementKind::Withdrawal;
}

// A code the login or the company left empty is written as no code, not as an invalid number.
QVariant codeOrNull(const QString& code)
{
    return code.trimmed().isEmpty() ? QVariant() : QVariant(code.trimmed());
}

// Zero and negative codes mean no employee was chosen, and they are written as null, so the row
// carries no code that points at nothing.
QVariant employeeOrNull(qint64 code)
{
    return code > 0 ? QVariant(code) : QVariant();
}

// Blanks before a title: round(W/2 − shift), half to even.
QString centredTitle(int width, double shift, const QString& title)
{
    // The count is clamped at zero, so a width narrower than twice the shift gives the bare title.
    // With width 48: shift 8.5 gives 24 − 8.5 = 15.5, which rounds to 16 blanks; shift 11.5 gives
    // 12.5, which rounds to 12; shift 8 gives exactly 16.
    return QString(std::max(0, int(std::rint(width / 2.0 - shift))), QLatin1Char(' ')) + title;
}

} // namespace

CashMovements::CashMovements(Database& db, CashMovementKind kind)
    : m_db(db)
    , m_kind(kind)
{}

std::vector<MovementEmployee> CashMovements::employees() const
{
    // For withdrawals, the nickname is shown when its trimmed length is at least 4 characters, and
    // the full name otherwise. Employees whose trimmed name has 3 characters or fewer are left
    // out. The list is sorted by the shown text. Supplies list every active employee flagged for
    // supplies, by name.
    const Rows rows =
        withdrawal(m_kind)
            ? m_db.select(
                  QStringLiteral("select codfunc, case when char_length(trim(Apelido)) >= 4 then Apelido "
                                 "else nome end shown from cadfunc where ativo='S' and sangria='S' "
                                 "and char_length(trim(nome)) > 3 order by shown"))
            : m_db.select(QStringLiteral("select codfunc, nome shown from cadfunc where ativo='S' and "
                                         "abastecimento='S' order by nome"));
    std::vector<MovementEmployee> list;
    list.reserve(rows.size());
    for (const Row& r : rows)
        list.push_back({r.integer(QStringLiteral("codfunc")), r.text(QStringLiteral("shown"))});
    return list;
}

std::vector<CashMovement> CashMovements::openRecords() const
{
    // The employee of the record is the destination of a withdrawal and the origin of a supply.
    const QString sql =
        withdrawal(m_kind)
            ? QStringLiteral(
                  "select s.CodSangria code, s.DtSangria dt, s.HrSangria hr, s.Historico note, s.Valor "
                  "value, "
                  "s.CodFuncDest employee, d.nome employeeName, s.CodFuncCaixa cashEmployee, "
                  "c.nome cashEmployeeName from cadsangria s left join cadfunc d on s.CodFuncDest = "
                  "d.codfunc left join cadfunc c on s.CodFuncCaixa = c.codfunc "
                  "where s.DtEncerramentoCaixa is null order by s.CodSangria")
            : QStringLiteral(
                  "select a.CodAbastecimento code, a.DtAbastecimento dt, a.HrAbastecimento hr, "
                  "a.Historico note, a.Valor value, a.CodFuncOrigem employee, o.nome employeeName, "
                  "a.CodFuncCaixa cashEmployee, c.nome cashEmployeeName from cadabastecimento a "
                  "left join cadfunc c on a.CodFuncCaixa = c.codfunc left join cadfunc o on "
                  "a.CodFuncOrigem = o.codfunc where a.DtEncerramentoCaixa is null "
                  "order by a.CodAbastecimento");
    std::vector<CashMovement> records;
    // The left joins keep a record whose employee code matches no employee, so every open record
    // is listed, in code order.
    for (const Row& r : m_db.select(sql)) {
        CashMovement m;
        m.code = r.integer(QStringLiteral("code"));
        m.date = r.date(QStringLiteral("dt"));
        m.time = r.time(QStringLiteral("hr"));
        m.employee = r.integer(QStringLiteral("employee"));
        m.employeeName = r.text(QStringLiteral("employeeName"));
        m.cashEmployee = r.integer(QStringLiteral("cashEmployee"));
        m.cashEmployeeName = r.text(QStringLiteral("cashEmployeeName"));
        m.value = Money::fromDouble(r.number(QStringLiteral("value")));
        m.note = r.text(QStringLiteral("note"));
        records.push_back(m);
    }
    return records;
}

qint64 CashMovements::save(const CashMovement& record, const LoggedUser& user, const QString& companyCode)
{
    // Both insert statements take these ten values in this order, so a new column must be added to
    // both lists at the same position. The value is rounded to two decimals before it is written.
    const QVariantList binds{codeOrNull(user.userCode),
                             user.loginName,
                             record.date,
                             record.time,
                             employeeOrNull(record.employee),
                             record.note,
                             record.value.rounded(2).toSql(),
                             codeOrNull(user.cashRegisterCode),
                             codeOrNull(companyCode),
                             employeeOrNull(record.cashEmployee)};
    const qint64 code =
        withdrawal(m_kind)
            ? m_db.insert(QStringLiteral("insert into cadsangria (CodUsuario, Usuario, DtSangria, HrSangria, "
                                         "CodFuncDest, Historico, Valor, CodCaixa, codfilial, CodFuncCaixa, "
                                         "cheque) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')"),
                          binds)
            : m_db.insert(
                  QStringLiteral("insert into cadabastecimento (CodUsuario, Usuario, DtAbastecimento, "
                                 "HrAbastecimento, CodFuncOrigem, Historico, Valor, CodCaixa, "
                                 "codfilial, CodFuncCaixa) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  binds);
    // Without a positive code, neither the movement copy nor the undo below could find the row.
    if (code <= 0) throw DbError(QStringLiteral("o lançamento gravado não devolveu o seu código"), QString());
    // The movement is copied from the row just written, so it can only say what the record says;
    // the server's clock dates it.
    const QString movement =
        withdrawal(m_kind)
            ? QStringLiteral(
                  "insert into cadmovimento (NumDoc, CodSangria, Historico, CodFilial, VlLiquido, "
                  "CodMoeda, DtOperacao, HrOperacao, CodUsur, Usuario, EntSai, Tipo) select "
                  "CodSangria, CodSangria, Historico, codfilial, Valor, codfilial, current_date, "
                  "current_time, CodUsuario, Usuario, 'S', 'S' from cadsangria where CodSangria = ?")
            : QStringLiteral(
                  "insert into cadmovimento (NumDoc, CodAbastecimento, Historico, CodFilial, "
                  "VlLiquido, CodMoeda, DtOperacao, HrOperacao, CodUsur, Usuario, EntSai, Tipo) "
                  "select CodAbastecimento, CodAbastecimento, Historico, codfilial, Valor, 1, "
                  "current_date, current_time, CodUsuario, Usuario, 'E', 'A' from cadabastecimento "
                  "where CodAbastecimento = ?");
    try {
        // Any movement row already holding this code is removed first, so the record ends with
        // exactly one movement row.
        m_db.exec(withdrawal(m_kind) ? QStringLiteral("delete from cadmovimento where CodSangria = ?")
                                     : QStringLiteral("delete from cadmovimento where CodAbastecimento = ?"),
                  {code});
        // The copy selects by code, so a count other than one means the record row was not there
        // to copy.
        if (m_db.execCount(movement, {code}) != 1)
            throw DbError(QStringLiteral("o movimento do caixa não foi gravado"), QString());
    } catch (...) {
        // A record without its movement would count in the cash closing and nowhere else.
        m_db.execIgnoringError(withdrawal(m_kind)
                                   ? QStringLiteral("delete from cadsangria where CodSangria = ?")
                                   : QStringLiteral("delete from cadabastecimento where "
                                                    "CodAbastecimento = ?"),
                               {code});
        throw;
    }
    return code;
}

bool CashMovements::remove(qint64 code)
{
    // Whether the record is still open decides, on the server, in the deleting statement itself.
    const int deleted = m_db.execCount(
        withdrawal(m_kind) ? QStringLiteral("delete from cadsangria where CodSangria = ? and "
                                            "DtEncerramentoCaixa is null")
                           : QStringLiteral("delete from cadabastecimento where CodAbastecimento = "
                                            "? and DtEncerramentoCaixa is null"),
        {code});
    // A closed record and a code that does not exist both delete nothing, and both return false
    // before anything else is touched.
    if (deleted != 1) return false;
    if (withdrawal(m_kind)) {
        // Receipts that pointed at this withdrawal are set back to 0 so they no longer name a
        // deleted record. Supplies have no such link.
        m_db.exec(QStringLiteral("update contasreceber set codsangria = 0 where codsangria = ?"), {code});
        m_db.exec(QStringLiteral("delete from cadmovimento where CodSangria = ?"), {code});
    } else {
        m_db.exec(QStringLiteral("delete from cadmovimento where CodAbastecimento = ?"), {code});
    }
    return true;
}

CashMovements::ReceiptFormat CashMovements::receiptFormat() const
{
    ReceiptFormat format;
    try {
        // Only the first row is read. A zero or negative value keeps that field's default.
        if (const auto row =
                m_db.first(QStringLiteral("SELECT QtColunasImpressao, TamanhoFonte FROM cadparametros"))) {
            if (row->integer(QStringLiteral("QtColunasImpressao")) > 0)
                format.width = int(row->integer(QStringLiteral("QtColunasImpressao")));
            if (row->integer(QStringLiteral("TamanhoFonte")) > 0)
                format.fontSize = int(row->integer(QStringLiteral("TamanhoFonte")));
        }
    } catch (const DbError&) {
        // The receipt still prints, in the common width.
    }
    return format;
}

bool CashMovements::offersTextReceipt() const
{
    const auto row = m_db.first(QStringLiteral("select ImpCaixaTermica from paramgerais"));
    // A missing parameter row, or any value other than 'S', gives false.
    return row && row->text(QStringLiteral("ImpCaixaTermica")) == QLatin1String("S");
}

QStringList CashMovements::receiptLines(const CashMovement& record, int width, const QString& loginName,
                                        const QDateTime& now) const
{
    const QString rule(width, QLatin1Char('-'));
    const bool out = withdrawal(m_kind);
    // The lines are: rule, title, rule, the two printed-by lines, rule, section title, rule,
    // blank, the four record fields, blank, rule, blank. Each shift is about half the title's
    // length, so the title sits near the middle.
    return {rule,
            out ? centredTitle(width, 8.5, QStringLiteral("RECIBO DE SANGRIA"))
                : centredTitle(width, 11.5, QStringLiteral("RECIBO DE ABASTECIMENTO")),
            rule,
            QStringLiteral("IMPRESSO POR: ") + loginName,
            QStringLiteral("IMPRESSO EM.: ") + now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
            rule,
            out ? centredTitle(width, 8, QStringLiteral("DADOS DA SANGRIA"))
                : centredTitle(width, 11, QStringLiteral("DADOS DO ABASTECIMENTO")),
            rule,
            QString(),
            (out ? QStringLiteral("FUNC. DEST.: ") : QStringLiteral("FUNC. ORIG.: ")) + record.employeeName,
            QStringLiteral("VALOR......: ") + fmt::money(record.value),
            QStringLiteral("HISTÓRICO..: ") + record.note,
            QStringLiteral("FUNC. CAIXA: ") + record.cashEmployeeName,
            QString(),
            rule,
            QString()};
}

PageReport supplyPageReceipt(const CashMovement& record, const QString& loginName, const QDateTime& now,
                             bool reprint)
{
    // Columns are counted at 12 characters per inch: the 96 columns of an 8-inch line.
    PageReport report(withoutAccents(QStringLiteral("Impressão de Abastecimento")), 33, 12);
    const auto plain = [](const QString& text) { return withoutAccents(text); };
    const auto heading = [&](int line, const QString& text) {
        // The three heading lines are repeated on every page, right-aligned within 96 columns.
        report.putOnEveryPage(line, 96, plain(text), {20}, PageReport::Align::Right);
    };
    heading(1, QStringLiteral("Página: ") + PageReport::pageNumber + QStringLiteral(" de ") +
                   PageReport::pageCount);
    heading(2, QStringLiteral("Impresso em: ") + now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    heading(3, QStringLiteral("Impresso por: ") + loginName);

    // A reprint swaps the emphasis: labels take style 15 with the flag set and values plain 15.
    // The first print puts the flag on the values instead.
    const PageStyle label = reprint ? PageStyle{15, true} : PageStyle{12};
    const PageStyle value = reprint ? PageStyle{15} : PageStyle{12, true};
    const auto labelled = [&](int line, const QString& caption, const QString& text) {
        report.put(line, 1, plain(reprint ? caption.toUpper() : caption), label);
        report.append(line, QString(24, QLatin1Char(' ')) + plain(text), value);
    };
    // The centring widths differ between the two versions, 48 on a reprint and 46 otherwise. The
    // operation date comes from `now`, not from the record's date.
    if (reprint) {
        report.putCentred(2, 48, QStringLiteral("ABASTECIMENTO"), {12, true});
        report.putCentred(3, 48, plain(QStringLiteral("DT.OPERAÇÃO: ")) + fmt::date(now.date()), {12});
    } else {
        report.putCentred(2, 46, QStringLiteral("ABASTECIMENTO"), {12, false, true});
        report.putCentred(3, 46, plain(QStringLiteral("Dt.Operação: ")) + fmt::date(now.date()), {12, true});
    }
    labelled(10, QStringLiteral("Funcionário de Origem.: "), record.employeeName);
    labelled(11, QStringLiteral("Funcionário de Destino: "), record.cashEmployeeName);
    report.put(16, 1, plain(reprint ? QStringLiteral("HISTÓRICO:") : QStringLiteral("Histórico:")), label);
    report.put(17, 1, plain(record.note), value);
    report.put(22, 1, reprint ? QStringLiteral("VALOR: ") : QStringLiteral("Valor: "), label);
    report.append(22, QString(7, QLatin1Char(' ')) + fmt::money(record.value), value);
    // Money holds Scale units per unit, so dividing by Scale/100 gives cents. For example, 12.34
    // becomes 1234, which is spelled out in words on the next line.
    const qint64 cents = record.value.rounded(2).units() / (Money::Scale / 100);
    report.put(23, 1, QStringLiteral("(") + plain(amountInWords(cents)) + QStringLiteral(")"), {12});
    report.putCentred(28, 46, QString(52, QLatin1Char('_')), {12});
    report.putCentred(29, 46,
                      (reprint ? QStringLiteral("RECEBEDOR: ") : QStringLiteral("Recebedor: ")) +
                          plain(record.cashEmployeeName),
                      {12, true});
    return report;
}

} // namespace vb
