#pragma once

#include "devices/core/ScaleSettings.h"
#include "foundation/ui/TfrmModelo.h"

class QLabel;
class QTimer;
class QPushButton;

namespace vb {

namespace scale {
class ScaleDriver;
}

// "BALANÇA": shows the weight on the scale, read once a second, until the operator confirms
// it with "Ok" or gives up with "Cancelar". After exec() returns Accepted the caller puts
// weight() into its own quantity field (the consumption entry, the delivery order, or both
// when both are open); on Rejected, a failed reading included, it leaves its quantity alone.
class TfrmBalanca : public TfrmModelo {
    Q_OBJECT
public:
    // The driver is the window's own unless one is handed in; it is left closed afterwards.
    explicit TfrmBalanca(scale::ScaleDriver* driver = nullptr, ScaleSettings settings = ScaleSettings(),
                         QWidget* parent = nullptr);

    // The weight in kg on show when "Ok" was pressed; 0 when the scale gave none.
    double weight() const { return m_weight; }

    void done(int result) override;

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void read();
    void confirm();

    scale::ScaleDriver* m_driver;
    ScaleSettings m_settings;
    QTimer* m_timer;
    double m_weight = 0;
    QLabel* m_display;
    QLabel* m_model;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace vb
