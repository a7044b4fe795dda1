/*
 * Keeps the process-wide layout of the unit dialog and its template id. Callers append entries to
 * one shared vector and read it back by reference, so a reference to an element does not survive a
 * later append.
 */
#include "forms/UnitDialogLayout.h"

#include "foundation/UnitCategories.h"

namespace {
int g_templateId = 5375;
}

std::vector<SUnitDialogEntry>& GetUnitDialogLayout()
{
    static std::vector<SUnitDialogEntry> layout;
    return layout;
}

void AddUnitDialogEntries(std::size_t count, const SUnitDialogEntry* entries)
{
    if (!entries)
        return;
    auto& layout = GetUnitDialogLayout();
    for (std::size_t i = 0; i < count; ++i)
        layout.push_back(entries[i]);
}

// The position in the code list ties a button to its unit: in the group starting at 620, button
// 621 stands for code 31.
std::vector<SUnitDialogEntry> GetStandardUnitDialogEntries()
{
    // The analysis-temperature group starts at 661, not 660.
    return {
        {&units::GasAdsorbed, 600, {26, 27, 28}},
        {&units::Length, 610, {0, 1}},
        {&units::BJHPoreDim, 620, {29, 31, 30}},
        {&units::GasPressure, 630, {32, 33, 34}},
        {&units::GasPressureSym, 640, {38, 39}},
        {&units::AbsTemp, 650, {54, 53}},
        {&units::AbsAnlTemp, 661, {57, 56}},
    };
}

int GetUnitDialogTemplateId() { return g_templateId; }
void SetUnitDialogTemplateId(int templateId) { g_templateId = templateId; }
