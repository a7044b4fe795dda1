// A run saved under one data root and resumed under another (a copy of the
// first) measures into the copy's file, or not at all: never silently into
// the first root's file.

#include "analysis/ResumeFileChoice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace {

constexpr std::uint16_t kRun = 2; // the status of a file being analysed

// One resume attempt: the root and path the run was saved with, the files that can be looked up,
// and the outcome. A refusal of 0 means the path is accepted.
struct SCase {
    const char* name;
    const char* savedRoot;
    const char* savedPath;
    // What the files hold: path -> status, sample text ("" status 0: none).
    std::map<std::string, SResumeFileFacts> files;
    const char* expectedPath;
    int expectedRefusal;
};

// Each case resumes under the root "/home/u/copy". A path inside the saved root keeps its
// remainder and changes root: "/home/u/orig/data/A.SMP" becomes "/home/u/copy/data/A.SMP". A path
// outside it stays as saved.
TEST(ResumeFileChoice, AFileOfTheSavedRootIsTakenAtItsPlaceInThisRootOrRefused)
{
    const std::string here = "/home/u/copy";
    const SResumeFileFacts run{true, kRun, "Carbon A"};
    const SResumeFileFacts done{true, 1, "Carbon A"};
    // Differs from the run's file only in its sample text. The choice is given no sample text of
    // its own, so the mismatch shows only against the file at the saved path; with that file gone,
    // as in the moved case, the copy is accepted on its status.
    const SResumeFileFacts other{true, kRun, "Carbon B"};
    // The first five cases list no files, so their paths must be accepted even though the lookup
    // finds nothing. "/home/u/orig2" guards against a bare prefix comparison, which would take it
    // for a folder inside "/home/u/orig".
    const SCase cases[] = {
        {"same root", "/home/u/copy", "/home/u/copy/data/A.SMP", {}, "/home/u/copy/data/A.SMP", 0},
        {"same root, trailing slash", "/home/u/copy/", "/home/u/copy/data/A.SMP", {}, "/home/u/copy/data/A.SMP", 0},
        {"a record without its root", "", "/home/u/orig/data/A.SMP", {}, "/home/u/orig/data/A.SMP", 0},
        {"a file kept outside the saved root", "/home/u/orig", "/srv/shared/A.SMP", {}, "/srv/shared/A.SMP", 0},
        {"a sibling folder sharing the root's name start",
         "/home/u/orig",
         "/home/u/orig2/A.SMP",
         {},
         "/home/u/orig2/A.SMP",
         0},
        {"copied, the copy's file is the run's",
         "/home/u/orig",
         "/home/u/orig/data/A.SMP",
         {{"/home/u/copy/data/A.SMP", run}, {"/home/u/orig/data/A.SMP", run}},
         "/home/u/copy/data/A.SMP",
         0},
        {"moved, the first root gone",
         "/home/u/orig",
         "/home/u/orig/data/A.SMP",
         {{"/home/u/copy/data/A.SMP", run}},
         "/home/u/copy/data/A.SMP",
         0},
        {"copied, no such file here",
         "/home/u/orig",
         "/home/u/orig/data/A.SMP",
         {{"/home/u/orig/data/A.SMP", run}},
         "/home/u/copy/data/A.SMP",
         kTextResumeFileMissing},
        {"copied, the file here is not being analysed",
         "/home/u/orig",
         "/home/u/orig/data/A.SMP",
         {{"/home/u/copy/data/A.SMP", done}, {"/home/u/orig/data/A.SMP", run}},
         "/home/u/copy/data/A.SMP",
         kTextResumeFileNotTheRun},
        {"copied, the file here holds another sample",
         "/home/u/orig",
         "/home/u/orig/data/A.SMP",
         {{"/home/u/copy/data/A.SMP", other}, {"/home/u/orig/data/A.SMP", run}},
         "/home/u/copy/data/A.SMP",
         kTextResumeFileNotTheRun},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SResumeFileChoice choice = ChooseResumeFile(
            c.savedRoot, here, c.savedPath, kRun, [&](const std::string& path) {
                // The map stands in for the disk: a path it lacks yields default facts, which the
                // choice must treat as a missing file.
                const auto found = c.files.find(path);
                return found == c.files.end() ? SResumeFileFacts{} : found->second;
            });
        // The path is compared for refusals too: it must name the place under this root, not the
        // first root's file.
        EXPECT_EQ(choice.path, c.expectedPath);
        EXPECT_EQ(choice.refusal, c.expectedRefusal);
    }
}

} // namespace
