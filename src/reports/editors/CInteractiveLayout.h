#pragma once
// CInteractiveLayout: the arithmetic of an interactive report editor's
// window, without windows. The editor's area is split into four quadrants:
// pane 0 top left, 1 top right, 2 bottom left, 3 bottom right. The left
// column takes a share of the width (64 % by default), the top row a share
// of the height (50 %), but the right column, which also holds the form's
// own controls, is never narrower than 450 pixels. The area is never
// smaller than the form's design size.
//
// The form's controls are laid out from the left edge of their template;
// each layout moves them by the change of the column split (the first
// layout by the whole split), so they end up in the right column and
// follow the split afterwards. Anchored groups follow the column split
// (mode 1), the row split (2) or both (3).

#include <array>

struct SInteractiveRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const SInteractiveRect&) const = default;
};

struct SInteractiveSplit {
    int width = 0, height = 0; // the layout size W x H (pixels)
    int x = 0, y = 0;          // column and row split
    int dx = 0, dy = 0;        // change of the split since the last layout
};

class CInteractiveLayout {
public:
    static constexpr int kPaneCount = 4;
    static constexpr int kRightColumnMinimum = 450;

    CInteractiveLayout() = default;

    // The form's design size; the layout never goes below it.
    void SetTemplateSize(int width, int height)
    {
        m_templateWidth = width;
        m_templateHeight = height;
    }
    void SetFractions(double column, double row)
    {
        m_columnFraction = column;
        m_rowFraction = row;
    }
    int TemplateWidth() const { return m_templateWidth; }
    int TemplateHeight() const { return m_templateHeight; }
    double ColumnFraction() const { return m_columnFraction; }
    double RowFraction() const { return m_rowFraction; }

    // The split of a cx x cy area. X = floor(column share x 100) x W / 100
    // in integers (so 64 % of 1500 is 960), then X = W - 450 when the right
    // column would be narrower; the change against the previous split is
    // returned and the new split remembered.
    SInteractiveSplit Layout(int cx, int cy);
    // The split Layout would give, without remembering it.
    SInteractiveSplit Preview(int cx, int cy) const;

    // Pane i's rectangle for a layout W x H split at (X, Y), shifted by the
    // host's scroll position; an empty rectangle for an index outside 0..3.
    static SInteractiveRect GetPaneRect(int pane, int width, int height, int x, int y, int scrollX = 0,
                                        int scrollY = 0);

    // How far an anchored control moves: mode 0 (not anchored: the column
    // split only when no group is anchored), 1 column, 2 row, 3 both.
    static void AnchorMove(int mode, const SInteractiveSplit& split, int& moveX, int& moveY);

    int LastX() const { return m_lastX; }
    int LastY() const { return m_lastY; }

private:
    int m_templateWidth = 0, m_templateHeight = 0;
    double m_columnFraction = 0.64, m_rowFraction = 0.5;
    int m_lastX = 0, m_lastY = 0;
};
