/*
 * Answers text widths and wrapped heights from two maps keyed by the text alone and asks Qt on a
 * miss. The font is not part of the key, so one memo must be given the same metrics throughout.
 */
#include "reports/viewer_ui/CTextMeasureMemo.h"

#include <QRect>
#include <QString>

#include <algorithm>

namespace {

QString MemoQString(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

int CTextMeasureMemo::Advance(const QFontMetrics& metrics, const std::u16string& text)
{
    if (const auto it = m_advances.find(text); it != m_advances.end())
        return it->second;
    if (m_advances.size() >= m_maxTexts)
        m_advances.clear();
    const int advance = metrics.horizontalAdvance(MemoQString(text));
    m_advances.emplace(text, advance);
    return advance;
}

int CTextMeasureMemo::WrappedHeight(const QFontMetrics& metrics, const std::u16string& text, int width)
{
    // Clamped before the lookup, so widths 0 and -5 share the entry of width 1.
    width = std::max(1, width);
    auto it = m_heights.find(text);
    if (it != m_heights.end()) {
        for (const auto& [w, h] : it->second)
            if (w == width)
                return h;
        // A window resized by dragging asks for many widths of one text.
        if (it->second.size() >= m_maxWidths)
            it->second.clear();
    } else {
        if (m_heights.size() >= m_maxTexts)
            m_heights.clear();
        // The clear comes before this insertion, or the iterator used below would dangle.
        it = m_heights.emplace(text, std::vector<std::pair<int, int>>{}).first;
    }
    const int height = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, MemoQString(text)).height();
    it->second.emplace_back(width, height);
    return height;
}
