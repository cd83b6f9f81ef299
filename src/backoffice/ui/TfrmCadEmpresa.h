#pragma once

#include "backoffice/core/CompanyRegister.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QLineEdit;
class QPushButton;

namespace vb {

// "EMPRESA": the company's identification, one record, written in place; an installation
// without a company gets its first one here. Only the administrator changes the CNPJ.
class TfrmCadEmpresa : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmCadEmpresa(Database& db, QWidget* parent = nullptr);

    bool isEditing() const { return m_editing; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout(Database& db);
    void setEditing(bool editing);
    void showCompany();
    void save();
    void cancel();

    CompanyRegister m_register;
    Company m_company;
    bool m_editing = false;
    std::vector<QLineEdit*> m_fields;
    QLineEdit* m_edtCnpj = nullptr;
    QLineEdit* m_edtIe = nullptr;
    QLineEdit* m_edtRazao = nullptr;
    QLineEdit* m_edtFantasia = nullptr;
    QLineEdit* m_edtEndereco = nullptr;
    QLineEdit* m_edtNumero = nullptr;
    QLineEdit* m_edtBairro = nullptr;
    QLineEdit* m_edtCidade = nullptr;
    QLineEdit* m_edtUf = nullptr;
    QLineEdit* m_edtCep = nullptr;
    QLineEdit* m_edtFone1 = nullptr;
    QLineEdit* m_edtFone2 = nullptr;
    QLineEdit* m_edtFone3 = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
