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
