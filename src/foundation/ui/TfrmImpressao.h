#pragma once

#include "foundation/ui/MainTimers.h"
#include "foundation/ui/TfrmModelo.h"

#include <functional>
#include <optional>
#include <QStringList>

class QPlainTextEdit;
class QPrinter;

namespace vb {

// Shows a plain-text printout before it goes to the default printer. Any key closes it; Esc
// first asks whether to print.
class TfrmImpressao : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmImpressao(const QStringList& lines, QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return m_memo; }

    // Where printouts go; tests point it at a PDF file.
    static std::function<void(QPrinter&)>& printerSetup();
    // Prints the lines, one printed line each, in the given font.
    static void printLines(const QStringList& lines, const QFont& font);

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    QPlainTextEdit* m_memo;
    QStringList m_lines;
    std::optional<MainTimersPause> m_pause;
};

} // namespace vb
