#pragma once
// The isotherm report type and its companions (options listing, sample log,
// validation, reference isotherm, summary), each declared by a row.

#include <span>

struct SReportTypeRow;

// Their rows, in the order they are installed.
std::span<const SReportTypeRow* const> IsothermFamilyRows();

// Installs the factories of the rows into the gas-adsorption report list.
void InstallIsothermFamilyReportTypes();
