/*
 * Previews text lines in a read-only, fixed-width, unwrapped memo, and prints them only when the
 * user presses Esc and answers yes. Printing draws each line with QPainter onto a QPrinter that is
 * first passed through printerSetup(). printerSetup() hands back one shared function object, so
 * replacing it redirects every later printLines() call. The MainTimersPause in m_pause lives
 * exactly as long as the window.
 */
#include "foundation/ui/TfrmImpressao.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Session.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

namespace vb {

TfrmImpressao::TfrmImpressao(const QStringList& lines, QWidget* parent)
    : TfrmModelo(parent)
    , m_lines(lines)
{
    m_pause.emplace();
    setObjectName(QStringLiteral("frmImpressao"));
    setWindowTitle(QStringLiteral("IMPRESSÃO [ESC PARA SAIR]"));
    auto* layout = new QVBoxLayout(clientPanel());
    m_memo = new QPlainTextEdit(clientPanel());
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setAccessibleName(QStringLiteral("Impressão"));
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_memo->setPlainText(lines.join(QLatin1Char('\n')));
    m_memo->setMinimumSize(640, 520);
    layout->addWidget(m_memo);
}

std::function<void(QPrinter&)>& TfrmImpressao::printerSetup()
{
    // A function-local static, built once on first use. By default it picks the system's default
    // printer; with none, the QPrinter keeps its own default.
    static std::function<void(QPrinter&)> setup = [](QPrinter& printer) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) printer.setPrinterName(info.printerName());
    };
    return setup;
}

void TfrmImpressao::printLines(const QStringList& lines, const QFont& font)
{
    QPrinter printer;
    printerSetup()(printer);
    QPainter painter;
    // begin() fails when no printer can be opened; the user is warned and nothing is printed.
    if (!painter.begin(&printer)) {
        Dialogs::warn(QStringLiteral("Não foi possível imprimir: nenhuma impressora disponível."));
        return;
    }
    // Rebinding the font to the printer's paint device makes the point size hold on paper at the
    // printer's resolution.
    painter.setFont(QFont(font, &printer));
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.lineSpacing();
    const int pageHeight = painter.viewport().height();
    // y is a baseline, so starting at the ascent puts the top of the first line at the top of the
    // page.
    int y = metrics.ascent();
    for (const QString& line : lines) {
        // The check comes before drawing: with a height of 1000, spacing 50 and ascent 40,
        // baselines 40 to 990 fill page one, and 1040 starts a new page.
        if (y > pageHeight) {
            printer.newPage();
            y = metrics.ascent();
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
    painter.end();
}

bool TfrmImpressao::windowKey(QObject*, QKeyEvent* event)
{
    // Only Esc followed by a yes prints; every other key closes the window without printing.
    if (event->key() == Qt::Key_Escape && Dialogs::ask(QStringLiteral("Deseja imprimir?"))) {
        QFont font = m_memo->font();
        // The memo also takes the print size, so the preview matches what went to the printer.
        font.setPointSize(Session::current().printFontSize);
        m_memo->setFont(font);
        printLines(m_lines, font);
    }
    // Every key closes the window, and returning true keeps the key from reaching any other
    // handler.
    accept();
    return true;
}

} // namespace vb
