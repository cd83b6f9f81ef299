#include "service/core/ConsumptionLine.h"

#include <map>
#include <QStringList>

namespace vb {

ConsumptionLine ConsumptionLine::fromRow(const Row& r)
{
    ConsumptionLine line;
    line.lineKey = r.integer(QStringLiteral("codigo"));
    line.code = r.text(QStringLiteral("cod_produto"));
    line.product = r.text(QStringLiteral("produto"));
    line.quantity = r.number(QStringLiteral("qtde"));
    line.unitPrice = Money::fromDouble(r.number(QStringLiteral("unitario")));
    line.total = Money::fromDouble(r.number(QStringLiteral("total")));
    line.account = r.integer(QStringLiteral("cod_mesa"));
    line.pizzaGroup = r.integer(QStringLiteral("codpizza"));
    line.size = r.text(QStringLiteral("tamanho"));
    line.orderItem = r.integer(QStringLiteral("coditem"));
    line.cancelled = r.integer(QStringLiteral("cancelado")) != 0;
    line.novo = r.text(QStringLiteral("Novo"));
    line.obs = r.text(QStringLiteral("obs"));
    line.note = r.text(QStringLiteral("complemento"));
    line.waiter = r.text(QStringLiteral("garcom_item"));
    line.accountWaiterCode = r.text(QStringLiteral("cod_funcionario"));
    return line;
}

void readComplements(Database& db, std::vector<ConsumptionLine>& lines)
{
    if (lines.empty()) return;
    std::map<qint64, size_t> byKey;
    QStringList keys;
    for (size_t i = 0; i < lines.size(); ++i) {
        byKey[lines[i].lineKey] = i;
        keys << QString::number(lines[i].lineKey);
    }
    const Rows extras =
        db.select(QStringLiteral("select cadcomplementoitens.PkR000002, cadcomplemento.complemento, "
                                 "cadcomplementoitens.valor from cadcomplementoitens"
                                 " left join cadcomplemento on cadcomplemento.CodCompl = "
                                 "cadcomplementoitens.codcompl"
                                 " where cadcomplementoitens.PkR000002 in (") +
                  keys.join(QLatin1Char(',')) +
                  QStringLiteral(") group by cadcomplementoitens.codComplItem"
                                 " order by cadcomplementoitens.codComplItem"));
    for (const Row& e : extras)
        lines[byKey.at(e.integer(QStringLiteral("PkR000002")))].complements.push_back(
            {e.text(QStringLiteral("complemento")), Money::fromDouble(e.number(QStringLiteral("valor")))});
}

} // namespace vb
