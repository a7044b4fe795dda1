#pragma once
// The writable data root: the folder that plays "the program's folder" for
// every file the system keeps beside the program (settings file, program log,
// default documents, font table, models, instrument files).
//
// $POROSA_HOME when set and not empty, else $XDG_DATA_HOME/porosa (when that
// is an absolute path), else ~/.local/share/porosa. A relative root is made
// absolute against the current folder the first time it is seen. With none
// of POROSA_HOME, XDG_DATA_HOME and HOME there is no data root: the result is
// empty and GetDataRootError() says so. Paths are UTF-8 and use '/'.

#include <string>

namespace os {

// The data root, without a trailing '/'. Created on first use when missing;
// GetDataRootError() tells why when that failed or there is none (empty when
// the root is usable).
std::string GetDataRoot();
std::string GetDataRootError();

// The folder that holds the running executable (files shipped with the
// program are read from there), without a trailing '/'.
std::string GetProgramDir();

// The program's base name ("porosa"); the settings file and the program log
// are this name with the extensions ".INI" and ".LOG" in the data root.
std::string GetProgramName();

// Tests and tools may point the data root elsewhere before first use.
void SetDataRootOverride(const std::string& path);

} // namespace os
