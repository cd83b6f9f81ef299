#pragma once

#include "ModalDriver.h"

#include "service/ui/TfrmLancConsumo.h"
#include "service/ui/Tfrmmesa_abertura.h"

#include <QLineEdit>
#include <QPushButton>

namespace vbt {

// Answers the waiter dialog with a code, as a person typing it and pressing "Confirmar".
inline void confirmWaiter(const QString& code)
{
    whenModal<vb::Tfrmmesa_abertura>([code](vb::Tfrmmesa_abertura* d) {
        d->findChild<QLineEdit*>("Edit1")->setText(code);
        d->findChild<QPushButton*>("bt_confirmar")->click();
    });
}

inline void cancelWaiter()
{
    whenModal<vb::Tfrmmesa_abertura>(
        [](vb::Tfrmmesa_abertura* d) { d->findChild<QPushButton*>("bt_cancelar")->click(); });
}

// The consumption entry that comes next: `work` is done in it, then it is closed as Esc closes it.
inline void workInEntry(std::function<void(vb::TfrmLancConsumo*)> work)
{
    whenModal<vb::TfrmLancConsumo>([work](vb::TfrmLancConsumo* e) {
        work(e);
        e->closeEntry();
    });
}

// One line of the product with this code, typed and saved.
inline void enterLine(vb::TfrmLancConsumo* e, const QString& code)
{
    e->findChild<QLineEdit*>("ed_produto_codigo")->setText(code);
    e->lookupProduct();
    e->saveLine();
}

// The consumption entry that follows an opening: closed at once, noting that it came when asked.
inline void closeEntry(bool* seen = nullptr, int timeoutMs = 30000)
{
    whenModal<vb::TfrmLancConsumo>(
        [seen](vb::TfrmLancConsumo* e) {
            if (seen) *seen = true;
            e->closeEntry();
        },
        timeoutMs);
}

} // namespace vbt
