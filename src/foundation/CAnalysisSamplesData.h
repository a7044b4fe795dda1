#pragma once
// What the wizard header and its prompt need of an analysis: the ports'
// view of the sample list (CAnalysisPortList), the per-port commands of the
// current analysis state (CAnalysisStateInterface), the instrument unit, the
// instrument event log and the graph view the prompt button acts on. The
// analysis subsystem derives the real ones.

#include "foundation/CAnalysisPortList.h"
#include "foundation/CStr.h"
#include "foundation/CTimeStamp.h"

#include <cstdint>
#include <memory>
#include <vector>

// The per-port commands of an analysis state.
class CAnalysisStateInterface {
public:
    virtual ~CAnalysisStateInterface() = default;
    virtual void RunCommand0() = 0;  // mode 0: start
    virtual void RunCommand1() = 0;  // mode 1
    virtual void RunCommand2() = 0;  // mode 2
    virtual void RunCommand3() = 0;  // mode 3
    virtual int GetInitialChoice(int mode, int port) = 0;
    virtual bool AsksPerPortForStart() = 0;     // mode 0
    virtual bool AsksPerPortForSuspend() = 0;   // modes 1 and 2
    virtual bool AsksPerPortForCancel() = 0;    // mode 3
};

// The instrument unit whose name titles the prompts.
class CInstrumentUnit {
public:
    virtual ~CInstrumentUnit() = default;
    virtual CStr GetInstrumentUnitName() const = 0;
    virtual std::uint16_t GetInstrumentUnitNumber() const = 0;
};

// The instrument event log.
class CInstrumentEventLog {
public:
    virtual ~CInstrumentEventLog() = default;
    virtual void LogInstrumentEvent(const CTimeStamp& stamp, const CStr& text) = 0;
};

// The graph view the header's prompt button acts on.
class CPromptObject {
public:
    virtual ~CPromptObject() = default;
    virtual void RefreshUnitView(std::uint16_t unitNumber) = 0;
    virtual void ShowViewOptions() = 0;
};
