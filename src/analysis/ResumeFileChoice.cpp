/*
 * Moves a saved file path from its old data root to the current one by path arithmetic, then lets
 * the caller's probe decide whether the file there may be used.
 */
#include "analysis/ResumeFileChoice.h"

#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path Normal(const std::string& path)
{
    std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    // "/a/b/" and "/a/b" are one folder.
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path())
        p = p.parent_path();
    return p;
}

} // namespace

bool IsSameDataRoot(const std::string& a, const std::string& b)
{
    if (Normal(a) == Normal(b))
        return true;
    // The error_code overload keeps a root that no longer exists from throwing; it then counts as
    // a different root.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

SResumeFileChoice ChooseResumeFile(const std::string& savedRoot, const std::string& currentRoot,
                                   const std::string& savedPath, std::uint16_t runStatus, const ResumeFileProbe& probe)
{
    SResumeFileChoice choice{savedPath, 0};
    if (savedRoot.empty() || currentRoot.empty() || savedPath.empty() || IsSameDataRoot(savedRoot, currentRoot))
        return choice;
    const std::filesystem::path relative = Normal(savedPath).lexically_relative(Normal(savedRoot));
    // Compares the first component, not a string prefix: "/data2/x" against "/data" gives
    // "../data2/x" and stays as saved. An empty result means no relative path exists, as between
    // different drives.
    if (relative.empty() || *relative.begin() == "..")
        return choice;
    choice.path = (Normal(currentRoot) / relative).generic_string();
    const SResumeFileFacts here = probe(choice.path);
    if (!here.exists) {
        choice.refusal = kTextResumeFileMissing;
        return choice;
    }
    // The saved root's own file, where it is still there, tells which
    // sample the run measured.
    const SResumeFileFacts first = probe(savedPath);
    // With the saved file gone, the status alone decides.
    if (here.status != runStatus || (first.exists && first.sampleText != here.sampleText))
        choice.refusal = kTextResumeFileNotTheRun;
    return choice;
}
