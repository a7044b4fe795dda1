#pragma once
// CMainWindowPlacement: the main window's placement, kept under "MainWinPos"
// in the settings file's private section. The window opens where the user
// left it (maximised again when it was), moved and shrunk into the screen's
// available area when the screen has changed since; the first time, with
// nothing saved, it fills the available area. An older settings file that
// holds the four-number form (left, top, right, bottom) is read as such.

#include "datafiles/CFileSpec.h"
#include "datafiles/CSavedWindowPlacement.h"
#include "platform/ui/UiTypes.h"

namespace ui {
class IMainWindow;
}

class CMainWindowPlacement : public IPlacedWindow {
public:
    CMainWindowPlacement() = default;
    ~CMainWindowPlacement() override { Release(); }
    CMainWindowPlacement(const CMainWindowPlacement&) = delete;
    CMainWindowPlacement& operator=(const CMainWindowPlacement&) = delete;

    // Applies the saved placement (or fills the available area) and shows
    // the window; the window stays attached until Detach or Release.
    void RestoreAndShow(ui::IMainWindow& window, const CFileSpec& settingsFile);
    // Stores where the window stands now.
    void Save() { m_saved.Save(); }
    // Stores and lets go of the window (the close has passed).
    void Detach() { m_saved.Detach(true); m_window = nullptr; }
    // Lets go of the window without storing anything (it is going away).
    void Release();
    bool IsAttached() const { return m_window != nullptr; }

    // IPlacedWindow
    bool GetPlacement(SWindowPlacement& placement) override;
    void SetPlacement(const SWindowPlacement& placement) override;
    void Show(std::int32_t showCmd) override;
    // Qt repaints the main window by itself once its placement changed.
    void Update() override {}

private:
    ui::IMainWindow* m_window = nullptr;
    CSavedWindowPlacement m_saved;
};

// The rectangle shrunk to the area's size where it is larger and moved into
// the area; unchanged when the area is empty.
ui::SRect FitRectIntoArea(const ui::SRect& rect, const ui::SRect& area);
