/*
 * Drives a register window through the Browsing, Inserting and Editing states. Button clicks and
 * typing in watched fields change the state, the window's hooks do the record work, and update()
 * re-enables buttons, followers and record fields after each change. Save and reload hooks run
 * under guarded, so a hook that fails leaves the state where it was. While a reload runs, a flag
 * makes the list's row changes skip redisplaying the record.
 */
#include "foundation/ui/RegisterRule.h"

#include "foundation/ui/UiGuard.h"

#include <algorithm>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vb {

RegisterRule::RegisterRule(const Buttons& buttons, Hooks hooks, QWidget* form)
    : QObject(form)
    , m_buttons(buttons)
    , m_hooks(std::move(hooks))
    , m_form(form)
{
    connect(m_buttons.novo, &QPushButton::clicked, this, &RegisterRule::startNew);
    connect(m_buttons.salvar, &QPushButton::clicked, this, &RegisterRule::save);
    connect(m_buttons.cancelar, &QPushButton::clicked, this, &RegisterRule::cancel);
    // Sets the buttons' initial enabled states before any click.
    update();
}

void RegisterRule::watch(QLineEdit* field, Case letters)
{
    if (letters == Case::Upper)
        connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
            const QString upper = text.toUpper();
            if (upper == text) return;
            const int pos = field->cursorPosition();
            field->setText(upper);
            field->setCursorPosition(pos);
        });
    connect(field, &QLineEdit::textEdited, this, &RegisterRule::startEditing);
}

void RegisterRule::followNovo(QWidget* widget)
{
    m_followers.push_back(widget);
    // The widget takes the current state at once, so one added mid-edit still matches.
    widget->setEnabled(isBrowsing());
}

void RegisterRule::setList(QTableWidget* list)
{
    m_list = list;
    followNovo(list);
    connect(list, &QTableWidget::currentCellChanged, this, &RegisterRule::rowChanged);
}

void RegisterRule::setRecordFields(std::vector<QWidget*> fields)
{
    m_recordFields = std::move(fields);
    update();
}

void RegisterRule::rowChanged()
{
    // Ignored during a reload and outside browsing, so a half-typed record is never replaced by
    // the list's row.
    if (m_reloading || !isBrowsing()) return;
    if (m_hooks.show) m_hooks.show();
    update();
}

void RegisterRule::startNew()
{
    if (!isBrowsing()) return;
    // A blank hook that returns false leaves the register browsing.
    if (m_hooks.blank && !m_hooks.blank()) return;
    setState(State::Inserting);
    // The fields were disabled while the blank record was prepared, so a focus given then was lost:
    // the person types the new record at once.
    const QWidget* focus = QApplication::focusWidget();
    const bool inRecord = std::any_of(m_recordFields.begin(), m_recordFields.end(), [focus](QWidget* w) {
        return focus && (w == focus || w->isAncestorOf(focus));
    });
    // Focus moves only when it is not already inside one of the record fields.
    if (!inRecord && !m_recordFields.empty()) m_recordFields.front()->setFocus();
}

void RegisterRule::startEditing()
{
    if (!isBrowsing()) return;
    if (m_hooks.hasCurrent && !m_hooks.hasCurrent()) return;
    setState(State::Editing);
}

bool RegisterRule::save()
{
    if (isBrowsing() || !m_hooks.save) return false;
    const bool inserting = m_state == State::Inserting;
    std::optional<qint64> key;
    // A failure caught by guarded, or an empty key, keeps the state Inserting or Editing with the
    // typed record still on screen.
    if (!guarded([&] { key = m_hooks.save(inserting); }, m_form) || !key) return false;
    // The state turns to Browsing before reload, so reload's show runs and the list and "Novo" are
    // enabled again.
    m_state = State::Browsing;
    reload(key);
    return true;
}

void RegisterRule::cancel()
{
    if (isBrowsing()) return;
    m_state = State::Browsing;
    if (m_hooks.show) m_hooks.show();
    update();
}

void RegisterRule::escape()
{
    if (m_buttons.fechar->isEnabled()) m_buttons.fechar->click();
}

void RegisterRule::reload(std::optional<qint64> key)
{
    if (m_hooks.reload) {
        // Filling the list moves its current row many times; only where it ends up counts.
        m_reloading = true;
        guarded([&] { m_hooks.reload(key); }, m_form);
        m_reloading = false;
    }
    if (isBrowsing() && m_hooks.show) m_hooks.show();
    update();
}

void RegisterRule::setState(State state)
{
    m_state = state;
    update();
}

void RegisterRule::update()
{
    const bool browsing = isBrowsing();
    m_buttons.novo->setEnabled(browsing);
    m_buttons.salvar->setEnabled(!browsing);
    m_buttons.cancelar->setEnabled(!browsing);
    m_buttons.fechar->setEnabled(browsing);
    for (QWidget* w : m_followers)
        w->setEnabled(browsing);
    // Record fields stay enabled while inserting or editing; while browsing, only when there is a
    // current record or no hasCurrent hook.
    const bool record = !browsing || !m_hooks.hasCurrent || m_hooks.hasCurrent();
    for (QWidget* w : m_recordFields)
        w->setEnabled(record);
    if (m_hooks.changed) m_hooks.changed();
}

} // namespace vb
