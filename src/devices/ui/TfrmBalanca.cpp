/*
 * Runs the weight dialog. The constructor builds the display, reads the saved scale configuration
 * and applies it to the driver. Showing the window starts a one-second timer whose ticks call
 * read. Each tick asks the driver for a weight, shows it with three decimals and keeps only
 * positive values in m_weight. Ok stops the timer and accepts; every way of closing passes through
 * done, which stops the timer and deactivates the driver before the base class finishes.
 */
#include "devices/ui/TfrmBalanca.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "platform/scale/ScaleDriver.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vb {

TfrmBalanca::TfrmBalanca(scale::ScaleDriver* driver, ScaleSettings settings, QWidget* parent)
    : TfrmModelo(parent)
    , m_driver(driver ? driver : new scale::ScaleDriver(this))
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("frmBalanca"));
    setWindowTitle(QStringLiteral("BALANÇA"));

    auto* l = new QVBoxLayout(clientPanel());
    l->setContentsMargins(16, 16, 16, 12);
    l->setSpacing(10);

    m_display = valueLabel(QStringLiteral("lbPeso"), QStringLiteral("Peso na balança"), clientPanel(), 34);
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setMinimumWidth(380);
    theme::setMonospace(m_display);
    // The digits keep their colour in the sheet beside the background they are read against.
    m_display->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 2px solid #345;"
                                            " border-radius: 6px; padding: 10px 18px; }")
                                 .arg(theme::DisplayBack.name(), theme::DisplayDigits.name()));
    l->addWidget(m_display);

    m_model = new QLabel(clientPanel());
    m_model->setObjectName(QStringLiteral("lbModelo"));
    m_model->setAccessibleDescription(QStringLiteral("Modelo e porta da balança"));
    theme::setTextColor(m_model, theme::Muted);
    l->addWidget(m_model);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("Ok"), clientPanel());
    m_ok->setObjectName(QStringLiteral("btOk"));
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), clientPanel());
    m_cancel->setObjectName(QStringLiteral("btCancelar"));
    for (QPushButton* b : {m_ok, m_cancel}) {
        b->setMinimumSize(120, 40);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    l->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TfrmBalanca::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmBalanca::reject);

    // The timer is only created here; showEvent starts it, so no weight is requested before the
    // window is on screen.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmLeitura"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TfrmBalanca::read);

    // The configuration is applied before any tick so the first request finds the driver set up.
    // The label shows the model name from the file and the port the driver reports after applying.
    const ScaleConfig config = m_settings.read();
    m_settings.apply(config, *m_driver);
    m_model->setText(QString::fromUtf8(scale::model(config.model).name) + QStringLiteral("  —  ") +
                     m_driver->portName());
    // Until the first tick, a second after showing, the display reads zero with three decimals.
    m_display->setText(fmt::number(0.0, 3) + QStringLiteral(" Kg"));
}

void TfrmBalanca::showEvent(QShowEvent* event)
{
    TfrmModelo::showEvent(event);
    // Each show restarts the polling; done stops it again.
    m_timer->start();
    m_ok->setFocus();
}

void TfrmBalanca::read()
{
    double value = 0;
    try {
        // Each request is bounded by the driver's own read timeout; any std::exception from it
        // ends the dialog below.
        value = m_driver->requestWeight(m_driver->readTimeout());
    } catch (const std::exception&) {
        // The timer stops before the message is shown, so no further reading is requested while
        // the error is on screen; reject then sends the dialog through done.
        m_timer->stop();
        Dialogs::instance().message(QStringLiteral("Não foi possível realizar a leitura do peso."),
                                    QStringLiteral("Balança"), Dialogs::Icon::Error, Dialogs::Ok);
        reject();
        return;
    }
    // Codes for unstable, negative, overload or silence all mean there is nothing to take.
    m_weight = value > 0 ? value : 0;
    m_display->setText(fmt::number(m_weight, 3) + QStringLiteral(" Kg"));
}

void TfrmBalanca::confirm()
{
    m_timer->stop();
    accept();
}

void TfrmBalanca::done(int result)
{
    // The dialog can end through accept, reject or a failed reading, and each passes through done,
    // so the port is closed whichever way it ends.
    m_timer->stop();
    m_driver->deactivate();
    TfrmModelo::done(result);
}

bool TfrmBalanca::windowKey(QObject*, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses Ok only while it is enabled; otherwise false leaves the key unhandled by
        // this window.
        if (!m_ok->isEnabled()) return false;
        m_ok->click();
        return true;
    case Qt::Key_Escape:
        m_cancel->click();
        return true;
    default:
        return false;
    }
}

} // namespace vb
