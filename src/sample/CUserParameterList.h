#pragma once
// CUserParameterList: the three user parameters of a gas-adsorption
// sample's information section. The list always holds exactly three
// entries (a stored count other than 3 changes nothing) and a spare entry
// that answers every access past the end.
//
// Stored form (version 1): 16-bit count, 16-bit 0, the spare's record, then
// one record per entry.

#include "calc/CUserParameter.h"
#include "foundation/TDynamicTable.h"

class CUserParameterList : public TDynamicTableDC<CUserParameter, 3, 0> {
public:
    static constexpr int kCount = 3;

    CUserParameterList() { SetDefaults(); }

    // Every entry to the parameter defaults, then entry i (from 1) is named
    // "<default name> i". The spare keeps its state.
    void SetDefaults() override;
};
