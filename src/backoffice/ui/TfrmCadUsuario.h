#pragma once

#include "backoffice/core/UserRegister.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vb {

class RegisterRule;

// "USUARIOS": who logs in, their profile, employee and rights, and whether they may log in now.
// A stored password is never shown: the field is for a new one and left empty keeps the old.
class TfrmCadUsuario : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmCadUsuario(Database& db, QWidget* parent = nullptr);

    RegisterRule& rule() const { return *m_rule; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout(Database& db);
    const User* current() const;
    void showUser(const User& u);
    bool blank();
    std::optional<qint64> save(bool inserting);
    void reload(std::optional<qint64> key);

    UserRegister m_register;
    std::vector<User> m_users;
    RegisterRule* m_rule = nullptr;

    QLabel* m_lblCodigo = nullptr;
    QLineEdit* m_edtLogin = nullptr;
    QLineEdit* m_edtSenha = nullptr;
    QLineEdit* m_edtDepto = nullptr;
    QComboBox* m_cbFuncionario = nullptr;
    QComboBox* m_cbPerfil = nullptr;
    QCheckBox* m_chkAtivo = nullptr;
    std::vector<std::pair<QCheckBox*, bool User::*>> m_rights;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_btnNovo = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
