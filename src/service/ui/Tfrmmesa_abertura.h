#pragma once

#include "foundation/core/Database.h"
#include "foundation/ui/TfrmModelo.h"
#include "service/core/Waiters.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vb {

// "ABERTURA DE MESA/COMANDA": who serves the account. Its answer is the waiter confirmed
// (ServiceWindows.h: chooseWaiter).
class Tfrmmesa_abertura : public TfrmModelo {
    Q_OBJECT
public:
    Tfrmmesa_abertura(Database& db, const QString& accountNumber, QWidget* parent = nullptr);

    void lookupTyped(); // Enter in the code field
    void pickFromList(int index);
    void confirmWaiter(); // "Confirmar"
    void cancel();        // "Cancelar", Esc

    // The waiter "Confirmar" accepted; none when the dialog was given up.
    std::optional<Waiters::Waiter> confirmed() const { return m_confirmed; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void loadList();
    void notFound();

    Database& m_db;
    std::optional<Waiters::Waiter> m_confirmed;
    QLabel* m_number;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QComboBox* m_list;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
};

} // namespace vb
