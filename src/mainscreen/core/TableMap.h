#pragma once

#include "foundation/core/Database.h"

#include <array>
#include <QDateTime>
#include <QString>
#include <vector>

namespace vb {

// The picture a table button shows; the names are those every workstation's map uses.
enum class TablePicture { Green, Red, Yellow, Conta, ImgVerde };
QString pictureName(TablePicture picture);

struct ComandaCell {
    QString text;
    bool late = false;
    QString hint;
    qint64 number = 0;
};

// What the map and the comanda grid show after one read of the open accounts.
struct MapSnapshot {
    static constexpr int Tables = 165;
    static constexpr int GridColumns = 14;
    static constexpr int GridRows = 26;

    std::array<TablePicture, Tables> pictures;
    std::array<QString, Tables> hints;
    // In reading order; never more than the grid holds.
    std::vector<ComandaCell> comandas;

    MapSnapshot();
    TablePicture picture(int table) const { return pictures.at(table - 1); }
    QString hint(int table) const { return hints.at(table - 1); }
};

// Reads the open tables and comandas for the table map. Only accounts still open count, so the
// queries depend on what is open now, not on the years of billed accounts in the same tables.
class TableMap {
public:
    explicit TableMap(Database& db)
        : m_db(db)
    {}

    // The five-second refresh: accounts with lines only.
    MapSnapshot refresh();
    // The first colouring when the main window comes up: every open account, lines or not.
    MapSnapshot initialColouring();

    // More than half an hour since the account's last order, at `now` by the server's clock.
    static bool isLate(const QDateTime& now, const QDate& opened, const QTime& lastOrder);

private:
    Database& m_db;
};

} // namespace vb
