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
    struct Item {
        int line = 1; // 1 is the top line of the page
        double x = 0; // inches from the left margin
        QString text;
        PageStyle style;
        double width() const;
    };

    // Columns are counted at `columnCpi` characters per inch, whatever the pitch of the text put there.
    PageReport(QString title, int linesPerPage, int columnCpi = 10);

    QString title() const { return m_title; }
    int linesPerPage() const { return m_linesPerPage; }
    int columnCpi() const { return m_columnCpi; }

    // The text from character position `column` (1 is the left margin) of `line` of the current page.
    void put(int line, int column, const QString& text, PageStyle style = {});
    // The text with its middle on character position `column`.
    void putCentred(int line, int column, const QString& text, PageStyle style = {});
    // Right after the last text put on `line`, as if typed on after it.
    void append(int line, const QString& text, PageStyle style = {});
    // Further texts go to a new page.
    void newPage();

    // Replaced by the number of pages when printed: "Página 1 de " + pageCount.
    static inline const QString pageCount = QStringLiteral("{paginas}");

    int pageTotal() const { return int(m_pages.size()); }
    // The page's items, the page count placed.
    std::vector<Item> items(int page) const;
    // The page as plain text, each text from its column at the column pitch: what a reader copies
    // from the paper.
    QStringList text(int page) const;

private:
    void add(Item item);

    QString m_title;
    int m_linesPerPage;
    int m_columnCpi;
    std::vector<std::vector<Item>> m_pages{1};
};

} // namespace vb
