/*
 * Puts the main window back at its stored rectangle and state, and reads both from the live window
 * when they are to be stored. RestoreAndShow turns a four-number value into the current form,
 * loads the result into m_saved and attaches this object to it. From then on the work runs through
 * the IPlacedWindow callbacks, which share m_window and do nothing while it is null.
 */
#include "app/CMainWindowPlacement.h"

#include "datafiles/CProfileSettings.h"
#include "platform/ui/MainWindow.h"

#include <algorithm>

namespace {

const char16_t* const kPlacementSection = u"private";
const char16_t* const kPlacementKey = u"MainWinPos";

// The number of integers the older form held (left, top, right, bottom).
constexpr int kOlderPlacementCount = 4;

} // namespace

ui::SRect FitRectIntoArea(const ui::SRect& rect, const ui::SRect& area)
{
    if (area.IsEmpty())
        return rect;
    // The size is settled before the position, because the upper limits for left and top depend on
    // it; a width within the area also keeps the clamp's upper limit from falling below its lower
    // one. In an area from 0 to 1920, a rectangle from 1800 to 2600 keeps its width of 800 and
    // moves to 1120..1920.
    const int width = std::clamp(rect.Width(), 1, area.Width());
    const int height = std::clamp(rect.Height(), 1, area.Height());
    const int left = std::clamp(rect.left, area.left, area.right - width);
    const int top = std::clamp(rect.top, area.top, area.bottom - height);
    return ui::SRect{left, top, left + width, top + height};
}

void CMainWindowPlacement::RestoreAndShow(ui::IMainWindow& window, const CFileSpec& settingsFile)
{
    Release();
    // The older form becomes the placement of a normal window at that rectangle.
    {
        CProfileSettings settings(settingsFile);
        CStr text;
        settings.ReadString(kPlacementSection, kPlacementKey, text, 512, CStr());
        std::int16_t extra = 0;
        SWindowPlacement older;
        if (!text.IsEmpty() && CSavedWindowPlacement::Parse(text, extra, older) == kOlderPlacementCount) {
            // The four old numbers land in fields named for other things: 10, 20, 810, 620 arrive
            // as extra, flags, showCmd and minX, and become left, top, right and bottom.
            SWindowPlacement p;
            p.showCmd = kShowNormal;
            p.left = extra;
            p.top = older.flags;
            p.right = older.showCmd;
            p.bottom = older.minX;
            settings.WriteString(kPlacementSection, kPlacementKey, CSavedWindowPlacement::Format(0, p));
        }
    }
    m_saved.Init(settingsFile, kPlacementSection, kPlacementKey, 0);
    // Set before Attach, since the callbacks ignore calls made without a window.
    m_window = &window;
    const SWindowPlacement& saved = m_saved.GetPlacement();
    const bool usable = m_saved.IsValid() && saved.right > saved.left && saved.bottom > saved.top;
    if (usable) {
        m_saved.Attach(this, true);
        return;
    }
    // The first start: the whole available area.
    const ui::SRect area = ui::GetAvailableScreenArea();
    if (!area.IsEmpty()) {
        window.SetGeometry(area);
        window.ShowMaximized();
    } else {
        window.Show(true);
    }
    m_saved.Attach(this, false);
}

void CMainWindowPlacement::Release()
{
    m_window = nullptr;
    // Nothing is stored: without a window the placement cannot be asked.
    m_saved.Detach(true);
}

bool CMainWindowPlacement::GetPlacement(SWindowPlacement& placement)
{
    if (!m_window)
        return false;
    // The normal rectangle is taken even while the window is maximised, so the size to return to
    // is kept beside the state.
    const ui::SRect normal = m_window->GetNormalGeometry();
    if (normal.IsEmpty())
        return false;
    placement.showCmd = m_window->IsMaximized() ? kShowMaximized : kShowNormal;
    placement.left = normal.left;
    placement.top = normal.top;
    placement.right = normal.right;
    placement.bottom = normal.bottom;
    return true;
}

void CMainWindowPlacement::SetPlacement(const SWindowPlacement& placement)
{
    if (!m_window)
        return;
    const ui::SRect saved{placement.left, placement.top, placement.right, placement.bottom};
    if (!saved.IsEmpty())
        m_window->SetGeometry(FitRectIntoArea(saved, ui::GetAvailableScreenArea()));
}

void CMainWindowPlacement::Show(std::int32_t showCmd)
{
    if (!m_window)
        return;
    if (showCmd == kShowMaximized)
        m_window->ShowMaximized();
    else if (showCmd != kShowHide)
        m_window->Show(true); // a window left minimised opens normal
}
