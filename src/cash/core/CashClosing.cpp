#include "cash/core/CashClosing.h"

#include "foundation/core/Database.h"
#include "foundation/core/ServerLock.h"

namespace vb {

namespace {

// The receipts of the open cash whose payment method is of one of the types (cadmoeda.tipo).
QString openOfType(const char* condition)
{
    return QStringLiteral("contasreceber.cxencerrado is null and contasreceber.moeda in "
                          "(select codmoeda from cadmoeda where ") +
           QLatin1String(condition) + QLatin1Char(')');
}

} // namespace

bool CashClosing::mayClose(qint64 userCode)
{
    const auto user =
        m_db.first(QStringLiteral("select FechaCaixa from cadusuario where codusur = ?"), {userCode});
    return !user || user->text(QStringLiteral("FechaCaixa")) != QLatin1String("N");
}

CashClosing::Result CashClosing::close()
{
    const ServerLock lock(m_db, QStringLiteral("/caixa/encerramento"), 0);
    if (!lock.held()) return Result::Busy;
    // One date and time for the whole closing, even one that runs across midnight.
    const Row now = *m_db.first(QStringLiteral("select current_date d, current_time t"));
    m_date = now.date(QStringLiteral("d"));
    m_time = now.time(QStringLiteral("t"));
    const QVariant day = m_date;
    const auto parameters =
        m_db.first(QStringLiteral("select contavendamerc, moedadinheiro, BaixaCHEncerramento, "
                                  "BaixaCartEncerramento from cadparametos where codfilial = 1"));
    const qint64 salesAccount = parameters ? parameters->integer(QStringLiteral("contavendamerc")) : 0;
    const qint64 cashMethod = parameters ? parameters->integer(QStringLiteral("moedadinheiro")) : 1;

    // Receipts first: cheques due later stay to be cleared, cash is settled, everything but what
    // is left to pay later ("PO") belongs to this closing.
    m_db.exec(QStringLiteral("update contasreceber set StatusCH = 'CP' where ") + openOfType("tipo = 'CH'") +
                  QStringLiteral(" and acertado = 'S' and dtvencimento > ?"),
              {day});
    m_db.exec(QStringLiteral("update contasreceber set cxencerrado = ?, dtquitacao = ? where ") +
                  openOfType("tipo = 'D'") + QStringLiteral(" and dtquitacao is not null"),
              {day, day});
    m_db.exec(QStringLiteral("update contasreceber set StatusCH = 'CA' where ") + openOfType("tipo = 'CH'") +
                  QStringLiteral(" and acertado = 'S' and dtvencimento <= ?"),
              {day});
    m_db.exec(
        QStringLiteral("update contasreceber set cxencerrado = ?, codconta = ? where codfilial = 1 and ") +
            openOfType("tipo <> 'PO'"),
        {day, salesAccount});
    // Then the orders of what was received: those of the receipts closed now, and those of the
    // receipts left to pay later, as before. A receipt written meanwhile is still open, and so is
    // its order: both go to the next closing together.
    m_db.exec(
        QStringLiteral("update pedido set cxencerrado = ?, hrencerrado = ? where cxencerrado is null and "
                       "numped in (select numped from contasreceber where cxencerrado = ? or (") +
            openOfType("tipo = 'PO'") + QStringLiteral("))"),
        {day, m_time, day});

    // Withdrawals and supplies; of the payables, only those already paid from the drawer.
    m_db.exec(
        QStringLiteral("update cadsangria set DtEncerramentoCaixa = ? where DtEncerramentoCaixa is null"),
        {day});
    m_db.exec(
        QStringLiteral("update contaspagar set DtEncerramentoCaixa = ? where DtEncerramentoCaixa is null and "
                       "ifnull(valor, 0) > 0 and codfilial = 1 and dtpagamento is not null"),
        {day});
    m_db.exec(QStringLiteral(
                  "update cadabastecimento set DtEncerramentoCaixa = ? where DtEncerramentoCaixa is null"),
              {day});

    // Settlement of the company's invoiced receipts: cash now, bank deposits as cash.
    m_db.exec(
        QStringLiteral("update contasreceber set dtquitacao = ? where codfilial = 1 and dtfaturamento is not "
                       "null and dtquitacao is null and moeda in (select codmoeda from cadmoeda where "
                       "tipo = 'D')"),
        {day});
    m_db.exec(
        QStringLiteral("update contasreceber set dtquitacao = ?, moeda = ? where codfilial = 1 and "
                       "dtfaturamento is not null and dtquitacao is null and moeda in (select codmoeda from "
                       "cadmoeda where tipo = 'DB')"),
        {day, cashMethod});
    if (parameters && parameters->text(QStringLiteral("BaixaCHEncerramento")) == QLatin1String("S"))
        m_db.exec(QStringLiteral(
            "update contasreceber set dtquitacao = dtfaturamento where codfilial = 1 and "
            "dtquitacao is null and moeda in (select codmoeda from cadmoeda where tipo = 'CH')"));
    if (parameters && parameters->text(QStringLiteral("BaixaCartEncerramento")) == QLatin1String("S"))
        m_db.exec(
            QStringLiteral("update contasreceber set dtquitacao = dtfaturamento where codfilial = 1 and "
                           "dtquitacao is null and dtfaturamento = ? and moeda in (select codmoeda from "
                           "cadmoeda where tipo = 'CC')"),
            {day});
    return Result::Closed;
}

} // namespace vb
