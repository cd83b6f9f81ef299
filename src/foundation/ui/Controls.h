#pragma once

#include "foundation/core/ColumnLimits.h"

#include <initializer_list>
#include <QColor>
#include <QString>
#include <QStringList>
#include <utility>

class QDateEdit;
class QHeaderView;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace vb {

// The house colours, so a window's banner matches its family.
namespace theme {
inline const QColor Brand{0x7a, 0x1f, 0x12};     // service windows, the login, the user button
inline const QColor Cash{0x1f, 0x4e, 0x79};      // the till and the set-up panels
inline const QColor StatusBar{0x3b, 0x1a, 0x12}; // the main window's top bar
inline const QColor StatusText{0xf5, 0xe6, 0xc8};
inline const QColor FreeAgain{0xdc, 0xf3, 0xd4}; // a place just given up (imgVerde)
inline const QColor FreeAgainEdge{0x3f, 0x7f, 0x34};
inline const QColor Paper{0xfa, 0xf6, 0xf0};       // the login's background
inline const QColor Code{0x0b, 0x3d, 0x91};        // a record's own code shown big
inline const QColor Notice{0x1a, 0x4d, 0x8f};      // how a device answered
inline const QColor Alert{0xa0, 0x10, 0x10};       // what must be put right before saving
inline const QColor Muted{0x55, 0x55, 0x55};       // hints and secondary text
inline const QColor DisplayBack{0x0f, 0x24, 0x18}; // the scale's read-out
inline const QColor DisplayDigits{0x8c, 0xf5, 0x8c};

// Bold, and at pointSize when it is above 0: the size of captions and values across windows.
void setBold(QWidget* widget, int pointSize = 0);
void setPointSize(QWidget* widget, int pointSize);
// Text in a house colour through the palette: no style sheet, so the widget keeps its style.
void setTextColor(QWidget* widget, const QColor& colour);
// Fixed-width digits and bytes, for read-outs whose columns must line up.
void setMonospace(QWidget* widget);
} // namespace theme

// A caption in bold.
QLabel* caption(const QString& text, QWidget* parent, int pointSize = 0);
// A label that shows a value (an account number, a waiter), bold at pointSize. `description`
// tells a screen reader what it shows.
QLabel* valueLabel(const QString& name, const QString& description, QWidget* parent, int pointSize = 12);
// The coloured title across the top of a window.
QLabel* banner(const QString& text, const QString& name, const QColor& background, QWidget* parent);

// A read-only amount: right-aligned and skipped by the focus, so Tab goes from entry to entry.
// `accessibleName` is the caption a person reads beside it.
QLineEdit* valueField(const QString& name, QWidget* parent, const QString& accessibleName = QString());

// What is typed into the field replaces its content (a "0", the last number), however the field
// was reached: by Tab, by a click or by the program.
void selectAllOnFocus(QLineEdit* edit);

// A button that acts on a click only: never the default of its window and never in the Tab chain,
// so Enter keeps moving between fields.
QPushButton* actionButton(const QString& caption, const QString& name, QWidget* parent);

// A date field with a calendar, shown dd/MM/yyyy.
QDateEdit* dateField(const QString& name, QWidget* parent);

// A list that is read, not edited: rows selected whole, no row numbers.
QTableWidget* listGrid(const QString& name, const QStringList& headers, QWidget* parent);
void setColumnWidths(QHeaderView* header, std::initializer_list<std::pair<int, int>> widths);

// A field to type into; above 0, maxLength caps what it takes.
QLineEdit* textField(const QString& name, QWidget* parent, int maxLength = 0);

// A field a value is typed into: what is typed replaces what it holds (the "0" it starts with).
// `accessibleName` is the caption a person reads beside it, when no caption label names it.
QLineEdit* entryField(const QString& name, QWidget* parent, const QString& accessibleName = QString());
// The caption beside a field, put where the field is; a screen reader names the field by it. Bold
// where the window's captions are bold.
QLabel* fieldCaption(const QString& text, QWidget* field, bool bold = false);

// Caps the field at what the columns it is written to hold on this installation (`fallback` when
// they cannot be read) and marks it as theirs, so a value the server refuses there is reported
// under the field's own caption.
void limitToColumns(QLineEdit* field, Database& db, std::initializer_list<ColumnName> columns, int fallback);
// The field of `form` marked as written to `column`, or none.
QWidget* fieldOfColumn(const QWidget* form, const QString& column);
// A field as a person names it: its accessible name, else the caption that stands for it.
QString fieldName(const QWidget* field);

} // namespace vb
