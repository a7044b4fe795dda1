#pragma once
// CScrLogHooks: what the instrument channels ask of a script log monitor
// (the monitor itself lives with the analysis scripts). Every operation is
// empty here, so a channel without a monitor needs no checks.

#include "foundation/CStr.h"

#include <cstdint>
#include <memory>
#include <vector>

// The sample log that a position's log texts go to (a section of a sample
// file); the link only hands it on.
class CSampleLogBase;

class CScrLogHooks {
public:
    virtual ~CScrLogHooks() = default;
    // A script was sent: start a new log entry stamped with this time (seconds since 1970).
    virtual void StartEntry(std::int64_t unixTime) { (void)unixTime; }
    // The titles of the steps of the script about to be sent, by step index
    // (a record naming a step by its index reads as its title).
    virtual void NameSteps(const std::vector<CStr>& titles) { (void)titles; }
    // Recording stopped: clear the recording flag and save the log.
    virtual void StopAndSave() {}
    // Log target of a position 0..11: a value and the sample log that
    // receives the position's log texts, held weakly.
    virtual void SetTarget(int index, std::int32_t value, const std::weak_ptr<CSampleLogBase>& owner)
    {
        (void)index;
        (void)value;
        (void)owner;
    }
    virtual void ClearTarget(int index) { (void)index; }
};
