/*
 * Builds and drives the dialog that picks the waiter for an account being opened: the account
 * number shown at the top, a code field fed by a numeric keypad, a name field and a list of
 * waiters. Enter in the code field, or a pick from the list, pads the code to six characters and
 * looks it up among active waiters, filling the name and moving the focus to "Confirmar".
 * "Confirmar" looks the code up again among all waiters and accepts with that waiter kept in
 * m_confirmed, while "Cancelar" and Esc empty it and reject. Each database step runs inside
 * guarded(...).
 */
#include "service/ui/Tfrmmesa_abertura.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/NumericKeypad.h"
#include "foundation/ui/UiGuard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vb {

Tfrmmesa_abertura::Tfrmmesa_abertura(Database& db, const QString& accountNumber, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmmesa_abertura"));
    setWindowTitle(QStringLiteral("ABERTURA DE MESA/COMANDA"));
    auto* l = new QHBoxLayout(clientPanel());

    auto* left = new QVBoxLayout;
    auto* numberBox = new QGroupBox(QStringLiteral("Número"), clientPanel());
    auto* nl = new QVBoxLayout(numberBox);
    m_number =
        valueLabel(QStringLiteral("lb_mesa"), QStringLiteral("Número da mesa ou comanda"), numberBox, 28);
    m_number->setText(accountNumber);
    m_number->setAlignment(Qt::AlignCenter);
    m_number->setStyleSheet(QStringLiteral("color: %1;").arg(theme::Brand.name()));
    nl->addWidget(m_number);
    left->addWidget(numberBox);

    auto* waiterBox = new QGroupBox(QStringLiteral("Garçon / Atendente"), clientPanel());
    auto* wl = new QGridLayout(waiterBox);
    m_code = new QLineEdit(waiterBox);
    m_code->setObjectName(QStringLiteral("Edit1"));
    m_code->setMaxLength(11);
    theme::setPointSize(m_code, 14);
    m_name = valueField(QStringLiteral("Edit2"), waiterBox);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    theme::setPointSize(m_name, 14);
    m_list = new QComboBox(waiterBox);
    m_list->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_list->setAccessibleName(waiterBox->title());
    m_list->setMinimumHeight(36);
    wl->addWidget(fieldCaption(QStringLiteral("Código"), m_code), 0, 0);
    wl->addWidget(m_code, 0, 1);
    wl->addWidget(fieldCaption(QStringLiteral("Nome"), m_name), 1, 0);
    wl->addWidget(m_name, 1, 1);
    wl->addWidget(m_list, 2, 0, 1, 2);
    left->addWidget(waiterBox);

    // "Confirmar" takes the focus once a waiter is found, so these stay in the Tab chain.
    auto* buttons = new QHBoxLayout;
    m_confirm = new QPushButton(QStringLiteral("Confirmar"), clientPanel());
    m_confirm->setObjectName(QStringLiteral("bt_confirmar"));
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), clientPanel());
    m_cancel->setObjectName(QStringLiteral("bt_cancelar"));
    for (QPushButton* b : {m_confirm, m_cancel}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(48);
        theme::setBold(b, 12);
        buttons->addWidget(b);
    }
    left->addLayout(buttons);
    l->addLayout(left);
    // The keypad is handed m_code, so its keys edit the same field that Enter and "Confirmar"
    // read.
    l->addWidget(new NumericKeypad(m_code, clientPanel()));

    // The click goes through guarded(...), so windowKey's m_confirm->click() reaches confirmWaiter
    // by this same route.
    connect(m_confirm, &QPushButton::clicked, this, [this] { guarded([this] { confirmWaiter(); }); });
    connect(m_cancel, &QPushButton::clicked, this, &Tfrmmesa_abertura::cancel);
    connect(m_list, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { guarded([this, index] { pickFromList(index); }); });

    // The list is loaded only after activateUnset has run, so it is read with whatever that call
    // changed.
    guarded([this] {
        Waiters(m_db).activateUnset();
        loadList();
    });
}

void Tfrmmesa_abertura::loadList()
{
    m_list->clear();
    for (const Waiters::Waiter& w : Waiters(m_db).list())
        m_list->addItem(w.name, w.code);
    // No entry is left selected after a reload, so the list shows no waiter until one is picked;
    // pickFromList ignores the -1 index.
    m_list->setCurrentIndex(-1);
}

void Tfrmmesa_abertura::showEvent(QShowEvent* event)
{
    TfrmModelo::showEvent(event);
    // An empty list gets createDefault and a reload on each show, and a list that is still empty
    // is left as it is; the focus goes to the code field either way.
    if (m_list->count() == 0)
        guarded([this] {
            Waiters(m_db).createDefault();
            loadList();
        });
    m_code->setFocus();
}

void Tfrmmesa_abertura::notFound()
{
    Dialogs::error(QStringLiteral("Funcionário não localizado!"), QStringLiteral("Erro"));
    m_code->clear();
    m_name->clear();
    m_code->setFocus();
}

void Tfrmmesa_abertura::lookupTyped()
{
    if (m_code->text().isEmpty()) {
        Dialogs::error(QStringLiteral("Favor informar o atendente!"), QStringLiteral("Erro"));
        m_code->clear();
        m_name->clear();
        m_code->setFocus();
        return;
    }
    // The padded code is written back into the field before the lookup, so "Confirmar" later
    // searches the same six-character text, e.g. a typed "12" padded on the left to six
    // characters.
    m_code->setText(text::leftPad(m_code->text(), 6));
    const auto waiter = Waiters(m_db).findActive(m_code->text());
    if (!waiter) {
        notFound();
        return;
    }
    m_name->setText(waiter->name);
    // With the focus on "Confirmar", the next Enter lands in windowKey's m_confirm branch and
    // confirms.
    m_confirm->setFocus();
}

void Tfrmmesa_abertura::pickFromList(int index)
{
    // QComboBox reports -1 when nothing is selected, and that index has no item data to copy.
    if (index < 0) return;
    m_code->setText(m_list->itemData(index).toString());
    lookupTyped();
}

void Tfrmmesa_abertura::confirmWaiter()
{
    if (m_code->text().isEmpty()) {
        Dialogs::error(QStringLiteral("Favor informar o atendente!"), QStringLiteral("Erro"));
        m_code->setFocus();
        return;
    }
    // This is findAny rather than findActive, and the text is not padded here, so a code that
    // never went through Enter is searched exactly as typed.
    const auto waiter = Waiters(m_db).findAny(m_code->text());
    if (!waiter) {
        Dialogs::error(QStringLiteral("Funcionário não localizado!"), QStringLiteral("Erro"));
        m_code->setFocus();
        m_code->clear();
        return;
    }
    // The waiter is stored before accept(), so confirmed() already holds it when the dialog's
    // caller reads the result.
    m_confirmed = waiter;
    accept();
}

void Tfrmmesa_abertura::cancel()
{
    // Emptied before reject(), so confirmed() is empty whenever the dialog is given up.
    m_confirmed.reset();
    reject();
}

bool Tfrmmesa_abertura::windowKey(QObject* target, QKeyEvent* event)
{
    // Returning true consumes the key; Esc goes through cancel() like the button.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return true;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && target == m_code) {
        guarded([this] { lookupTyped(); });
        return true;
    }
    // Padding is done here from the current item's data, and lookupTyped pads again, which leaves
    // an already six-character code unchanged in length.
    if (enter && target == m_list && m_list->currentIndex() >= 0) {
        m_code->setText(text::leftPad(m_list->currentData().toString(), 6));
        guarded([this] { lookupTyped(); });
        return true;
    }
    if (enter && target == m_confirm) {
        m_confirm->click();
        return true;
    }
    // Any other key, or Enter on another widget, is left to the base class handling.
    return false;
}

} // namespace vb
