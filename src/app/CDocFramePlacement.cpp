// Where a document frame stands in the main window's area: it fits into the
// area (a frame taller than the area would hide its Save, Close and Report
// buttons below the area's edge), and a child frame stands beside its parent
// at the child offset and moves with it.
#include "app/CDocFrame.h"

#include "app/CDocFrameHost.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The offset of a child frame from its parent's top-left corner until the
// user moves it.
constexpr ui::SSize kFirstChildOffset{13, 35};

// A title bar's step between frames opened at the same place.
constexpr int kFrameStep = 26;

} // namespace

void CDocFrame::FitIntoFrameArea()
{
    ui::IWindow* w = GetWindow();
    // Only frames inside the main window have an area to fit.
    if (!w || !ui::GetMainWindow())
        return;
    const ui::SSize area = GetDocFrameHost().GetFrameAreaSize();
    const ui::SRect outer = w->GetFrameRect();
    if (area.cx <= 0 || area.cy <= 0 || outer.IsEmpty())
        return;
    ui::SRect fitted = outer;
    int width = std::min(outer.Width(), area.cx);
    int height = std::min(outer.Height(), area.cy);
    fitted.left = std::clamp(outer.left, 0, area.cx - width);
    fitted.top = std::clamp(outer.top, 0, area.cy - height);
    // A top-level frame opening where another frame's corner stands (a
    // second File > New Sample) steps down and to the right of it, smaller
    // where the area ends, so both title bars show; it covered the first
    // frame exactly, and the user saw one frame.
    if (!m_firstFitted && !IsChild()) {
        m_firstFitted = true;
        const auto taken = [&](int left, int top) {
            for (CContainer* other : GetDocFrameHost().GetContainers()) {
                ui::IWindow* ow = other && other != this ? other->GetWindow() : nullptr;
                if (!ow || !ow->IsVisible())
                    continue;
                const ui::SRect r = ow->GetFrameRect();
                if (std::abs(r.left - left) < kFrameStep / 2 && std::abs(r.top - top) < kFrameStep / 2)
                    return true;
            }
            return false;
        };
        for (int steps = 0; steps < 8 && taken(fitted.left, fitted.top); ++steps) {
            fitted.left += kFrameStep;
            fitted.top += kFrameStep;
            width = std::min(width, area.cx - fitted.left);
            height = std::min(height, area.cy - fitted.top);
        }
        if (width < std::min(outer.Width(), area.cx) / 2 || height < std::min(outer.Height(), area.cy) / 2) {
            // Stepped, it would lose half its size: back where it was.
            width = std::min(outer.Width(), area.cx);
            height = std::min(outer.Height(), area.cy);
            fitted.left = std::clamp(outer.left, 0, area.cx - width);
            fitted.top = std::clamp(outer.top, 0, area.cy - height);
        }
    }
    fitted.right = fitted.left + width;
    fitted.bottom = fitted.top + height;
    if (!(fitted == outer))
        w->Move(fitted);
}

void CDocFrame::PlaceBesideParent()
{
    ui::IWindow* w = GetWindow();
    CDocFrame* parent = m_docParent;
    ui::IWindow* pw = parent ? parent->GetWindow() : nullptr;
    if (!w || !pw)
        return;
    if (m_childOffset.cx == 0 && m_childOffset.cy == 0)
        m_childOffset = kFirstChildOffset;
    const ui::SRect p = pw->GetFrameRect();
    const ui::SRect own = w->GetFrameRect();
    if (p.IsEmpty() || own.IsEmpty())
        return;
    m_followingParent = true;
    w->Move(ui::SRect{p.left + m_childOffset.cx, p.top + m_childOffset.cy, p.left + m_childOffset.cx + own.Width(),
                      p.top + m_childOffset.cy + own.Height()});
    m_followingParent = false;
    m_placed = true;
}

void CDocFrame::OnWindowMoved()
{
    ui::IWindow* w = GetWindow();
    if (!w || !w->IsVisible())
        return;
    // A child the user moved keeps its new offset from its parent.
    if (m_docParent && m_placed && !m_followingParent)
        if (ui::IWindow* pw = m_docParent->GetWindow()) {
            const ui::SRect p = pw->GetFrameRect();
            const ui::SRect own = w->GetFrameRect();
            if (!p.IsEmpty() && !own.IsEmpty())
                m_childOffset = ui::SSize{own.left - p.left, own.top - p.top};
        }
    // The children follow at their offsets.
    for (const SChild& c : std::vector<SChild>(m_children))
        if (c.child && c.child->m_placed && c.child->GetWindow() && c.child->GetWindow()->IsVisible())
            c.child->PlaceBesideParent();
    // A frame dragged by the user comes to the front; its sub-editors must
    // stay in sight above it, so it goes just behind its first child.
    ui::IMainWindow* main = ui::GetMainWindow();
    CDocFrame* first = m_children.empty() ? nullptr : m_children.front().child;
    if (main && first && first->GetWindow())
        main->StackChildUnder(w->GetNativeHandle(), first->GetWindow()->GetNativeHandle());
}
