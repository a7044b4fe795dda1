#include "instrument_ui/UnitLogView.h"

#include "forms/CKVFrameInterface.h"
#include "instrument/CInstrumentSystemBase.h"
#include "instrument/InstLog.h"

CKVFrameInterface* MakeUnitLogView(CInstrumentSystemBase& unit, CKVViewFrame* frame)
{
    const std::shared_ptr<NInstLog::CInstLog> events = unit.GetEventLog();
    if (!events || !events->GetConfig())
        return nullptr;
    const auto factory = events->GetConfig()->GetViewFactory(0).lock();
    return factory ? factory->CreateView(events, frame) : nullptr;
}
