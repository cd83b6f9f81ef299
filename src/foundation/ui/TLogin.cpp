/*
 * Shows a frameless modal login dialog with name and password fields, OK and Cancel, and a waiting
 * line driven by a failed-login throttle. Enter moves from field to field, and leaving the
 * password field reads the companies and then logs in. okAction blocks re-entry with m_busy and
 * defers to the throttle. login authenticates through LoginService, tells the throttle of the
 * outcome, may ask for a new password, fills the current Session and has the host adapt, then
 * accepts or rejects. Cancel marks the session and closes the program through the host.
 */
#include "foundation/ui/TLogin.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/LoginService.h"
#include "foundation/core/Session.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vb {

namespace {
// Keeps the caret where it was while the case of the whole field changes.
void forceCase(QLineEdit* edit, bool upper)
{
    // textEdited fires only on user edits, so the setText below does not re-enter this handler.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& text) {
        const QString changed = upper ? text.toUpper() : text.toLower();
        if (changed == text) return;
        const int pos = edit->cursorPosition();
        edit->setText(changed);
        edit->setCursorPosition(pos);
    });
}
} // namespace

TLogin::TLogin(Database& db, Credentials credentials, LoginHost* host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_db(db)
    , m_credentials(std::move(credentials))
    , m_host(host)
    , m_throttle(&LoginThrottle::workstation())
{
    setObjectName(QStringLiteral("Login"));
    setWindowTitle(QStringLiteral("Login do Sistema"));
    setModal(true);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnTitulo"));
    header->setStyleSheet(
        QStringLiteral("#pnTitulo { background: %1; } QLabel { color: white; }").arg(theme::Brand.name()));
    auto* headerLayout = new QVBoxLayout(header);
    auto* title = new QLabel(QStringLiteral("Login do Sistema"), header);
    title->setObjectName(QStringLiteral("lblTitulo"));
    theme::setPointSize(title, 11);
    auto* title2 = new QLabel(QStringLiteral("Login do Sistema\r\nVeltro Brasa"), header);
    title2->setObjectName(QStringLiteral("lblTitulo2"));
    theme::setBold(title2, 16);
    headerLayout->addWidget(title);
    headerLayout->addWidget(title2);
    frame->addWidget(header);

    auto* body = new QWidget(this);
    auto* form = new QFormLayout(body);
    form->setContentsMargins(24, 18, 24, 8);
    m_nome = new QLineEdit(body);
    m_nome->setObjectName(QStringLiteral("ValorNome"));
    // The name is capped at 15 characters and uppercased as typed.
    m_nome->setMaxLength(15);
    m_nome->setToolTip(QStringLiteral("Digite seu nome de login"));
    forceCase(m_nome, true);
    m_senha = new QLineEdit(body);
    m_senha->setObjectName(QStringLiteral("ValorSenha"));
    // The password is capped at the service's length and lowercased as typed.
    m_senha->setMaxLength(LoginService::kPasswordLength);
    m_senha->setEchoMode(QLineEdit::Password);
    m_senha->setToolTip(QStringLiteral("Digete a sua senha (máximo de 7 dígitos"));
    forceCase(m_senha, false);
    // The user table keeps Latin-1 text; a character it cannot hold could never match.
    auto* latin1 =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x{20}-\\x{FF}]*")), this);
    m_nome->setValidator(latin1);
    m_senha->setValidator(latin1);
    form->addRow(fieldCaption(QStringLiteral("Usuário:"), m_nome), m_nome);
    form->addRow(fieldCaption(QStringLiteral("Senha:"), m_senha), m_senha);
    frame->addWidget(body);

    m_wait = new QLabel(this);
    m_wait->setObjectName(QStringLiteral("lblEspera"));
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->hide();
    frame->addWidget(m_wait);
    // Ticks five times a second while waiting, so the countdown stays current and OK comes back as
    // soon as the wait ends.
    m_waitTick = new QTimer(this);
    m_waitTick->setInterval(200);
    connect(m_waitTick, &QTimer::timeout, this, &TLogin::showWait);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 8, 24, 18);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    // Auto-default is off on both buttons, so Enter is left to the event filter instead of
    // clicking OK.
    m_ok->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    frame->addLayout(buttons);
    setStyleSheet(QStringLiteral("#Login { border: 2px solid %1; background: %2; }")
                      .arg(theme::Brand.name(), theme::Paper.name()));
    setFixedWidth(380);

    connect(m_ok, &QPushButton::clicked, this, &TLogin::okAction);
    connect(m_cancel, &QPushButton::clicked, this, &TLogin::cancelAction);
    // The dialog filters keys and focus for all four widgets, so it sees Enter before any of them
    // acts on it.
    for (QWidget* w : {static_cast<QWidget*>(m_nome), static_cast<QWidget*>(m_senha),
                       static_cast<QWidget*>(m_ok), static_cast<QWidget*>(m_cancel)})
        w->installEventFilter(this);
}

void TLogin::useThrottle(LoginThrottle& throttle)
{
    m_throttle = &throttle;
    // Refreshes at once, so the new throttle's wait is shown.
    showWait();
}

void TLogin::showWait()
{
    const auto left = m_throttle->remaining();
    const bool waiting = left.count() > 0;
    m_ok->setEnabled(!waiting);
    m_wait->setVisible(waiting);
    if (!waiting) {
        m_waitTick->stop();
        return;
    }
    // Milliseconds round up to whole seconds: 1200 ms shows 2 s and 1000 ms shows 1 s, so the
    // label never reads 0 while still waiting.
    const auto seconds = (left.count() + 999) / 1000;
    m_wait->setText(QStringLiteral("Aguarde %1 s para tentar de novo.").arg(seconds));
    // Started only once; the branch above stops it when the wait is over.
    if (!m_waitTick->isActive()) m_waitTick->start();
}

void TLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    showWait();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_nome->setFocus();
}

void TLogin::keyPressEvent(QKeyEvent* event)
{
    // The dialog ends only through its two buttons.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

bool TLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on instead of being typed; leaving the password logs in.
            if (watched == m_senha)
                leavePassword();
            else
                focusNextChild();
            // Returning true keeps the Enter from reaching the watched widget.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_senha) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // By the time FocusOut arrives, focus has already moved, so this is where it went.
        const QWidget* now = QApplication::focusWidget();
        const bool toButton = reason == Qt::MouseFocusReason && (now == m_ok || now == m_cancel);
        // A box popping up is not the user leaving the field; a click on a button does its own
        // work (and a click on "Cancelar" must not try to log in first).
        if (!toButton && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_busy)
            QTimer::singleShot(0, this, &TLogin::leavePassword);
    }
    return QDialog::eventFilter(watched, event);
}

void TLogin::leavePassword()
{
    // Skipped while a login runs or once the dialog is hidden, since the deferred call can arrive
    // after accept or reject.
    if (m_busy || !isVisible()) return;
    // The companies are read first; when guarded reports a failure, no login is attempted.
    if (!guarded([this] { LoginService(m_db, m_credentials).readCompanies(Session::current()); })) return;
    okAction();
}

void TLogin::okAction()
{
    if (m_busy) return;
    // Enter in the password field comes here too, not only the button held back by showWait.
    if (m_throttle->remaining().count() > 0) {
        showWait();
        return;
    }
    // m_busy blocks a deferred leavePassword and a second OK while the message boxes inside login
    // run their own event loops.
    m_busy = true;
    guarded([this] { login(); });
    m_busy = false;
}

void TLogin::login()
{
    LoginService service(m_db, m_credentials);
    const QString name = m_nome->text();
    const QString password = m_senha->text();
    const auto found = service.authenticate(name, password);
    if (!found) {
        // Each failure adds to the throttle's wait, which is shown before the message box opens.
        m_throttle->failed();
        showWait();
        Dialogs::instance().message(QStringLiteral("Senha ou login errado."), QStringLiteral("Informação"),
                                    Dialogs::Icon::Warning, Dialogs::Ok);
        m_senha->clear();
        m_nome->setFocus();
        return;
    }
    m_throttle->succeeded();
    showWait();

    // A first-time password forces a change. The second prompt appears only when the first answer
    // was given and not blank, and changePassword judges both answers, cancels included.
    if (service.isInitialPassword(password)) {
        const auto first =
            Dialogs::instance().secret(QStringLiteral("NOVA SENHA"), QStringLiteral("Digite uma nova senha"));
        std::optional<QString> second;
        if (first && !first->trimmed().isEmpty())
            second = Dialogs::instance().secret(QStringLiteral("NOVA SENHA"),
                                                QStringLiteral("Repita a nova senha"));
        switch (service.changePassword(found->user.userCode, first, second)) {
        case LoginService::Change::Mismatch:
            Dialogs::instance().message(QStringLiteral("Mudança de senha não realizada."),
                                        QStringLiteral("Atenção"), Dialogs::Icon::Information, Dialogs::Ok);
            break;
        case LoginService::Change::Refused:
            Dialogs::instance().message(
                QStringLiteral("Mudança de senha não realizada: use até 7 letras, números ou sinais."),
                QStringLiteral("Atenção"), Dialogs::Icon::Information, Dialogs::Ok);
            break;
        // The login goes on after every outcome; only a mismatch or a refusal is reported.
        case LoginService::Change::Unchanged:
        case LoginService::Change::Changed:
            break;
        }
    }

    Session& session = Session::current();
    session.user = found->user;
    if (m_host) m_host->adaptToUser(found->user.waiter, found->seesAllTabs);
    service.readBranchParameters(session);

    // A blocked user is already stored in the session, and the host already adapted, before the
    // refusal closes the program.
    if (found->blocked) {
        // The message box turns the \r breaks in this text into line breaks.
        Dialogs::instance().message(
            QStringLiteral("Você está cadastrado no sistema, mas, não \rpossui autorização para usá-lo neste "
                           "momento. \r\rConsulte o administrador do sistema."),
            QStringLiteral("Login não autorizado"), Dialogs::Icon::Error, Dialogs::Ok);
        if (m_host) m_host->closeProgram();
        reject();
        return;
    }

    if (m_host) m_host->setUserCaption(QStringLiteral("USUÁRIO: ") + name);
    // The company context is loaded only for an allowed user, right before the dialog accepts.
    service.loadCompanyContext(session);
    accept();
}

void TLogin::cancelAction()
{
    Session& session = Session::current();
    // Fills the session user with a cancel marker name and code "0" before the program is closed.
    session.user.loginName = QStringLiteral("Operação Cancelada");
    session.user.userCode = QStringLiteral("0");
    if (m_host) m_host->closeProgram();
    reject();
}

} // namespace vb
