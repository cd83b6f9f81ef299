#pragma once

#include <optional>
#include <QString>

namespace vb {

// What kind of account a number belongs to. A table 12 and a comanda 12 are different accounts;
// the database tells them apart by one letter, kept here and nowhere else.
enum class AccountKind { Table, Comanda, Counter, Delivery, App };

// The letter r000001.tipo, r000002.tipo, pedido.tipocomanda and pedidoitens.TipoMesa hold.
QString kindLetter(AccountKind kind);
std::optional<AccountKind> kindFromLetter(const QString& letter);

// Tables are the buttons of the map, numbered from 1.
constexpr int TableCount = 165;

// The account a window works on: its kind, its number (r000001.codigo) and its order number
// (pedido.numped, which every line of the account carries in r000002.controle). A window shows
// it and hands it on; nothing reads it back from a label.
struct AccountRef {
    AccountKind kind = AccountKind::Table;
    qint64 number = 0;
    qint64 order = 0; // 0 while the account has no order yet

    QString letter() const { return kindLetter(kind); }
    // The number as the staff read it: tables with three digits ("012"), counter orders with five
    // ("00012"), comandas and delivery orders as they are.
    QString label() const;
    QString orderText() const { return QString::number(order); }

    bool operator==(const AccountRef&) const = default;
};

} // namespace vb
