/*
 * A register window built on TfrmModelo for delivery fees. It keeps the rows in m_rows beside a
 * DeliveryFees object and a grid. It has edit fields for the description, the value and the
 * courier's share, and four buttons: m_btnNovo, m_btnSalvar, m_btnCancelar and m_btnFechar.
 */
#pragma once

#include "delivery/core/DeliveryFees.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vb {

class RegisterRule;

// The fee of each delivery area: what the customer pays and the courier's share of it.
class TfrmTxEntrega : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmTxEntrega(Database& db, QWidget* parent = nullptr);

    // Dereferences m_rule without a check, and m_rule starts as null, so this is valid only once
    // m_rule points at a rule.
    RegisterRule& rule() const { return *m_rule; }

protected:
    // Overrides the key handling of TfrmModelo for this window.
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout(Database& db);
    const DeliveryFee* current() const;
    void showCurrent();
    bool blank();
    // Returns an optional key, so a save that yields no key is reported as nullopt.
    std::optional<qint64> save(bool inserting);
    // Takes an optional key, so it can be called with no key as well as with one.
    void reload(std::optional<qint64> key);

    DeliveryFees m_fees;
    std::vector<DeliveryFee> m_rows;
    RegisterRule* m_rule = nullptr;

    QLabel* m_lblCodigo = nullptr;
    QLineEdit* m_edtDescricao = nullptr;
    QLineEdit* m_edtValor = nullptr;
    QLineEdit* m_edtEntregador = nullptr;
    QTableWidget* m_gridTaxas = nullptr;
    QPushButton* m_btnNovo = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
