/*
 * Builds the program's standard widgets (captions, value labels, banners, read-only and entry
 * fields, action buttons, date fields and read-only grids) and shares font and colour setters
 * under theme. Entry fields use an event filter that selects their text on focus. limitToColumns
 * tags a field with the lowercased columns it writes to, and fieldOfColumn finds a form's field by
 * that tag. fieldName then turns the field into the words a person sees beside it.
 */
#include "foundation/ui/Controls.h"

#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace vb {

namespace theme {
void setBold(QWidget* widget, int pointSize)
{
    QFont font = widget->font();
    font.setBold(true);
    if (pointSize > 0) font.setPointSize(pointSize);
    widget->setFont(font);
}

void setPointSize(QWidget* widget, int pointSize)
{
    QFont font = widget->font();
    font.setPointSize(pointSize);
    widget->setFont(font);
}

void setTextColor(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // foregroundRole is the role the widget paints its text with, so a label and a line edit each
    // receive the colour in the slot they actually use.
    palette.setColor(widget->foregroundRole(), colour);
    widget->setPalette(palette);
}

void setMonospace(QWidget* widget)
{
    QFont font = widget->font();
    font.setFamily(QStringLiteral("monospace"));
    widget->setFont(font);
}
} // namespace theme

namespace {
class SelectOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Deferred: the click that gave the focus would otherwise place the cursor afterwards.
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        // Returning false lets the focus event still reach the edit; the filter only adds the
        // queued selection.
        return false;
    }
};
} // namespace

QLabel* caption(const QString& text, QWidget* parent, int pointSize)
{
    auto* label = new QLabel(text, parent);
    theme::setBold(label, pointSize);
    return label;
}

QLabel* valueLabel(const QString& name, const QString& description, QWidget* parent, int pointSize)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAccessibleDescription(description);
    theme::setBold(label, pointSize);
    return label;
}

QLabel* banner(const QString& text, const QString& name, const QColor& background, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    // background.name() gives "#rrggbb"; for example, theme::Brand becomes "#7a1f12".
    label->setStyleSheet(
        QStringLiteral("color: white; background: %1; padding: 4px;").arg(background.name()));
    theme::setBold(label, 15);
    return label;
}

QLineEdit* valueField(const QString& name, QWidget* parent, const QString& accessibleName)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    if (!accessibleName.isEmpty()) e->setAccessibleName(accessibleName);
    return e;
}

void selectAllOnFocus(QLineEdit* edit)
{
    // The filter is parented to the edit and is deleted with it; calling this twice installs two
    // filters.
    edit->installEventFilter(new SelectOnFocus(edit));
}

QPushButton* actionButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QDateEdit* dateField(const QString& name, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

QTableWidget* listGrid(const QString& name, const QStringList& headers, QWidget* parent)
{
    // Starts with zero rows and one column per header label.
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

void setColumnWidths(QHeaderView* header, std::initializer_list<std::pair<int, int>> widths)
{
    // Only the listed columns are resized; the others keep their current width.
    for (const auto& [column, width] : widths)
        header->resizeSection(column, width);
}

QLineEdit* textField(const QString& name, QWidget* parent, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // A maxLength of 0 or below leaves QLineEdit's own default limit in place.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    return edit;
}

QLineEdit* entryField(const QString& name, QWidget* parent, const QString& accessibleName)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    selectAllOnFocus(e);
    if (!accessibleName.isEmpty()) e->setAccessibleName(accessibleName);
    return e;
}

QLabel* fieldCaption(const QString& text, QWidget* field, bool bold)
{
    // The label takes the field's parent so the two sit in the same container; a field that has no
    // parent yet gives a label with no parent.
    auto* label = new QLabel(text, field->parentWidget());
    if (bold) theme::setBold(label);
    label->setBuddy(field);
    return label;
}

namespace {
const char* const kColumnsProperty = "vbColumns";
} // namespace

void limitToColumns(QLineEdit* field, Database& db, std::initializer_list<ColumnName> columns, int fallback)
{
    field->setMaxLength(ColumnLengths(db).shortest(columns, fallback));
    // Names are stored lowercased, and fieldOfColumn lowercases its argument, so a column reported
    // in any case still matches.
    QStringList names;
    for (const ColumnName& c : columns)
        names << c.column.toLower();
    field->setProperty(kColumnsProperty, names);
}

QWidget* fieldOfColumn(const QWidget* form, const QString& column)
{
    if (!form) return nullptr;
    // findChildren searches every descendant, not only direct children, and the first marked match
    // wins; a second field tagged with the same column is never returned.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->property(kColumnsProperty).toStringList().contains(column.toLower())) return w;
    return nullptr;
}

QString fieldName(const QWidget* field)
{
    if (!field->accessibleName().isEmpty()) return field->accessibleName();
    // Looks at every label in the same window whose buddy is this field: "&Nome:" loses the '&'
    // and the trailing ':' and becomes "Nome".
    if (const QWidget* window = field->window())
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() == field) {
                QString caption = label->text().remove(QLatin1Char('&')).trimmed();
                if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
                return caption.trimmed();
            }
    // With neither an accessible name nor a buddy label, the object name is returned.
    return field->objectName();
}

} // namespace vb
