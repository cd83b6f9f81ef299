/*
 * A floating frame that edits the receipt printer's settings. It is bound by reference to a
 * pos::PosPrinter and a printing::PrinterSettings store. The constructor runs build() and then
 * load(), which fills the lists, restores the stored values and pushes the stored port into the
 * printer. Port edits go straight into the printer's config through portChanged. "Ativar" either
 * deactivates the printer, or activates it with valuesFromControls() and saves through
 * activateAndSave. Pressing the title bar drags the panel, kept within its parent.
 */
#include "devices/ui/PrinterConfigPanel.h"

#include "foundation/core/Dialogs.h"
#include "foundation/ui/Controls.h"
#include "printing/core/ReceiptPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace vb::devices {

namespace {
// The range is set before the value, so the starting value is clamped into it.
QSpinBox* spin(const char* name, int low, int high, int value, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

QCheckBox* check(const char* name, const QString& caption, bool on, QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    return c;
}
} // namespace

PrinterConfigPanel::PrinterConfigPanel(pos::PosPrinter& printer, printing::PrinterSettings& settings,
                                       QWidget* parent)
    : QFrame(parent)
    , m_printer(printer)
    , m_settings(settings)
{
    build();
    // load() fills the combo boxes that build() creates, so the order matters.
    load();
    // A floating panel: it appears when the registers page asks for it.
    if (parent) hide();
}

void PrinterConfigPanel::build()
{
    setObjectName(QStringLiteral("pnlConfig"));
    setFrameShape(QFrame::Box);
    setLineWidth(2);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 8);
    outer->setSpacing(8);

    m_title = new QFrame(this);
    m_title->setObjectName(QStringLiteral("pnlConfigTitulo"));
    m_title->setAutoFillBackground(true);
    // The object-name selector styles only the title frame, not the close button inside it.
    m_title->setStyleSheet(QStringLiteral("#pnlConfigTitulo { background: %1; }").arg(theme::Cash.name()));
    m_title->setCursor(Qt::SizeAllCursor);
    auto* tl = new QHBoxLayout(m_title);
    tl->setContentsMargins(8, 4, 4, 4);
    QLabel* titleText = caption(QStringLiteral("CONFIGURAÇÕES"), m_title);
    theme::setTextColor(titleText, Qt::white);
    tl->addWidget(titleText);
    tl->addStretch();
    auto* close = new QPushButton(QStringLiteral("X"), m_title);
    close->setObjectName(QStringLiteral("AdvGlowButton132"));
    close->setFixedSize(28, 24);
    // Resets the cursor because a child otherwise shows the title's move cursor.
    close->setCursor(Qt::ArrowCursor);
    tl->addWidget(close);
    outer->addWidget(m_title);
    // The filter goes on the label too, because presses on the label do not reach the frame. The
    // close button gets no filter, so its clicks pass untouched.
    m_title->installEventFilter(this);
    titleText->installEventFilter(this);
    // Closing only hides: the printer's state and the stored file stay as they are.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* body = new QWidget(this);
    auto* g = new QGridLayout(body);
    g->setContentsMargins(10, 0, 10, 0);
    g->setHorizontalSpacing(10);
    int row = 0;

    m_modelo = new QComboBox(body);
    m_modelo->setObjectName(QStringLiteral("cbxModelo"));
    g->addWidget(fieldCaption(QStringLiteral("MODELO"), m_modelo, true), row, 0);
    g->addWidget(m_modelo, row++, 1, 1, 3);

    m_porta = new QComboBox(body);
    m_porta->setObjectName(QStringLiteral("cbxPorta"));
    // A network printer ("tcp://...") or a queue may not be in the list: the port can be typed.
    m_porta->setEditable(true);
    // A typed port is used as text and is never added to the list.
    m_porta->setInsertPolicy(QComboBox::NoInsert);
    // Completing a typed "/dev/ttyS1" to a listed "/dev/ttyS10" would print somewhere else.
    m_porta->setCompleter(nullptr);
    m_porta->setMinimumContentsLength(22);
    m_serial = new QPushButton(QStringLiteral("Serial"), body);
    m_serial->setObjectName(QStringLiteral("btSerial"));
    m_serial->setToolTip(QStringLiteral("Parâmetros da porta serial"));
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(m_porta, 1);
    portRow->addWidget(m_serial);
    g->addWidget(fieldCaption(QStringLiteral("PORTA"), m_porta, true), row, 0);
    g->addLayout(portRow, row++, 1, 1, 3);

    m_colunas = spin("seColunas", 1, 999, 48, body);
    m_espacos = spin("seEspLinhas", 0, 255, 0, body);
    g->addWidget(fieldCaption(QStringLiteral("Colunas"), m_colunas, true), row, 0);
    g->addWidget(m_colunas, row, 1);
    g->addWidget(fieldCaption(QStringLiteral("Espaços"), m_espacos, true), row, 2);
    g->addWidget(m_espacos, row++, 3);

    m_buffer = spin("seLinhasBuffer", 0, 255, 0, body);
    m_pular = spin("seLinhasPular", 0, 255, 0, body);
    g->addWidget(fieldCaption(QStringLiteral("Buffer"), m_buffer, true), row, 0);
    g->addWidget(m_buffer, row, 1);
    g->addWidget(fieldCaption(QStringLiteral("Linhas à Pular"), m_pular, true), row, 2);
    g->addWidget(m_pular, row++, 3);

    m_cortar = check("cbCortarPapel", QStringLiteral("Cortar Papel"), true, body);
    m_controlePorta = check("cbControlePorta", QStringLiteral("Controle Porta"), false, body);
    g->addWidget(m_cortar, row, 0, 1, 2);
    g->addWidget(m_controlePorta, row++, 2, 1, 2);
    m_traduzir = check("cbTraduzirTags", QStringLiteral("TraduzirTags"), true, body);
    m_ignorar = check("cbIgnorarTags", QStringLiteral("IgnorarTags"), false, body);
    g->addWidget(m_traduzir, row, 0, 1, 2);
    g->addWidget(m_ignorar, row++, 2, 1, 2);
    m_qrCode = check("cbImprimeQRCode", QStringLiteral("Imprime QR Code"), true, body);
    g->addWidget(m_qrCode, row++, 0, 1, 4);

    m_log = textField(QStringLiteral("edLog"), body);
    // Build-time defaults such as this log name are replaced by load().
    m_log->setText(QStringLiteral("PosPrinter.log"));
    g->addWidget(fieldCaption(QStringLiteral("ARQ.LOG."), m_log, true), row, 0);
    g->addWidget(m_log, row++, 1, 1, 3);

    m_pagCodigo = new QComboBox(body);
    m_pagCodigo->setObjectName(QStringLiteral("cbxPagCodigo"));
    g->addWidget(fieldCaption(QStringLiteral("PAG.CODIGO"), m_pagCodigo, true), row, 0);
    g->addWidget(m_pagCodigo, row++, 1, 1, 3);
    outer->addWidget(body);

    m_ativar = new QPushButton(QStringLiteral("Ativar"), this);
    m_ativar->setObjectName(QStringLiteral("bAtivar"));
    m_ativar->setMinimumHeight(36);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->addWidget(m_ativar);
    outer->addLayout(buttons);

    connect(m_ativar, &QPushButton::clicked, this, &PrinterConfigPanel::activateClicked);
    connect(m_porta, &QComboBox::currentIndexChanged, this, &PrinterConfigPanel::portChanged);
    // A typed port counts only when editing finishes; picking a listed one counts at once.
    connect(m_porta->lineEdit(), &QLineEdit::editingFinished, this, &PrinterConfigPanel::portChanged);
}

void PrinterConfigPanel::load()
{
    {
        // The blockers keep addItems from firing portChanged before the stored values are known.
        // They are released at the closing brace.
        const QSignalBlocker a(m_modelo), b(m_porta), c(m_pagCodigo);
        m_modelo->addItems(pos::modelNames());
        m_pagCodigo->addItems(pos::codePageNames());
        m_porta->addItems(pos::PosPrinter::listPorts());
    }
    const printing::PrinterSettings::Values v = m_settings.load(m_printer.config());

    // Pushes the stored port name into the printer before the model is set. The second pass below
    // settles the index-or-name choice.
    setPortText(v.porta);
    portChanged();
    m_modelo->setCurrentIndex(v.modelo);
    // The stored port name wins over the stored index: the list changes between runs as USB
    // printers come and go, and an index alone would then name somebody else's port.
    if (v.porta.isEmpty() && v.portaNumero >= 0 && v.portaNumero < m_porta->count()) {
        const QSignalBlocker block(m_porta);
        m_porta->setCurrentIndex(v.portaNumero);
    } else {
        setPortText(v.porta);
    }
    portChanged();

    pos::PrinterConfig config = m_printer.config();
    config.deviceParams = v.deviceParams;
    // Only deviceParams comes from the file here; the rest of the printer's config is left as it
    // is.
    m_printer.setConfig(config);

    m_colunas->setValue(v.colunas);
    m_espacos->setValue(v.espacoEntreLinhas);
    m_buffer->setValue(v.linhasBuffer);
    m_pular->setValue(v.linhasPular);
    m_cortar->setChecked(v.cortarPapel);
    m_controlePorta->setChecked(v.controlePorta);
    m_traduzir->setChecked(v.traduzirTags);
    m_ignorar->setChecked(v.ignorarTags);
    m_qrCode->setChecked(v.imprimeQrCode);
    m_log->setText(v.arqLog);
    m_pagCodigo->setCurrentIndex(v.paginaDeCodigo);
    // Sets the button caption and the serial button's state for the loaded port.
    refreshState();
}

printing::PrinterSettings::Values PrinterConfigPanel::valuesFromControls() const
{
    printing::PrinterSettings::Values v;
    v.modelo = m_modelo->currentIndex();
    v.porta = m_porta->currentText().trimmed();
    // -1 when the text is not exactly a listed item, as with a typed port. The match is
    // case-sensitive.
    v.portaNumero = m_porta->findText(v.porta, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The device parameters are not edited in this panel, so the printer's current ones are
    // carried over.
    v.deviceParams = m_printer.config().deviceParams;
    v.colunas = m_colunas->value();
    v.espacoEntreLinhas = m_espacos->value();
    v.linhasBuffer = m_buffer->value();
    v.linhasPular = m_pular->value();
    v.cortarPapel = m_cortar->isChecked();
    v.controlePorta = m_controlePorta->isChecked();
    v.traduzirTags = m_traduzir->isChecked();
    v.ignorarTags = m_ignorar->isChecked();
    v.imprimeQrCode = m_qrCode->isChecked();
    v.arqLog = m_log->text().trimmed();
    v.paginaDeCodigo = m_pagCodigo->currentIndex();
    return v;
}

void PrinterConfigPanel::activateClicked()
{
    // When the printer is active, the button deactivates it and hides the panel, and nothing is
    // saved.
    if (m_printer.active()) {
        m_printer.deactivate();
        refreshState();
        hide();
        return;
    }
    QWidget* w = window();
    // The whole window is disabled while activation runs and re-enabled on both outcomes below.
    w->setEnabled(false);
    bool saved = false;
    try {
        saved = activateAndSave(m_printer, m_settings, valuesFromControls());
    } catch (const pos::PrinterError& e) {
        // The panel stays up for another try; the file keeps what last worked.
        w->setEnabled(true);
        // Re-shows the model and port the printer actually holds after the failed attempt.
        showLayerChoice();
        refreshState();
        Dialogs::error(e.message());
        return;
    }
    w->setEnabled(true);
    showLayerChoice();
    refreshState();
    // Activation succeeded but the file was not written: the warning names the file, and the panel
    // hides anyway.
    if (!saved)
        Dialogs::warn(
            QStringLiteral("A impressora foi ativada, mas não foi possível gravar as configurações em %1")
                .arg(m_settings.path()));
    hide();
}

void PrinterConfigPanel::portChanged()
{
    const QString wanted = m_porta->currentText().trimmed();
    // setConfig runs only when the trimmed text differs from the printer's current port.
    if (wanted != m_printer.port()) {
        pos::PrinterConfig config = m_printer.config();
        config.port = wanted;
        m_printer.setConfig(config);
    }
    // Whatever was typed, the box shows the port the printer will use.
    setPortText(m_printer.port());
    // The serial button's visibility depends on the port just set.
    refreshState();
}

void PrinterConfigPanel::setPortText(const QString& port)
{
    // Blocked so that changing the index here does not re-enter portChanged.
    const QSignalBlocker block(m_porta);
    const int index = m_porta->findText(port, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        m_porta->setCurrentIndex(index);
    } else {
        // A port not in the list clears the selection and is shown as edit text instead.
        m_porta->setCurrentIndex(-1);
        m_porta->setEditText(port);
    }
}

void PrinterConfigPanel::showLayerChoice()
{
    const QSignalBlocker block(m_modelo);
    // Casts the printer's model enum to a list index. The blocker keeps the change from emitting
    // signals.
    m_modelo->setCurrentIndex(int(m_printer.config().model));
    setPortText(m_printer.port());
}

void PrinterConfigPanel::refreshState()
{
    const bool active = m_printer.active();
    m_ativar->setText(active ? QStringLiteral("Desativar") : QStringLiteral("Ativar"));
    // The serial settings only mean something for a serial port, and only while it is closed.
    m_serial->setVisible(m_printer.portIsSerial());
    m_serial->setEnabled(!active);
}

void PrinterConfigPanel::openOver(QWidget* area)
{
    // Closing the printer first means the panel always opens with the serial button enabled.
    m_printer.deactivate();
    showCentredOver(area);
}

void PrinterConfigPanel::showCentredOver(QWidget* area)
{
    refreshState();
    // refreshState can show or hide the serial button, so the size is taken after it.
    adjustSize();
    QWidget* p = parentWidget();
    QPoint centre;
    // The centre comes from the given area, else the parent, else the panel itself.
    if (area)
        centre = area->mapToGlobal(area->rect().center());
    else if (p)
        centre = p->mapToGlobal(p->rect().center());
    else
        centre = mapToGlobal(rect().center());
    QPoint topLeft = (p ? p->mapFromGlobal(centre) : centre) - QPoint(width() / 2, height() / 2);
    if (p) {
        // std::max(0, ...) keeps clamp's upper bound non-negative. With a parent 300 wide and a
        // panel 400 wide, x is pinned to 0.
        topLeft.setX(std::clamp(topLeft.x(), 0, std::max(0, p->width() - width())));
        topLeft.setY(std::clamp(topLeft.y(), 0, std::max(0, p->height() - height())));
    }
    move(topLeft);
    show();
    // Brings the panel above its sibling widgets.
    raise();
}

void PrinterConfigPanel::showEvent(QShowEvent* event)
{
    // Runs on every show, including shows that bypass showCentredOver.
    refreshState();
    QFrame::showEvent(event);
}

bool PrinterConfigPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only the title frame and its children are handled; other objects' events go to the base
    // filter.
    if (watched != m_title && watched->parent() != m_title) return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) break;
        m_dragging = true;
        // The cursor-to-panel offset stays fixed during the drag, so the panel follows the cursor.
        m_dragFrom = e->globalPosition().toPoint() - pos();
        // Consumed, so the label and frame do not also handle the press.
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging) break;
        auto* e = static_cast<QMouseEvent*>(event);
        QPoint to = e->globalPosition().toPoint() - m_dragFrom;
        // Dragged, the panel stays within the window: a title out of reach could not be
        // dragged back.
        if (const QWidget* p = parentWidget()) {
            to.setX(std::clamp(to.x(), 0, std::max(0, p->width() - width())));
            to.setY(std::clamp(to.y(), 0, std::max(0, p->height() - height())));
        }
        move(to);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Release ends the drag but is passed on to the base filter.
        m_dragging = false;
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace vb::devices
