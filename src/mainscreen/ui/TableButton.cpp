#include "mainscreen/ui/TableButton.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

namespace vb {

namespace {
struct Look {
    QColor fill;
    QColor text;
    const char* word;
};

Look lookOf(TablePicture p)
{
    switch (p) {
    case TablePicture::Red:
        return {QColor(0xc6, 0x28, 0x28), Qt::white, "OCUPADA"};
    case TablePicture::Yellow:
        return {QColor(0xff, 0xc1, 0x07), QColor(0x3e, 0x27, 0x00), "+30 MIN"};
    case TablePicture::Conta:
        return {QColor(0x1a, 0x3f, 0x9e), Qt::white, "CONTA"};
    case TablePicture::ImgVerde:
        return {QColor(0xc8, 0xe6, 0xc9), QColor(0x1b, 0x5e, 0x20), ""};
    case TablePicture::Green:
        break;
    }
    return {QColor(0x2e, 0x7d, 0x32), Qt::white, ""};
}

// Plate: an occupied table.
void drawPlate(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(QPen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    p.drawEllipse(r.adjusted(r.width() * 0.25, r.height() * 0.25, -r.width() * 0.25, -r.height() * 0.25));
}

// Clock: no order for more than half an hour.
void drawClock(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(QPen(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    const QPointF centre = r.center();
    p.drawLine(centre, QPointF(centre.x(), r.top() + r.height() * 0.2));
    p.drawLine(centre, QPointF(r.right() - r.width() * 0.22, centre.y()));
}

// Receipt with a jagged bottom: the bill was asked for.
void drawReceipt(QPainter& p, const QRectF& r, const QColor& c)
{
    QPainterPath path;
    const qreal w = r.width() * 0.7;
    const qreal left = r.center().x() - w / 2;
    path.moveTo(left, r.top());
    path.lineTo(left + w, r.top());
    path.lineTo(left + w, r.bottom());
    for (int i = 5; i >= 0; --i)
        path.lineTo(left + w * i / 6.0, r.bottom() - ((i % 2) ? r.height() * 0.12 : 0));
    path.closeSubpath();
    p.setPen(QPen(c, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    for (int i = 1; i <= 3; ++i) {
        const qreal y = r.top() + r.height() * i / 4.5;
        p.drawLine(QPointF(left + w * 0.2, y), QPointF(left + w * 0.8, y));
    }
}
QString stateWord(TablePicture picture)
{
    const char* word = lookOf(picture).word;
    return *word ? QString::fromLatin1(word) : QStringLiteral("LIVRE");
}

// What a screen reader sees of a table: a button named after the table, its state as the
// description, and a press that does what a click does.
class AccessibleTable : public QAccessibleWidget {
public:
    explicit AccessibleTable(TableButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = static_cast<TableButton*>(widget())->isChecked();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<TableButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* accessibleTable(const QString& className, QObject* object)
{
    if (className == QLatin1String(TableButton::staticMetaObject.className()))
        return new AccessibleTable(static_cast<TableButton*>(object));
    return nullptr;
}
} // namespace

TableButton::TableButton(int number, QWidget* parent)
    : QAbstractButton(parent)
    , m_number(number)
{
    setText(QString::number(number).rightJustified(3, QLatin1Char('0')));
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A screen reader announces the table by its number and its state; pressing it opens the
    // table as a click does.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleTable);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleName(QStringLiteral("Mesa ") + text());
    setAccessibleDescription(stateWord(m_picture));
}

void TableButton::setPicture(TablePicture picture)
{
    if (m_picture == picture) return;
    m_picture = picture;
    setAccessibleDescription(stateWord(picture));
    update();
}

QString TableButton::shownPicture() const
{
    return underMouse() ? pictureName(m_picture) + QLatin1Char('P') : pictureName(m_picture);
}

void TableButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void TableButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

void TableButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Look look = lookOf(m_picture);
    const bool hover = underMouse();
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);

    QColor fill = hover ? look.fill.lighter(118) : look.fill;
    if (isDown()) fill = fill.darker(115);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 6, 6);

    if (m_picture == TablePicture::ImgVerde) {
        // Chosen but not opened: dashed outline around a pale table.
        p.setPen(QPen(QColor(0x1b, 0x5e, 0x20), 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 5, 5);
    }
    if (isChecked()) {
        p.setPen(QPen(QColor(0x21, 0x21, 0x21), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
    } else if (hover) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
    }

    const qreal h = box.height();
    const bool bare = *look.word == '\0';
    const QRectF numberArea = bare ? box : QRectF(box.left(), box.top() + h * 0.04, box.width(), h * 0.56);
    QFont numberFont = font();
    numberFont.setBold(true);
    // Large, but never wider than a narrow screen's button.
    for (int pixels = int(h * (bare ? 0.40 : 0.36)); pixels >= 10; --pixels) {
        numberFont.setPixelSize(pixels);
        if (QFontMetricsF(numberFont).horizontalAdvance(text()) <= box.width() - 6) break;
    }
    p.setFont(numberFont);
    p.setPen(look.text);
    p.drawText(numberArea, Qt::AlignCenter, text());

    // A free table shows only its number, so the busy ones stand out; the others carry a word
    // across the whole width under the number, and a symbol beside the number where it fits.
    if (bare) return;
    const QString word = QString::fromLatin1(look.word);
    const QFont small = wordFont();
    p.setFont(small);
    p.drawText(QRectF(box.left(), box.top() + h * 0.58, box.width(), h * 0.40), Qt::AlignCenter, word);

    const qreal numberLeft = box.center().x() - QFontMetricsF(numberFont).horizontalAdvance(text()) / 2;
    const qreal room = numberLeft - box.left() - 8;
    const qreal s = qMin(room, h * 0.24);
    if (s < 9) return;
    const QRectF symbol(box.left() + 3 + (room - s) / 2, numberArea.center().y() - s / 2, s, s);
    switch (m_picture) {
    case TablePicture::Red:
        drawPlate(p, symbol, look.text);
        break;
    case TablePicture::Yellow:
        drawClock(p, symbol, look.text);
        break;
    case TablePicture::Conta:
        drawReceipt(p, symbol, look.text);
        break;
    default:
        break;
    }
}

QFont TableButton::wordFont() const
{
    QFont small = font();
    // A narrow face where the system has one: the word is what is read from across the counter,
    // and a table button is narrow.
    small.setFamilies({QStringLiteral("Bahnschrift SemiCondensed"), QStringLiteral("DejaVu Sans Condensed"),
                       QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                       small.family()});
    small.setBold(true);
    const qreal room = width() - 5;
    // As large as the widest word fits, so every busy table reads at one size.
    int pixels = qMax(7, int(height() * 0.30));
    for (; pixels > 7; --pixels) {
        small.setPixelSize(pixels);
        if (QFontMetricsF(small).horizontalAdvance(QStringLiteral("OCUPADA")) <= room) break;
    }
    small.setPixelSize(pixels);
    return small;
}

} // namespace vb
