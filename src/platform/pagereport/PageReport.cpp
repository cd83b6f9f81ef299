#include "platform/pagereport/PageReport.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vb {

double PageReport::Item::width() const
{
    return double(text.size()) * (style.expanded ? 2.0 : 1.0) / double(style.cpi);
}

PageReport::PageReport(QString title, int linesPerPage, int columnCpi)
    : m_title(std::move(title))
    , m_linesPerPage(linesPerPage)
    , m_columnCpi(columnCpi)
{
    if (linesPerPage < 1 || columnCpi < 1)
        throw std::invalid_argument("page report without lines or columns");
}

void PageReport::add(Item item)
{
    if (item.line < 1 || item.line > m_linesPerPage || item.x < 0 || item.style.cpi < 1)
        throw std::out_of_range("text outside the page report's page");
    m_pages.back().push_back(std::move(item));
}

void PageReport::put(int line, int column, const QString& text, PageStyle style)
{
    add({line, double(column - 1) / m_columnCpi, text, style});
}

void PageReport::putCentred(int line, int column, const QString& text, PageStyle style)
{
    Item item{line, 0, text, style};
    // The middle of the character at `column`.
    item.x = std::max(0.0, (double(column) - 0.5) / m_columnCpi - item.width() / 2);
    add(std::move(item));
}

void PageReport::append(int line, const QString& text, PageStyle style)
{
    double x = 0;
    for (const Item& item : m_pages.back())
        if (item.line == line) x = std::max(x, item.x + item.width());
    add({line, x, text, style});
}

void PageReport::newPage()
{
    m_pages.emplace_back();
}

std::vector<PageReport::Item> PageReport::items(int page) const
{
    std::vector<Item> items = m_pages.at(size_t(page));
    for (Item& item : items)
        item.text.replace(pageCount, QString::number(pageTotal()));
    return items;
}

QStringList PageReport::text(int page) const
{
    QStringList lines(m_linesPerPage);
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
