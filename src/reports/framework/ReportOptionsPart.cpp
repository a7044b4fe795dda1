#include "reports/framework/ReportOptionsPart.h"

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileKVI.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/DataFileMessages.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "reports/framework/GasAdsReportList.h"

namespace {

const CStr kSectionTag = u"ROpts"_s;
// Options files of a group this program does not work with, and of another
// group it works with.
constexpr int kTextUnknownFileGroup = 1401;
constexpr int kTextOtherFileGroup = 1418;

// A report type's record seen as a section of the options' data file.
class CReportTypeSection : public CFileKVI {
public:
    explicit CReportTypeSection(CReportTypeBase& type) : CFileKVI(nullptr), m_type(type) {}
    std::uint16_t GetSubsetType() const override { return m_type.GetSectionType(); }
    std::uint8_t GetVersion() const override { return m_type.GetVersion(); }
    void SetDefaults() override { m_type.SetDefaults(); }
    std::uint32_t GetSize() const override { return m_type.GetSize(); }
    bool Read(std::istream& is) override { return m_type.Read(is); }
    bool Write(std::ostream& os) const override { return m_type.Write(os); }
    bool ReadBody(std::istream& is) override { return m_type.ReadBody(is); }
    bool WriteBody(std::ostream& os) const override { return m_type.WriteBody(os); }

private:
    CReportTypeBase& m_type;
};

} // namespace

bool LoadReportTypeSections(CReportListBase& list, CSubsetFile* file)
{
    if (!file)
        return false;
    // The summary is read last: reading an older record it takes its include
    // flags from what the other report types left in the legacy flags.
    std::vector<CReportTypeBase*> order;
    CReportTypeBase* summary = nullptr;
    for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
        CReportTypeBase* type = list.GetAt(i);
        if (type && type->GetReportId() == ReportID::kSummary && !summary)
            summary = type;
        else
            order.push_back(type);
    }
    if (summary)
        order.push_back(summary);
    // A section that does not read puts its own type back to its defaults
    // and fails the load, but the sections after it are still read: one
    // damaged type must not take the stored options of the others with it.
    bool allRead = true;
    for (CReportTypeBase* type : order) {
        if (!type || type->GetSectionType() == 0)
            continue;
        CReportTypeSection section(*type);
        if (!file->HasSubset(type->GetSectionType())) {
            // A section the file lacks (a new sample, an older writer's file)
            // is the default file's of its kind, as the options' own record
            // is: the default sample's options of each report type reach
            // the samples made from it. Without one, the type's defaults.
            if (!file->ReadSubsetDirect(section))
                type->SetDefaults();
            continue;
        }
        if (!file->ReadSubsetDirect(section)) {
            type->SetDefaults();
            allRead = false;
        }
    }
    return allRead;
}

bool SaveReportTypeSections(const CReportListBase& list, CSubsetFile* file)
{
    if (!file)
        return false;
    for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
        CReportTypeBase* type = list.GetAt(i);
        if (!type || type->GetSectionType() == 0)
            continue;
        CReportTypeSection section(*type);
        if (!file->WriteSubset(section))
            return false;
    }
    return true;
}

CReportOptionsFile::CReportOptionsFile(const CReportListBase* prototypes, CFileManager* manager, const CFileSpec& path,
                                       std::int32_t access)
    : TReportOptionsPart(prototypes, manager, path, access, 1)
{
    InitFromFile();
    LoadOwnReportTypes();
}

void CReportOptionsFile::SetDefaults()
{
    TReportOptionsPart::SetDefaults();
    if (GetParent() || GetAccessState() != accessvalue::kEdit)
        return;
    CSubsetFile* file = GetSubsetFile();
    if (!file)
        return;
    if (file->GetAttribute(0).IsEmpty())
        if (CFileManager* manager = GetFileManager())
            file->SetAttribute(0, manager->GetFileGroupName(kSubsetType));
    file->SetAttribute(1, u"V01.00"_s);
    file->SetAttribute(2, kSectionTag);
}

bool CReportOptionsFile::Save(CSubsetFile* file)
{
    if (!TReportOptionsPart::Save(file))
        return false;
    // A commit that fails leaves the file without the new state on the
    // disk: that is a failed save, not a successful one.
    return GetParent() || CommitRoot(file, kSectionTag);
}

namespace {
CReportOptionsFile::EditorOpener& FileEditorOpener()
{
    static CReportOptionsFile::EditorOpener opener;
    return opener;
}
} // namespace

void CReportOptionsFile::SetEditorOpener(EditorOpener opener)
{
    FileEditorOpener() = std::move(opener);
}

int CReportOptionsFile::OpenEditor(CContainer* parent)
{
    const EditorOpener& opener = FileEditorOpener();
    return opener && parent ? opener(*this, parent) : 0;
}

std::unique_ptr<CCoordSubset> NewGasAdsReportOptFile(const CFileSpec& path, std::int32_t access)
{
    CFileSubsystem* files = GetFileSubsystem();
    const CReportListBase* prototypes = files ? files->FindReportList(kGasAdsDocumentType) : nullptr;
    if (!prototypes)
        return nullptr;
    return std::make_unique<CReportOptionsFile>(prototypes, GetDocumentFileManager(), path, access);
}

void RegisterReportOptionsFileFactory()
{
    RegisterSubsetFactory(CReportOptionsSubset::kSubsetType, NewGasAdsReportOptFile, 1);
}

bool CReportOptionsFile::TakeOptionsFromFile(const CFileSpec& path)
{
    // The file's own report types serve as the prototypes of the one read.
    return TakeReportOptionsFile(*this, GetOptions(), &GetOptions().GetReportList(), path);
}

bool IsFileOfOwnGroup(const CFileManager* manager, const CStr& ownGroup, const CStr& fileGroup)
{
    if (ownGroup.IsEmpty())
        return true;
    // The file manager lists the names of each file group: the files of a
    // sister model (another name under the same group number) hold the same
    // report types and are taken; a file that names no group is in none.
    const std::int32_t number = manager != nullptr ? manager->FindGroupNumber(ownGroup) : -1;
    if (number >= 0)
        return manager->IsNameInGroup(fileGroup, number);
    // A group the file manager does not list: the names decide.
    return !fileGroup.IsEmpty() && ownGroup.CompareNoCase(fileGroup) == 0;
}

bool TakeReportOptionsFile(CCoordSubset& part, CGasAdsReportOpt& options, const CReportListBase* prototypes,
                           const CFileSpec& path)
{
    CFileManager* manager = part.GetFileManager() ? part.GetFileManager() : GetDocumentFileManager();
    CReportOptionsFile loaded(prototypes, manager, path, accessvalue::kRead);
    // The stand-alone file is read first: only a whole read is taken over.
    // Options of another file group are not taken (the group decides which
    // report types and settings the file holds).
    const CStr ownGroup = part.GetFileGroupName();
    const CStr fileGroup = loaded.IsValid() ? loaded.GetFileGroupName() : CStr();
    // A group this program's file manager does not work with at all (another
    // instrument model's files) is refused first, naming the program's own
    // group; a file without a group name claims no other model.
    if (manager != nullptr && !fileGroup.IsEmpty() && !manager->IsKnownGroup(fileGroup)) {
        const CSubsetFile* defaults = manager->GetDefaultFile(0);
        const CStr programGroup = defaults != nullptr && !defaults->GetAttribute(0).IsEmpty()
                                      ? defaults->GetAttribute(0)
                                      : manager->GetFileGroupName(0);
        CUserMessage::ShowError((CFormat(CStr(kTextUnknownFileGroup)) % programGroup).Str());
        return false;
    }
    if (!IsFileOfOwnGroup(manager, ownGroup, fileGroup)) {
        const CStr& name = path.GetFileName();
        CUserMessage::ShowError((CFormat(CStr(kTextOtherFileGroup)) % name % fileGroup).Str());
        return false;
    }
    const bool read = loaded.IsValid() && loaded.GetLastResult() &&
                      LoadReportTypeSections(loaded.GetOptions().GetReportList(), loaded.GetSubsetFile());
    if (!read || !CopyReportOptions(loaded.GetOptions(), options)) {
        // The file's own error, else an input and output error: a failure
        // never passes in silence.
        const int error = loaded.GetFileError();
        ReportErrnoPath(error != 0 ? error : EIO, path);
        return false;
    }
    return true;
}

bool CopyReportOptions(const CGasAdsReportOpt& source, CGasAdsReportOpt& target)
{
    // Every record is copied through its stored form, so the target keeps
    // its own report-type objects; the target's records are kept first and
    // put back when any copy fails, so a failed copy changes nothing.
    CReportListBase& list = target.GetReportList();
    std::vector<std::string> saved;
    const auto keep = [&saved](const CDataContainer& record) {
        std::ostringstream os(std::ios::binary);
        const bool ok = record.Write(os);
        saved.push_back(os.str());
        return ok;
    };
    bool ok = keep(target);
    for (std::uint16_t i = 0; i < list.GetCount() && ok; ++i)
        ok = list.GetAt(i) && keep(*list.GetAt(i));
    if (!ok)
        return false;
    const auto copy = [](const CDataContainer& from, CDataContainer& to) {
        std::stringstream record(std::ios::in | std::ios::out | std::ios::binary);
        return from.Write(record) && to.Read(record);
    };
    ok = copy(source, target);
    for (std::uint16_t i = 0; i < list.GetCount() && ok; ++i) {
        CReportTypeBase* type = list.GetAt(i);
        // A report type the source does not list goes back to its defaults,
        // as it does when a file lacks its section.
        if (const CReportTypeBase* from = source.GetReportList().FindReport(type->GetReportId()))
            ok = copy(*from, *type);
        else
            type->SetDefaults();
    }
    if (ok)
        return true;
    const auto restore = [](const std::string& bytes, CDataContainer& to) {
        std::istringstream is(bytes, std::ios::binary);
        to.Read(is);
    };
    restore(saved[0], target);
    for (std::uint16_t i = 0; i < list.GetCount(); ++i)
        restore(saved[i + 1u], *list.GetAt(i));
    return false;
}
