#pragma once

#include "backoffice/core/PaymentMethods.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vb {

class RegisterRule;

// "Forma de Pagamento": the payment methods and the type that decides how settlement and the cash
// closing treat each. The record's fields open for writing by "Novo" or a double-click on a method.
class TfrmCadMoeda : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmCadMoeda(Database& db, QWidget* parent = nullptr);

    RegisterRule& rule() const { return *m_rule; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout(Database& db);
    const PaymentMethodRecord* current() const;
    void showMethod(const PaymentMethodRecord& m);
    std::optional<qint64> save(bool inserting);
    void reload(std::optional<qint64> key);

    PaymentMethods m_methods;
    std::vector<PaymentMethodRecord> m_list;
    RegisterRule* m_rule = nullptr;

    QLabel* m_lblCodigo = nullptr;
    QLineEdit* m_edtDescricao = nullptr;
    QComboBox* m_cbTipo = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_btnNovo = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
