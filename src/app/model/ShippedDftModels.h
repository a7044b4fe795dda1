#pragma once
// The DFT model the program ships (generated from its physical model by
// scripts/gen_dft_kernel.py and compiled in): a fresh data root gets it in
// its "models" folder, so the DFT reports have a model from the first
// start. A file of the same name already there is the user's and is kept.

#include <string>

// Writes the shipped model into folder unless a file of its name is there;
// false when it was missing and could not be written.
bool InstallShippedDftModels(const std::string& folder);

// The shipped model's file name.
const char* GetShippedDftModelName();
