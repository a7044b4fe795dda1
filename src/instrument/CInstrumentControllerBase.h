#pragma once
// CInstrumentControllerBase: binds one instrument function of a unit (a
// window, a wizard, a calibration, a service test, an analysis kind) to one
// menu command and to one child frame whose placement is kept in the settings
// file (section "Unit %d", the window kind's placement key). A window that was
// open when the program ended opens again at the next start, where it was;
// one the user closed stays closed.
//
// The frame is the window layer's (an instrument system frame); the
// controller reaches it through IInstrumentFrame and makes it through the
// factory the window layer installs. Headless there is no factory and the
// controller keeps only its command and placement.

#include "datafiles/CSavedWindowPlacement.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <functional>
#include <memory>

class CInstConfigBase;
class CInstrumentSystemBase;
class CKVFrameInterface;
class CKVViewFrame;
struct zEvent;

// A window kind of the instrument systems.
struct SInstrumentWindowDesc {
    std::int16_t commandOffset = 0;  // added to the unit's command base unless ids are absolute
    std::int16_t openByDefault = 0;  // the placement's first open-at-start value
    const char* placementKey = "";   // settings key of the placement
    int titleText = 0;
    int icon = 0;
    int minimizedTitleText = 0;      // 0: the normal title
};

namespace NInstrumentWindows {
extern const SInstrumentWindowDesc kInstrumentWindow;
extern const SInstrumentWindowDesc kStatusWindow;
extern const SInstrumentWindowDesc kLogWindow;
extern const SInstrumentWindowDesc kAllReadingsWindow;
extern const SInstrumentWindowDesc kDegasInstrumentWindow;
extern const SInstrumentWindowDesc kDegasStatusWindow;
extern const SInstrumentWindowDesc kDiagViewWindow;
} // namespace NInstrumentWindows

// What a controller needs of its frame.
class IInstrumentFrame {
public:
    virtual ~IInstrumentFrame() = default;
    virtual IPlacedWindow* GetPlacedWindow() = 0;
    virtual bool IsMinimized() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetTitle(const CStr& title) = 0;
    virtual void SetIcon(int iconResource) {}
    virtual void Restore() = 0;
    virtual void ShowNormal() = 0;
    virtual void BringToTop() = 0;
    // Destroys the frame window; the frame object goes with it.
    virtual void Destroy() = 0;
};

class CInstrumentControllerBase {
public:
    static constexpr int kUnavailableText = 1994;

    CInstrumentControllerBase(std::shared_ptr<CInstConfigBase> config, const SInstrumentWindowDesc& kind,
                              bool absoluteIds);
    CInstrumentControllerBase(const CInstrumentControllerBase&) = delete;
    CInstrumentControllerBase& operator=(const CInstrumentControllerBase&) = delete;
    virtual ~CInstrumentControllerBase();

    virtual void OnUnavailable(unsigned commandId);
    virtual IInstrumentFrame* CreateFrame() = 0;
    virtual void UpdateMenuItem(unsigned commandId) {}
    virtual void OnWindowOpened(bool restored) {}
    virtual int OnCommand(zEvent* event);

    // Registers the command and its menu update; opens the window when it
    // was open at the last exit.
    void Bind(bool openAtStart);
    void BindCommands() { Bind(m_placement.GetExtra() != 0); }
    void CreateWindow();
    void ShowWindow();
    void UpdateTitle();
    // The title for the frame's state: "%d" in the text takes the unit
    // number, otherwise the text takes the unit title. A controller whose
    // windows are alike (one per port) adds what tells them apart.
    virtual CStr FormatTitle(bool minimized) const;
    // The window layer: the user closed the frame (it stays closed at the
    // next start), or the frame was destroyed with the program (it opens again).
    void OnFrameClosedByUser();
    void OnFrameDestroyed();
    // The user asked to close the window (its close box): true lets it
    // close; false keeps it open, the controller having done what closing
    // means for it instead.
    virtual bool CanCloseWindow() { return true; }
    // Drops the window before the system goes.
    void Release();

    unsigned GetCommandId() const { return m_commandId; }
    // Enables or grays the command's menu item.
    void EnableCommand(bool enable);
    IInstrumentFrame* GetFrame() const { return m_frame; }
    bool IsOpenAtStart() const { return m_placement.GetExtra() != 0; }
    const std::shared_ptr<CInstConfigBase>& GetConfig() const { return m_config; }

private:
    int OnUpdateCommand(zEvent* event);

    std::shared_ptr<CInstConfigBase> m_config;
    CSavedWindowPlacement m_placement;
    bool m_absoluteIds;
    IInstrumentFrame* m_frame = nullptr;
    unsigned m_commandId;
    int m_titleText;
    int m_minimizedTitleText;
    int m_icon;
    bool m_bound = false;
};

// The controller of a plain window made of up to three views (main, middle,
// bottom) of the given sizes. Its frame comes from the window layer's simple
// frame factory.
class CInstrumentSimpleController : public CInstrumentControllerBase {
public:
    // A view factory makes a view in a frame (the form framework's types,
    // opaque here: this library neither makes nor uses them); the frame then
    // owns the view; null leaves the pane empty.
    using ViewFactory = std::function<CKVFrameInterface*(CInstrumentSystemBase* system, CKVViewFrame* frame)>;
    struct SPanes {
        ViewFactory main;
        int mainHeight = 0;
        // In average character widths; a fraction counts (the pixels are
        // truncated once multiplied out).
        double mainWidth = 0;
        ViewFactory bottom;
        int bottomHeight = 0;
        int bottomExtra = 0; // pixels added to the bottom pane's lines
        // The bottom view stands between the main and the middle view
        // instead (the analysis window's last-point strip over its tabs).
        bool bottomOverMiddle = false;
        ViewFactory middle;
        int middleHeight = 0;
        // A header strip over the panes (a view of the form framework's
        // wizard-header kind; its frame owns it); none without a factory.
        ViewFactory header;
        // Steps of two lines right and down from the default place, where
        // windows alike open without a saved place of their own.
        int openingStep = 0;
    };
    using FrameFactory = std::function<IInstrumentFrame*(CInstrumentSimpleController& controller)>;
    static void SetFrameFactory(FrameFactory factory);
    // The frame in front among the main window's frames (an opaque handle,
    // null without one) and putting a frame back in front; the window layer
    // installs both with its frames. Headless there is no front frame.
    struct SFrontFrame {
        std::function<void*()> get;
        std::function<void(void*)> bringBack;
    };
    static void SetFrontFrameAccess(SFrontFrame access);
    static void* GetFrontFrame();
    static void BringFrontFrameBack(void* frame);

    // Without bindNow the derived controller binds its command itself (once
    // it can make its frame).
    CInstrumentSimpleController(std::shared_ptr<CInstConfigBase> config, CInstrumentSystemBase* system,
                                const SInstrumentWindowDesc& kind, SPanes panes, bool absoluteIds,
                                bool bindNow = true);
    ~CInstrumentSimpleController() override;

    IInstrumentFrame* CreateFrame() override;
    CInstrumentSystemBase* GetSystem() const { return m_system; }
    const SPanes& GetPanes() const { return m_panes; }
    void SetPanes(SPanes panes);

private:
    CInstrumentSystemBase* m_system;
    SPanes m_panes;
};
