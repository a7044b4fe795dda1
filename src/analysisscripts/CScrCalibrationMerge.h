#pragma once
// Calibration helpers: merging a newly measured calibration value into the
// stored one by time stamp, and the rules of the calibration display rows.
//
// An entry begins with a 64-bit time stamp in seconds (-1: no stamp)
// followed by its values. A value without stamp takes the current time; a
// stored value with a later stamp stays; an equal stamp with other values
// replaces the stored ones quietly; an earlier stored stamp is replaced.

#include <array>
#include <cstdint>
#include <functional>

template <typename... V>
struct TCalEntry {
    std::int64_t time = -1;
    std::tuple<V...> values;
};

using SCalOneValue = TCalEntry<float>;
using SCalTwoValues = TCalEntry<float, float>;
using SCalIntValue = TCalEntry<std::int32_t, float>;
using SCalTwoIntsTwoValues = TCalEntry<std::int32_t, std::int32_t, float, float>;
using SCalPair = std::array<SCalOneValue, 2>;

class CScrCalibrationMerge {
public:
    static constexpr std::int64_t kNoStamp = -1;

    // The current time in seconds; the process clock unless replaced.
    explicit CScrCalibrationMerge(std::function<std::int64_t()> now = {});

    template <typename... V>
    void MergeCalibrationEntry(TCalEntry<V...>& stored, std::int64_t offeredTime, const std::tuple<V...>& offered)
    {
        if (offeredTime == kNoStamp) {
            offeredTime = Now();
            timeTaken = true;
        }
        if (stored.time > offeredTime) {
            storedNewer = true;
            return;
        }
        if (stored.time == offeredTime) {
            if (stored.values != offered)
                stored.values = offered; // same stamp, other values: no flag
            return;
        }
        stored.time = offeredTime;
        stored.values = offered;
        replaced = true;
    }
    void MergeCalibrationEntry(SCalPair& stored, const SCalPair& offered)
    {
        MergeCalibrationEntry(stored[0], offered[0].time, offered[0].values);
        MergeCalibrationEntry(stored[1], offered[1].time, offered[1].values);
    }

    bool storedNewer = false;
    bool replaced = false;
    bool timeTaken = false;

private:
    std::int64_t Now() const;
    std::function<std::int64_t()> m_now;
};

// A calibration display row: its code and whether it needs the
// configuration's first tested option.
struct SCalDisplayRow {
    std::int32_t code = 0;
    bool needsOption = false;
};

// What the availability test reads of the connected analyzer.
struct SCalUnitFeatures {
    bool option = false;      // the first tested option
    bool firstSwitch = false; // row 1
    bool secondSwitch = false; // row 2
    int ports = 0;
};

// Whether a row applies to the analyzer: rows 3 to 14 come in pairs per
// port (3, 4 port 1; 5, 6 port 2; ...).
bool IsCalibrationRowAvailable(const SCalDisplayRow& row, const SCalUnitFeatures& unit);
