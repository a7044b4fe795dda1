#include "platform/os/DataRoot.h"

#include "platform/os/CIniFile.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace os {
namespace {

std::string g_override;
std::string g_error;
// A relative root is taken against the current folder when it is first seen
// (at start), so a later change of folder cannot move the data.
std::string g_relativeSeen;
std::string g_relativeResolved;

std::string Trimmed(std::string p)
{
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

} // namespace

void SetDataRootOverride(const std::string& path)
{
    g_override = Trimmed(path);
    // The settings files live in the data root: reopen them from the new one.
    ResetSettingsFiles();
}

std::string GetDataRoot()
{
    std::string root;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (!g_override.empty()) {
        root = g_override;
    } else if (const char* home = std::getenv("POROSA_HOME"); home && *home) {
        root = home;
    } else if (xdg && *xdg == '/') {
        // A relative XDG_DATA_HOME is invalid by its own rules and ignored.
        root = std::string(xdg) + "/porosa";
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        root = std::string(h) + "/.local/share/porosa";
    } else {
        // No fallback to a shared folder such as /tmp/porosa: anyone on the
        // machine could create it first and read or plant the files.
        g_error = "neither POROSA_HOME nor HOME is set; set POROSA_HOME to the folder porosa keeps its files in";
        return std::string();
    }
    root = Trimmed(root);
    if (root.front() != '/') {
        if (root != g_relativeSeen) {
            std::error_code cwdError;
            const std::filesystem::path cwd = std::filesystem::current_path(cwdError);
            if (cwdError) {
                g_error = "the relative folder " + root + " cannot be resolved: " + cwdError.message();
                return std::string();
            }
            g_relativeSeen = root;
            g_relativeResolved = Trimmed((cwd / root).lexically_normal().string());
        }
        root = g_relativeResolved;
    }
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    g_error = ec ? root + ": " + ec.message() : std::string();
    if (!ec && !std::filesystem::is_directory(root, ec))
        g_error = root + ": not a folder";
    return root;
}

std::string GetDataRootError()
{
    return g_error;
}

std::string GetProgramDir()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

std::string GetProgramName()
{
    return "porosa";
}

} // namespace os
