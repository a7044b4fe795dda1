#pragma once
// The degas unit's start dialog without its window: the browse button of a
// port takes the chosen files. More files than free ports: notice 8403
// with the number of free ports and nothing changes. Otherwise the files
// go in the order given to the ports from the clicked one upward, one each
// (a busy port keeps its running sample and the file meant for it is not
// used); every port whose link then holds a sample shows the sample's own
// degas conditions and counts as chosen.

#include <array>
#include <vector>

#include "datafiles/CFileSpec.h"
#include "degas/CPrendaluxWindows.h"

// Answers false when there were more files than free ports (8403 shown).
bool AssignStartFiles(PrendaluxStartEntries& entries, std::array<bool, 6>& chosen, int port,
                      const std::vector<CFileSpec>& files);

// Clear of a port: a free port's link lets go of its sample, the port is no
// longer chosen and its conditions' description becomes text 8323. A busy
// port is left alone. Answers whether the port changed.
bool ClearStartPort(PrendaluxStartEntries& entries, std::array<bool, 6>& chosen, int port);
