#pragma once

class QWidget;

namespace vb {

class Database;

// The back-office registers the "CADASTROS" page opens. Each is modal and writes what it saves
// before it returns; the caller applies the waiter check and pauses the main window's timers.

// "CADASTRO DE FUNCIONÁRIOS": waiters, couriers and the rest of the staff.
void openStaffRegister(QWidget* parent, Database& db);
// "USUARIOS": who logs in, with which profile and rights.
void openUserRegister(QWidget* parent, Database& db);
// "EMPRESA": the company's identification.
void openCompanyRegister(QWidget* parent, Database& db);
// "Forma de Pagamento": the payment methods and their types.
void openPaymentMethods(QWidget* parent, Database& db);
// "PARAMETROS": service, cover, printing, search and the printers.
void openParameters(QWidget* parent, Database& db);

} // namespace vb
