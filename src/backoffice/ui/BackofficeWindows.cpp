/*
 * Each opener builds its register window on the stack with the given database and parent and runs
 * it modally with exec, so the call returns only once the window is closed and destroyed.
 */
#include "backoffice/ui/BackofficeWindows.h"

#include "backoffice/ui/TfrmCadEmpresa.h"
#include "backoffice/ui/TfrmCadFunc.h"
#include "backoffice/ui/TfrmCadMoeda.h"
#include "backoffice/ui/TfrmCadUsuario.h"
#include "backoffice/ui/TfrmParametros.h"

namespace vb {

void openStaffRegister(QWidget* parent, Database& db)
{
    TfrmCadFunc w(db, parent);
    w.exec();
}

void openUserRegister(QWidget* parent, Database& db)
{
    TfrmCadUsuario w(db, parent);
    w.exec();
}

void openCompanyRegister(QWidget* parent, Database& db)
{
    TfrmCadEmpresa w(db, parent);
    w.exec();
}

void openPaymentMethods(QWidget* parent, Database& db)
{
    TfrmCadMoeda w(db, parent);
    w.exec();
}

void openParameters(QWidget* parent, Database& db)
{
    TfrmParametros w(db, parent);
    w.exec();
}

} // namespace vb
