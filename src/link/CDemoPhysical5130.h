#pragma once
// CDemoPhysical5130: the simulated analyzer. It is at once the program's
// physical layer (the in-process link) and the whole analyzer: on the
// analyzer side of the link it runs the far ends of the channels (start-up,
// initialisation, manual commands, operation, two script channels) and the
// command simulator that carries out instrument script records.
//
// The program builds its own data link on this object, exactly as on the
// TCP layer.

#include <memory>

#include "link/CCommPhysicalLocal.h"
#include "link/CScrSim5130.h"

class CScrCommTransportSim;
class CSimulateInit;
class CSimulateManual;
class CSimulateOperation;
class CSimulateStartupArm;

class CDemoPhysical5130 : public CCommPhysicalLocal, public CScrSim5130 {
public:
    // The program's demonstration-settings switch (option switch 16) makes
    // the unit's port count and options come from its settings.
    static constexpr int kDemoSettingsSwitch = 16;

    explicit CDemoPhysical5130(int unitNumber = 1);
    ~CDemoPhysical5130() override;

    CSimulateStartupArm& Startup() { return *m_startup; }
    CSimulateInit& Init() { return *m_init; }
    CSimulateManual& Manual() { return *m_manual; }
    CSimulateOperation& Operation() { return *m_operation; }
    CScrCommTransportSim& AnalysisScript() { return *m_script4; }
    CScrCommTransportSim& DegasScript() { return *m_script5; }

private:
    std::unique_ptr<CScrCommTransportSim> m_script4;
    std::unique_ptr<CScrCommTransportSim> m_script5;
    std::unique_ptr<CSimulateStartupArm> m_startup;
    std::unique_ptr<CSimulateInit> m_init;
    std::unique_ptr<CSimulateManual> m_manual;
    std::unique_ptr<CSimulateOperation> m_operation;
};
