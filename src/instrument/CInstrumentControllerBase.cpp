/*
 * Ties one menu command to at most one child frame and keeps that frame's placement in the
 * settings file. Bind registers the command and may open the window at once; later a menu command
 * reaches OnCommand, which refreshes the item's state and either shows the window or reports it
 * unavailable. CreateWindow gets the frame from the virtual CreateFrame, which in the simple
 * controller asks a process-wide factory. The frame pointer is not owned here: it must be cleared
 * through OnFrameClosedByUser or OnFrameDestroyed once the window goes, and the two differ in what
 * the placement remembers.
 */
#include "instrument/CInstrumentControllerBase.h"

#include "foundation/CEventServer.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/zMenu.h"
#include "instrument/CInstConfigBase.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"

namespace NInstrumentWindows {
// The last number is the title used while minimized; 0 falls back to the normal title, so the
// degas status window keeps 30205 in both states.
const SInstrumentWindowDesc kInstrumentWindow{1, 1, "InstrumentWindow", 2569, 2013, 2570};
const SInstrumentWindowDesc kStatusWindow{2, 1, "StatusWindow", 2571, 2014, 2572};
const SInstrumentWindowDesc kLogWindow{4, 0, "LogWindow", 2230, 2010, 2265};
const SInstrumentWindowDesc kAllReadingsWindow{15, 0, "AllReadingsWindow", 30001, 2013, 0};
const SInstrumentWindowDesc kDegasInstrumentWindow{38, 1, "DegasInstrumentWindow", 30000, 2013, 0};
const SInstrumentWindowDesc kDegasStatusWindow{39, 1, "DegasStatusWindow", 30205, 2014, 0};
const SInstrumentWindowDesc kDiagViewWindow{72, 0, "DiagViewWindow", 2573, 2013, 0};
} // namespace NInstrumentWindows

namespace {
CInstrumentSimpleController::FrameFactory& SimpleFrameFactory()
{
    // A function-local static is built at the first call, so a factory can be installed even
    // during static initialization.
    static CInstrumentSimpleController::FrameFactory factory;
    return factory;
}
CInstrumentSimpleController::SFrontFrame& FrontFrameAccess()
{
    static CInstrumentSimpleController::SFrontFrame access;
    return access;
}
} // namespace

// The command id is the kind's offset plus the unit's command base. With a base of 4000 the log
// window (offset 4) gets 4004; with absolute ids or no configuration it stays 4.
CInstrumentControllerBase::CInstrumentControllerBase(std::shared_ptr<CInstConfigBase> config,
                                                     const SInstrumentWindowDesc& kind, bool absoluteIds)
    : m_config(std::move(config)), m_absoluteIds(absoluteIds),
      m_commandId(static_cast<unsigned>(kind.commandOffset) +
                  (absoluteIds || !m_config ? 0u : static_cast<unsigned>(m_config->GetCommandBase()))),
      m_titleText(kind.titleText), m_minimizedTitleText(kind.minimizedTitleText), m_icon(kind.icon)
{
    const CStr section = m_config ? m_config->GetSectionName() : CStr();
    m_placement.Init(CFileSpec(CStr::FromUtf8(os::GetSettingsFile().Path())), section,
                     CStr::FromUtf8(kind.placementKey), kind.openByDefault);
    m_placement.Load();
}

CInstrumentControllerBase::~CInstrumentControllerBase()
{
    // The menu's handlers point at this object, so they must be gone before it is.
    if (m_bound) {
        GetProgramMenu().RemoveObserverOf(this, evCommand);
        GetProgramMenu().RemoveObserverOf(this, evMenuOpening);
    }
    // Destroyed with the program: the window opens again at the next start.
    Release();
    m_placement.Detach(true);
}

void CInstrumentControllerBase::OnUnavailable(unsigned)
{
    CUserMessage::ShowErrorId(kUnavailableText);
}

int CInstrumentControllerBase::OnCommand(zEvent*)
{
    // Refreshed here too, so that the test below does not rely on the state left by the last menu
    // opening.
    UpdateMenuItem(m_commandId);
    if (!GetProgramMenu().IsItemEnabled(m_commandId))
        OnUnavailable(m_commandId);
    else
        ShowWindow();
    return 1;
}

void CInstrumentControllerBase::EnableCommand(bool enable)
{
    GetProgramMenu().EnableItem(m_commandId, enable);
}

int CInstrumentControllerBase::OnUpdateCommand(zEvent*)
{
    UpdateMenuItem(m_commandId);
    return 0;
}

void CInstrumentControllerBase::Bind(bool openAtStart)
{
    m_placement.SetExtra(openAtStart ? 1 : 0);
    // A repeated Bind must not register the handlers twice; it can still change the start value
    // and open the window.
    if (!m_bound) {
        m_bound = true;
        GetProgramMenu().AddHandler(evCommand, this, &CInstrumentControllerBase::OnCommand, m_commandId);
        GetProgramMenu().AddHandler(evMenuOpening, this, &CInstrumentControllerBase::OnUpdateCommand, m_commandId);
    }
    if (openAtStart) {
        CreateWindow();
        // Called even when CreateFrame gave nothing, so an override has to check GetFrame before
        // using it.
        OnWindowOpened(true);
    }
}

void CInstrumentControllerBase::CreateWindow()
{
    if (m_frame)
        return;
    m_frame = CreateFrame();
    if (!m_frame)
        return;
    UpdateTitle();
    m_frame->SetIcon(m_icon);
    m_placement.Attach(m_frame->GetPlacedWindow(), true);
}

void CInstrumentControllerBase::ShowWindow()
{
    if (!m_frame) {
        CreateWindow();
        OnWindowOpened(false);
    }
    if (!m_frame)
        return;
    if (m_frame->IsMinimized())
        m_frame->Restore();
    else if (!m_frame->IsVisible())
        m_frame->ShowNormal();
    m_frame->BringToTop();
}

CStr CInstrumentControllerBase::FormatTitle(bool minimized) const
{
    // The log window, for example, takes text 2265 when minimized and 2230 otherwise.
    const int number = minimized && m_minimizedTitleText != 0 ? m_minimizedTitleText : m_titleText;
    const CStr text(number);
    if (!m_config)
        return text;
    if (text.ToUtf8().find("%d") != std::string::npos)
        return (CFormat(text) % static_cast<int>(m_config->GetUnitNumber())).Str();
    return (CFormat(text) % m_config->GetTitle()).Str();
}

void CInstrumentControllerBase::UpdateTitle()
{
    if (m_frame)
        m_frame->SetTitle(FormatTitle(m_frame->IsMinimized()));
}

void CInstrumentControllerBase::OnFrameClosedByUser()
{
    m_placement.Detach(false);
    m_frame = nullptr;
}

void CInstrumentControllerBase::OnFrameDestroyed()
{
    m_placement.Detach(true);
    m_frame = nullptr;
}

void CInstrumentControllerBase::Release()
{
    if (!m_frame)
        return;
    // OnFrameDestroyed clears m_frame, so the pointer is kept for Destroy. The placement is
    // detached while the window still exists, and a nested Release finds no frame and returns.
    IInstrumentFrame* frame = m_frame;
    OnFrameDestroyed();
    frame->Destroy();
}

void CInstrumentSimpleController::SetFrameFactory(FrameFactory factory)
{
    SimpleFrameFactory() = std::move(factory);
}

void CInstrumentSimpleController::SetFrontFrameAccess(SFrontFrame access)
{
    FrontFrameAccess() = std::move(access);
}

void* CInstrumentSimpleController::GetFrontFrame()
{
    return FrontFrameAccess().get ? FrontFrameAccess().get() : nullptr;
}

void CInstrumentSimpleController::BringFrontFrameBack(void* frame)
{
    if (frame && FrontFrameAccess().bringBack)
        FrontFrameAccess().bringBack(frame);
}

CInstrumentSimpleController::CInstrumentSimpleController(std::shared_ptr<CInstConfigBase> config,
                                                         CInstrumentSystemBase* system,
                                                         const SInstrumentWindowDesc& kind, SPanes panes,
                                                         bool absoluteIds, bool bindNow)
    : CInstrumentControllerBase(std::move(config), kind, absoluteIds), m_system(system)
{
    // The panes must be in place before binding, which may open the window at once. During this
    // constructor CreateFrame resolves to this class's version, so a controller overriding it
    // passes bindNow as false.
    SetPanes(std::move(panes));
    if (bindNow)
        BindCommands();
}

void CInstrumentSimpleController::SetPanes(SPanes panes)
{
    m_panes = std::move(panes);
    // A pane without a factory takes no space, whatever height was given.
    if (!m_panes.bottom)
        m_panes.bottomHeight = m_panes.bottomExtra = 0;
    if (!m_panes.middle)
        m_panes.middleHeight = 0;
}

CInstrumentSimpleController::~CInstrumentSimpleController()
{
    // Runs before the base destructor destroys the frame, so the view factories are already empty
    // by then.
    m_panes = SPanes();
}

IInstrumentFrame* CInstrumentSimpleController::CreateFrame()
{
    // Null without a factory; CreateWindow then leaves the controller without a window.
    return SimpleFrameFactory() ? SimpleFrameFactory()(*this) : nullptr;
}
