#pragma once

#include "foundation/core/Database.h"

#include <QString>
#include <vector>

namespace vb {

struct Employee {
    qint64 code = 0;       // codfunc; 0 until the database gives one
    QString name;          // nome
    QString nickname;      // Apelido
    double commission = 0; // percomiss: the waiter's own service percent; 0 takes the general one
    QString address, district, city, state, postalCode; // endereco, bairro, cidade, Uf, cep
    QString cpf, rg;                                    // cpf, identidade
    QString phone1, phone2, phone3;                     // tel1, tel2, tel3
    QString sex = QStringLiteral("M");                  // sexo
    bool waiter = false;                                // recebecomissao
    bool courier = false;                               // Motorista
    bool active = true;                                 // ativo
};

// The employees: waiters, couriers and the rest of the staff.
class StaffRegister {
public:
    explicit StaffRegister(Database& db)
        : m_db(db)
    {}

    std::vector<Employee> employees();
    qint64 insert(const Employee& e);
    void update(const Employee& e);

    enum class Removal { Removed, Referenced, Gone };
    // An employee that accounts, orders or users still name stays: their sales would vanish from
    // the waiter reports and their users would lose their employee. The check and the deletion are
    // one statement, so an account opened meanwhile by another workstation is seen.
    Removal remove(qint64 code);
    // Keeps the employee and everything that names them, out of the waiter and courier lists.
    void deactivate(qint64 code);

    // The service percent a waiter's own column takes: 0 to 100.
    static bool commissionAccepted(double percent) { return percent >= 0 && percent <= 100; }

private:
    Database& m_db;
};

} // namespace vb
