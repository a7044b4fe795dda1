#pragma once
// Observer of the user's unit choices. Construction appends the observer to
// one process-wide list and destruction removes it; observers are told in
// registration order. An observer must not outlive the process-wide list
// (it does not: the list is built on first use and never freed).

#include <cstdint>

class CUnitCategory;

class CUnitSelectionChangeNotify {
public:
    CUnitSelectionChangeNotify();
    CUnitSelectionChangeNotify(const CUnitSelectionChangeNotify&);
    CUnitSelectionChangeNotify& operator=(const CUnitSelectionChangeNotify&) { return *this; }
    virtual ~CUnitSelectionChangeNotify();

    // One category was given a new unit (its followers are not told apart).
    virtual void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode);
    // Many units may have changed at once; show every value again.
    virtual void OnUnitsReset();
};

// Tell every observer, in registration order. An observer may remove itself
// (or another) while being told; removed observers are skipped.
void NotifyUnitChanged(const CUnitCategory& category, std::int16_t newCode);
