/*
 * Shows one row per degas position and lets the user act on it through three buttons.
 * CDegasStatusRows holds the texts and the button states; its change handler refreshes the buttons
 * and invalidates the view, and Draw then reads the rows afresh. A click goes the other way: the
 * listener calls PressButton, which hands the id to the rows together with a callback for yes/no
 * questions. Buttons are found by id, base plus position, in layout, update and click alike.
 */
#include "degas_ui/CDegasStatusView.h"

#include <algorithm>
#include <cstdio>

#include "foundation/CUserMessage.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"

namespace {
constexpr int kPositions = CDegasStatusRows::kPositions;
constexpr int kTextFileLabel = 30211;
constexpr int kTextStateLabel = 30212;

int LineHeight()
{
    const ui::STextMetrics m = ui::GetScaledDialogTextMetrics();
    return std::max(1, m.height + m.externalLeading);
}
int CharWidth() { return std::max(1, ui::GetScaledDialogTextMetrics().aveCharWidth); }
} // namespace

class CDegasStatusView::CButtonListener : public ui::IControlListener {
public:
    CButtonListener(CDegasStatusView& view, unsigned id) : m_view(view), m_id(id) {}
    void OnControlClicked() override { m_view.PressButton(m_id); }

private:
    CDegasStatusView& m_view;
    unsigned m_id;
};

// The order matters: the buttons are created with empty rectangles and captions, Layout then
// places them and UpdateButtons fills them from the rows. The change handler is set last, when all
// that it touches exists.
CDegasStatusView::CDegasStatusView(CKVViewFrame* frame, CCommOperation* channel, ui::SColour text,
                                   ui::SColour background)
    : CKVDrawView(frame, ui::SRect{}, background), m_rows(std::make_unique<CDegasStatusRows>(channel)), m_text(text)
{
    if (ui::IWindow* w = GetWnd()) {
        for (int n = 0; n < kPositions; ++n) {
            for (int base : {CDegasStatusRows::kCancelBase, CDegasStatusRows::kSkipBase,
                             CDegasStatusRows::kActionBase}) {
                const auto id = static_cast<unsigned>(base + n);
                ui::IControl* button = w->CreateControl(ui::EControlKind::PushButton, id, CStr(), ui::SRect{});
                if (!button)
                    continue;
                // Held by pointer, so the address given to the button stays good while the vector
                // grows.
                m_listeners.push_back(std::make_unique<CButtonListener>(*this, id));
                button->SetListener(m_listeners.back().get());
            }
        }
        const ui::SRect r = w->GetClientRect();
        Layout(r.right - r.left, r.bottom - r.top);
    }
    UpdateButtons();
    m_rows->SetChangeHandler([this] {
        UpdateButtons();
        Invalidate();
    });
}

// The listeners are destroyed with this class's members, before the base part of the view, so no
// control may keep a pointer to one. The rows' handler captures this view and is dropped for the
// same reason.
CDegasStatusView::~CDegasStatusView()
{
    m_rows->SetChangeHandler(nullptr);
    if (ui::IWindow* w = GetWnd())
        for (ui::IControl* c : w->GetControls())
            c->SetListener(nullptr);
}

int CDegasStatusView::GetMinWidth() { return 120 * CharWidth(); }
// The 36 lines are twelve rows of three lines.
int CDegasStatusView::GetMinHeight() { return 36 * LineHeight() + 2; }

void CDegasStatusView::OnSized(int, int width, int height) { Layout(width, height); }

// A size below the minimum or above 65535 is replaced by the minimum, so a client area of 0 still
// gives usable positions. The size is recorded before the window check, as Draw compares against
// it.
void CDegasStatusView::Layout(int width, int height)
{
    m_width = width >= GetMinWidth() && width <= 65535 ? width : GetMinWidth();
    m_height = height >= GetMinHeight() && height <= 65535 ? height : GetMinHeight();
    ui::IWindow* w = GetWnd();
    if (!w)
        return;
    const int lh = LineHeight();
    const int cw = CharWidth();
    const int rowHeight = 3 * lh;
    for (int n = 0; n < kPositions; ++n) {
        const int y = lh / 2 + n * rowHeight;
        // fromRight is the distance of the button's left edge from the right side, in character
        // widths. With cw 8, lh 16 and a width of 960, skip runs from 720 to 816 and cancel from
        // 840 to 936; in row 1 both go from y 56 to 88, inside the row's 48 to 96.
        auto place = [&](int base, int fromRight) {
            if (ui::IControl* c = w->FindControl(static_cast<unsigned>(base + n)))
                c->SetRect(ui::SRect{m_width - fromRight * cw, y, m_width - fromRight * cw + 12 * cw, y + rowHeight - lh});
        };
        place(CDegasStatusRows::kSkipBase, 30);
        place(CDegasStatusRows::kCancelBase, 15);
        place(CDegasStatusRows::kActionBase, 45);
    }
    Invalidate();
}

void CDegasStatusView::UpdateButtons()
{
    ui::IWindow* w = GetWnd();
    if (!w)
        return;
    for (int n = 0; n < kPositions; ++n) {
        const CDegasStatusRows::SRow& row = m_rows->GetRow(n);
        auto apply = [&](int base, const CDegasStatusRows::SButton& b) {
            if (ui::IControl* c = w->FindControl(static_cast<unsigned>(base + n))) {
                c->SetText(b.caption);
                c->Enable(b.enabled);
            }
        };
        apply(CDegasStatusRows::kCancelBase, row.cancel);
        apply(CDegasStatusRows::kSkipBase, row.skip);
        apply(CDegasStatusRows::kActionBase, row.action);
    }
}

void CDegasStatusView::PressButton(unsigned id)
{
    m_rows->OnButton(static_cast<int>(id), [this](const CStr& question) {
        if (m_ask)
            return m_ask(question);
        CUserMessage message;
        message.AskYesNo(question, nullptr);
        return message.IsYes();
    });
}

// Sizes below the minimum don't count as a change: m_width is held at the minimum then, so the
// test would succeed at every paint and Layout's Invalidate would ask for yet another one.
void CDegasStatusView::Draw(ui::IPainter& painter, int width, int height)
{
    // The frame sizes the view without telling it: follow the painted size.
    if ((width != m_width && width >= GetMinWidth()) || (height != m_height && height >= GetMinHeight()))
        Layout(width, height);
    const int lh = LineHeight();
    const int cw = CharWidth();
    const int rowHeight = 3 * lh;
    // A window narrower than the minimum is drawn as if it had the minimum width, to match where
    // Layout put the buttons.
    const int w = std::max(width, m_width);
    painter.SetTransparentBackground(true);
    painter.SetTextColour(m_text);
    painter.SetPen(ui::SColour{160, 160, 160});
    const CStr fileLabel(kTextFileLabel);
    const CStr stateLabel(kTextStateLabel);
    const int labelLeft = 6 * cw;
    const int valueLeft = 16 * cw;
    // The texts stop before the action button (45 character widths from the right).
    const int valueRight = w - 46 * cw;
    for (int n = 0; n < kPositions; ++n) {
        const int y = n * rowHeight;
        if (y > height)
            break;
        painter.DrawLine(0, y, w, y);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", n + 1);
        const CStr number = CStr::FromUtf8(digits);
        // Right-aligned in its column (cw to 4 cw).
        const int numberLeft = std::max(cw, 4 * cw - painter.MeasureTextWidth(number));
        painter.DrawText(ui::SRect{numberLeft, y + lh, 4 * cw, y + 2 * lh}, number,
                         ui::kTextVCentre | ui::kTextSingleLine);
        const CDegasStatusRows::SRow& row = m_rows->GetRow(n);
        // With lh 16, row 0 has its file text from 8 to 24 and its state from 24 to 48; the number
        // sits on the middle line, 16 to 32.
        const int fileTop = y + lh / 2;
        const int stateTop = fileTop + lh;
        painter.DrawText(ui::SRect{labelLeft, fileTop, valueLeft, stateTop}, fileLabel, ui::kTextSingleLine);
        painter.DrawText(ui::SRect{valueLeft, fileTop, valueRight, stateTop}, row.file, ui::kTextSingleLine);
        painter.DrawText(ui::SRect{labelLeft, stateTop, valueLeft, y + rowHeight}, stateLabel,
                         ui::kTextVCentre | ui::kTextSingleLine);
        painter.DrawText(ui::SRect{valueLeft, stateTop, valueRight, y + rowHeight}, row.state, ui::kTextVCentre);
    }
}

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
ui::SColour CDegasStatusView::ColourFromConfig(std::uint32_t rgb)
{
    return ui::SColour{static_cast<std::uint8_t>(rgb & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
                       static_cast<std::uint8_t>((rgb >> 16) & 0xFF)};
}

CKVFrameInterface* MakeDegasStatusView(CCommOperation* channel, CKVViewFrame* frame, std::uint32_t textColour,
                                       std::uint32_t backColour)
{
    CKVFrameInterface* view = new CDegasStatusView(frame, channel, CDegasStatusView::ColourFromConfig(textColour),
                                                   CDegasStatusView::ColourFromConfig(backColour));
    return view;
}
