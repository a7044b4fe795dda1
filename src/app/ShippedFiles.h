#pragma once
// The files the program ships into its data root: every file under
// resources/dataroot/ is compiled into the program (scripts/gen_shipped.py)
// under its path relative to that folder, which is the place it takes in
// the data root ("param/N2.FPI" becomes "$POROSA_HOME/param/N2.FPI").
//
// Start-up puts in place every shipped file the data root lacks; a file
// that is there stays as it is, whatever it holds, so the user's edits and
// the files of an existing data root are never replaced. To ship a new
// file, put it under resources/dataroot/ (text or binary) and rebuild.

#include <string>
#include <string_view>
#include <vector>

struct SShippedFile {
    std::string_view path; // relative to the data root, "/" separated
    std::string_view bytes;
};

// Every shipped file, in path order.
std::vector<SShippedFile> GetShippedFiles();
// The bytes of one shipped file; false when nothing ships under that path.
bool FindShippedFile(std::string_view path, std::string_view& bytes);
// Writes every shipped file that root lacks (folders made as needed, each
// file through a temporary file and a rename). The result lists the paths
// that could not be written, each with why; empty when all are in place.
std::vector<std::string> PlaceShippedFiles(const std::string& root);
