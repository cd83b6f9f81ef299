#pragma once

#include <functional>
#include <optional>
#include <QObject>
#include <QtGlobal>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace vb {

// The rule the back-office registers share: a record beside its list, and "Novo", "Salvar",
// "Cancelar" and "ESC - Fechar" enabled by what is being done to it. "Novo" only while browsing;
// "Salvar" and "Cancelar" only while a record is being inserted or edited; "ESC - Fechar", the
// list and whatever else a window names follow "Novo", so no other record can be chosen and the
// window cannot be left with a half-typed record. A save that fails keeps the record on screen,
// still being written, with everything typed. The window owns its controls and its SQL; the rule
// owns the state and the buttons.
class RegisterRule : public QObject {
    Q_OBJECT
public:
    enum class State { Browsing, Inserting, Editing };

    struct Buttons {
        QPushButton* novo = nullptr;
        QPushButton* salvar = nullptr;
        QPushButton* cancelar = nullptr;
        QPushButton* fechar = nullptr;
    };

    struct Hooks {
        // "Novo": puts an empty record on screen; false when there is nothing to start from.
        std::function<bool()> blank;
        // Puts the list's current record on screen, or clears the fields when there is none.
        std::function<void()> show;
        // Writes the record on screen (a new one when inserting) and returns its key; nothing
        // when the window refused what was typed and said why. A DbError abandons the save and is
        // shown to the person.
        std::function<std::optional<qint64>(bool inserting)> save;
        // Re-reads the list and makes the record with this key current.
        std::function<void(std::optional<qint64> key)> reload;
        // Whether the list has a current record that typing may start editing.
        std::function<bool()> hasCurrent;
        // After every change of the record or its state, for what the window does beyond the
        // buttons (a second list that follows the record).
        std::function<void()> changed;
    };

    RegisterRule(const Buttons& buttons, Hooks hooks, QWidget* form);

    State state() const { return m_state; }
    bool isBrowsing() const { return m_state == State::Browsing; }

    enum class Case { AsTyped, Upper };
    // Typing into the field starts editing the current record; register texts are kept in
    // capitals, turned as they are typed.
    void watch(QLineEdit* field, Case letters = Case::AsTyped);
    // Enabled only while browsing, like "Novo".
    void followNovo(QWidget* widget);
    // The list of records: while browsing, its current row is the record on screen; it follows
    // "Novo". Its rows are the window's to fill; this only listens.
    void setList(QTableWidget* list);
    // Fields that exist only for a record: disabled while there is none and nothing is inserted.
    void setRecordFields(std::vector<QWidget*> fields);

    void startNew();
    void startEditing();
    // True when the record was written and the register is browsing again.
    bool save();
    void cancel();
    // Esc presses "ESC - Fechar" only while it is enabled.
    void escape();
    // Re-reads the list, keeping the current record where it still exists; for after a write the
    // window made itself.
    void reload(std::optional<qint64> key);

private:
    void setState(State state);
    void update();
    void rowChanged();

    Buttons m_buttons;
    Hooks m_hooks;
    QWidget* m_form;
    State m_state = State::Browsing;
    std::vector<QWidget*> m_followers;
    std::vector<QWidget*> m_recordFields;
    QTableWidget* m_list = nullptr;
    bool m_reloading = false;
};

} // namespace vb
