#pragma once
// The live graph's display options of one analyzer unit, kept in the
// settings file's section "Unit %d": "LiveGraphPressMode" ("Relative",
// compared without regard to case, gives relative pressure on the x axis;
// any other text absolute pressure), "LiveGraphPressScale" ("Linear", any
// case, else logarithmic) and "LiveGraphThermTrans" (non-zero: thermal
// transpiration correction). Missing keys: relative, linear, no correction.
//
// The thermal-transpiration key is read and written only while the
// correction is available (the samples' options allow it): otherwise the
// flag keeps the value it had and the stored key is left alone.

class CGasAnalysisSamplesData;

struct SLiveGraphOptions {
    bool relative = true;
    bool linear = true;
    bool thermalTranspiration = false;
    bool operator==(const SLiveGraphOptions&) const = default;
};

SLiveGraphOptions ReadLiveGraphOptions(int unitNumber, bool thermalTranspirationAvailable = true);
void WriteLiveGraphOptions(int unitNumber, const SLiveGraphOptions& options, bool thermalTranspirationAvailable = true);

// Whether the correction is offered: the subset option 8207 of the last
// loaded sample in port order (true when no sample is loaded).
bool IsLiveGraphThermTransAvailable(const CGasAnalysisSamplesData& samples);
