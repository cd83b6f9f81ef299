#pragma once

#include <QDialog>
#include <QPointer>

class QVBoxLayout;

namespace vb {

// The window almost every screen is built on: Enter moves to the next field, F3 opens the
// calculator, the field being typed in is yellow, and the window is closed by its own buttons
// and keys, never by a close box.
class TfrmModelo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModelo(QWidget* parent = nullptr);
    ~TfrmModelo() override;

    // The area derived windows put their controls in.
    QWidget* clientPanel() const { return m_client; }
    // True when this workstation is the database server ("localhost" in sys.txt).
    bool isDatabaseServer() const { return m_isServer; }

    // Report rules used by printouts.
    static QString dashed() { return QString(96, QLatin1Char('-')); }
    static QString longDashed() { return QString(136, QLatin1Char('-')); }
    static QString doubleRule() { return QString(96, QLatin1Char('=')); }

protected:
    // A derived window's own keys, seen before the common ones; return true when handled.
    virtual bool windowKey(QObject* target, QKeyEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintEditFields(QWidget* focused);
    static void startCalculator();

    QWidget* m_client = nullptr;
    const QEvent* m_lastKey = nullptr;
    QPointer<QWidget> m_lastKeyTarget;
    bool m_isServer = false;
    bool m_shown = false;
};

} // namespace vb
