/*
 * Shows a PIX charge in a floating tool window: the amount, a QR image drawn from the payload, and
 * a read-only copy of the payload with a button that puts it on the clipboard. showCharge fills
 * all three and brings the window up. drawQr encodes the payload with pix::encodeQr and paints
 * each dark module black on white inside a four-module border, enlarged so the image side is at
 * least ImageSide pixels.
 */
#include "cash/ui/PixQrPanel.h"

#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "platform/pix/QrMatrix.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vb {

namespace {
constexpr int ImageSide = 320; // at least, in pixels: a phone reads it from across the counter
// White border width, in modules, on each side of the code.
constexpr int QuietModules = 4;

QPixmap drawQr(const QString& payload)
{
    const pix::QrMatrix m = pix::encodeQr(payload.toLatin1());
    const int modules = m.size + 2 * QuietModules;
    // Ceiling division keeps the side at or above ImageSide: a 25-module code plus borders is 33
    // modules, (320+32)/33 = 10, giving 330 pixels.
    const int scale = std::max(1, (ImageSide + modules - 1) / modules);
    QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
    // The white fill makes both the border and the light modules, so only dark modules are
    // painted.
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < m.size; ++y)
        for (int x = 0; x < m.size; ++x)
            if (m.at(x, y))
                p.fillRect((x + QuietModules) * scale, (y + QuietModules) * scale, scale, scale, Qt::black);
    // Painting is finished before the image is turned into a pixmap.
    p.end();
    return QPixmap::fromImage(image);
}
} // namespace

PixQrPanel::PixQrPanel(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmPix"));
    setWindowTitle(QStringLiteral("PAGUE COM PIX"));
    auto* l = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("PAGUE COM PIX"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    l->addWidget(title);
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("lblValorPix"));
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    l->addWidget(m_value);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("imgQrPix"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setAccessibleName(QStringLiteral("QR code do PIX"));
    l->addWidget(m_image);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("edtPixCopiaCola"));
    m_code->setAccessibleName(QStringLiteral("PIX copia e cola"));
    m_code->setReadOnly(true);
    l->addWidget(m_code);
    QPushButton* copy = actionButton(QStringLiteral("Copiar código"), QStringLiteral("btnCopiarPix"), this);
    // Copies the whole payload, as shown in the field, for a customer who pays by pasting.
    connect(copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_code->text()); });
    l->addWidget(copy);
}

void PixQrPanel::showCharge(Money amount, const QString& payload)
{
    m_value->setText(QStringLiteral("R$ ") + fmt::money(amount));
    m_image->setPixmap(drawQr(payload));
    m_code->setText(payload);
    // Puts the cursor at the start so the field shows the beginning of a long payload.
    m_code->setCursorPosition(0);
    // show leaves the dialog modeless, and raise brings an already open panel to the top, so
    // repeated charges reuse one window.
    show();
    raise();
}

} // namespace vb
