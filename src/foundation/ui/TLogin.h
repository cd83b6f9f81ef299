#pragma once

#include "foundation/core/AppConfig.h"
#include "foundation/core/Database.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vb {

class LoginThrottle;

// What the login changes in the main window, which lives in a subsystem above this one.
class LoginHost {
public:
    virtual ~LoginHost() = default;
    // Waiters lose the attendant label and the service and cover controls; seesAllTabs shows
    // the service tabs beyond "MESAS".
    virtual void adaptToUser(bool waiter, bool seesAllTabs) = 0;
    virtual void setUserCaption(const QString& caption) = 0;
    // Ends the program by closing the main window.
    virtual void closeProgram() = 0;
};

class TLogin : public QDialog {
    Q_OBJECT
public:
    TLogin(Database& db, Credentials credentials, LoginHost* host, QWidget* parent = nullptr);

    QLineEdit* ValorNome() const { return m_nome; }
    QLineEdit* ValorSenha() const { return m_senha; }

    void okAction();
    void cancelAction();
    // The count of failed logins this dialog adds to; the workstation's unless told otherwise.
    void useThrottle(LoginThrottle& throttle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void leavePassword();
    void login();
    // Holds the OK button back, with a word to the user, while the throttle says to wait.
    void showWait();

    Database& m_db;
    Credentials m_credentials;
    LoginHost* m_host;
    QLineEdit* m_nome;
    QLineEdit* m_senha;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QLabel* m_wait;
    QTimer* m_waitTick;
    LoginThrottle* m_throttle;
    bool m_busy = false;
};

} // namespace vb
