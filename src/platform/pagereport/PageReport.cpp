/*
 * Keeps a page report as items, each a text with its line, style and left edge in inches, held per
 * page plus one list for every page. put, append and putOnEveryPage turn a character column into
 * an anchor through placed(), and place() turns anchor and alignment into the left edge. items()
 * re-places each text once its page number and count are filled in, since its length may change;
 * text() lays them onto character lines.
 */
#include "platform/pagereport/PageReport.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vb {

double PageReport::Item::width() const
{
    // Inches across: "AB" at 20 cpi expanded is 2 × 2 / 20 = 0.2.
    return double(text.size()) * (style.expanded ? 2.0 : 1.0) / double(style.cpi);
}

void PageReport::Item::place()
{
    switch (align) {
    case Align::Left:
        x = anchor;
        break;
    case Align::Centre:
        x = anchor - width() / 2;
        break;
    case Align::Right:
        x = anchor - width();
        break;
    }
    // A centred or right-aligned text too wide for its anchor starts at the margin instead.
    x = std::max(0.0, x);
}

PageReport::PageReport(QString title, int linesPerPage, int columnCpi)
    : m_title(std::move(title))
    , m_linesPerPage(linesPerPage)
    , m_columnCpi(columnCpi)
{
    if (linesPerPage < 1 || columnCpi < 1)
        throw std::invalid_argument("page report without lines or columns");
}

PageReport::Item PageReport::placed(int line, int column, const QString& text, PageStyle style,
                                    Align align) const
{
    if (line < 1 || line > m_linesPerPage || column < 1 || style.cpi < 1)
        throw std::out_of_range("text outside the page report's page");
    Item item{line, 0, text, style};
    item.align = align;
    // The left edge, the middle or the right edge of the character at `column`.
    const double offset = align == Align::Left ? 1.0 : align == Align::Centre ? 0.5 : 0.0;
    // At 10 columns per inch, column 30 right-aligned anchors at 3.0, so "12,50" at 10 cpi starts
    // at 2.5 and ends under column 30.
    item.anchor = (double(column) - offset) / m_columnCpi;
    item.place();
    return item;
}

void PageReport::put(int line, int column, const QString& text, PageStyle style, Align align)
{
    // m_pages starts with one page and only grows, so back() has a page to add to.
    m_pages.back().push_back(placed(line, column, text, style, align));
}

void PageReport::append(int line, const QString& text, PageStyle style)
{
    double x = 0;
    // Only the current page's own items count; texts put on every page do not move it.
    for (const Item& item : m_pages.back())
        if (item.line == line) x = std::max(x, item.x + item.width());
    Item item = placed(line, 1, text, style, Align::Left);
    // placed() served to check the line; the anchor is then moved to the right edge found.
    item.anchor = x;
    item.place();
    m_pages.back().push_back(std::move(item));
}

void PageReport::putOnEveryPage(int line, int column, const QString& text, PageStyle style, Align align)
{
    m_everyPage.push_back(placed(line, column, text, style, align));
}

void PageReport::newPage()
{
    m_pages.emplace_back();
}

std::vector<PageReport::Item> PageReport::items(int page) const
{
    std::vector<Item> items = m_everyPage;
    const std::vector<Item>& own = m_pages.at(size_t(page));
    items.insert(items.end(), own.begin(), own.end());
    for (Item& item : items) {
        item.text.replace(pageNumber, QString::number(page + 1));
        item.text.replace(pageCount, QString::number(pageTotal()));
        item.place();
    }
    return items;
}

QStringList PageReport::text(int page) const
{
    QStringList lines(m_linesPerPage);
    // The every-page items come first, so a page's own text overwrites them where both print a
    // character.
    for (const Item& item : items(page)) {
        // Each text from the column its left edge falls in, as a reader copies it from the paper;
        // its blanks print nothing over what is already there.
        QString& line = lines[item.line - 1];
        const int column = int(std::lround(item.x * m_columnCpi));
        if (line.size() < column + item.text.size())
            line += QString(column + item.text.size() - line.size(), QLatin1Char(' '));
        for (int i = 0; i < item.text.size(); ++i)
            if (item.text[i] != QLatin1Char(' ')) line[column + i] = item.text[i];
    }
    return lines;
}

} // namespace vb
