/*
 * Declares the employee register dialog built on TfrmModelo. It keeps a StaffRegister for storage,
 * a copy of the listed employees matching the grid's rows, and a RegisterRule that drives the
 * Novo/Salvar/Cancelar/Fechar buttons through the private blank, save and reload steps.
 */
#pragma once

#include "backoffice/core/StaffRegister.h"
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

// "CADASTRO DE FUNCIONÁRIOS": the staff, who among them waits tables and who delivers, and a
// waiter's own service percent.
class TfrmCadFunc : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmCadFunc(Database& db, QWidget* parent = nullptr);

    // Dereferences m_rule, which the constructor assigns, so it is only valid after construction.
    RegisterRule& rule() const { return *m_rule; }
    // "Excluir Funcionario" of the list's menu, on the current employee.
    void deleteCurrent();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout(Database& db);
    const Employee* current() const;
    void showEmployee(const Employee& e);
    bool blank();
    std::optional<qint64> save(bool inserting);
    void reload(std::optional<qint64> key);

    StaffRegister m_register;
    // Holds one entry per grid row, in grid order. current() indexes it by the grid's current row.
    std::vector<Employee> m_employees;
    RegisterRule* m_rule = nullptr;

    QLabel* m_lblCodigo = nullptr;
    QLineEdit* m_edtNome = nullptr;
    QLineEdit* m_edtApelido = nullptr;
    QLineEdit* m_edtComissao = nullptr;
    QLineEdit* m_edtEndereco = nullptr;
    QLineEdit* m_edtBairro = nullptr;
    QLineEdit* m_edtCidade = nullptr;
    QLineEdit* m_edtUf = nullptr;
    QLineEdit* m_edtCep = nullptr;
    QLineEdit* m_edtCpf = nullptr;
    QLineEdit* m_edtRg = nullptr;
    QLineEdit* m_edtFone1 = nullptr;
    QLineEdit* m_edtFone2 = nullptr;
    QLineEdit* m_edtFone3 = nullptr;
    QComboBox* m_cbSexo = nullptr;
    QCheckBox* m_chkGarcon = nullptr;
    QCheckBox* m_chkEntregador = nullptr;
    QCheckBox* m_chkAtivo = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_btnNovo = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
