#pragma once

#include "foundation/core/Money.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace vb {

// "PAGUE COM PIX": the QR code of the amount being added, beside the settlement, large enough for
// a phone across the counter, with the code for a customer who pays by pasting it.
class PixQrPanel : public QDialog {
    Q_OBJECT
public:
    explicit PixQrPanel(QWidget* parent);

    void showCharge(Money amount, const QString& payload);

private:
    QLabel* m_value = nullptr;
    QLabel* m_image = nullptr;
    QLineEdit* m_code = nullptr;
};

} // namespace vb
