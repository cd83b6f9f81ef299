/*
 * Tests the page-report layout by building one two-page cash supply receipt in supplyReceipt and
 * checking it several ways. It is read back as a text grid and as item positions, its bounds
 * checks are probed, it is rendered to a PDF through drawPageReport and read back with the
 * external pdftotext tool, and it is shown in the preview dialog while MainTimers stop and restart
 * calls are counted. Each test builds its own report, so no state passes between them.
 */
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/ui/MainTimers.h"
#include "foundation/ui/PageReportPrinter.h"
#include "ModalDriver.h"
#include "platform/PlainLetters.h"
#include "platform/words/AmountInWords.h"

using namespace vb;

class TstPageReport : public QObject {
    Q_OBJECT
private slots:
    void textsLandOnTheirLinesAndColumns();
    void textsOutsideThePageAreRefused();
    void printedPdfReadsBackAsLaidOut();
    void previewShowsTheReportAndRestsTheTimers();

private:
    static PageReport supplyReceipt();
};

// A cash supply's page, as the cash windows lay it out.
PageReport TstPageReport::supplyReceipt()
{
    // Thirty-three lines on a grid of 12 columns per inch, the divisor the x check in the first
    // test uses. withoutAccents makes the title the plain text that the first test and the preview
    // window title compare against.
    PageReport report(withoutAccents(QStringLiteral("Impressão de Abastecimento")), 33, 12);
    // Thirteen expanded letters at 10 cpi, centred on column 46: the first test checks the
    // resulting x of this item, the second one on page 0.
    report.putCentred(2, 46, QStringLiteral("ABASTECIMENTO"), {10, false, true});
    report.putCentred(3, 46, QStringLiteral("Dt.Operacao: 13/12/2026"), {12, true, false});
    report.put(10, 1, QStringLiteral("Funcionario de Origem.: "), {12});
    report.append(10, QString(24, QLatin1Char(' ')) + QStringLiteral("ANA"), {12, true});
    report.put(22, 1, QStringLiteral("Valor: "), {12});
    report.append(22, QStringLiteral("       1.250,50"), {12, true});
    report.put(23, 1, QStringLiteral("(") + amountInWordsPlain(125050) + QStringLiteral(")"), {12});
    // Placed on every page, including the one newPage opens below, and the placeholders are filled
    // per page. Right-aligned at 20 cpi, the 14 characters take 0.7 inch, that is 8.4 columns of
    // the 12-cpi grid, so they start after 88 blanks in the text grid.
    report.putOnEveryPage(1, 96,
                          QStringLiteral("Pagina: ") + PageReport::pageNumber + QStringLiteral(" de ") +
                              PageReport::pageCount,
                          {20}, PageReport::Align::Right);
    // Page 2 starts here; the footer registered above must still appear on it.
    report.newPage();
    report.put(2, 1, QStringLiteral("SEGUNDA VIA"), {10, true});
    return report;
}

void TstPageReport::textsLandOnTheirLinesAndColumns()
{
    const PageReport report = supplyReceipt();
    QCOMPARE(report.pageTotal(), 2);
    const QStringList page = report.text(0);
    // One string per report line, so line n is page[n - 1].
    QCOMPARE(page.size(), 33);
    // 13 expanded letters at 10 cpi are 2.6 inches wide, their middle on the middle of column 46.
    QCOMPARE(report.items(0).at(1).x, 45.5 / 12 - 1.3);
    QCOMPARE(page[1].trimmed(), QStringLiteral("ABASTECIMENTO"));
    // The name's run starts where the label ended; its 24 blanks print nothing.
    QCOMPARE(page[9], QStringLiteral("Funcionario de Origem.: ").leftJustified(48) + QStringLiteral("ANA"));
    QCOMPARE(page[22], QStringLiteral("(MIL DUZENTOS E CINQUENTA REAIS E CINQUENTA CENTAVOS)"));
    // 14 characters at 20 cpi are 0.7 inches: they end at column 96 of the 12-cpi grid.
    QCOMPARE(page[0], QString(88, QLatin1Char(' ')) + QStringLiteral("Pagina: 1 de 2"));
    QCOMPARE(report.text(1).mid(0, 2),
             QStringList({QString(88, QLatin1Char(' ')) + QStringLiteral("Pagina: 2 de 2"),
                          QStringLiteral("SEGUNDA VIA")}));
    QCOMPARE(report.title(), QStringLiteral("Impressao de Abastecimento"));
}

void TstPageReport::textsOutsideThePageAreRefused()
{
    PageReport report(QStringLiteral("R"), 33);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, report.put(34, 1, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, report.put(0, 1, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, report.put(1, 0, QStringLiteral("x")));
    // A report with no lines is refused when it is built, not when texts are placed.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PageReport(QStringLiteral("R"), 0));
}

void TstPageReport::printedPdfReadsBackAsLaidOut()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("abastecimento.pdf"));
    {
        // The printer lives in its own block so that it is destroyed, finishing the PDF file,
        // before pdftotext reads it.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setDocName(supplyReceipt().title());
        drawPageReport(supplyReceipt(), printer);
    }
    // Runs pdftotext with the given mode, writing to stdout. A timeout after 20 s or a non-zero
    // exit gives an empty list, which the page-count check turns into a failure. Pages are split
    // on the form feeds between them.
    const auto pdfText = [&pdf](const QString& mode) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {mode, pdf, QStringLiteral("-")});
        if (!text.waitForFinished(20000) || text.exitCode() != 0) return QStringList();
        return QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    };
    // In reading order first: every text is there, on its page, the page count placed.
    const QStringList pages = pdfText(QStringLiteral("-raw"));
    QVERIFY2(pages.size() >= 2, "pdftotext (poppler-utils) did not read the PDF");
    for (const char* expected : {"Dt.Operacao: 13/12/2026", "Funcionario de Origem.: ANA", "Valor: 1.250,50",
                                 "(MIL DUZENTOS E CINQUENTA REAIS E CINQUENTA CENTAVOS)", "Pagina: 1 de 2"})
        QVERIFY2(pages[0].contains(QString::fromUtf8(expected)),
                 qPrintable(expected + (QLatin1Char('\n') + pages[0])));
    QVERIFY2(pages[1].contains(QStringLiteral("Pagina: 2 de 2")), qPrintable(pages[1]));
    QVERIFY2(pages[1].contains(QStringLiteral("SEGUNDA VIA")), qPrintable(pages[1]));
    // Then as laid out on the paper.
    const QString out = pdfText(QStringLiteral("-layout")).value(0);
    // Lines keep their order and texts put on one line stay on it, in order.
    const QStringList lines = out.split(QLatin1Char('\n'));
    const auto lineOf = [&lines](const QString& what) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(what)) return i;
        return -1;
    };
    QVERIFY(lineOf(QStringLiteral("Dt.Operacao")) < lineOf(QStringLiteral("Funcionario")));
    const QString origin = lines.value(lineOf(QStringLiteral("Funcionario de Origem")));
    // ANA must stand more than 20 characters after the label, because the 24 blanks print nothing
    // but still take their room on the paper.
    QVERIFY2(origin.indexOf(QStringLiteral("ANA")) > origin.indexOf(QStringLiteral("Origem.:")) + 20,
             qPrintable(origin));
    QVERIFY2(lines.value(lineOf(QStringLiteral("Valor:"))).contains(QStringLiteral("1.250,50")),
             qPrintable(out));
}

void TstPageReport::previewShowsTheReportAndRestsTheTimers()
{
    int stops = 0, restarts = 0;
    // The two callbacks count how often the timers are stopped and restarted around the preview.
    MainTimers::registerControl([&stops] { ++stops; }, [&restarts] { ++restarts; });
    QString title;
    int pagesShown = 0;
    vbt::whenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
        title = preview->windowTitle();
        // Read while the dialog is open: one stop shows that the timers were stopped before the
        // preview appeared.
        pagesShown = stops;
        preview->reject();
    });
    previewPageReport(nullptr, supplyReceipt());
    QCOMPARE(title, QStringLiteral("Impressao de Abastecimento"));
    QCOMPARE(pagesShown, 1);
    // The timers are restarted once after the rejected dialog closes.
    QCOMPARE(restarts, 1);
}

QTEST_MAIN(TstPageReport)
#include "tst_page_report.moc"
