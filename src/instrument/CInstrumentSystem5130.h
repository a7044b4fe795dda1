#pragma once
// CInstrumentSystem5130: the instrument system of this model's analyzer unit.
// Its start-up object creates it before connecting; once the analyzer's
// channels have all answered, BuildComponents takes the new instrument and
// builds the unit's parts. The windows, controllers and calibration set that
// the analysis, degas, calibration and service subsystems bring plug in
// there; until they exist the system keeps the instrument, the gas inlet
// names, the event log and the unit commands.

#include "instrument/CInstrumentSystemBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CInstConfig5130;
class CInstGasConfig;
class CGasNameObserver;
class CInstInit5130;
class CInstrument;
class CCommPhysicalTCP;
class CScrLogMonitor;
class CFileManager;

// Window sizes of the unit's standard windows, in dialog-font line heights
// (L) plus pixels and average character widths (C).
struct SStandardWindowSizes {
    int mainHeightL = 46;
    int mainWidthC = 129;
    int statusHeightL = 8;
    int statusWidthC = 130;
    int lastPointHeightL = 2;
    int lastPointHeightExtra = 10;
};
SStandardWindowSizes StandardWindowSizes(int numPorts);

// One item of the analyzer's script log as the log monitors show it.
struct SScriptLogText {
    CStr text;
    std::uint32_t time = 0;
    std::uint16_t flags = 0;
    bool valid = false;
};
// Formats a script log record (u16 length at 0, u32 time at 4, u16 code at 8,
// u16 flags at 10, u16 kind at 12, u32 parameters from 16). The parameter
// count comes from the record's length, bounded by the bytes there are.
// Code 0 of kind 0 names a step of the running script by its index (u16 at
// 16): its text is stepTitle(index), empty without one.
SScriptLogText FormatScriptLogItem(const std::uint8_t* record, std::size_t available, const CInstConfig5130* config,
                                   const std::function<CStr(std::size_t)>& stepTitle = {});

class CInstrumentSystem5130;
// The analysis library's controllers of a unit (the analysis kinds it has),
// installed by the program's wiring; without it the stand-ins answer.
using AnalysisControllerFactory =
    std::function<std::vector<std::shared_ptr<CInstrumentControllerBase>>(CInstrumentSystem5130& system)>;
void SetAnalysisControllerFactory(AnalysisControllerFactory factory);
// The unit's service-test controllers (user diagnostics, service test,
// degas service test, scheduled diagnostics), from the service-test
// library; while none is installed the service commands have stand-ins.
void SetServiceTestControllerFactory(AnalysisControllerFactory factory);
// The analysis library's view of the status window (every port's state and
// last point); without it the window says its display is not there yet.
void SetPortStatusViewFactory(CInstrumentSimpleController::ViewFactory factory);
// The analysis library's strip under the instrument window's schematic
// (every port's last point); without it the window has no strip.
void SetLastPointViewFactory(CInstrumentSimpleController::ViewFactory factory);
// That strip's factory (empty while none is installed), for other windows
// that show the unit's ports as they are now.
const CInstrumentSimpleController::ViewFactory& GetLastPointViewFactory();

class CInstrumentSystem5130 : public CInstrumentSystemBase {
public:
    CInstrumentSystem5130(CInstrumentComBase* host, CInstInit5130* startup, std::shared_ptr<CInstConfig5130> config);
    ~CInstrumentSystem5130() override;

    void BuildComponents(std::unique_ptr<CInstrument> instrument);
    // The parts that subsystems above the instrument bring to a unit (the
    // degas positions, ...): the program installs one builder per
    // subsystem; BuildComponents calls each after the unit's own windows.
    using ComponentBuilder = std::function<void(CInstrumentSystem5130& system)>;
    static void AddComponentBuilder(ComponentBuilder builder);
    // Sections that subsystems above the instrument write into the unit's
    // information file before the board report (the calibration report).
    using InfoSectionWriter = std::function<void(CInstrumentSystem5130& system, std::u16string& text)>;
    static void AddInfoSectionWriter(InfoSectionWriter writer);
    static void ClearComponentBuilders();
    // A built part, kept until the system goes (released first, before the
    // controllers and the instrument).
    void AddComponent(std::shared_ptr<void> component) { m_components.push_back(std::move(component)); }
    CInstrument* GetInstrument() const { return m_instrument.get(); }
    std::shared_ptr<CInstConfig5130> GetModelConfig() const { return m_modelConfig; }
    CInstInit5130* GetStartup() const { return m_startup; }
    CInstGasConfig* GetGasConfig() const { return m_gasConfig.get(); }
    // The script log monitor of the analysis- or degas-script channel.
    CScrLogMonitor* GetScriptLogMonitor(bool degas) const { return degas ? m_degasLog.get() : m_analysisLog.get(); }
    // The unit's status lines (what the instrument window shows while the
    // unit has no instrument for its schematic): the unit's title, whether
    // it runs (the heartbeat), the boot block and application versions the
    // start-up learnt; for a unit on the network, where it is reached.
    std::vector<CStr> GetStatusLines() const;
    // A unit on the network: its "TCPAddr" and the analyzer's TCP port.
    CStr GetConnectionText() const override;
    CStr GetLinkBreakCause() const override;

    // Reads (and writes back) "Model", "Serial", "TCPAddr" of the unit and
    // "PCIP", and configures the TCP layer with the analyzer's port (1040).
    void ApplyConnectionSettings(const CStr& defaultModel, CCommPhysicalTCP& tcp, const CStr& overrideModel);
    // The analyzer's TCP port for every unit of the process (1040; tests
    // reach an analyzer listening on a free loopback port; 0 puts 1040 back).
    static void SetAnalyzerPort(std::uint16_t port);
    static std::uint16_t GetAnalyzerPort();

    void WriteInfoBody(std::u16string& text) override;
    void UpdateMenu() override;
    void ScheduleRetry() override;

    // The views of the instrument window (the status lines) and of the
    // status window (its stand-in), which the window library installs;
    // without them (headless) the windows get no main view. Systems built
    // afterwards take them.
    static void SetStatusViewFactories(CInstrumentSimpleController::ViewFactory instrumentView,
                                       CInstrumentSimpleController::ViewFactory statusView);

private:
    std::shared_ptr<CInstConfig5130> m_modelConfig;
    std::unique_ptr<CInstGasConfig> m_gasConfig;
    // Hands the inlet names to the manual-command channel, whose views show them.
    std::unique_ptr<CGasNameObserver> m_gasNamesToManual;
    std::unique_ptr<CInstrument> m_instrument;
    CInstInit5130* m_startup;
    // The frame in front when the unit's start began (compared only: it
    // may be gone by the time the unit is built).
    const void* m_frontAtStart = nullptr;

public:
    void SetFrontAtStart(const void* front) { m_frontAtStart = front; }
    // The evacuation's controller (not in the controller list).
    std::shared_ptr<CInstrumentControllerBase> m_evacuation;
    // The script log monitors of the analysis- and degas-script channels,
    // on a file manager of their own: the program's document file manager
    // goes before the analyzer units at exit.
    std::unique_ptr<CFileManager> m_logFiles;
    std::unique_ptr<CScrLogMonitor> m_analysisLog;
    std::unique_ptr<CScrLogMonitor> m_degasLog;
    std::vector<std::shared_ptr<void>> m_components;
};
