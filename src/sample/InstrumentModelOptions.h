#pragma once
// The option sets of the instrument models whose data files the program
// reads. A section asks its file's set for the flag of an option field id
// (CCoordSubset::GetSubsetOptions) and tailors its reading rules, editor and
// report to the model that made the file. Sets are registered under the
// file-group names that the models write into their files.

#include "foundation/CStr.h"

// Builds the model sets, registers each under its group names and makes the
// set registered under groupName current. Each call registers them anew
// (a name registered already only gains the fields it lacks).
void SelectInstrumentModel(const CStr& groupName);
