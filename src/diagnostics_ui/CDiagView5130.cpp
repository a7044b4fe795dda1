/*
 * Draws a wrapping row of tiles, each showing one diagnostic record, and lets the user reset a
 * record by right-clicking its tile. Painting and hit-testing both take their rectangles from
 * LayoutTiles for the current width, so a click lands on the tile that was drawn there. The view
 * holds the data by weak pointer and registers as its observer: a change notice only invalidates,
 * and the next Draw reads the values afresh. A right click goes from the Qt event filter to
 * OnRightClick, then through a menu and a yes/no question to ResetRecord. The menu chooser and the
 * service-mode query are static, so all views share them.
 */
#include "diagnostics_ui/CDiagView5130.h"

#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "foundation/TFormatter.h"
#include "manualcontrol_ui/CMCPainterCanvas.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/QtText.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr ui::SColour kBorder{180, 180, 180};
constexpr ui::SColour kFace{255, 255, 255};
constexpr ui::SColour kTitleColour{0, 0, 0};
constexpr ui::SColour kValueColour{0, 0, 179};
constexpr ui::SColour kOverdueColour{179, 0, 0};
constexpr int kTextCounts = 2930, kTextDue = 2931, kTextOverdueTitle = 2932, kTextOutgas = 2933, kTextNitrogenP0 = 2935,
              kTextServiceDue = 2946, kTextNoNitrogenP0 = 2947;
constexpr int kTextReset = 2944;
// Indexed by the tile's index, so the order must follow the kRecord constants, and kTileWidths
// must not have more entries than kRecordCount.
constexpr int kQuestions[CDiagData5130::kRecordCount] = {2939, 2940, 2941, 2943};

// Starts empty, and while it is empty OnRightClick shows the real popup menu. A chooser set here
// answers in its place for every view.
CDiagView5130::MenuChooser& Chooser()
{
    static CDiagView5130::MenuChooser chooser;
    return chooser;
}

// While no query is set, OnRightClick treats the service-due reset as disabled.
std::function<bool()>& ServiceMode()
{
    static std::function<bool()> query;
    return query;
}

// Blocks in the menu's own event loop. Dismissing the menu yields a null action, which never
// equals reset and so counts as not chosen.
bool PopUpResetMenu(bool enabled)
{
    QMenu menu;
    QAction* reset = menu.addAction(ui::ToQ(CStr(kTextReset)));
    reset->setEnabled(enabled);
    return menu.exec(QCursor::pos()) == reset;
}

CStr Text(int number) { return FormatFromResource(number).Str(); }

void DrawText(ui::IPainter& painter, const ui::SRect& box, const CStr& text, ui::SColour colour, unsigned flags,
              int fontHeight, bool bold = false)
{
    painter.SetFont(fontHeight, bold);
    painter.SetTextColour(colour);
    painter.DrawText(box, text, flags);
}

// The height of a title broken into lines at blanks to the given width in
// the title font (a word wider than the line stands on a line of its own).
int WrappedTitleHeight(ui::IPainter& painter, const CStr& text, int width)
{
    // Widths depend on the current font, so it is set before anything is measured. It stays set on
    // the painter afterwards; the DrawText helper sets its own font on each call.
    painter.SetFont(CDiagView5130::kTitleFont, false);
    const std::u16string& s = text.Str();
    int lines = 0;
    std::u16string line;
    std::size_t at = 0;
    while (at < s.size()) {
        std::size_t end = s.find(u' ', at);
        if (end == std::u16string::npos)
            end = s.size();
        const std::u16string word = s.substr(at, end - at);
        std::u16string joined = line;
        if (!joined.empty())
            joined += u' ';
        joined += word;
        // Without the test for an empty line, a first word wider than the box would count an extra
        // line before it. When "aa bb" fits and "aa bb cc" does not, the count goes to 1, "cc"
        // starts the next line, and the remainder after the loop makes 2.
        if (!line.empty() && painter.MeasureTextWidth(CStr(joined)) > width) {
            ++lines;
            line = word;
        } else {
            line = joined;
        }
        // Steps over the blank. After the last word this is one past the text's size, which ends
        // the loop.
        at = end + 1;
    }
    if (!line.empty())
        ++lines;
    // The title font's line spacing: a quarter of its height above the glyphs.
    return lines * (CDiagView5130::kTitleFont + CDiagView5130::kTitleFont / 4);
}

// A tile's title; the nitrogen tile names the saturation pressure with the
// symbol (P° or Po) and the pressure unit the user chose.
CStr TileTitle(int index, const CDiagData5130& data)
{
    switch (index) {
    case CDiagData5130::kRecordCounts: return Text(kTextCounts);
    case CDiagData5130::kRecordServiceDue:
        // An empty title measures as zero lines, and DrawTile then leaves the tile blank inside
        // its frame.
        if (!data.IsServiceDueKnown())
            return CStr();
        // Zero days left still counts as due, not overdue. At -3 the overdue title is filled with
        // 3, the sign having been turned.
        if (data.GetServiceDaysLeft() >= 0)
            return Text(kTextDue);
        return (FormatFromResource(kTextOverdueTitle) % -data.GetServiceDaysLeft()).Str();
    case CDiagData5130::kRecordOutgas: return Text(kTextOutgas);
    case CDiagData5130::kRecordNitrogenP0:
        return (FormatFromResource(kTextNitrogenP0) % units::SatPressureLabel.GetUnitText() %
                NitrogenP0DiagFormatter().GetUnitsText())
            .Str();
    default: return CStr();
    }
}

} // namespace

// Hands the window's right-button releases to the view.
class CDiagView5130::CInputFilter : public QObject {
public:
    explicit CInputFilter(CDiagView5130& view) : m_view(view) {}
    // The static casts hold because the event type is checked first and the filter is installed on
    // a QWidget only. Returning true consumes the right-button release; everything else passes on
    // to the widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::RightButton)
            return false;
        const auto* widget = static_cast<QWidget*>(watched);
        m_view.OnRightClick(m->position().toPoint().x(), m->position().toPoint().y(), widget->width());
        return true;
    }

private:
    CDiagView5130& m_view;
};

CDiagView5130::CDiagView5130(CKVViewFrame* frame, std::weak_ptr<CDiagData5130> data)
    : CKVDrawView(frame, ui::SRect{}, kBackground), m_data(std::move(data)),
      m_filter(std::make_unique<CInputFilter>(*this))
{
    // Without a window no filter is installed, and the view then draws but gets no right clicks.
    if (ui::IWindow* w = GetWnd())
        if (auto* widget = static_cast<QWidget*>(w->GetNativeHandle()))
            widget->installEventFilter(m_filter.get());
    // The lamps start unlit: green, green, green, amber, red.
    const std::uint16_t unlit[kLampCount] = {2031, 2031, 2031, 2032, 2034};
    for (int i = 0; i < kLampCount; ++i)
        m_lampPrototypes[static_cast<std::size_t>(i)] = std::make_unique<CMCCtrlLED>(unlit[i],
                                                                                     static_cast<char>('a' + i));
    // The data keeps a plain pointer to this view, so the destructor has to take it back.
    if (const auto d = m_data.lock())
        d->AddObserver(this);
}

// Undoes both registrations, since the widget and the data may outlive the view. If the data is
// already gone there is nothing to unregister from.
CDiagView5130::~CDiagView5130()
{
    if (ui::IWindow* w = GetWnd())
        if (auto* widget = static_cast<QWidget*>(w->GetNativeHandle()))
            widget->removeEventFilter(m_filter.get());
    if (const auto d = m_data.lock())
        d->RemoveObserver(this);
}

void CDiagView5130::SetMenuChooser(MenuChooser chooser) { Chooser() = std::move(chooser); }

void CDiagView5130::SetServiceModeQuery(std::function<bool()> query) { ServiceMode() = std::move(query); }

// Returns the index of the tile hit, whether or not a reset followed, and -1 when the data is gone
// or the point lies on no tile.
int CDiagView5130::OnRightClick(int x, int y, int clientWidth)
{
    if (m_data.expired())
        return -1;
    const std::vector<ui::SRect> tiles = LayoutTiles(clientWidth);
    int index = -1;
    for (int i = 0; i < static_cast<int>(tiles.size()) && index < 0; ++i) {
        const ui::SRect& t = tiles[static_cast<std::size_t>(i)];
        // Left and top edges belong to the tile, right and bottom edges do not, so the gaps
        // between tiles hit nothing.
        if (x >= t.left && x < t.right && y >= t.top && y < t.bottom)
            index = i;
    }
    if (index < 0)
        return -1;
    // Resetting the pump's service countdown is a service engineer's act.
    const bool enabled = index != CDiagData5130::kRecordServiceDue || (ServiceMode() && ServiceMode()());
    const bool chosen = Chooser() ? Chooser()(index, enabled) : PopUpResetMenu(enabled);
    // The chooser is asked even when the reset is disabled, so the menu still appears, greyed.
    // Testing enabled again keeps a chooser that answers true from getting past that.
    if (!chosen || !enabled)
        return index;
    CUserMessage question;
    // The nitrogen tile's question names the saturation pressure with the
    // symbol the user chose, as its title does.
    if (index == CDiagData5130::kRecordNitrogenP0)
        question.AskYesNo((FormatFromResource(kQuestions[index]) % units::SatPressureLabel.GetUnitText()).Str());
    else
        question.AskYesNoId(kQuestions[index]);
    if (!question.IsYes())
        return index;
    // The data is locked only now, because the menu and the question run for as long as the user
    // likes and the data may have gone meanwhile.
    if (const auto d = m_data.lock())
        d->ResetRecord(index);
    return index;
}

std::vector<ui::SRect> CDiagView5130::LayoutTiles(int clientWidth)
{
    std::vector<ui::SRect> tiles;
    // A zero-size tile at the top left. Its zero bottom means that a first tile too wide for the
    // window wraps to kGap, the same top it would have had anyway.
    ui::SRect previous{0, kGap, 0, 0};
    int rowHeight = 0;
    for (const int w : kTileWidths) {
        int top = previous.top;
        // If the gap were 10 and two tiles 100 wide, the first would span 10 to 110. At a client
        // width of 205 the second needs 100 + 110 = 210, so it starts a new row at left 10, one
        // gap below the first.
        if (clientWidth < w + previous.right) {
            previous.right = 0;
            rowHeight = 0;
            top = previous.bottom + kGap;
        }
        rowHeight = std::max(rowHeight, kTileHeight);
        const ui::SRect tile{previous.right + kGap, top, previous.right + kGap + w, top + rowHeight};
        tiles.push_back(tile);
        previous = tile;
    }
    return tiles;
}

void CDiagView5130::OnDiagDataChanged()
{
    ++m_changes;
    Invalidate();
}

// Shown pressures and their titles depend on the chosen units, so a change in any category
// repaints, without checking which one it was.
void CDiagView5130::OnUnitChanged(const CUnitCategory&, std::int16_t)
{
    OnDiagDataChanged();
}

void CDiagView5130::OnUnitsReset()
{
    OnDiagDataChanged();
}

void CDiagView5130::Draw(ui::IPainter& painter, int width, int height)
{
    painter.FillRect(ui::SRect{0, 0, width, height}, kBackground);
    // The lock is held for the whole drawing, which keeps references into the data valid in
    // DrawTile. When the data is gone only the background is painted.
    const auto data = m_data.lock();
    if (!data)
        return;
    painter.Save();
    painter.SetTransparentBackground(true);
    const std::vector<ui::SRect> tiles = LayoutTiles(width);
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
        DrawTile(painter, i, tiles[static_cast<std::size_t>(i)], *data);
    painter.Restore();
}

// Picks the lit or unlit picture for each lamp. With only the first two lit the result is 2030,
// 2030, 2031, 2032, 2034. The lit number is the lower one for green but the higher one for amber
// and red.
std::array<std::uint16_t, CDiagView5130::kLampCount> CDiagView5130::LampPictures(float rate, float limit)
{
    const std::array<bool, 5> lit = CDiagData5130::OutgasLamps(rate, limit);
    return {lit[0] ? std::uint16_t{2030} : std::uint16_t{2031}, lit[1] ? std::uint16_t{2030} : std::uint16_t{2031},
            lit[2] ? std::uint16_t{2030} : std::uint16_t{2031}, lit[3] ? std::uint16_t{2033} : std::uint16_t{2032},
            lit[4] ? std::uint16_t{2035} : std::uint16_t{2034}};
}

// Null for an index out of range and until the lamp has first been drawn. The view owns the lamp
// and replaces it when its tile moves, so the pointer should not be kept across draws.
const CMCCtrlLED* CDiagView5130::GetLamp(int i) const
{
    return i >= 0 && i < kLampCount ? m_lamps[static_cast<std::size_t>(i)].get() : nullptr;
}

void CDiagView5130::DrawLamps(ui::IPainter& painter, const ui::SRect& t, const CDiagData5130& data)
{
    const std::array<std::uint16_t, kLampCount> pictures = LampPictures(data.GetOutgasRate(),
                                                                        CDiagData5130::OutgasLimit());
    CMCPainterCanvas canvas(painter);
    for (int i = 0; i < kLampCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int x = t.left + 10 + 24 * i;
        const int y = t.top + 7;
        std::unique_ptr<CMCCtrlLED>& lamp = m_lamps[k];
        // A lamp gets its position when it is cloned, so it is made on the first draw and again
        // whenever a new layout moves the tile. Otherwise the same object is reused and only its
        // picture changes.
        if (!lamp || lamp->GetX() != x || lamp->GetY() != y) {
            lamp.reset();
            std::unique_ptr<CMCControl> clone = m_lampPrototypes[k]->CloneAt(x, y, m_lampPrototypes[k]->GetKeyChar());
            lamp.reset(dynamic_cast<CMCCtrlLED*>(clone.release()));
        }
        if (!lamp)
            continue;
        lamp->SetPictureId(pictures[k], 2);
        lamp->DrawPlain(canvas);
    }
}

void CDiagView5130::DrawTile(ui::IPainter& painter, int index, const ui::SRect& t, const CDiagData5130& data)
{
    // The frame: a grey border 2 pixels round a white face, both with
    // rounded corners.
    painter.FillRoundRect(ui::SRect{t.left - 2, t.top - 2, t.right + 2, t.bottom + 2}, kCorner, kCorner, kBorder);
    painter.FillRoundRect(t, kCorner, kCorner, kFace);
    const CStr titleText = TileTitle(index, data);
    // A title of more than two lines takes room from the value above it
    // instead of being cut at the tile's bottom.
    const bool tall = WrappedTitleHeight(painter, titleText, t.Width() - 10) > 30;
    // This box is as wide as the t.Width() - 10 measured above; the two must change together, or
    // the line count no longer matches the drawn title.
    const ui::SRect titleBox{t.left + 5, t.top + (tall ? 50 : 60), t.right - 5, t.top + (tall ? 95 : 90)};
    const ui::SRect valueBox{t.left + 5, t.top + (tall ? 5 : 15), t.right - 3, t.top + (tall ? 50 : 60)};
    // Titles start at the tile's left edge, like the statistic's mean;
    // values stand in the middle.
    const unsigned title = ui::kTextWordBreak | ui::kTextVCentre;
    // The overdue notice is a sentence and may wrap, while the numbers stay on a single line.
    const unsigned wrappedValue = title | ui::kTextHCentre;
    const unsigned value = ui::kTextSingleLine | ui::kTextVCentre | ui::kTextHCentre;
    switch (index) {
    case CDiagData5130::kRecordCounts: {
        DrawText(painter, titleBox, titleText, kTitleColour, title, kTitleFont);
        // Completed before started: 12 completed of 15 started reads "12/15".
        const CStr counts = CStr::FromUtf8(std::to_string(data.GetCompleted()) + "/" + std::to_string(data.GetStarted()));
        DrawText(painter, valueBox, counts, kValueColour, value, kValueFont);
        break;
    }
    case CDiagData5130::kRecordServiceDue: {
        if (!data.IsServiceDueKnown())
            break;
        const int left = data.GetServiceDaysLeft();
        if (left >= 0) {
            DrawText(painter, titleBox, titleText, kTitleColour, title, kTitleFont);
            DrawText(painter, valueBox, CStr::FromUtf8(std::to_string(left)), kValueColour, value, kValueFont);
        } else {
            // The number of days overdue stands in the title, so the value box carries the notice
            // in its place.
            DrawText(painter, titleBox, titleText, kTitleColour, title, kTitleFont);
            DrawText(painter, valueBox, Text(kTextServiceDue), kOverdueColour, wrappedValue, kOverdueFont, true);
        }
        break;
    }
    case CDiagData5130::kRecordOutgas: {
        DrawText(painter, titleBox, titleText, kTitleColour, title, kTitleFont);
        DrawLamps(painter, t, data);
        break;
    }
    case CDiagData5130::kRecordNitrogenP0: {
        // The statistics are kept in the base pressure unit and shown in
        // the user's, like every other pressure of the program.
        const TFormatter<double>& pressure = NitrogenP0DiagFormatter();
        DrawText(painter, titleBox, titleText, kTitleColour, title, kTitleFont);
        const CDiagData5130::SP0Stats& s = data.GetNitrogenP0Stats();
        const unsigned line = ui::kTextSingleLine | ui::kTextVCentre | ui::kTextLeft;
        // Before the first nitrogen analysis the statistics hold their
        // defaults (0): a pressure of 0.00 would read as a measured one.
        if (s.count == 0) {
            DrawText(painter, ui::SRect{t.left + 5, t.top + 7, t.right - 3, t.top + 37}, CStr(kTextNoNitrogenP0),
                     kValueColour, line, kTitleFont);
            break;
        }
        // The title takes its unit text from this same formatter, so numbers and unit change
        // together.
        const CStr mean = pressure.FormatEdit(s.mean);
        // A wide mean is not cut at the tile's first 90 pixels: the
        // spread moves right of it instead.
        DrawText(painter, ui::SRect{t.left + 5, t.top + 7, t.right - 3, t.top + 37}, mean, kValueColour, line,
                 kValueFont);
        // The spread follows the mean however wide the mean's text is.
        const int meanWidth = painter.MeasureTextWidth(mean);
        // The mean was measured while its own value font was still set on the painter, so the
        // measurement must stay directly after that drawing. A mean 50 pixels wide puts the spread
        // at 5 + 50 + 3 = 58 pixels from the tile's left edge.
        DrawText(painter, ui::SRect{t.left + 5 + meanWidth + 3, t.top + 10, t.right - 3, t.top + 40},
                 CStr::FromUtf8(" \xC2\xB1 ") + pressure.FormatEdit(s.twoSigma), kValueColour, line, kSecondaryFont);
        DrawText(painter, ui::SRect{t.left + 5, t.top + 33, t.right - 3, t.top + 63},
                 pressure.FormatEdit(s.minimum) + CStr::FromUtf8("/") + pressure.FormatEdit(s.maximum), kValueColour,
                 line, kSecondaryFont);
        break;
    }
    default:
        break;
    }
}

// Hands back a newly allocated view as a plain pointer; nothing here keeps or deletes it.
CKVFrameInterface* MakeDiagView5130(std::weak_ptr<CDiagData5130> data, CKVViewFrame* frame)
{
    CKVFrameInterface* view = new CDiagView5130(frame, std::move(data));
    return view;
}
