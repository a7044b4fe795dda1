#pragma once
// CMainFrame: the main frame in its window: it creates the main window (a
// menu bar over the multi-document area) with the program's menu, the
// pictures behind the children, the program log's windows, and ends the
// event loop when the close sequence has passed. Without a window layer it
// cannot load (start-up then ends).

#include "app/CMainFrameBase.h"

#include <memory>

class CMainFrameLogPresenter;

class CMainFrame : public CMainFrameBase {
public:
    CMainFrame();
    ~CMainFrame() override;

    bool Load(int resourceId) override;
    void OnClosed() override;
    CMainFrameLogPresenter* GetLogPresenter() const { return m_log.get(); }

    // The program's menu bar (resource 128): File, Options, Window, Help.
    static ui::SMenuNode BuildProgramMenu();

private:
    std::unique_ptr<ui::IMainWindow> m_ownWindow;
    std::unique_ptr<CMainFrameLogPresenter> m_log;
};

// Shows "splash.gif" of the folder over the main window when both it and
// "splash.wav" exist, an animated picture with the sound playing through the
// audio output (os::GetSoundOutput) until the picture ends; false when
// nothing was shown.
bool ShowSplashPicture(const CStr& folder);
