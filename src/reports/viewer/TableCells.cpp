/*
 * Measures and places the text of one table cell without drawing it. Measuring and layout test a
 * cell in the same order: a missing number gives nothing, a number in exponent form gives a
 * mantissa and a raised exponent, a number aligned on the decimal point stays on one line, and the
 * rest is wrapped text. Both rely on the same wrapping and the same exponent allowance, so a
 * change to one path usually needs its twin changed too. No state is kept between calls.
 */
#include "reports/viewer/TableCells.h"

#include <algorithm>
#include <cmath>

#include "foundation/UserLocale.h"
#include "reports/viewer/TableText.h"

namespace {

// An unbound column counts as not numeric, so code past this test may use bound without a null
// check.
bool IsNumberColumn(const STableColumnInfo& column) { return column.bound && column.bound->IsNumeric(); }

int LineHeight(const IDeviceMetrics& device, const SDeviceFont& font)
{
    const STextMetrics m = device.FontMetrics(font);
    return m.height + m.externalLeading;
}

} // namespace

SExponentSplit SplitExponent(const CStr& text)
{
    const std::u16string& s = text.Str();
    const std::size_t e = s.find_first_of(u"eE");
    SExponentSplit r;
    r.mantissa = CStr(std::u16string_view(s).substr(0, e == std::u16string::npos ? s.size() : e)) + CStr(3138);
    std::u16string digits;
    bool negative = false;
    if (e != std::u16string::npos) {
        std::size_t i = e + 1;
        while (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
            negative = negative || s[i] == u'-';
            ++i;
        }
        // Skipping the zeros leaves nothing of "00", which the empty test below turns into "0".
        // The minus goes with it: "1e-00" gives "0", while "2.5e-05" gives "-5".
        while (i < s.size() && s[i] == u'0')
            ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
            digits.push_back(s[i++]);
    }
    if (digits.empty())
        r.exponent = CStr(u"0");
    else
        r.exponent = CStr(negative ? u"-" + digits : digits);
    return r;
}

CStr WrapCellText(const CStr& text, const IDeviceMetrics& device, const SDeviceFont& font, int width)
{
    // A width of 0 or less must leave here, since the word loop divides by it. A text exactly as
    // wide as the cell does not count as fitting.
    if (width <= 0 || device.TextExtent(font, text).cx < width)
        return text;
    std::u16string out;
    for (const CStr& word : SplitWords(text, u" ")) {
        const int c = device.TextExtent(font, word).cx;
        if (c < width) {
            out += word.Str();
            out.push_back(u' ');
            continue;
        }
        const int len = word.GetLength();
        // The word is counted a fifth wider than measured, which makes the pieces shorter. A word
        // of 9 characters and 90 pixels in a 50 pixel cell gives (90 + 18) / 50 + 1 = 3 pieces of
        // 3 characters. The upper limit of one piece per character keeps the piece length at 1 or
        // more.
        const int pieces = std::clamp((c + c / 5) / width + 1, 1, std::max(len, 1));
        const int each = len / pieces;
        for (int k = 0; k < pieces; ++k) {
            const int start = k * each;
            // The last piece also takes what the division left over: 10 characters in 3 pieces
            // give 3, 3 and 4.
            out += word.Str().substr(static_cast<std::size_t>(start),
                                     k + 1 == pieces ? std::u16string::npos : static_cast<std::size_t>(each));
            out.push_back(u' ');
        }
    }
    return CStr(out);
}

bool IsMissingNumber(const STableColumnInfo& column, std::size_t row)
{
    if (!IsNumberColumn(column))
        return false;
    const auto& values = column.bound->Values();
    return row >= values.size() || std::isnan(values[row]);
}

bool IsExponentCell(const STableColumnInfo& column, std::size_t row)
{
    if (!IsNumberColumn(column))
        return false;
    return column.notation == STableColumnInfo::kExponential ||
           (column.notation == STableColumnInfo::kAutomatic && column.UsesExponent(row));
}

int GetExponentAllowance(const IDeviceMetrics& device, const SDeviceFont& font, const STableColumnInfo& column,
                         std::size_t row)
{
    if (IsMissingNumber(column, row) || !IsExponentCell(column, row))
        return 0;
    // Rounding down here and in the measured 3 * h / 2 still leaves a full line between them: for
    // a line of 15 pixels, 22 - 7 = 15.
    return LineHeight(device, font) / 2;
}

int MeasureTableCell(const IDeviceMetrics& device, const SDeviceFont& font, const SPixelRect& cell,
                     STableColumnInfo& column, std::size_t row)
{
    if (IsMissingNumber(column, row))
        return 0;
    const int h = LineHeight(device, font);
    if (IsExponentCell(column, row))
        return 3 * h / 2;
    if (IsNumberColumn(column) && (column.flags & 6) == cellalign::kDecimal)
        return h;
    const CStr text = column.GetCellText(row);
    // A text of one line that fits takes one line, as the wrapped measure
    // would say at far greater cost (most cells of a report are such).
    if (text.Str().find_first_of(u"\r\n") == std::u16string::npos && device.TextExtent(font, text).cx < cell.Width())
        return device.WrappedTextHeight(font, CStr(u"X"), cell.Width());
    return device.WrappedTextHeight(font, WrapCellText(text, device, font, cell.Width()), cell.Width());
}

std::vector<SCellRun> LayoutTableCell(const IDeviceMetrics& device, const SDeviceFont& font, const SPixelRect& cell,
                                      int rowAllowance, STableColumnInfo& column, std::size_t row)
{
    std::vector<SCellRun> runs;
    if (IsMissingNumber(column, row))
        return runs;
    SPixelRect r = cell;
    // Cells with a smaller allowance than the row's move down by the difference. In a row with
    // allowance 8 a plain cell starts 8 pixels lower, and an exponent cell of allowance 8 stays at
    // the top.
    r.top += rowAllowance - GetExponentAllowance(device, font, column, row);
    const std::uint8_t align = column.flags & 6;
    const CStr text = column.GetCellText(row);

    if (IsExponentCell(column, row)) {
        const SExponentSplit split = SplitExponent(text);
        const STextSize m = device.TextExtent(font, split.mantissa);
        const STextSize e = device.TextExtent(font, split.exponent);
        // The exponent stands half its height above the mantissa.
        const int unionWidth = m.cx + e.cx;
        // With both texts 16 pixels high the pair takes max(16, 8 + 16) = 24 pixels, the exponent
        // from 0 to 16 and the mantissa from 8 to 24.
        const int unionHeight = std::max(e.cy, e.cy / 2 + m.cy);
        const int y = r.top + (r.Height() - unionHeight) / 2;
        int x = r.left;
        if (align == cellalign::kRight)
            x = r.right - unionWidth;
        else if (align == cellalign::kDecimal || align == cellalign::kCentre)
            x = (r.right - unionWidth - r.left) / 2 + r.left;
        runs.push_back({split.mantissa, {x, y + e.cy / 2, x + m.cx, y + e.cy / 2 + m.cy}, SCellRun::kSingleLeft});
        runs.push_back({split.exponent, {x + m.cx, y, x + m.cx + e.cx, y + e.cy}, SCellRun::kSingleLeft});
        return runs;
    }
    if (IsNumberColumn(column) && align == cellalign::kDecimal) {
        // The whole part ends, and the fraction starts, at the middle.
        const int middle = (r.left + r.right) / 2;
        // Without a decimal point in the text dot is npos, and the whole number becomes the left
        // run, ending at the middle.
        const std::size_t dot = text.Str().find(GetUserDecimalPoint());
        const std::u16string_view s(text.Str());
        runs.push_back({CStr(s.substr(0, dot)), {r.left, r.top, middle, r.bottom}, SCellRun::kSingleRight});
        if (dot != std::u16string::npos)
            runs.push_back({CStr(s.substr(dot)), {middle, r.top, r.right, r.bottom}, SCellRun::kSingleLeft});
        return runs;
    }
    // A text column aligned on the decimal point also comes here and is centred.
    SCellRun::EFormat format = SCellRun::kWrapCentred;
    if (align == cellalign::kLeft)
        format = SCellRun::kWrapLeft;
    else if (align == cellalign::kRight)
        format = SCellRun::kWrapRight;
    const CStr wrapped = WrapCellText(text, device, font, r.Width());
    // Wrapping only adds a blank after each word; more words than the
    // cell's text has means one was cut.
    const bool cut = SplitWords(wrapped, u" ").size() > SplitWords(text, u" ").size();
    runs.push_back({wrapped, r, format, cut});
    return runs;
}
