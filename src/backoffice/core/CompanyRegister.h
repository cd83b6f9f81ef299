#pragma once

#include "foundation/core/Database.h"

#include <optional>
#include <QString>

namespace vb {

// The company's identification: the masked fields keep their punctuation.
struct Company {
    qint64 code = 0;                                            // codempresa; 0 while the table is empty
    QString cnpj, ie, legalName, tradeName;                     // cnpj, ie, razaosocial, fantasia
    QString address, number, district, city, state, postalCode; // endereco, numero, bairro, cidade, uf, cep
    QString phone1, phone2, phone3;                             // telefone, telefone2, fax
};

class CompanyRegister {
public:
    explicit CompanyRegister(Database& db)
        : m_db(db)
    {}

    // The first company the table returns, or an empty one with code 0.
    Company company();
    // Why the company cannot be written as typed, or nothing.
    static std::optional<QString> refusal(const Company& c);
    // Rewrites the company read; an empty table gets its first row, whose code is set in `c`.
    // False, with nothing written, when the table was read empty but another workstation has
    // filled it since: what was typed here would blank what was saved there.
    bool save(Company& c);
    static QString filledElsewhere()
    {
        return QStringLiteral("A empresa foi cadastrada em outra estação. Confira os dados na tela.");
    }

private:
    Database& m_db;
};

} // namespace vb
