#pragma once
// The measures of texts in one font, kept: shaping a text through Qt's
// font metrics is the dearest step of laying a report out, and a report
// set measures the same texts many times (every layout of a table measures
// every cell again; the headers repeat their fields on every report). The
// widths and wrapped heights answered here are the ones the font metrics
// gave the first time, so a layout comes out the same to the pixel.
//
// One memo belongs to one font's metrics; it is emptied when it holds more
// texts than a report set measures.

#include <QtGui/QFontMetrics>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CTextMeasureMemo {
public:
    // Texts kept before the memo starts afresh.
    static constexpr std::size_t kMaxTexts = 1 << 15;
    // Widths kept per text for its wrapped height.
    static constexpr std::size_t kMaxWidths = 16;

    explicit CTextMeasureMemo(std::size_t maxTexts = kMaxTexts, std::size_t maxWidths = kMaxWidths)
        : m_maxTexts(maxTexts), m_maxWidths(maxWidths)
    {
    }

    // The advance of the text on one line (QFontMetrics::horizontalAdvance).
    int Advance(const QFontMetrics& metrics, const std::u16string& text);
    // The height of the text word-wrapped within width pixels
    // (QFontMetrics::boundingRect with Qt::TextWordWrap, at least 1 wide).
    int WrappedHeight(const QFontMetrics& metrics, const std::u16string& text, int width);

private:
    std::size_t m_maxTexts;
    std::size_t m_maxWidths;
    std::unordered_map<std::u16string, int> m_advances;
    // Per text, each width asked for and the height it gave.
    std::unordered_map<std::u16string, std::vector<std::pair<int, int>>> m_heights;
};
