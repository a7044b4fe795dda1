#pragma once
// The file dialog of the analysis sample list (CAnalysisSamplesData::
// SelectFiles): dialog type 3 titled by text 1626, "*.SMP", the sample
// folder's selection settings (or the title, pattern and folder kind the
// choice names), new names allowed, the accepted file kinds and groups of
// the list. InstallSampleEditors makes it the list's chooser.

#include "sample/CAnalysisSamplesData.h"

bool RunSampleFileDialog(const SSampleFileChoice& choice, std::vector<CFileSpec>& files);
