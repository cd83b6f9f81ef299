#pragma once

#include "platform/posprinter/PosPrinter.h"
#include "printing/core/PrinterSettings.h"

#include <QFrame>
#include <QPoint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vb::devices {

// "CONFIGURAÇÕES": the receipt printer's settings, floating over the main window. Built with
// the main window, it fills its lists and reads the settings file at once; the settings reach
// the printer only when "Ativar" is pressed.
class PrinterConfigPanel : public QFrame {
    Q_OBJECT
public:
    PrinterConfigPanel(pos::PosPrinter& printer, printing::PrinterSettings& settings,
                       QWidget* parent = nullptr);

    // What "Configuração da Impressora" does: the printer is let go, then the panel shown
    // centred over area.
    void openOver(QWidget* area);
    // Only shows the panel, centred over area (over its parent when area is null).
    void showCentredOver(QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void load();
    void activateClicked();
    void portChanged();
    void setPortText(const QString& port);
    void showLayerChoice();
    void refreshState();
    printing::PrinterSettings::Values valuesFromControls() const;

    pos::PosPrinter& m_printer;
    printing::PrinterSettings& m_settings;

    QWidget* m_title = nullptr;
    QComboBox* m_modelo = nullptr;
    QComboBox* m_porta = nullptr;
    QPushButton* m_serial = nullptr;
    QSpinBox* m_colunas = nullptr;
    QSpinBox* m_espacos = nullptr;
    QSpinBox* m_buffer = nullptr;
    QSpinBox* m_pular = nullptr;
    QCheckBox* m_cortar = nullptr;
    QCheckBox* m_controlePorta = nullptr;
    QCheckBox* m_traduzir = nullptr;
    QCheckBox* m_ignorar = nullptr;
    QCheckBox* m_qrCode = nullptr;
    QLineEdit* m_log = nullptr;
    QComboBox* m_pagCodigo = nullptr;
    QPushButton* m_ativar = nullptr;

    QPoint m_dragFrom;
    bool m_dragging = false;
};

} // namespace vb::devices
