/*
 * Builds the table map as a grid of checkable TableButtons, one per table, placed fifteen to a
 * row. An exclusive QButtonGroup keeps at most one table pressed. Each click is passed on as
 * tableClicked with the button that was pressed. apply repaints every button from a MapSnapshot,
 * releasePressed marks the pressed table as given up, and unpressAll clears the press.
 */
#include "mainscreen/ui/TableMapPage.h"

#include "foundation/core/Account.h"
#include "mainscreen/ui/TableButton.h"

#include <QButtonGroup>
#include <QGridLayout>

namespace vb {

namespace {
// Buttons per grid row: table n goes to row (n-1)/15, column (n-1)%15, so table 15 ends row 0 and
// table 16 starts row 1 at column 0.
constexpr int kColumns = 15;
} // namespace

TableMapPage::TableMapPage(QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("tsMesas"));
    auto* g = new QGridLayout(this);
    // Tight, so the map keeps its eleven rows whole on a 768-pixel screen.
    g->setContentsMargins(4, 4, 4, 4);
    g->setSpacing(3);
    m_group->setExclusive(true);
    for (int n = 1; n <= TableCount; ++n) {
        auto* b = new TableButton(n, this);
        b->setObjectName(QStringLiteral("bt_mesa_") + b->text());
        b->setProperty("tag", n);
        QFont f = b->font();
        f.setPointSize(8);
        b->setFont(f);
        g->addWidget(b, (n - 1) / kColumns, (n - 1) % kColumns);
        m_group->addButton(b);
        m_buttons.push_back(b);
        connect(b, &TableButton::clicked, this, [this, b] { Q_EMIT tableClicked(b); });
    }
}

TableButton* TableMapPage::button(int number) const
{
    // Tables are numbered from 1 and table n sits at index n-1, so 0, negative numbers and
    // anything past the last table give nullptr.
    return number >= 1 && number <= int(m_buttons.size()) ? m_buttons[number - 1] : nullptr;
}

void TableMapPage::apply(const MapSnapshot& map, bool withHints)
{
    for (TableButton* b : m_buttons) {
        b->setPicture(map.picture(b->number()));
        const QString hint = withHints ? map.hint(b->number()) : QString();
        // The tooltip gets the hint with carriage returns turned into newlines, while the "hint"
        // property keeps the text as the snapshot gave it.
        b->setToolTip(QString(hint).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        b->setProperty("hint", hint);
    }
}

void TableMapPage::releasePressed()
{
    for (TableButton* b : m_buttons) {
        if (!b->isChecked()) continue;
        b->setPicture(TablePicture::ImgVerde);
        b->setToolTip(QString());
    }
}

void TableMapPage::unpressAll()
{
    // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted
    // while every button is cleared and then restored.
    m_group->setExclusive(false);
    for (TableButton* b : m_buttons)
        b->setChecked(false);
    m_group->setExclusive(true);
}

} // namespace vb
