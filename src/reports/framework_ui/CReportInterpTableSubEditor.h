#pragma once
// The pressures at which the BET report interpolates: relative pressures
// (kind 5) for a relative pressure range, absolute pressures (kind 4)
// otherwise, with the four row buttons and, for relative pressures, the
// standard surface-area pressures (11553): a choice of five sets (template
// 5174, starting at the fourth) inserted in order into the leading
// ascending run of the list, values already there (within 1e-9) not again.

#include "conditions_ui/CPTable.h"

class CKVButtonField;

class CReportInterpTableSubEditor : public CPTable {
public:
    static constexpr unsigned kGrid = 1479;
    static constexpr unsigned kInsert = 2162, kDelete = 2164, kAppend = 2163, kClear = 2160;
    static constexpr unsigned kPresets = 11553;
    static constexpr int kPresetTemplate = 5174;
    static constexpr unsigned kFirstPreset = 11461, kLastPreset = 11465;

    // kind: CPTable::kInterpRelative or CPTable::kInterpAbsolute.
    CReportInterpTableSubEditor(CPressureTable* table, CKVBaseView* owner, int kind);

    // Enables (or makes read-only) the grid, its row buttons and the
    // presets button; the presets button only for relative pressures.
    void Enable(bool on);
    // Inserts the preset set of that choice (0 to 4) and refreshes; the
    // number of values inserted.
    std::size_t InsertPreset(int choice);
    // Asks for the set in the presets dialog (choice 3 first) and inserts
    // it; false when cancelled.
    bool ChoosePreset();

private:
    int OnPresets(zEvent* event);

    CKVButtonField* m_buttons[5] = {};
};

// Registers the presets dialog's template (once).
void RegisterSurfaceAreaPresetTemplate();
