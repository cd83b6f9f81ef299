/*
 * Declares the modal payment window for one payable. It keeps its own Payables on the given
 * database and a copy of the bill, and callers read paid() after exec to learn whether anything
 * was written.
 */
#pragma once

#include "backoffice/core/Payables.h"
#include "foundation/ui/TfrmModelo.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vb {

// "BAIXAR DÉBITO": pays one payable with its interest and discount.
class TfrmBaixaDebito : public TfrmModelo {
    Q_OBJECT
public:
    TfrmBaixaDebito(Database& db, const Payable& bill, const QString& name, const QString& tradeName,
                    QWidget* parent = nullptr);

    // Whether "Quitar" paid it.
    bool paid() const { return m_paid; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void recompute();
    void settle();

    Payables m_payables;
    Payable m_bill;
    // Set only when Payables::pay reports Done.
    bool m_paid = false;
    QDateEdit* m_dtPagamento = nullptr;
    QLineEdit* m_edtValorOriginal = nullptr;
    QLineEdit* m_edtJuros = nullptr;
    QLineEdit* m_edtDescontos = nullptr;
    QLineEdit* m_edtValorPago = nullptr;
    QPushButton* m_btnQuitar = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
