/*
 * Connects a sample with its report options: reads them with the sample, imports them from older
 * records or a separate options file, opens their editors and starts the reports. The options are
 * built from a list of prototype report types, which GetSampleReportPrototypes supplies.
 * InstallReportOptionsParts has to run before samples can create this part through the sample part
 * factories.
 */
#include "reports/framework_ui/CSampleReportOptions.h"

#include <span>
#include <vector>

#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "forms/CContainer.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "sample/CHostedEditors.h"
#include "reports/framework/ForeignReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CNoviceReportsSubEditor.h"
#include "reports/framework_ui/GasAdsReportBinding.h"
#include "reports/framework/ReportOptionsPart.h"
#include "datafiles/CDocumentHost.h"
#include "sample/SampleEditorSupport.h"
#include "sample/CGasAdsSample.h"

namespace {
// An options file of another file group.
constexpr int kTextOtherFileGroup = 1418;
} // namespace

CSampleReportOptions::CSampleReportOptions(CCoordSubset& sample, const CReportListBase* prototypes)
    : TReportOptionsPart(prototypes, &sample)
{
    // The file is read first, then the report types' own data, and the overlay selection is
    // initialised last, on the loaded options.
    InitFromFile();
    LoadOwnReportTypes();
    GetOptions().InitOverlaySelection(std::nullopt);
}

void CSampleReportOptions::ImportMgdRecord(std::string_view record)
{
    std::vector<CStr> errors;
    ::ImportMgdRecord(GetOptions(), errors,
                      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(record.data()),
                                                    record.size()));
    // Import problems only go to the log; the caller gets no result to test.
    for (const CStr& e : errors)
        CUserMessage::LogText(e);
}

bool CSampleReportOptions::HasIsothermReport() const
{
    return GetOptions().GetReportList().FindReport(ReportID::kIsotherm) != nullptr;
}

int CSampleReportOptions::GetSelectedReportCount() const { return CountGasAdsReports(GetOptions()); }

void CSampleReportOptions::GenerateReports(CCoordSubset& sample, CReportModel& report)
{
    // A sample of another kind produces no reports and no message.
    if (auto* gasAds = dynamic_cast<CGasAdsSample*>(&sample))
        GenerateGasAdsReports(*gasAds, report);
}

CSubEditor* CSampleReportOptions::AttachSimpleEditor(CKVBaseView& view, unsigned controlId)
{
    return new CNoviceReportsSubEditor(&view, this, controlId);
}

bool CSampleReportOptions::TakeOptionsFromFile(const CFileSpec& path)
{
    // The part's own file manager is preferred; the document's manager serves when the part has
    // none.
    CFileManager* manager = GetFileManager() ? GetFileManager() : GetDocumentFileManager();
    CReportOptionsFile loaded(GetSampleReportPrototypes(), manager, path, accessvalue::kRead);
    // The stand-alone file is read first: only a whole read is taken over.
    // Options of another file group are not taken (the group decides which
    // report types and settings the file holds).
    const CStr ownGroup = GetFileGroupName();
    // An unreadable file counts as having no group. It passes the group test and is reported
    // further down as a file error instead of a wrong group.
    const CStr fileGroup = loaded.IsValid() ? loaded.GetFileGroupName() : CStr();
    // The test needs both names: a sample or a file without a group name is let through. Case does
    // not matter, so "ABC" and "abc" are the same group.
    if (!ownGroup.IsEmpty() && !fileGroup.IsEmpty() && ownGroup.CompareNoCase(fileGroup) != 0) {
        const CStr name = path.GetFileName();
        CUserMessage::ShowError((CFormat(CStr(kTextOtherFileGroup)) % name % fileGroup).Str());
        return false;
    }
    // The order matters: the report type sections are loaded only from a file that is valid and
    // whose last operation succeeded.
    const bool read = loaded.IsValid() && loaded.GetLastResult() &&
                      LoadReportTypeSections(loaded.GetOptions().GetReportList(), loaded.GetSubsetFile());
    // GetOptions() is first touched here, so a failed read leaves the sample's options as they
    // were.
    if (!read || !CopyReportOptions(loaded.GetOptions(), GetOptions())) {
        ReportPartFileError(loaded, path);
        return false;
    }
    return true;
}

int CSampleReportOptions::OpenEditor(CContainer* parent)
{
    if (parent == nullptr)
        return 0;
    RegisterReportOptionsTemplate();
    // The host takes the editor over. A null result means it was not adopted, and the caller gets
    // 0 as it does without a parent.
    Editor* editor = CHostedEditors::Adopt(
        parent, std::make_unique<CGasAdsReportOptEditor>(CGasAdsReportOptEditor::kTemplate, parent, &GetOptions(), this));
    if (editor == nullptr)
        return 0;
    parent->SetView(editor);
    return 1;
}

const CReportListBase* GetSampleReportPrototypes()
{
    CFileSubsystem* files = GetFileSubsystem();
    if (const CReportListBase* registered = files ? files->FindReportList(kGasAdsDocumentType) : nullptr)
        return registered;
    // Without a registered list (tools and tests without a file subsystem)
    // the sample kind's own list stands in: options read with an empty list
    // would drop every selected report, and a save would lose them.
    static const CReportListBase* const fallback = [] {
        // Built once on first use and never deleted, since options created from it may hold on to
        // the pointer until the program ends.
        auto* list = new CReportListBase;
        BuildGasAdsReportList(*list);
        return list;
    }();
    return fallback;
}

void InstallReportOptionsParts()
{
    // Starts from the factories already installed and replaces only the report options one, so the
    // other parts' factories survive.
    SSamplePartFactories factories = GetSamplePartFactories();
    factories.reportOptions = [](CCoordSubset& sample) -> std::unique_ptr<CSampleReportOptionsPart> {
        return std::make_unique<CSampleReportOptions>(sample, GetSampleReportPrototypes());
    };
    SetSamplePartFactories(std::move(factories));
    RegisterReportOptionsFileFactory();
}
