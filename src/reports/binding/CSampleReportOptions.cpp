/*
 * Ties a gas-adsorption sample to its report options and answers the sample's calls by working on
 * the options' report list. Loading and the record imports fill that list, while starting an
 * analysis, converting older point choices and setting ranges change single reports in it.
 * Counting, XML export and report runs hand the options on to free functions. A report that the
 * list lacks is skipped without an error. The interactive editors share one running index over the
 * list, which counting and opening must walk by the same rule.
 */
#include "reports/binding/CSampleReportOptions.h"

#include <span>
#include <vector>

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/CUserMessage.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/ForeignReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/framework/ReportOptionsPart.h"
#include "reports/framework/ReportOptionsXml.h"
#include "datafiles/CDocumentHost.h"
#include "sample/SectionEditorHooks.h"
#include "sample/CGasAdsSample.h"

namespace {
// The sample's report-options part describes itself as the options it
// holds: the sample's text tree (and so the secure-mode audit) lists them
// under "Report options".
[[maybe_unused]] const bool s_sampleReportOptionsRegistered = NMeta::RegisterType(
    typeid(CSampleReportOptions),
    NMeta::MakeStructDesc(
        DescriberFromValue(3437),
        {NMeta::MakeMemberEntry(
            [](const void* o) -> const void* { return &static_cast<const CSampleReportOptions*>(o)->GetOptions(); }, {},
            [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                // The type entry is looked up when the value is described, not when this
                // registration runs, so the options' own type may register later during static
                // initialisation. Without a serializer the parent comes back unchanged.
                const NMeta::STypeDesc& type = NMeta::FindTypeEntry(typeid(CGasAdsReportOpt));
                return type.serializer ? type.serializer(desc, parent) : parent;
            })}));
} // namespace

CSampleReportOptions::CSampleReportOptions(CCoordSubset& sample, const CReportListBase* prototypes)
    : TReportOptionsPart(prototypes, &sample)
{
    // The order matters: the file's options are read first, and the molecular weight is taken last
    // because it depends on what the isotherm report holds after loading.
    InitFromFile();
    LoadOwnReportTypes();
    GetOptions().InitOverlaySelection(std::nullopt);
    TakeOlderMolecularWeight();
}

bool CSampleReportOptions::Load(CSubsetFile* file)
{
    if (!TReportOptionsPart::Load(file))
        return false;
    TakeOlderMolecularWeight();
    return true;
}

void CSampleReportOptions::TakeOlderMolecularWeight()
{
    const auto* isotherm = GetOptions().GetReportList().FindReportAs<CIsothermReportType>();
    // The isotherm report hands over its weight only when it came from an older file and the
    // weight is above zero. The negated comparison also turns away a NaN, which a plain <= 0.0
    // would let through.
    if (isotherm == nullptr || !isotherm->IsFromOldVersion() || !(isotherm->GetMolecularWeightOption() > 0.0))
        return;
    const auto* sample = dynamic_cast<const CGasAdsSample*>(GetParent());
    if (auto* adsorptive = sample ? GetSamplePart<CAdsorptiveDataSubset>(*sample) : nullptr)
        adsorptive->SetMolecularWeight(isotherm->GetMolecularWeightOption());
}

namespace {
std::span<const std::uint8_t> Bytes(std::string_view record)
{
    return {reinterpret_cast<const std::uint8_t*>(record.data()), record.size()};
}

void LogImportErrors(const std::vector<CStr>& errors)
{
    for (const CStr& e : errors)
        CUserMessage::LogText(e);
}
} // namespace

void CSampleReportOptions::ImportMgdRecord(std::string_view record)
{
    // The leading :: on the call below picks the free function; inside this class the bare name
    // would find this one-argument member instead.
    std::vector<CStr> errors;
    ::ImportMgdRecord(GetOptions(), errors, Bytes(record));
    LogImportErrors(errors);
}

void CSampleReportOptions::ImportOldRecord(EOldSampleFile file, const CStr& headerText, std::string_view reportBlock,
                                           const CStr& adsorptiveName)
{
    std::vector<CStr> errors;
    if (file == EOldSampleFile::SM)
        ::ImportGasDatmRecord(GetOptions(), errors, headerText, Bytes(reportBlock), adsorptiveName);
    else
        ::ImportGasDatRecord(GetOptions(), errors, headerText, Bytes(reportBlock), adsorptiveName);
    LogImportErrors(errors);
}

void CSampleReportOptions::ImportHighPressureRecord(std::string_view record)
{
    std::vector<CStr> errors;
    ::ImportHishRecord(GetOptions(), errors, Bytes(record));
    LogImportErrors(errors);
}

void CSampleReportOptions::InitPointSelections()
{
    const auto* sample = dynamic_cast<const CGasAdsSample*>(GetParent());
    auto* collected = sample ? dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData()) : nullptr;
    if (collected == nullptr || collected->GetPointCount() == 0)
        return;
    // This object is passed as the options interface, so the conversion can write ranges back
    // through SetPressureRange and SetSummaryPressures. The collected data announce a change only
    // when the conversion reports one.
    if (collected->GetPressureTable().InitPointSelections(*this, true))
        collected->Notify();
}

void CSampleReportOptions::TakeAdsorptive(const CSampleAdsorptivePart& adsorptive)
{
    const CStr name = adsorptive.GetAdsorptiveName();
    CReportListBase& list = GetOptions().GetReportList();
    if (auto* hk = list.FindReportAs<CHKReportType>(ReportID::kHorvathKawazoe)) {
        CHKPhysicalParams& params = hk->physicalParams;
        // A negative index means no record has this name. The record must be stored before the
        // selection below, which picks by name.
        if (params.FindByName(name) < 0) {
            CPhysParameter record;
            record.SetName(name);
            params.Store(record);
        }
        params.SetSelectedAdsorptive(name);
    }
    if (auto* summary = list.FindReportAs<CSummaryReportType>())
        summary->ResetSinglePointPressure();
    if (adsorptive.IsSupercritical()) {
        if (auto* user = list.FindReportAs<CReportType>(ReportID::kUserDefined)) {
            const double upper = GetSubsetOptions().GetFieldFlag(8204) ? 7500.0 : 1000.0;
            // The range is taken by reference, so the assignment below changes the report's own
            // range; its third argument 0 marks the bounds as absolute, matching the flag
            // SetPressureRange passes.
            CPressureRange& range = user->GetPressureRange();
            range = CPressureRange(0.0, upper, 0);
        }
    }
}

bool CSampleReportOptions::HasIsothermReport() const
{
    return GetOptions().GetReportList().FindReport(ReportID::kIsotherm) != nullptr;
}

// Turns an index over all interactive editors into the owning type and the index within it. With
// types offering 2, none and 3 editors, index 3 is past the first type's 2, leaving 1; the second
// type is skipped, and 1 < 3 gives the third type with local 1. On a null result local is left
// untouched.
CReportType* CSampleReportOptions::OwnerOfEditor(int index, unsigned& local) const
{
    if (index < 0)
        return nullptr;
    const CReportListBase& list = GetOptions().GetReportList();
    unsigned remaining = static_cast<unsigned>(index);
    for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
        auto* type = dynamic_cast<CReportType*>(list.GetAt(i));
        if (!type || !type->HasInteractiveEditor())
            continue;
        const unsigned count = type->GetInteractiveEditorCount();
        if (remaining < count) {
            local = remaining;
            return type;
        }
        remaining -= count;
    }
    return nullptr;
}

// The filter must stay the same as in OwnerOfEditor, so that the indexes from 0 to the count minus
// 1 each find an owner. Types offering 2, none and 3 editors give 5.
int CSampleReportOptions::GetInteractiveEditorCount() const
{
    const CReportListBase& list = GetOptions().GetReportList();
    int n = 0;
    for (std::uint16_t i = 0; i < list.GetCount(); ++i)
        if (const auto* type = dynamic_cast<const CReportType*>(list.GetAt(i)); type && type->HasInteractiveEditor())
            n += static_cast<int>(type->GetInteractiveEditorCount());
    return n;
}

CStr CSampleReportOptions::GetInteractiveEditorName(int index) const
{
    unsigned local = 0;
    const CReportType* type = OwnerOfEditor(index, local);
    return type ? type->GetDisplayText(local) : CStr();
}

int CSampleReportOptions::OpenInteractiveEditor(CGasAdsSample& sample, int index, CContainer* parent)
{
    unsigned local = 0;
    CReportType* type = OwnerOfEditor(index, local);
    // The owner is settled before the data sets are built, so an index without an owner costs no
    // work on the sample's data.
    if (!type)
        return 0;
    return type->OpenInteractiveEditor(local, parent, BuildGasAdsDataSets(sample)) ? 1 : 0;
}

void CSampleReportOptions::WriteXml(pugi::xml_node& root, const CStr& adsorptiveName) const
{
    WriteGasAdsReportOptionsXml(GetOptions(), root, adsorptiveName);
}

int CSampleReportOptions::GetSelectedReportCount() const { return CountGasAdsReports(GetOptions()); }

void CSampleReportOptions::GenerateReports(CGasAdsSample& sample, CReportModel& report, EReportRunPurpose purpose)
{
    GenerateGasAdsReports(sample, GetOptions(), report, purpose);
}

CSubEditor* CSampleReportOptions::AttachSimpleEditor(CKVBaseView& view, unsigned controlId)
{
    return AttachSectionFields(typeid(CSampleReportOptions), *this, view, controlId);
}

bool CSampleReportOptions::TakeOptionsFromFile(const CFileSpec& path)
{
    return TakeReportOptionsFile(*this, GetOptions(), GetSampleReportPrototypes(), path);
}

int CSampleReportOptions::OpenEditor(CContainer* parent)
{
    return OpenSectionWindow(typeid(CSampleReportOptions), ESectionWindow::Editor, *this, parent);
}

const CReportListBase* GetSampleReportPrototypes()
{
    // The registered list is asked for on every call, so one registered after the fallback was
    // built still takes over from then on.
    CFileSubsystem* files = GetFileSubsystem();
    if (const CReportListBase* registered = files ? files->FindReportList(kGasAdsDocumentType) : nullptr)
        return registered;
    // Without a registered list (tools and tests without a file subsystem)
    // the sample kind's own list stands in: options read with an empty list
    // would drop every selected report, and a save would lose them.
    static const CReportListBase* const fallback = [] {
        // Built on the first call that needs it and never deleted, so the pointers handed out stay
        // valid until the program ends.
        auto* list = new CReportListBase;
        BuildGasAdsReportList(*list);
        return list;
    }();
    return fallback;
}

void InstallReportOptionsParts()
{
    // The prototypes are fetched each time a part is created, not at installation, so a list
    // registered in between is used.
    SetSamplePartFactory<CSampleReportOptions>([](CCoordSubset& sample) {
        return std::make_unique<CSampleReportOptions>(sample, GetSampleReportPrototypes());
    });
    RegisterReportOptionsFileFactory();
}

// ---------------------------------------------------------------- what the collected data read

bool CSampleReportOptions::GetPressureRange(std::uint16_t reportId, SReportPressureRange& range) const
{
    const auto* type = dynamic_cast<const CReportType*>(GetOptions().GetReportList().FindReport(reportId));
    // The range is left untouched on false, so the caller must check the result before reading it.
    // An entry that is not a CReportType counts as not found.
    if (type == nullptr)
        return false;
    const CPressureRange& stored = type->GetPressureRange();
    range.relative = stored.IsRelative();
    range.low = stored.GetMinimum();
    range.high = stored.GetMaximum();
    return true;
}

void CSampleReportOptions::SetPressureRange(std::uint16_t reportId, const SReportPressureRange& range)
{
    if (auto* type = dynamic_cast<CReportType*>(GetOptions().GetReportList().FindReport(reportId))) {
        // The stored range must be set first: the parts are given what the type then holds, not
        // the argument.
        type->GetPressureRange().Set(range.low, range.high, range.relative ? 1 : 0);
        type->SetPartPressureRanges(type->GetPressureRange());
    }
}

void CSampleReportOptions::SetSummaryPressures(double adsorption, double desorption)
{
    if (auto* summary = GetOptions().GetReportList().FindReportAs<CSummaryReportType>()) {
        summary->SetSinglePointPressure(CSummaryReportType::kSinglePointAdsorption, adsorption);
        summary->SetSinglePointPressure(CSummaryReportType::kSinglePointDesorption, desorption);
    }
}
