#include "mainscreen/core/TableMap.h"

#include "foundation/core/Formats.h"

#include <QDateTime>

namespace vb {

QString pictureName(TablePicture picture)
{
    switch (picture) {
    case TablePicture::Green:
        return QStringLiteral("green");
    case TablePicture::Red:
        return QStringLiteral("red");
    case TablePicture::Yellow:
        return QStringLiteral("yellow");
    case TablePicture::Conta:
        return QStringLiteral("Conta");
    case TablePicture::ImgVerde:
        return QStringLiteral("imgVerde");
    }
    return {};
}

MapSnapshot::MapSnapshot()
{
    pictures.fill(TablePicture::Green);
}

bool TableMap::isLate(const QDateTime& now, const QDate& opened, const QTime& lastOrder)
{
    if (!now.isValid() || !lastOrder.isValid()) return false;
    // The account keeps the time of its last order without its day, and the day it was opened: the
    // last order is the latest moment at that time that is not after now, which crosses midnight
    // with a table that ordered at 23:50.
    QDateTime last(now.date(), lastOrder, Qt::UTC);
    const QDateTime at(now.date(), now.time(), Qt::UTC);
    if (last > at) last = last.addDays(-1);
    if (opened.isValid() && last.date() < opened) return false;
    return last.secsTo(at) > 30 * 60;
}

MapSnapshot TableMap::refresh()
{
    MapSnapshot map;
    // The open lines are summed per account first and then joined to the open accounts: each table
    // keeps years of billed lines under the same number, and joining line by line made every
    // workstation walk that history every five seconds.
    const Rows rows = m_db.select(
        QStringLiteral("select r000001.tipo,r000001.codigo,r000001.data,r000001.hora,"
                       "current_date hoje,current_time agora"
                       ",r000001.MandaConta,r000002.total total"
                       " from r000001,"
                       " (select cod_mesa, tipo, sum(total) total from r000002 where r000002.faturado<1"
                       " group by cod_mesa, tipo) r000002"
                       " WHERE r000002.COD_MESA=r000001.CODIGO and r000001.Tipo= r000002.Tipo"
                       " and r000001.codigo<100000000"
                       " and r000001.faturado<1"
                       " and r000001.Tipo in ('C','M')"
                       " order by codigo"));
    const int cells = MapSnapshot::GridColumns * MapSnapshot::GridRows;
    for (const Row& r : rows) {
        const QString type = r.text(QStringLiteral("tipo"));
        const qint64 number = r.integer(QStringLiteral("codigo"));
        // The server's clock, the one every workstation's map reads.
        const bool late = isLate(QDateTime(r.date(QStringLiteral("hoje")), r.time(QStringLiteral("agora"))),
                                 r.date(QStringLiteral("data")), r.time(QStringLiteral("hora")));
        const QString total = fmt::decimal(r.number(QStringLiteral("total")));
        if (type == QLatin1String("C")) {
            if (int(map.comandas.size()) < cells)
                map.comandas.push_back(
                    {QString::number(number), late, QStringLiteral("R$ ") + total, number});
        } else if (type == QLatin1String("M") && number >= 1 && number <= MapSnapshot::Tables) {
            const int i = int(number) - 1;
            map.hints[i] = QStringLiteral("CONSUMO ATÉ O MOMENTO\rR$ ") + total;
            // The last rule that matches wins: a table sent to closing shows the bill even when late.
            map.pictures[i] = TablePicture::Red;
            if (late) map.pictures[i] = TablePicture::Yellow;
            if (r.text(QStringLiteral("MandaConta")) == QLatin1String("S"))
                map.pictures[i] = TablePicture::Conta;
        }
    }
    return map;
}

MapSnapshot TableMap::initialColouring()
{
    MapSnapshot map;
    const Rows rows = m_db.select(QStringLiteral("select * from r000001"
                                                 " where codigo<100000000"
                                                 " and r000001.faturado<1"
                                                 " order by codigo"));
    const int cells = MapSnapshot::GridColumns * MapSnapshot::GridRows;
    for (const Row& r : rows) {
        const qint64 number = r.integer(QStringLiteral("codigo"));
        if (r.text(QStringLiteral("Tipo")) != QLatin1String("M")) {
            if (int(map.comandas.size()) < cells)
                map.comandas.push_back({QString::number(number), false, QString(), number});
        } else if (number >= 1 && number <= MapSnapshot::Tables) {
            map.pictures[int(number) - 1] = TablePicture::Red;
        }
    }
    return map;
}

} // namespace vb
