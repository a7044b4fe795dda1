#pragma once
// The isotherm report type and its companions (options listing, sample log,
// validation, reference isotherm, summary), each declared by its row.

#include <span>

struct SDeclaredTypeMaker;

// Their makers, in the order they are installed.
std::span<const SDeclaredTypeMaker> IsothermFamilyMakers();

// Installs the makers into the gas-adsorption report list.
void InstallIsothermFamilyReportTypes();
