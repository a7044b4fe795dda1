/*
 * Turns a unit's event log into a view, holding a shared reference to the log while
 * CreateLogWindow runs.
 */
#include "instrument_ui/UnitLogView.h"

#include "forms/CKVFrameInterface.h"
#include "instrument/CInstrumentSystemBase.h"
#include "instrument/InstLog.h"

CKVFrameInterface* MakeUnitLogView(CInstrumentSystemBase& unit, CKVViewFrame* frame)
{
    const std::shared_ptr<NInstLog::CInstLog> events = unit.GetEventLog();
    return events ? events->CreateLogWindow(frame, 0) : nullptr;
}
