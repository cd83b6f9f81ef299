#include "service/core/AccountOpening.h"

#include "foundation/core/TextRules.h"
#include "service/core/AccountLock.h"

namespace vb {

OpenAccount OpenAccount::fromRow(const Row& r, AccountKind kind)
{
    OpenAccount a;
    a.ref = {kind, r.integer(QStringLiteral("codigo")), r.integer(QStringLiteral("NumPed"))};
    a.controle = r.integer(QStringLiteral("controle"));
    a.date = r.date(QStringLiteral("data"));
    a.time = r.time(QStringLiteral("hora"));
    a.waiterCode = r.text(QStringLiteral("cod_funcionario"));
    a.sentToClosing = r.text(QStringLiteral("MandaConta")) == QLatin1String("S");
    return a;
}

std::optional<OpenAccount> AccountOpening::findOpen(qint64 number, AccountKind kind)
{
    const auto row = m_db.first(
        QStringLiteral("select * from r000001 where codigo = ? and r000001.tipo=? and r000001.faturado<1"),
        {number, kindLetter(kind)});
    if (!row) return std::nullopt;
    return OpenAccount::fromRow(*row, kind);
}

AccountOpening::Opened AccountOpening::findOrCreate(qint64 number, AccountKind kind,
                                                    const QString& waiterCode, const QString& mesa)
{
    const QString type = kindLetter(kind);
    AccountLock lock(m_db, number, type, LockWaitSeconds,
                     QStringLiteral("Esta conta está sendo aberta em outro terminal. Tente novamente."));
    if (const auto open = findOpen(number, kind)) return {open->controle, open->ref.order, false};

    const QString waiter = text::digitsOnly(waiterCode);
    Opened o;
    o.created = true;
    o.controle = m_db.insert(QStringLiteral("insert into r000001 (codigo, data, hora, cod_funcionario, tipo) "
                                            "values (?, current_date, current_time, ") +
                                 waiter + QStringLiteral(", ?)"),
                             {number, type});
    o.order =
        m_db.insert(QStringLiteral("insert into pedido (dtpedido, hrpedido, codfunc, codcli, tipopedido, "
                                   "Estatistica, STATUS, HrPed, mesa, tipocomanda, controle) values "
                                   "(current_date, current_time, ") +
                        waiter + QStringLiteral(", 1, 'I', 'S', 'I', current_timestamp, ") +
                        text::digitsOnly(mesa) + QStringLiteral(", ?, ?)"),
                    {type, o.controle});
    m_db.exec(QStringLiteral("update r000001 set numped = ? where controle = ?"), {o.order, o.controle});
    return o;
}

Money AccountOpening::tableTotal(qint64 number, qint64 numped)
{
    const auto row =
        m_db.first(QStringLiteral("select sum(total) as soma from r000002 where r000002.cod_mesa = ? and "
                                  "(r000002.cancelado = 0 or r000002.cancelado is null) and "
                                  "R000002.tipo='M' and r000002.controle=?"),
                   {number, numped});
    return Money::fromDouble(row ? row->number(QStringLiteral("soma")) : 0);
}

Money AccountOpening::comandaTotal(qint64 number)
{
    const auto row =
        m_db.first(QStringLiteral("select sum(total) as soma from r000002 where cod_mesa = ? and "
                                  "R000002.tipo='C' and cancelado = 0"),
                   {number});
    return Money::fromDouble(row ? row->number(QStringLiteral("soma")) : 0);
}

std::optional<Row> AccountOpening::order(qint64 numped)
{
    return m_db.first(QStringLiteral("select * from pedido where numped=?"), {numped});
}

std::optional<qint64> AccountOpening::orderNumber(qint64 numped)
{
    const auto row = order(numped);
    if (!row) return std::nullopt;
    return row->integer(QStringLiteral("numped"));
}

QString AccountOpening::orderCustomer(qint64 numped)
{
    const auto row = order(numped);
    return row ? row->text(QStringLiteral("codcli")) : QString();
}

std::optional<qint64> AccountOpening::comandaOrder(qint64 number)
{
    const auto line = m_db.first(
        QStringLiteral(
            "select R000002.*, CONCAT(cadprod.descricao,' ', ifnull(r000002.tamanho,' ')) produto, "
            "cadprod.und unidade,r000001.cod_funcionario,"
            "r000002.codigo controlei,r000002.cod_mesa,r000002.codpizza pipi,r000002.tamanho"
            ",R000001.numped pedido"
            " from r000002, cadprod,R000001"
            " where r000002.cod_produto = cadprod.codprod"
            " and r000002.cod_mesa = r000001.codigo"
            " and r000002.tipo = r000001.tipo"
            " and cancelado = 0 and R000002.cod_mesa = ? and r000001.faturado<1"
            " and r000002.faturado<1"
            " and R000001.tipo='C'"
            " and R000002.tipo='C'"
            " group by codigo"
            " order by codigo"),
        {number});
    if (!line) return std::nullopt;
    return orderNumber(line->integer(QStringLiteral("pedido")));
}

} // namespace vb
