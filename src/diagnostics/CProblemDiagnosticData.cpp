/*
 * Keeps five user texts of a unit in a file of their own and gathers the input for the unit's
 * problem report archive. The constructor reads the file, or creates it when it is missing, and
 * records the outcome as the attached state on which Save and Reload depend. CreateProblemReport
 * evens out line ends, has the unit rewrite its information file, and hands the collected texts
 * and paths to WriteProblemReport, which builds the archive.
 */
#include "diagnostics/CProblemDiagnosticData.h"

#include "datafiles/CCredentialStore.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfigBase.h"
#include "instrument/CInstrumentSystemBase.h"
#include "instrument/InstLog.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {
// CR LF pairs become LF alone (the information file's line ends).
void ToLineFeeds(CStr& text)
{
    // Only a CR directly before an LF is dropped; a lone CR stays, so "a\r\r\nb" becomes "a\r\nb".
    std::u16string out;
    const std::u16string& s = text.Str();
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n'))
            out.push_back(s[i]);
    text = CStr(out);
}
} // namespace

CProblemDiagnosticData::CProblemDiagnosticData(const std::string& path)
    : CCoordSubset(static_cast<CFileManager*>(nullptr)), m_path(path)
{
    SetDefaults();
    bool attached = false;
    // An empty path is neither read nor written and leaves the object unattached; a missing file
    // is written with the empty texts just set.
    if (!m_path.empty())
        attached = os::FileExists(m_path) ? ReadFile() : WriteFile();
    SetAttached(attached);
    if (!attached)
        CUserMessage::PostNoticeOnce((FormatFromResource(kNoticeCannotOpen) % CStr::FromUtf8(m_path)).Str());
}

void CProblemDiagnosticData::SetDefaults()
{
    for (CStr& text : m_info)
        text = CStr();
}

std::uint32_t CProblemDiagnosticData::GetSize() const
{
    // The 1 is the version byte. The sum has to match what WriteBody puts out, so a new field must
    // be added to both.
    std::uint32_t size = 1;
    for (const CStr& text : m_info)
        size += text.GetStreamSize();
    return size;
}

bool CProblemDiagnosticData::ReadBody(std::istream& is)
{
    // No count is stored: the number and order of the texts are fixed by m_info. A failure part
    // way leaves the earlier texts filled, which ReadFile then clears with SetDefaults.
    for (CStr& text : m_info)
        if (!text.Read(is))
            return false;
    return static_cast<bool>(is);
}

bool CProblemDiagnosticData::WriteBody(std::ostream& os) const
{
    for (const CStr& text : m_info)
        text.Write(os);
    return static_cast<bool>(os);
}

bool CProblemDiagnosticData::ReadFile()
{
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(m_path)), SHubKey(), CFileManager::kOpenReadOnly);
    if (!file.IsLoaded())
        return false;
    if (!file.HasSubset(kSubsetType) || !file.ReadSubsetDirect(*this))
        SetDefaults(); // an unreadable section gives empty texts; the file stays in use
    return true;
}

bool CProblemDiagnosticData::WriteFile()
{
    if (m_path.empty())
        return false;
    os::CreateDirectories(CFileSpec(CStr::FromUtf8(m_path)).NativeFolder());
    return CSubsetFile::WriteOne(CFileSpec(CStr::FromUtf8(m_path)), *this);
}

bool CProblemDiagnosticData::Reload()
{
    // The texts are emptied before the attached check, so unsaved edits are gone and a false
    // result leaves the texts empty.
    SetDefaults();
    return IsAttached() && ReadFile();
}

bool CProblemDiagnosticData::Save()
{
    return IsAttached() && WriteFile();
}

CStr DefaultProblemReportName(const CStr& serial, int year, int month, int day)
{
    CStr name = (FormatFromResource(2916) % serial % year % month % day).Str();
    // The serial comes from the analyzer: nothing in it may leave the folder.
    name.ReplaceCharUntilGone(u'/', u'_');
    // Both separators are replaced after formatting, so a serial "A/1\2" appears as "A_1_2".
    name.ReplaceCharUntilGone(u'\\', u'_');
    name += CStr(u".zip");
    return name;
}

// The log names its files as a pattern ("<serial>.*"): the file it writes
// ("<serial>.log") when there, else the first file of the pattern. Taken as
// it stood, the pattern named no file and the report never held the log.
std::string UnitLogFile(const std::string& spec)
{
    const std::size_t star = spec.rfind(".*");
    if (star == std::string::npos || star + 2 != spec.size())
        return spec;
    // The stem keeps its dot: "logs/123.*" gives "logs/123.", so the search below takes "123.txt"
    // but not "1234.log".
    const std::string stem = spec.substr(0, star + 1);
    if (os::FileExists(stem + "log"))
        return stem + "log";
    const std::filesystem::path folder = std::filesystem::path(stem).parent_path();
    const std::string prefix = std::filesystem::path(stem).filename().string();
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().string());
    // The order of a directory listing is unspecified; sorting makes the choice repeatable.
    std::sort(found.begin(), found.end());
    // Without a match the ".log" name is still returned, and WriteProblemReport then lists it as
    // missing.
    return found.empty() ? stem + "log" : found.front();
}

SProblemReportResult CreateProblemReport(CInstrumentSystemBase& system, CProblemDiagnosticData& data,
                                         const std::vector<std::string>& files, CStr& reportText,
                                         const std::string& archivePath)
{
    SProblemReportInput input;
    // Six labels for five user texts: the last, 2909 + 5 = 2914, heads the free report text.
    for (int i = 0; i < 6; ++i)
        input.labels[static_cast<std::size_t>(i)] = CStr(CProblemDiagnosticData::kFirstLabelText + i);
    CStr description = data.GetUserInfo(1);
    ToLineFeeds(description);
    // The changed description goes back into data in memory only; nothing here saves it to the
    // file.
    data.SetUserInfo(1, description);
    ToLineFeeds(reportText);
    for (int i = 0; i < CProblemDiagnosticData::kTexts; ++i)
        input.userInfo[static_cast<std::size_t>(i)] = data.GetUserInfo(i);
    input.reportText = reportText;
    input.chosenFiles = files;
    input.settingsFile = os::GetSettingsFile().Path();
    // This path is not archived; it lets WriteProblemReport refuse a chosen file that is the
    // credentials file.
    input.credentialsFile = CCredentialStore::StorePathIn(os::GetDataRoot());
    if (const auto config = system.GetConfig()) {
        // Must come before WriteProblemReport reads the file, or the archive would hold the
        // previous state. Without a configuration both paths below stay empty and count as
        // missing.
        system.WriteInfoFile();
        input.infoFile = config->GetInfoFileSpec();
        input.calibrationFile = config->GetCalibrationFileSpec();
    }
    if (const auto log = system.GetEventLog())
        input.logFile = UnitLogFile(log->GetFileSpec());
    return WriteProblemReport(archivePath, input);
}
