/*
 * Works out how tall a text becomes when wrapped to a width, using only the virtual measuring
 * calls, so a device need supply just font metrics and single-line extents. The fixed-pitch device
 * answers those calls from its constructor numbers and ignores the font.
 */
#include "reports/viewer/DeviceMetrics.h"

#include <algorithm>

int IDeviceMetrics::WrappedTextHeight(const SDeviceFont& font, const CStr& text, int width) const
{
    const int lineHeight = FontMetrics(font).height;
    const std::u16string& s = text.Str();
    if (s.empty())
        return 0;
    int lines = 0;
    std::size_t start = 0;
    // Each paragraph (up to a line feed) is filled greedily word by word.
    while (start <= s.size()) {
        std::size_t end = s.find(u'\n', start);
        if (end == std::u16string::npos)
            end = s.size();
        std::u16string para = s.substr(start, end - start);
        if (!para.empty() && para.back() == u'\r')
            para.pop_back();
        int paraLines = 1;
        std::u16string line;
        std::size_t i = 0;
        while (i < para.size()) {
            while (i < para.size() && para[i] == u' ')
                ++i;
            std::size_t j = i;
            while (j < para.size() && para[j] != u' ')
                ++j;
            // Only blanks were left, so trailing spaces add no line.
            if (j == i)
                break;
            const std::u16string word = para.substr(i, j - i);
            const std::u16string candidate = line.empty() ? word : line + u' ' + word;
            // The first word of a line is taken unmeasured, so an overlong word leaves no empty
            // line before it.
            if (line.empty() || TextExtent(font, CStr(candidate)).cx <= width) {
                line = candidate;
            } else {
                ++paraLines;
                line = word;
            }
            i = j;
        }
        lines += paraLines;
        // A closing line feed makes start equal to the size, which allows one more pass: a letter
        // and a line feed count as two lines.
        start = end + 1;
        if (end == s.size())
            break;
    }
    return lines * lineHeight;
}

STextSize CFixedPitchMetrics::TextExtent(const SDeviceFont& font, const CStr& text) const
{
    (void)font;
    return {m_charWidth * text.GetLength(), m_charHeight};
}

STextMetrics CFixedPitchMetrics::FontMetrics(const SDeviceFont& font) const
{
    (void)font;
    return {m_charHeight, m_leading};
}
