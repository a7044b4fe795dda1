#pragma once
// The layout of the unit-selection dialog: which unit categories it offers,
// the id of the first radio button of each group, and the unit codes the
// buttons stand for, in button order. The application fills it once at start.

#include "foundation/CUnitCategory.h"

#include <cstdint>
#include <vector>

struct SUnitDialogEntry {
    const CUnitCategory* category = nullptr;
    std::uint16_t firstId = 0;              // the group's buttons are firstId, firstId + 1, ...
    std::vector<std::int16_t> codes;        // unit codes, in button order
};

std::vector<SUnitDialogEntry>& GetUnitDialogLayout();
// Appends copies of the entries.
void AddUnitDialogEntries(std::size_t count, const SUnitDialogEntry* entries);
// The application's seven groups (amount adsorbed, pore size, BJH pore
// dimension, gas pressure, relative-pressure symbol and the two temperatures).
std::vector<SUnitDialogEntry> GetStandardUnitDialogEntries();

// The dialog template id remembered by InstallUnitsMenuCommand.
int GetUnitDialogTemplateId();
void SetUnitDialogTemplateId(int templateId);
