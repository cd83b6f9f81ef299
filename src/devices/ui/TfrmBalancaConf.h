#pragma once

#include "devices/core/ScaleSettings.h"
#include "foundation/ui/TfrmModelo.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vb {

namespace scale {
class ScaleDriver;
}

// "Configuração da Balança": the scale model and serial settings, a test reading, and the
// settings file both scale windows read. Closing writes the file and closes the port.
class TfrmBalancaConf : public TfrmModelo {
    Q_OBJECT
public:
    // The driver is the window's own unless one is handed in.
    explicit TfrmBalancaConf(scale::ScaleDriver* driver = nullptr, ScaleSettings settings = ScaleSettings(),
                             QWidget* parent = nullptr);

    // What the controls say now.
    ScaleConfig config() const;

    // How "..." shows the log file; tests look instead of opening a program.
    static std::function<void(const QString& path)>& fileOpener();

    void done(int result) override;

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void showConfig(const ScaleConfig& c);
    void activateScale();
    void deactivateScale();
    void readOnce();
    void showReading(double value);
    void openLog();
    void saveAndClose();

    scale::ScaleDriver* m_driver;
    ScaleSettings m_settings;
    QGroupBox* m_panel;
    QComboBox* m_model;
    QComboBox* m_port;
    QComboBox* m_baud;
    QComboBox* m_dataBits;
    QComboBox* m_parity;
    QComboBox* m_stopBits;
    QComboBox* m_handshake;
    QLineEdit* m_timeOut;
    QLineEdit* m_logFile;
    QPushButton* m_logButton;
    QPushButton* m_activate;
    QPushButton* m_deactivate;
    QPushButton* m_read;
    QCheckBox* m_monitor;
    QLabel* m_lastWeight;
    QLabel* m_lastAnswer;
    QLabel* m_message;
    QPushButton* m_close;
};

} // namespace vb
