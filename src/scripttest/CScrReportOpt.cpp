/*
 * Keeps a script test's report list as stored bytes and hands whatever needs the reports' meaning
 * to hooks installed at run time. The reader, the editor opener and the list dialog are
 * process-wide, so one installation serves all sections. Without them calls fall back to the
 * stored count, zero, false or the unchanged last table. Reading and saving the bytes is left to
 * the base class.
 */
#include "scripttest/CScrReportOpt.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/SScriptFlavour.h"
#include "foundation/CFormat.h"
#include "scripttest/ScrTextIds.h"

namespace {

// A new report list is empty: a count of 0.
CScrSegmentSection::SKind ReportOptionsKind(std::int32_t flavour)
{
    // The counted constructor gives two real zero bytes, so a new list passes the size check in
    // GetReportCount and reads as 0.
    return {CScrReportOpt::TypeForFlavour(flavour), scrtext::kDefaultReportOptions, u"ROpts", std::string(2, '\0')};
}

// Not owned: an installed reader must stay alive until it is replaced or set to null.
const IScrReportListReader* g_scrReportListReader = nullptr;

CScrReportOpt::EditorOpener& ReportOptionsOpener()
{
    // Built on first use, so an opener can be installed during static initialization, whatever the
    // order of the files.
    static CScrReportOpt::EditorOpener opener;
    return opener;
}

CScrReportOpt::ListDialogRunner& ListDialog()
{
    static CScrReportOpt::ListDialogRunner runner;
    return runner;
}

} // namespace

CScrReportOpt::CScrReportOpt(std::int32_t flavour, CCoordSubset* sample)
    : CScrSegmentSection(flavour, ReportOptionsKind(flavour), sample)
{
}

CScrReportOpt::CScrReportOpt(std::int32_t flavour, CFileManager* manager, const CFileSpec& path,
                             std::int32_t access)
    : CScrSegmentSection(flavour, ReportOptionsKind(flavour), manager, path, access)
{
}

std::uint16_t CScrReportOpt::TypeForFlavour(std::int32_t flavour)
{
    // The base class likewise folds flavours other than 1 to 0, so type and flavour agree.
    return flavour == 1 ? scrtypes::kReportOptions067 : scrtypes::kReportOptions;
}

int CScrReportOpt::GetReportCount() const
{
    if (g_scrReportListReader)
        return g_scrReportListReader->CountReports(GetFlavour(), GetReportList());
    const std::string& body = GetReportList().GetBody();
    if (body.size() < 2)
        return 0;
    // Low byte first: bytes 0x03 0x01 give 3 + 256 = 259. The casts keep bytes from 0x80 up from
    // turning negative.
    return static_cast<unsigned char>(body[0]) | (static_cast<unsigned char>(body[1]) << 8);
}

int CScrReportOpt::GetSelectedReportCount() const
{
    return g_scrReportListReader ? g_scrReportListReader->CountSelected(GetFlavour(), GetReportList()) : 0;
}

int CScrReportOpt::OpenEditor(CContainer* parent)
{
    return ReportOptionsOpener() && parent ? ReportOptionsOpener()(*this, parent) : 0;
}

void CScrReportOpt::SetEditorOpener(EditorOpener opener)
{
    ReportOptionsOpener() = std::move(opener);
}

bool CScrReportOpt::EditListDialog(ui::IWindow* parent)
{
    // Unlike OpenEditor, a null parent is passed on to the runner.
    return ListDialog() && ListDialog()(*this, parent);
}

void CScrReportOpt::SetListDialogRunner(ListDialogRunner runner)
{
    ListDialog() = std::move(runner);
}

void SetScrReportListReader(const IScrReportListReader* reader)
{
    g_scrReportListReader = reader;
}

const IScrReportListReader* GetScrReportListReader()
{
    return g_scrReportListReader;
}

void CScrReportOpt::AddReportRows(ScrReportRows& rows) const
{
    rows.push_back({CStr(scrtext::kReportOptionsLabel), GetDescription()});
    rows.push_back({CStr(scrtext::kReportsLabel), (CFormat(u"%d"_s) % GetReportCount()).Str()});
}

CReportDataItemBase* CScrReportOpt::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                    const CExportOptions*, CReportDataItemBase* lastTable)
{
    // Handing back lastTable lets the caller go on below it when nothing was added.
    return g_scrReportListReader ? g_scrReportListReader->AddListing(GetFlavour(), GetDescription(), GetReportList(),
                                                                     report, context, lastTable)
                                 : lastTable;
}

std::unique_ptr<CCoordSubset> NewScrReportOptionsFile(std::int32_t flavour, const CFileSpec& path,
                                                      std::int32_t access)
{
    CFileManager* manager = GetDocumentFileManager();
    if (!manager)
        return nullptr;
    // A non-null result does not prove that the file was read: the base constructor falls back to
    // defaults when reading fails.
    return std::make_unique<CScrReportOpt>(flavour, manager, path, access);
}
