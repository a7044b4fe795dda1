/*
 * Edits, checks, imports and exports the pressure and thickness rows of a UserDefinedEquation,
 * which holds all the state. An empty table needs EnsureReferenceFirstRow before
 * AppendReferenceRow can extend it. A typed cell should pass ValidateReferenceCell before
 * CommitReferenceCell, which stores the base value without checking the order again. For an
 * import, ReadThicknessTable collects the rows and SetReferenceRows puts them in place of the old
 * ones; ThicknessTableText writes the same two-column layout.
 */
#include "reports/editors/ThicknessReferenceTable.h"

#include "calc/Equation.h"
#include "foundation/TFormatter.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace {

// Copies the whole table to fetch one row, and at() throws for an index out of range, so callers
// check the index first.
CKVPoint RowAt(const UserDefinedEquation& table, int i)
{
    std::vector<CKVPoint> points;
    table.GetPoints(points);
    return points.at(static_cast<std::size_t>(i));
}

int RowCount(const UserDefinedEquation& table)
{
    return static_cast<int>(table.GetRowCount());
}

// Reads the first number of the text after leading separators; the rest of
// the text is returned in rest. False when no number starts there.
bool NextNumber(std::string_view& text, double& value)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ',' || text[i] == '\r'))
        ++i;
    if (i == text.size())
        return false;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // std::from_chars takes no leading plus sign, so it is stepped over here.
    if (*first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc())
        return false;
    text.remove_prefix(static_cast<std::size_t>(ptr - text.data()));
    // A number must end at a separator or the line end.
    return text.empty() || text[0] == ' ' || text[0] == '\t' || text[0] == ',' || text[0] == '\r';
}

bool ParseCell(const CStr& text, const TFormatter<double>& formatter, double& display)
{
    double base = 0;
    if (!formatter.ParseText(text, base) || !std::isfinite(base))
        return false;
    display = formatter.ToDisplay(base);
    return true;
}

} // namespace

bool EnsureReferenceFirstRow(UserDefinedEquation& table)
{
    if (table.GetRowCount() != 0)
        return false;
    table.AddPoint(kTCurveMinPressure, kTCurveMinThickness);
    return true;
}

ETCurveEdit AppendReferenceRow(UserDefinedEquation& table)
{
    const int n = RowCount(table);
    if (n == 0)
        return ETCurveEdit::kRefused;
    const CKVPoint last = RowAt(table, n - 1);
    // A single row has no step to continue, so its values are doubled; otherwise the last step is
    // repeated, and pressures 0.2 and 0.3 give 0.4.
    if (n == 1) {
        table.AddPoint(2 * last.x, 2 * last.y);
    } else {
        const CKVPoint before = RowAt(table, n - 2);
        table.AddPoint(2 * last.x - before.x, 2 * last.y - before.y);
    }
    return ETCurveEdit::kDone;
}

ETCurveEdit InsertReferenceRow(UserDefinedEquation& table, int a)
{
    if (a < 0 || a >= RowCount(table))
        return ETCurveEdit::kRefused;
    const CKVPoint row = RowAt(table, a);
    // Below a row on either lower bound there is no room for a value that still rises, so nothing
    // is inserted.
    if (row.x <= kTCurveMinPressure || row.y <= kTCurveMinThickness)
        return ETCurveEdit::kAtLowerBound;
    // Row 0 takes the lower bounds as its predecessor. Between pressures 0.2 and 0.4 the new row
    // gets 0.3.
    const CKVPoint before = a == 0 ? CKVPoint(kTCurveMinPressure, kTCurveMinThickness) : RowAt(table, a - 1);
    table.InsertPoint((row.x + before.x) / 2, (row.y + before.y) / 2, a);
    return ETCurveEdit::kDone;
}

ETCurveEdit DeleteReferenceRow(UserDefinedEquation& table, int a)
{
    if (a < 0 || a >= RowCount(table))
        return ETCurveEdit::kRefused;
    // Deleting the only row leaves an empty table, which AppendReferenceRow refuses.
    table.RemovePoint(a);
    return ETCurveEdit::kDone;
}

ETCurveCell ValidateReferenceCell(const UserDefinedEquation& table, int row, int column, const CStr& text,
                                  const TFormatter<double>& pressure, const TFormatter<double>& thickness)
{
    const int n = RowCount(table);
    if (row < 0 || row >= n || column < 0 || column > 1)
        return ETCurveCell::kAccepted;
    const TFormatter<double>& f = column == 0 ? pressure : thickness;
    double v = 0;
    if (!ParseCell(text, f, v))
        return ETCurveCell::kNotANumber;
    const double lowerBound = column == 0 ? kTCurveMinPressure : kTCurveMinThickness;
    // With pressures 0.1, 0.2 and 0.3, row 1 accepts 0.25 but refuses 0.3, which equals its upper
    // neighbour.
    const double lower = f.ToDisplay(row == 0 ? lowerBound : RowAt(table, row - 1).GetCoord(column));
    const double upper = f.ToDisplay(row == n - 1 ? f.GetMaximum() : RowAt(table, row + 1).GetCoord(column));
    // Rows stay in rising order in both columns: row 0 may sit on the lower
    // bound, every other value lies strictly between its neighbours. The
    // last relative pressure may reach the formatter's limit; the last
    // thickness stays below it, as the rows an import takes do.
    const bool aboveLower = row == 0 ? v >= lower : v > lower;
    const bool belowUpper = row == n - 1 && column == 0 ? v <= upper : v < upper;
    const bool ok = aboveLower && belowUpper;
    return ok ? ETCurveCell::kAccepted : ETCurveCell::kOutOfOrder;
}

ETCurveCell CommitReferenceCell(UserDefinedEquation& table, int row, int column, const CStr& text,
                                const TFormatter<double>& pressure, const TFormatter<double>& thickness)
{
    if (row < 0 || row >= RowCount(table) || column < 0 || column > 1)
        return ETCurveCell::kAccepted;
    const TFormatter<double>& f = column == 0 ? pressure : thickness;
    double base = 0;
    if (!f.ParseText(text, base) || !std::isfinite(base))
        return ETCurveCell::kNotANumber;
    if (column == 0)
        table.SetPressure(row, base);
    else
        table.SetThickness(row, base);
    return ETCurveCell::kAccepted;
}

std::vector<CKVPoint> ReadThicknessTable(std::istream& is, double thicknessLimit)
{
    std::vector<CKVPoint> rows;
    std::string line;
    while (std::getline(is, line)) {
        // An overlong line ends the import but keeps the rows read before it.
        if (line.size() > kTCurveMaxLine)
            break;
        std::string_view rest(line);
        double p = 0, t = 0;
        // Headings and incomplete lines are passed over; further columns after the second number
        // are ignored.
        if (!NextNumber(rest, p) || !NextNumber(rest, t))
            continue;
        // Written as negated ranges so that a NaN, which from_chars can read, is refused as well.
        if (!(p > 0 && p < 1) || !(t > 0 && t < thicknessLimit))
            continue;
        rows.emplace_back(p, t);
    }
    return rows;
}

std::string ThicknessTableText(const UserDefinedEquation& table)
{
    std::ostringstream os;
    // The classic locale keeps the point as decimal mark, which from_chars expects. Values carry
    // the stream's default six significant digits.
    os.imbue(std::locale::classic());
    std::vector<CKVPoint> points;
    table.GetPoints(points);
    for (const CKVPoint& p : points)
        os << p.x << '\t' << p.y << "\r\n";
    return os.str();
}

void WriteThicknessTable(std::ostream& os, const UserDefinedEquation& table)
{
    // The text already holds CR LF line ends, so the stream should be in binary mode; text mode on
    // Windows would expand each LF again.
    os << ThicknessTableText(table);
}

void SetReferenceRows(UserDefinedEquation& table, const std::vector<CKVPoint>& rows)
{
    // Rows are added in the given order without a check, and an empty list leaves an empty table.
    table.ClearTable();
    for (const CKVPoint& p : rows)
        table.AddPoint(p.x, p.y);
}

CStr CompactPathName(const CStr& path, std::size_t maxLength)
{
    const std::u16string& s = path.Str();
    if (s.size() <= maxLength)
        return path;
    static const std::u16string kEllipsis = u"...";
    // Too short for the dots and any text, so only the last characters of the path are kept.
    if (maxLength <= kEllipsis.size())
        return CStr(s.substr(s.size() - maxLength));
    // Keep the file name whole where it fits, the start of the path before it.
    const std::size_t room = maxLength - kEllipsis.size();
    const std::size_t slash = s.find_last_of(u'/');
    // The slash counts as part of the name. For /data/samples/run1.smp (22 characters) and a limit
    // of 16, room is 13, the name takes 9 and the head 4, giving /dat.../run1.smp. Without a slash
    // the whole path counts as the name, so its tail is kept after the dots.
    const std::size_t nameLength = slash == std::u16string::npos ? s.size() : s.size() - slash;
    if (nameLength >= room)
        return CStr(kEllipsis + s.substr(s.size() - room));
    const std::size_t head = room - nameLength;
    return CStr(s.substr(0, head) + kEllipsis + s.substr(s.size() - nameLength));
}
