/*
 * Edits, reads and writes a reference table of x and y points. AcceptsValue checks a typed value
 * against the neighbouring rows, while InsertBefore and Append work out new rows from the existing
 * ones. Read fills a table from text and Text produces the same layout again. The functions hold
 * no state; the caller owns the table and the area.
 */
#include "reports/isotherm/AlphaSReferenceTable.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace alphas_reference {

namespace {

// A number at the front of the text in the "C" format (trailing characters
// ignored); false when none is there.
bool LeadingNumber(const std::string& text, double& value)
{
    std::istringstream is(text);
    // The classic locale fixes the point as decimal sign, so a file reads the same under any user
    // locale. "0.5;" gives 0.5.
    is.imbue(std::locale::classic());
    is >> value;
    return !is.fail();
}

std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> out;
    std::string current;
    for (char c : line) {
        // Runs of separators make no empty tokens: "0.1,", a tab and "2" give just "0.1" and "2".
        if (c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n') {
            if (!current.empty())
                out.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        out.push_back(current);
    return out;
}

std::string StripLineEnd(std::string line)
{
    // getline removes only the line feed, so a file with CR LF ends still carries the CR.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

std::string Shortest(double v)
{
    std::ostringstream os;
    os.imbue(std::locale::classic());
    // Six significant digits: 0.1234567 is written as 0.123457.
    os.precision(6);
    os << v;
    return os.str();
}

} // namespace

bool EnsureNotEmpty(std::vector<CKVPoint>& table)
{
    if (!table.empty())
        return false;
    table.emplace_back(kLowestX, kLowestY);
    return true;
}

bool AcceptsValue(const std::vector<CKVPoint>& table, std::size_t row, int column, double v)
{
    if (row >= table.size())
        return false;
    const bool first = row == 0;
    const bool last = row + 1 == table.size();
    // The end rows have the table limits as their missing neighbours.
    const CKVPoint prev = first ? CKVPoint(kLowestX, kLowestY) : table[row - 1];
    const CKVPoint next = last ? CKVPoint(kHighestX, kHighestY) : table[row + 1];
    // A value must lie strictly between its neighbours: with x of 0.1, 0.2 and 0.4, the middle row
    // takes 0.3 but not 0.4. The first row may also equal the lower limit and the last row the
    // upper one.
    if (column == 0)
        return (first && v >= prev.x && (last ? v <= next.x : v < next.x)) || (last && v <= next.x && v > prev.x) ||
               (prev.x < v && v < next.x);
    // Unlike x, y must stay below the upper limit even in the last row.
    return (first && v >= prev.y && v < next.y) || (prev.y < v && v < next.y);
}

bool InsertBefore(std::vector<CKVPoint>& table, std::size_t row)
{
    if (row >= table.size())
        return false;
    const CKVPoint& at = table[row];
    // A row already at the lower limit leaves no room for a smaller one before it.
    if (at.x <= kLowestX || at.y <= kLowestY)
        return false;
    // The midpoint of both neighbours, or half the first row: before (0.2, 10) comes (0.1, 5). It
    // is worked out before the insert, which can invalidate the reference to the row.
    const CKVPoint point = row == 0 ? CKVPoint(at.x / 2.0, at.y / 2.0)
                                    : CKVPoint((table[row - 1].x + at.x) / 2.0, (table[row - 1].y + at.y) / 2.0);
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(row), point);
    return true;
}

bool Append(std::vector<CKVPoint>& table)
{
    if (table.empty())
        return false;
    CKVPoint point;
    if (table.size() == 1) {
        point = CKVPoint(2.0 * table[0].x, 2.0 * table[0].y);
    } else {
        const CKVPoint& last = table[table.size() - 1];
        const CKVPoint& prev = table[table.size() - 2];
        // Repeats the last step: (0.1, 5) and (0.2, 8) give (0.3, 11).
        point = CKVPoint(2.0 * last.x - prev.x, 2.0 * last.y - prev.y);
    }
    // The repeated step can run past the limits, or below 0 when y falls, so both values are
    // clamped.
    point.x = std::clamp(point.x, kLowestX, kHighestX);
    point.y = std::clamp(point.y, 0.0, kHighestY);
    table.push_back(point);
    return true;
}

SReadResult Read(std::istream& in, std::vector<CKVPoint>& table, double& area)
{
    SReadResult result;
    table.clear();
    area = 0.0;
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(StripLineEnd(line));
    std::size_t next = 0;
    if (!lines.empty()) {
        const std::size_t at = lines[0].find("Area=");
        if (at != std::string::npos) {
            const std::size_t eq = lines[0].find('=');
            std::string value = lines[0].substr(eq + 1);
            value = value.substr(0, value.find_first_of(" \t"));
            double v = 0.0;
            if (LeadingNumber(value, v))
                area = v;
            // The line counts as the area line even if its number cannot be read; the area then
            // stays 0.
            result.hadArea = true;
            next = 1;
        }
    }
    for (; next < lines.size() && table.size() < kMaxPoints; ++next) {
        const std::vector<std::string> tokens = Tokens(lines[next]);
        double x = 0.0, y = 0.0;
        const bool read = tokens.size() >= 2 && LeadingNumber(tokens[0], x) && LeadingNumber(tokens[1], y);
        if (read && x > 0.0 && x < 1.0 && y > 0.0 && y < kHighestY) {
            table.emplace_back(x, y);
            continue;
        }
        // An unusable line before the first point ends the reading with an empty table; after
        // that, such lines are skipped.
        if (table.empty())
            break;
    }
    result.taken = table.size();
    return result;
}

std::string Text(double area, const std::vector<CKVPoint>& table)
{
    std::string text = "Area=" + Shortest(area) + "\r\n";
    for (const CKVPoint& p : table)
        text += Shortest(p.x) + "\t" + Shortest(p.y) + "\r\n";
    return text;
}

} // namespace alphas_reference
