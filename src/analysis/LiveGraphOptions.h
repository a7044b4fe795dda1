#pragma once
// The live graph's display options of one analyzer unit, kept in the
// settings file's section "Unit %d": "LiveGraphPressMode" ("Relative",
// compared without regard to case, gives relative pressure on the x axis;
// any other text absolute pressure), "LiveGraphPressScale" ("Linear", any
// case, else logarithmic) and "LiveGraphThermTrans" (non-zero: thermal
// transpiration correction). Missing keys: relative, linear, no correction.

struct SLiveGraphOptions {
    bool relative = true;
    bool linear = true;
    bool thermalTranspiration = false;
    bool operator==(const SLiveGraphOptions&) const = default;
};

SLiveGraphOptions ReadLiveGraphOptions(int unitNumber);
void WriteLiveGraphOptions(int unitNumber, const SLiveGraphOptions& options);
