#include "link/CDemoPhysical5130.h"

#include "foundation/COptionKeyNotify.h"
#include "link/CScrCommTransportSim.h"
#include "link/CSimulateInit.h"
#include "link/CSimulateManual.h"
#include "link/CSimulateOperation.h"
#include "link/CSimulateStartupArm.h"
#include "platform/os/CIniFile.h"

#include <algorithm>
#include <string>

namespace {
constexpr std::int64_t kMaxPointIntervalMs = 3600000;
constexpr std::uint16_t kLogServoSettled = 37;
} // namespace

CDemoPhysical5130::CDemoPhysical5130(int unitNumber)
{
    CCommDataLink& link = GetAnalyzerLink();
    m_script4 = std::make_unique<CScrCommTransportSim>(link, 4, this);
    m_script5 = std::make_unique<CScrCommTransportSim>(link, 5, this);
    m_startup = std::make_unique<CSimulateStartupArm>(link, 1);
    m_init = std::make_unique<CSimulateInit>(link, unitNumber, IsOptionKeySet(kDemoSettingsSwitch));
    m_manual = std::make_unique<CSimulateManual>(link, m_init.get(), m_script4.get(), m_init->HasOptionC());
    m_operation = std::make_unique<CSimulateOperation>(link);
    // "DemoPointInterval" (ms, at most an hour) of the unit's section makes
    // the simulated analysis wait between points; none: as fast as the
    // status requests come.
    const std::int64_t interval = os::GetSettingsFile().GetInt("Unit " + std::to_string(unitNumber),
                                                               "DemoPointInterval", 0);
    m_operation->SetPointInterval(std::clamp<std::int64_t>(interval, 0, kMaxPointIntervalMs));
    // A port's start puts "Servo settled" (code 37) into the analysis
    // script log for that port's sample log, as the analyzer logs its
    // steps.
    m_operation->SetPortStartLog(
        [this](int port) { m_script4->AddLogLine(kLogServoSettled, static_cast<std::uint16_t>(1u << port), 0); });
    SetManual(m_manual.get());
}

CDemoPhysical5130::~CDemoPhysical5130()
{
    SetManual(nullptr);
    m_operation.reset();
    m_manual.reset();
    m_init.reset();
    m_startup.reset();
    m_script5.reset();
    m_script4.reset();
}
