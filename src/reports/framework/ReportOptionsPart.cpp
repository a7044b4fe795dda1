#include "reports/framework/ReportOptionsPart.h"

#include <sstream>
#include <string>
#include <vector>

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileKVI.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "reports/framework/GasAdsReportList.h"

namespace {

const CStr kSectionTag = u"ROpts"_s;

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
    for (CReportTypeBase* type : order) {
        if (!type || type->GetSectionType() == 0)
            continue;
        if (!file->HasSubset(type->GetSectionType())) {
            type->SetDefaults();
            continue;
        }
        CReportTypeSection section(*type);
        if (!file->ReadSubsetDirect(section)) {
            type->SetDefaults();
            return false;
        }
    }
    return true;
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

CReportOptionsFile::CReportOptionsFile(const CReportListBase* prototypes, CFileManager* manager,
                                       const CFileSpec& path, std::int32_t access)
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
