/*
 * Builds the scale configuration window and ties it to a ScaleDriver. The constructor reads the
 * saved ScaleConfig, shows it in the controls and applies it to the driver. ATIVAR applies what
 * the controls say and opens the driver, locking the serial panel until DESATIVAR. LER PESO and
 * the monitoring box both produce readings that reach showReading through the driver's weightRead
 * signal. Closing writes config() to the settings file and warns when that fails, and done
 * switches monitoring off and deactivates the driver however the window ends.
 */
#include "devices/ui/TfrmBalancaConf.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"
#include "platform/scale/ScaleDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vb {

namespace {
// Items go in list order, so a row's index is the number ScaleConfig stores for that choice;
// showConfig and config rely on this.
QComboBox* list(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}

// Reading labels can be selected with the mouse so a value or raw answer can be copied; the
// minimum height keeps an empty label from collapsing.
QLabel* selectable(QLabel* label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumHeight(24);
    return label;
}
} // namespace

// One function-local static shared by every window: assigning to the returned reference changes
// how each later openLog shows the file, and an empty function makes openLog do nothing.
std::function<void(const QString&)>& TfrmBalancaConf::fileOpener()
{
    static std::function<void(const QString&)> open = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return open;
}

TfrmBalancaConf::TfrmBalancaConf(scale::ScaleDriver* driver, ScaleSettings settings, QWidget* parent)
    : TfrmModelo(parent)
    , m_driver(driver ? driver : new scale::ScaleDriver(this))
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("frmBalancaConf"));
    setWindowTitle(QStringLiteral("Configuração da Balança"));
    QWidget* client = clientPanel();
    auto* l = new QVBoxLayout(client);
    l->setContentsMargins(12, 12, 12, 12);
    l->setSpacing(10);

    // This group holds every serial setting and is disabled as a whole while the scale is active.
    m_panel = new QGroupBox(QStringLiteral("Balança e porta serial"), client);
    m_panel->setObjectName(QStringLiteral("pnConfig"));
    auto* g = new QGridLayout(m_panel);
    m_model = list(QStringLiteral("cbModelo"), scale::ScaleDriver::modelNames(), m_panel);
    m_port = list(QStringLiteral("cbPorta"), ScaleSettings::ports(), m_panel);
    m_baud = list(QStringLiteral("cbBaud"), ScaleSettings::bauds(), m_panel);
    m_dataBits = list(QStringLiteral("cbDataBits"), ScaleSettings::dataBits(), m_panel);
    m_parity = list(QStringLiteral("cbParidade"), ScaleSettings::parities(), m_panel);
    m_stopBits = list(QStringLiteral("cbStopBits"), ScaleSettings::stopBits(), m_panel);
    m_handshake = list(QStringLiteral("cbHandShake"), ScaleSettings::handshakes(), m_panel);
    g->addWidget(fieldCaption(QStringLiteral("MODELO"), m_model, true), 0, 0);
    g->addWidget(m_model, 0, 1, 1, 3);
    g->addWidget(fieldCaption(QStringLiteral("PORTA"), m_port, true), 1, 0);
    g->addWidget(m_port, 1, 1);
    g->addWidget(fieldCaption(QStringLiteral("VELOCIDADE"), m_baud, true), 1, 2);
    g->addWidget(m_baud, 1, 3);
    g->addWidget(fieldCaption(QStringLiteral("BITS DE DADOS"), m_dataBits, true), 2, 0);
    g->addWidget(m_dataBits, 2, 1);
    g->addWidget(fieldCaption(QStringLiteral("PARIDADE"), m_parity, true), 2, 2);
    g->addWidget(m_parity, 2, 3);
    g->addWidget(fieldCaption(QStringLiteral("BITS DE PARADA"), m_stopBits, true), 3, 0);
    g->addWidget(m_stopBits, 3, 1);
    g->addWidget(fieldCaption(QStringLiteral("CONTROLE DE FLUXO"), m_handshake, true), 3, 2);
    g->addWidget(m_handshake, 3, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    l->addWidget(m_panel);

    auto* options = new QGridLayout;
    m_timeOut = textField(QStringLiteral("edTimeOut"), client, 11);
    m_timeOut->setMaximumWidth(90);
    // Without a context menu the field offers no mouse paste; typed characters go through
    // windowKey.
    m_timeOut->setContextMenuPolicy(Qt::NoContextMenu);
    m_logFile = textField(QStringLiteral("edArqLog"), client);
    m_logFile->setPlaceholderText(QStringLiteral("sem registro"));
    m_logButton = new QPushButton(QStringLiteral("..."), client);
    m_logButton->setObjectName(QStringLiteral("btArqLog"));
    m_logButton->setToolTip(QStringLiteral("Abrir o arquivo de registro"));
    m_logButton->setMaximumWidth(36);
    options->addWidget(fieldCaption(QStringLiteral("TIME OUT"), m_timeOut, true), 0, 0);
    auto* timeOut = new QHBoxLayout;
    timeOut->addWidget(m_timeOut);
    timeOut->addWidget(new QLabel(QStringLiteral("ms"), client));
    timeOut->addStretch();
    options->addLayout(timeOut, 0, 1);
    options->addWidget(fieldCaption(QStringLiteral("ARQ.LOG"), m_logFile, true), 1, 0);
    auto* log = new QHBoxLayout;
    log->addWidget(m_logFile, 1);
    log->addWidget(m_logButton);
    options->addLayout(log, 1, 1);
    options->setColumnStretch(1, 1);
    l->addLayout(options);

    auto* actions = new QHBoxLayout;
    // ATIVAR, DESATIVAR and LER PESO have auto-default turned off, so Enter in a field does not
    // press one of them.
    m_activate = new QPushButton(QStringLiteral("ATIVAR"), client);
    m_activate->setObjectName(QStringLiteral("btAtivar"));
    m_deactivate = new QPushButton(QStringLiteral("DESATIVAR"), client);
    m_deactivate->setObjectName(QStringLiteral("btDesativar"));
    m_read = new QPushButton(QStringLiteral("LER PESO"), client);
    m_read->setObjectName(QStringLiteral("btLerPeso"));
    for (QPushButton* b : {m_activate, m_deactivate, m_read}) {
        b->setMinimumSize(110, 34);
        b->setAutoDefault(false);
        actions->addWidget(b);
    }
    actions->addSpacing(12);
    m_monitor = new QCheckBox(QStringLiteral("Monitorar a Balança"), client);
    m_monitor->setObjectName(QStringLiteral("chkMonitorar"));
    actions->addWidget(m_monitor);
    actions->addStretch();
    l->addLayout(actions);

    auto* reading = new QGroupBox(QStringLiteral("Leitura"), client);
    reading->setObjectName(QStringLiteral("pnLeitura"));
    auto* r = new QGridLayout(reading);
    m_lastWeight = selectable(
        valueLabel(QStringLiteral("lbUltimoPeso"), QStringLiteral("Último peso lido"), reading, 16));
    m_lastAnswer = selectable(new QLabel(reading));
    m_lastAnswer->setObjectName(QStringLiteral("lbUltimaResposta"));
    m_lastAnswer->setAccessibleDescription(QStringLiteral("Última resposta da balança, byte a byte"));
    theme::setMonospace(m_lastAnswer);
    m_lastAnswer->setWordWrap(true);
    m_message = selectable(valueLabel(QStringLiteral("lbMensagem"),
                                      QStringLiteral("Mensagem sobre a última leitura"), reading, 0));
    theme::setTextColor(m_message, theme::Notice);
    m_message->setMinimumHeight(40);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    r->addWidget(caption(QStringLiteral("ÚLTIMO PESO LIDO"), reading), 0, 0);
    r->addWidget(m_lastWeight, 0, 1);
    r->addWidget(caption(QStringLiteral("ÚLTIMA RESPOSTA"), reading), 1, 0);
    r->addWidget(m_lastAnswer, 1, 1);
    r->addWidget(caption(QStringLiteral("MENSAGEM"), reading), 2, 0, Qt::AlignTop);
    r->addWidget(m_message, 2, 1);
    r->setColumnStretch(1, 1);
    l->addWidget(reading);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    m_close = new QPushButton(QStringLiteral("ESC - Fechar"), client);
    m_close->setObjectName(QStringLiteral("btFechar"));
    m_close->setMinimumSize(130, 36);
    m_close->setAutoDefault(false);
    bottom->addWidget(m_close);
    l->addLayout(bottom);
    setMinimumWidth(600);

    // Nothing has been activated yet, so only ATIVAR is usable; activateScale and deactivateScale
    // then switch ATIVAR, DESATIVAR, LER PESO and the serial panel together.
    m_deactivate->setEnabled(false);
    m_read->setEnabled(false);

    connect(m_activate, &QPushButton::clicked, this, &TfrmBalancaConf::activateScale);
    connect(m_deactivate, &QPushButton::clicked, this, &TfrmBalancaConf::deactivateScale);
    connect(m_read, &QPushButton::clicked, this, &TfrmBalancaConf::readOnce);
    // The check box state goes straight to the driver; readings made while monitoring reach
    // showReading through the same weightRead connection as LER PESO.
    connect(m_monitor, &QCheckBox::toggled, this, [this](bool on) { m_driver->setMonitoring(on); });
    connect(m_logButton, &QPushButton::clicked, this, &TfrmBalancaConf::openLog);
    connect(m_close, &QPushButton::clicked, this, &TfrmBalancaConf::saveAndClose);
    connect(m_driver, &scale::ScaleDriver::weightRead, this, &TfrmBalancaConf::showReading);

    m_model->setCurrentIndex(0);
    // The controls and the driver start from the same stored values; nothing is written until the
    // window closes through saveAndClose.
    const ScaleConfig c = m_settings.read();
    showConfig(c);
    m_settings.apply(c, *m_driver);
}

void TfrmBalancaConf::showConfig(const ScaleConfig& c)
{
    // Stored indices select combo rows directly, and the time-out and log file are shown as the
    // stored text.
    m_model->setCurrentIndex(c.model);
    m_handshake->setCurrentIndex(c.handshake);
    m_parity->setCurrentIndex(c.parity);
    m_stopBits->setCurrentIndex(c.stopBits);
    m_dataBits->setCurrentIndex(c.dataBits);
    m_baud->setCurrentIndex(c.baud);
    m_port->setCurrentIndex(c.port);
    m_timeOut->setText(c.timeOut);
    m_logFile->setText(c.logFile);
}

// Reads back the same fields showConfig sets, so config() right after showConfig(c) gives c's
// values unless a control has changed. The time-out stays unparsed text.
ScaleConfig TfrmBalancaConf::config() const
{
    ScaleConfig c;
    c.model = m_model->currentIndex();
    c.handshake = m_handshake->currentIndex();
    c.parity = m_parity->currentIndex();
    c.stopBits = m_stopBits->currentIndex();
    c.dataBits = m_dataBits->currentIndex();
    c.baud = m_baud->currentIndex();
    c.port = m_port->currentIndex();
    c.timeOut = m_timeOut->text();
    c.logFile = m_logFile->text();
    return c;
}

void TfrmBalancaConf::activateScale()
{
    // An active driver is closed first, so the new settings are applied to a closed port. A throw
    // from apply or activate skips the control changes below, leaving the panel as it was.
    guarded([this] {
        if (m_driver->isActive()) m_driver->deactivate();
        m_settings.apply(config(), *m_driver);
        m_driver->activate();
        m_activate->setEnabled(false);
        // The panel is locked while the port is open, so the settings on screen are the ones in
        // use.
        m_panel->setEnabled(false);
        m_deactivate->setEnabled(true);
        m_read->setEnabled(true);
    });
}

void TfrmBalancaConf::deactivateScale()
{
    // Undoes activateScale: the port is closed and the four controls return to the state the
    // constructor left them in.
    m_driver->deactivate();
    m_activate->setEnabled(true);
    m_panel->setEnabled(true);
    m_deactivate->setEnabled(false);
    m_read->setEnabled(false);
}

// The time-out comes from the field's current text, not from the file or from what was applied at
// activation.
void TfrmBalancaConf::readOnce()
{
    // The answer arrives through showReading, like every reading monitoring makes.
    guarded([this] { m_driver->requestWeight(testReadTimeout(m_timeOut->text())); });
}

void TfrmBalancaConf::showReading(double value)
{
    // All three labels come from one reading: the weight, the driver's last raw answer, and the
    // message with each CR LF turned into a single newline ("a\r\nb" becomes "a\nb").
    m_lastWeight->setText(lastWeightText(value));
    m_lastAnswer->setText(rawAnswerText(m_driver->lastAnswer()));
    m_message->setText(readingMessage(value).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TfrmBalancaConf::openLog()
{
    // The typed name is resolved to a path by ScaleSettings; an empty path or an empty opener
    // opens nothing.
    const QString path = m_settings.logFilePath(m_logFile->text());
    if (!path.isEmpty() && fileOpener()) fileOpener()(path);
}

void TfrmBalancaConf::saveAndClose()
{
    // A failed write only warns: the window still closes with Accepted, and done closes the port
    // either way.
    if (!m_settings.write(config()))
        Dialogs::warn(QStringLiteral("Não foi possível gravar as configurações da balança em %1.")
                          .arg(m_settings.filePath()));
    accept();
}

void TfrmBalancaConf::done(int result)
{
    // Monitoring is switched off before the port is closed; this runs for accept, reject and any
    // other close.
    m_driver->setMonitoring(false);
    m_driver->deactivate();
    TfrmModelo::done(result);
}

bool TfrmBalancaConf::windowKey(QObject* target, QKeyEvent* event)
{
    // Escape without modifiers clicks the close button, so it saves just as a click does; Escape
    // with a modifier falls through.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_close->click();
        return true;
    }
    if (target == m_timeOut) {
        // Characters other than digits never reach the field, pasting included; Enter still moves
        // on, and keys that only move or delete work as in any field.
        const QString typed = event->text();
        // Keys whose event carries no text, such as arrows, reach the field unfiltered.
        if (typed.isEmpty()) return false;
        const QChar c = typed.front();
        // Digits, CR (Enter), tab and DEL (0x7F) pass. Example: typing 'a' returns true, marking
        // the key handled, so the field never sees it.
        const bool passes =
            text::isDigitKey(c) || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar(0x7F);
        return !passes;
    }
    return false;
}

} // namespace vb
