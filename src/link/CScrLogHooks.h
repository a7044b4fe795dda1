#pragma once
// CScrLogHooks: what the instrument channels ask of a script log monitor
// (the monitor itself lives with the analysis scripts). Every operation is
// empty here, so a channel without a monitor needs no checks.

#include <cstdint>
#include <memory>

class CScrLogHooks {
public:
    virtual ~CScrLogHooks() = default;
    // A script was sent: start a new log entry stamped with this time (seconds since 1970).
    virtual void StartEntry(std::int64_t unixTime) { (void)unixTime; }
    // Recording stopped: clear the recording flag and save the log.
    virtual void StopAndSave() {}
    // Log target of a position 0..11: a value and the owner that receives the
    // log texts, held weakly.
    virtual void SetTarget(int index, std::int32_t value, std::weak_ptr<void> owner)
    {
        (void)index;
        (void)value;
        (void)owner;
    }
    virtual void ClearTarget(int index) { (void)index; }
};
