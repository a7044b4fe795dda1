#pragma once
// The open dialog for a flavour's script files (several may be chosen);
// each chosen file opens by its pattern (OpenScrSampleDocument and its
// siblings in sample/CScrSample.h). The number of frames shown.

#include <cstdint>

int OpenScriptFiles(std::int32_t flavour);
