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
    if (!g_override.empty()) {
        root = g_override;
    } else if (const char* home = std::getenv("POROSA_HOME"); home && *home) {
        root = home;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        root = std::string(xdg) + "/porosa";
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        root = std::string(h) + "/.local/share/porosa";
    } else {
        root = "/tmp/porosa";
    }
    root = Trimmed(root);
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    g_error = ec ? ec.message() : std::string();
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
