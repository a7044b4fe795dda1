/*
 * Reads and writes single texts in the "Settings" section of a small profile file, and turns the
 * split fraction into text and back. Each read or write first resolves the path through
 * GetReportSystemIni and then builds a new file object, so nothing is cached between calls.
 * Without a path, reads answer the default and writes answer false.
 */
#include "reports/viewer/ReportSystemSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "datafiles/ProfileSettings.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Files.h"

namespace {

constexpr const char16_t* kSection = u"Settings";
constexpr int kReadLimit = 32;

std::string FolderOf(const std::string& path)
{
    // A path without a slash gives an empty folder, which GetReportSystemIni treats like a missing
    // settings path.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::string GetReportSystemIni()
{
    const std::string settings = os::GetSettingsFile().Path();
    const std::string folder = FolderOf(settings);
    if (settings.empty() || folder.empty())
        return std::string();
    const std::string path = folder + "/rptsys.ini";
    if (!os::FileExists(path))
        os::WriteFileAtomic(path, std::string());
    return path;
}

CStr ReadReportSystemText(const CStr& key, const CStr& def)
{
    const std::string path = GetReportSystemIni();
    if (path.empty())
        return def.Left(kReadLimit);
    const os::CIniFile file(path);
    return profile::ReadText(file, kSection, key, def).Left(kReadLimit);
}

bool WriteReportSystemText(const CStr& key, const CStr& value)
{
    const std::string path = GetReportSystemIni();
    if (path.empty())
        return false;
    os::CIniFile file(path);
    return profile::WriteText(file, kSection, key, value);
}

double ReadSplitLocation()
{
    const std::string text = ReadReportSystemText(u"SplitLoc", u"0.2").ToUtf8();
    std::size_t i = 0;
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over here;
    // text after the number is ignored, so " +0.35x" reads as 0.35.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
    const auto res = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // from_chars also parses "inf" and "nan", hence the finite test before the clamp.
    if (res.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

bool WriteSplitLocation(double fraction)
{
    // "%.4f" in the "C" notation whatever the C library locale says.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, fraction, std::chars_format::fixed, 4);
    if (res.ec != std::errc())
        return false;
    return WriteReportSystemText(u"SplitLoc", CStr::FromUtf8(std::string_view(buf, res.ptr - buf)));
}

bool DragSplitLocation(double& fraction, int yStart, int y, int paneHeight)
{
    if (paneHeight <= 5)
        return false;
    // Pixels are divided by the bar's travel, the height less its 5 pixels: 20 pixels down in a
    // pane of 205 turns 0.2 into 0.3.
    fraction = std::clamp(fraction + static_cast<double>(y - yStart) / (paneHeight - 5), 0.0, 1.0);
    return true;
}

CStr ReadReportFileType() { return ReadReportSystemText(u"ReportFileType", u"*.PDF"); }

bool WriteReportFileType(const CStr& pattern) { return WriteReportSystemText(u"ReportFileType", pattern); }
