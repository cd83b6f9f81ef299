#pragma once

#include "foundation/core/Row.h"

#include <QString>

namespace vb {

// The logged-in user, as the login keeps it for the rest of the run. Values are the column
// texts as the database returned them.
struct LoggedUser {
    QString loginName;
    QString userCode;
    QString cashRegisterCode;
    QString mayChangeInterest; // AlteraJuros
    QString financialMessages; // mensagensfinanc
    QString mayChangeNotes;    // alteranotas
    QString employeeCode = QStringLiteral("0");
    bool waiter = false;
    QString mayCancelSupplies;    // CancelaAbastecimento
    QString mayCancelWithdrawals; // CancelaSangria
};

// The logged-in user and the settings of the run, read once and shared by every window. The
// account being worked on is not here: the windows hand it to each other.
struct Session {
    LoggedUser user;
    // The cadprod column that product-code searches compare with; empty until the first connect
    // finds a known TipoPesquisa.
    QString searchFieldName;
    // Print width in columns and font size of plain-text printouts.
    int printWidth = 48;
    int printFontSize = 8;
    // Company whose parameters and data are in use; empty until the first login.
    QString companyCode;
    // The main window's company query and branch parameter query, as the last login left them.
    Rows company;
    Rows branchParameters;

    static Session& current();
};

} // namespace vb
