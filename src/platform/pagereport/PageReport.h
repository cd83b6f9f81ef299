#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vb {

// How a piece of text of a page report is printed. The pitch is in characters per inch (10, 12,
// 15, 17 or 20); expanded text is twice as wide.
struct PageStyle {
    int cpi = 10;
    bool bold = false;
    bool expanded = false;
};

// A report laid out as a typist would on a form: in lines of the page (six to the inch) and
// character positions, texts of several pitches on one line. It holds what is printed where; the
// page-report printer draws it on a system printer, a PDF or the preview.
class PageReport {
public:
    // Where a text stands against its character position.
    enum class Align { Left, Centre, Right };
    struct Item {
        int line = 1; // 1 is the top line of the page
        double x = 0; // inches from the left margin to the text's left edge
        QString text;
        PageStyle style;
        double width() const;
        // The point `x` follows once the page number and count are in the text.
        double anchor = 0;
        Align align = Align::Left;
        void place();
    };

    // Columns are counted at `columnCpi` characters per inch, whatever the pitch of the text put there.
    PageReport(QString title, int linesPerPage, int columnCpi = 10);

    QString title() const { return m_title; }
    int linesPerPage() const { return m_linesPerPage; }
    int columnCpi() const { return m_columnCpi; }

    // On the current page, the text starting at, centred on or ending with character position
    // `column` (1 is the left margin) of `line`.
    void put(int line, int column, const QString& text, PageStyle style = {}, Align align = Align::Left);
    void putCentred(int line, int column, const QString& text, PageStyle style = {})
    {
        put(line, column, text, style, Align::Centre);
    }
    // Right after the last text put on `line` of the current page, as if typed on after it.
    void append(int line, const QString& text, PageStyle style = {});
    // A text on every page, the ones to come too: headings, the page number.
    void putOnEveryPage(int line, int column, const QString& text, PageStyle style = {},
                        Align align = Align::Left);
    // Further texts go to a new page.
    void newPage();

    // Replaced when printed by the page's number and by the number of pages:
    // "Página: " + pageNumber + " de " + pageCount.
    static inline const QString pageNumber = QStringLiteral("{pagina}");
    static inline const QString pageCount = QStringLiteral("{paginas}");

    int pageTotal() const { return int(m_pages.size()); }
    // The page's items, its number and the page count placed.
    std::vector<Item> items(int page) const;
    // The page as plain text, each text from its column at the column pitch: what a reader copies
    // from the paper.
    QStringList text(int page) const;

private:
    Item placed(int line, int column, const QString& text, PageStyle style, Align align) const;

    QString m_title;
    int m_linesPerPage;
    int m_columnCpi;
    std::vector<std::vector<Item>> m_pages{1};
    std::vector<Item> m_everyPage;
};

} // namespace vb
