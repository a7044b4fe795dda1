#pragma once
// Which sample file a run saved by an earlier program run resumes into.
//
// The saved state names each port's file by its absolute path and, since
// this was added, the data root it was written under. A data root copied
// (or moved) elsewhere still names the first root's files: resuming there
// would measure into another root's file. So a file under the saved root is
// taken as the same file of the current root, when the current root holds
// it and it is that run's file (still marked as being analysed, and the
// same sample as the first root's file where that is still there);
// otherwise the resume is refused and the user told which file it would
// have used. Files outside the saved root (kept elsewhere on purpose) and
// states of an earlier program, which name no root, resume as saved.

#include <cstdint>
#include <functional>
#include <string>

// What a sample file holds, as far as the choice needs it.
struct SResumeFileFacts {
    bool exists = false;
    std::uint16_t status = 0;
    std::string sampleText; // the sample's identifying text
};
using ResumeFileProbe = std::function<SResumeFileFacts(const std::string& path)>;

struct SResumeFileChoice {
    std::string path; // the file to resume into (when refusal is 0)
    int refusal = 0;  // else the text that says why not (kTextNo...)
};

enum : int {
    // This data root holds no file at the saved file's place.
    kTextResumeFileMissing = 58000,
    // The file at that place is not the run's file.
    kTextResumeFileNotTheRun = 58001,
};

// The file the run of savedPath resumes into under currentRoot (paths
// UTF-8 with '/'); runStatus is the status a file of a running analysis
// has.
SResumeFileChoice ChooseResumeFile(const std::string& savedRoot, const std::string& currentRoot,
                                   const std::string& savedPath, std::uint16_t runStatus, const ResumeFileProbe& probe);

// The same root: equal once normalised, or the same folder on disk.
bool IsSameDataRoot(const std::string& a, const std::string& b);
