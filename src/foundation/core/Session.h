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

// The account being worked on, shared by the main window and the service windows.
struct CurrentAccount {
    QString type;             // "M", "C", "B", "D" or "A"
    int typedTableNumber = 0; // from the table-number prompt; 0 when a button was clicked
    QString waiterCode;
    QString waiterName;
    bool waiterConfirmed = false;
    bool additionConfirmed = false;
};

// Values several windows share for the whole run.
struct Session {
    LoggedUser user;
    CurrentAccount account;
    // The cadprod column that product-code searches compare with; empty until the first connect
    // finds a known TipoPesquisa.
    QString searchFieldName;
    // Print width in columns and font size of plain-text printouts.
    int printWidth = 48;
    int printFontSize = 8;
    // The product chosen in the product lookup, for the screen that opened it.
    QString chosenProductCode;
    // Company whose parameters and data are in use; empty until the first login.
    QString companyCode;
    // The main window's company query and branch parameter query, as the last login left them.
    Rows company;
    Rows branchParameters;

    static Session& current();
};

} // namespace vb
