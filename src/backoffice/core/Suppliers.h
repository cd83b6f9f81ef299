#pragma once

#include "foundation/core/Database.h"

#include <optional>
#include <QString>
#include <vector>

namespace vb {

struct Supplier {
    qint64 code = 0;     // codfornec
    QString companyName; // fornecedor (razão social)
    QString tradeName;   // fantasia
    QString cnpj;        // cgc, as shown: 12.ABC.345/01DE-35
    QString stateReg;    // ie
    QString cpf;         // as shown: 123.456.789-09
    QString address;     // endereco
    QString district;    // bairro
    QString city;        // cidade
    QString state;       // uf
    QString postalCode;  // cep
    QString phone1, phone2, phone3;
    QString contactPhone; // telcontato
    QString contact;
    QString email;
    int deliveryDays = 0;          // diasentregamercadoria
    bool active = true;            // ativo
    QChar kind = QLatin1Char('D'); // Classificacao: M goods, S services, D miscellaneous
};

// The suppliers the payables are owed to. A supplier payables still name is never deleted: it
// would take the name off the bills already entered, so it is made inactive instead.
class Suppliers {
public:
    explicit Suppliers(Database& db)
        : m_db(db)
    {}

    enum class By { TradeName, CompanyName, Cnpj, Cpf };
    // Those whose column begins with the typed text, in the order of that column.
    std::vector<Supplier> list(By by, const QString& typed);
    // Those whose company or trade name holds the text, for the search dialog.
    std::vector<Supplier> search(const QString& typed);
    std::optional<Supplier> find(qint64 code);
    // Another supplier already registered with this CNPJ, whatever the mask it was typed with.
    std::optional<qint64> cnpjOwner(const QString& cnpj, qint64 except);

    // Insert and update refuse (DbError with the message the person reads) a CNPJ another
    // supplier has, checked under a server lock so two workstations cannot both take it.
    qint64 insert(const Supplier& s);
    void update(const Supplier& s);

    enum class Removal { Removed, InUse, Gone };
    // Deleted only while no payable names it; the check and the deletion are one statement.
    Removal remove(qint64 code);
    void deactivate(qint64 code);

    static QString duplicateCnpj();

private:
    void refuseTakenCnpj(const Supplier& s);

    Database& m_db;
};

} // namespace vb
