#pragma once
// The gases the backfill editor offers when the form has no adsorptive
// selector: "He", the stored gas name unless it is helium, then the short
// name (attribute 6, from the folder's attribute cache) of every adsorptive
// file ("*.ADP") of the adsorptive folder, skipping empty names and names
// already listed (compared without case). The folder is the one the
// adsorptive lookups and combos list (GetAdsorptiveFolder, that of library
// 0), so the backfill gases and the adsorptives always come from one folder.

#include "foundation/CStr.h"

#include <vector>

std::vector<CStr> ListBackfillGasNames(const CStr& storedName);
