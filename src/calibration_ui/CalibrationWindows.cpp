/*
 * Wires the calibration of a 5130 unit into the program. InstallCalibrationWindows registers the
 * dialog templates, a builder for the units and the three file commands. The builder gives a unit
 * that has calibration parts one CCalibrationWindows object plus the controllers for its
 * calibration wizards. That object hooks the unit's menu commands, tests each against service
 * mode, file access, options and free ports, and opens the dialogs on the shared CCalSystem. The
 * file commands reach the same service through the unit's parts, so the parts must be in place
 * before the builder runs.
 */
#include "calibration_ui/CalibrationWindows.h"

#include "app/CMainFrameBase.h"
#include "calibration/CCalUnitParts.h"
#include "calibration_ui/CCalModalDlg.h"
#include "calibration_ui/CCalReportDlg.h"
#include "calibration_ui/CCalTypes.h"
#include "calibration_ui/CCalVolume.h"
#include "calibration_ui/CDispCalDlg.h"
#include "instrument/InstLog.h"
#include "forms/CFileSelector.h"
#include "foundation/CEventServer.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "foundation/zMenu.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/ui/Windows.h"
#include "platform/os/Clock.h"

#include <ctime>
#include <map>
#include <memory>

namespace {

// Offsets of the Calibration sub-menu's commands from the unit's command base.
enum : int {
    kCmdManifoldTemperature = 42,
    kCmdGaugeLow = 43,
    kCmdGaugeHigh = 44,
    kCmdScale1000 = 46,
    kCmdScale10 = 47,
    kCmdScaleLow = 48,
    kCmdServoCommand = 52,
    kCmdReport = 53,
    kCmdDisplay = 54,  // our own offset, next to the report
    // The constructor tells the degas gauges from the analysis ones by comparing with this offset,
    // so an analysis gauge command has to stay below 60.
    kCmdDegasGaugeLow = 60,
    kCmdDegasGaugeHigh = 61,
    kCmdDegasScale = 63,
};
constexpr int kTextUnavailable = 1994;
constexpr int kTextServoQuestion = 30034;
constexpr int kTextScale01Menu = 30079;
constexpr int kTextScale1Menu = 39717;
constexpr int kTextLoadTitle = 39729;
constexpr int kTextSaveTitle = 39730;

// The calibration windows of one unit, kept by the unit's system.
class CCalibrationWindows {
public:
    CCalibrationWindows(CInstrumentSystem5130& system, CCalSystem& service) : m_system(system), m_service(service)
    {
        // Menu ids are this base plus an offset: with a base of 200 the report is command 253. The
        // base is read once, so it must be final before the windows are built.
        m_base = static_cast<unsigned>(system.GetConfig()->GetCommandBase());
        zMenu& menu = GetProgramMenu();
        // Records which group a command belongs to and hooks it into the menu. The inner callback
        // outlives the constructor, so it holds the offset and the action by value.
        auto on = [&](int offset, std::function<void()> action, bool analysis, bool degas) {
            m_commands[offset] = SCommand{analysis, degas};
            menu.AddCallback(evCommand, this, [this, offset, action](zEvent*) {
                // The permission is tested again when the command arrives, because the state may
                // have changed since the menu was opened and its items were enabled.
                if (!IsAllowed(offset)) {
                    CUserMessage::ShowErrorId(kTextUnavailable);
                    return 1;
                }
                action();
                return 1;
            }, m_base + static_cast<unsigned>(offset));
        };
        on(kCmdReport, [this] { ShowReport(); }, false, false);
        on(kCmdDisplay, [this] { ShowDisplay(); }, false, false);
        on(kCmdManifoldTemperature, [this] {
            CCalManifoldTempDlg dialog(nullptr, m_service);
            dialog.RunModal();
        }, true, false);
        for (int offset : {kCmdGaugeLow, kCmdGaugeHigh, kCmdDegasGaugeLow, kCmdDegasGaugeHigh}) {
            // One loop serves four commands. Offset 43 gives the analysis side and the low gauge;
            // offset 61 gives the degas side and the high gauge, and so falls in the degas group.
            const bool analysisSide = offset < kCmdDegasGaugeLow;
            const bool low = offset == kCmdGaugeLow || offset == kCmdDegasGaugeLow;
            on(offset, [this, analysisSide, low] {
                CCalVacLevel dialog(nullptr, m_service, Manual(), analysisSide, low);
                dialog.RunModal();
            }, analysisSide, !analysisSide);
        }
        const auto scale = [this](CCalPressScale::EScale kind) {
            return [this, kind] {
                CCalPressScale::EScale k = kind;
                // Option C is asked when the command runs, not when it is hooked up, so the dialog
                // agrees with the name UpdateMenu gives the item even after the option has
                // changed.
                if (k == CCalPressScale::kScale1 && Config().HasOptionC())
                    k = CCalPressScale::kScale01;
                CCalPressScale dialog(nullptr, m_service, Manual(), k);
                dialog.RunModal();
            };
        };
        on(kCmdScale1000, scale(CCalPressScale::kScale1000), true, false);
        on(kCmdScale10, scale(CCalPressScale::kScale10), true, false);
        on(kCmdScaleLow, scale(CCalPressScale::kScale1), true, false);
        on(kCmdDegasScale, scale(CCalPressScale::kScaleDegas), false, true);
        on(kCmdServoCommand, [this] {
            CUserMessage question;
            question.AskYesNoId(kTextServoQuestion);
            if (question.IsYes())
                m_service.SendServoCommand();
        }, true, false);
        menu.AddCallback(evMenuOpening, this, [this](zEvent*) {
            UpdateMenu();
            return 0;
        });
        // From the unit's configuration dialog, which is modal: the display
        // opens over it and closes before the user goes on there.
        service.SetDisplayOpener([this, alive = std::weak_ptr<bool>(m_alive)] {
            // The service may keep this opener longer than this object lives. The test has to come
            // before any use of the captured object, which is gone once the pointer has expired.
            if (alive.expired())
                return;
            CDispCalDlg dialog(nullptr, m_service.GetConfig(), &m_service.GetRecord().Block(), false);
            dialog.RunModal();
        });
        Registry()[&system] = this;
    }
    // The modeless windows go first, while the members they were built from still exist. The menu
    // callbacks hold a plain pointer to this object, so they must be removed before it disappears.
    ~CCalibrationWindows()
    {
        Registry().erase(&m_system);
        m_report.reset();
        m_display.reset();
        GetProgramMenu().RemoveObserverOf(this, evCommand);
        GetProgramMenu().RemoveObserverOf(this, evMenuOpening);
    }

    static std::map<const CInstrumentSystemBase*, CCalibrationWindows*>& Registry()
    {
        static std::map<const CInstrumentSystemBase*, CCalibrationWindows*> registry;
        return registry;
    }

    CCalSystem& GetService() { return m_service; }

private:
    struct SCommand {
        bool analysis = false;
        bool degas = false;
    };

    CInstConfig5130& Config() { return *m_service.GetConfig(); }
    // Looked up afresh for each dialog; the result is null while the unit has no instrument.
    CCommManual* Manual() const
    {
        CInstrument* instrument = m_system.GetInstrument();
        return instrument ? instrument->GetManual() : nullptr;
    }

    bool IsAllowed(int offset)
    {
        // Only offsets recorded by the constructor come here. An unrecorded one would be inserted
        // with both flags off and count as allowed; it would also change the map while UpdateMenu
        // walks it.
        const SCommand& c = m_commands[offset];
        const bool common = IsServiceMode() && HasFullFileAccess();
        const bool analysis = common && Config().IsInstrumentFree();
        const bool degas = common && Config().AreAllPortsFree();
        if (c.degas)
            return degas;
        // Commands of neither group, the report and the display, need no service mode and no free
        // port.
        if (!c.analysis)
            return true;
        // Some analysis commands need more than the common conditions: offset 47 is refused on a
        // free instrument without option A, while offset 46 passes there.
        switch (offset) {
        case kCmdScale10: return analysis && Config().HasOptionA();
        case kCmdScaleLow: return analysis && Config().HasOptionBOrC();
        case kCmdServoCommand: return analysis && m_service.GetRecord().HasServoCalibration();
        default: return analysis;
        }
    }

    void UpdateMenu()
    {
        zMenu& menu = GetProgramMenu();
        for (const auto& [offset, command] : m_commands)
            menu.EnableItem(m_base + static_cast<unsigned>(offset), IsAllowed(offset));
        // The low-range scale is the 0.1 transducer's with option C and the
        // 1 transducer's otherwise; the option may change while the program
        // runs (the analyzer reports it), so the name is set either way.
        zMenu::SItem item;
        // Starts from a copy of the existing item so that its other fields survive; only the id
        // and the text are set anew.
        if (const zMenu::SItem* known = menu.FindItem(m_base + kCmdScaleLow))
            item = *known;
        item.id = m_base + kCmdScaleLow;
        item.text = CStr(Config().HasOptionC() ? kTextScale01Menu : kTextScale1Menu);
        menu.AddItem(item);
    }

    void ShowReport()
    {
        // Drops the old report before the new one is made. Assignment alone would build the second
        // window while the first still existed.
        m_report.reset();
        ui::IWindow* parent = nullptr;
        m_report = MakeModelessOwner(new CCalReportDlg(parent, m_service), parent);
    }

    // The display opens itself (it reads the record once); choosing it
    // again shows the record as it is then.
    void ShowDisplay()
    {
        m_display.reset();
        auto* dialog = new CDispCalDlg(nullptr, m_service.GetConfig(), &m_service.GetRecord().Block());
        m_display = MakeModelessOwner(dialog, nullptr);
    }

    CInstrumentSystem5130& m_system;
    CCalSystem& m_service;
    unsigned m_base = 0;
    // Filled by the constructor only; the key is the offset without the command base.
    std::map<int, SCommand> m_commands;
    std::unique_ptr<CModelessOwner> m_report;
    std::unique_ptr<CModelessOwner> m_display;
    // Only the lifetime of this flag matters, its value is not read. It must stay unshared, since
    // another owner would keep the display opener's weak pointer from expiring.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

void BuildCalibrationWindows(CInstrumentSystem5130& system)
{
    // A unit without calibration parts gets neither windows nor calibration controllers.
    CCalUnitParts* parts = CCalUnitParts::Find(system);
    if (!parts)
        return;
    system.AddComponent(std::make_shared<CCalibrationWindows>(system, parts->GetService()));
    // The calibration monitors: zero, match and servo valve of the analysis
    // side always, the degas ones with degas ports; all on the analysis
    // script channel.
    const auto config = system.GetModelConfig();
    // The instrument may be null. The controllers are still made then, with null script, manual
    // and operation.
    CInstrument* instrument = system.GetInstrument();
    SCalTypeContext context;
    context.config = config;
    context.service = &parts->GetService();
    // The cast leaves the log null when the unit's event log is of another class.
    context.log = dynamic_cast<NInstLog::CInstLogBase*>(system.GetEventLog().get());
    context.script = instrument ? instrument->GetAnalysisScript() : nullptr;
    context.manual = instrument ? instrument->GetManual() : nullptr;
    std::vector<std::shared_ptr<CWizConfMonType>> types{
        std::make_shared<CCalTypeAnalZero>(context, config->HasOptionB(), config->HasOptionC()),
        std::make_shared<CCalTypeAnalMatch>(context),
        std::make_shared<CCalTypeSimple>(context, CCalTypeSimple::kAnalServo),
    };
    // Three monitor types become five with degas ports; with the volume calibration below, a unit
    // gets four or six controllers.
    if (config->HasDegasPorts()) {
        types.push_back(std::make_shared<CCalTypeSimple>(context, CCalTypeSimple::kDegasZero));
        types.push_back(std::make_shared<CCalTypeSimple>(context, CCalTypeSimple::kDegasServo));
    }
    for (auto& type : types)
        system.AddController(std::make_shared<CWizConfMon>(config, type));
    // The volume calibration (51), also on the analysis script channel.
    system.AddController(
        std::make_shared<CCalVolume>(config, context, instrument ? instrument->GetOperation() : nullptr));
}

// Null when the unit has no calibration parts; the file commands answer that with an empty path or
// false.
CCalSystem* ServiceOf(CInstrumentSystemBase& system)
{
    CCalUnitParts* parts = CCalUnitParts::Find(system);
    return parts ? &parts->GetService() : nullptr;
}

} // namespace

CStr ChooseCalibrationFile(CInstrumentSystemBase& system, bool save)
{
    const auto config = system.GetConfig();
    CStr folder = config ? CStr::FromUtf8(config->GetHardwareFolder()) : CStr();
    // The emptiness test must come first, as an empty string has no last character. A folder
    // "data/cal" becomes "data/cal/", and one that already ends in a slash stays as it is.
    if (!folder.IsEmpty() && folder.Str().back() != u'/')
        folder += u"/"_s;
    CStr name = u"*.CAL"_s;
    // Loading, or saving without a configuration, keeps the pattern as the name.
    if (save && config) {
        std::tm local{};
        os::ToLocalTime(os::GetClock().NowUnix(), local);
        // The C time structure counts years from 1900 and months from 0, so 124 and 0 stand for
        // January 2024.
        name = CInstrumentSystemBase::ProposedCalibrationName(config->GetSerial(), local.tm_year + 1900,
                                                              local.tm_mon + 1, local.tm_mday) +
               u".CAL"_s;
    }
    SFileSelectParams params(save ? 2 : 1);
    params.LoadTitle(save ? kTextSaveTitle : kTextLoadTitle);
    params.SetFilePattern(u"*.CAL"_s);
    // A file to load has to exist; a file to save may be new or replace an old one.
    params.SetMustExist(!save);
    params.allowOverwrite = save;
    CFileSelector selector(params, CFileSpec(folder + name));
    if (!selector.Run())
        return CStr();
    return selector.GetSelectedFile();
}

void InstallCalibrationWindows()
{
    static bool installed = false;
    // Makes repeated calls harmless. A second pass would register the builder again, and each unit
    // would then get its windows and controllers twice.
    if (installed)
        return;
    installed = true;
    CCalModalDlg::RegisterTemplates();
    CCalReportDlg::RegisterTemplate();
    CDispCalDlg::RegisterTemplate();
    CCalibConfirmCancel::RegisterTemplate();
    RegisterCalibrationPageTemplates();
    CCalVolume::RegisterTemplates();
    CInstrumentSystem5130::AddComponentBuilder(&BuildCalibrationWindows);
    CInstrumentSystemBase::SCalibrationFiles files;
    files.choose = [](CInstrumentSystemBase& system, bool save) {
        // Without a calibration service no dialog appears and the answer is the same empty path as
        // after a cancel.
        return ServiceOf(system) ? ChooseCalibrationFile(system, save) : CStr();
    };
    files.load = [](CInstrumentSystemBase& system, const CStr& path) {
        CCalSystem* service = ServiceOf(system);
        // False means either that the unit has no service or that the import failed; the caller
        // cannot tell them apart.
        return service && service->ImportFile(CFileSpec(path));
    };
    files.save = [](CInstrumentSystemBase& system, const CStr& path) {
        CCalSystem* service = ServiceOf(system);
        return service && service->ExportFile(CFileSpec(path));
    };
    CInstrumentSystemBase::SetCalibrationFiles(std::move(files));
}
