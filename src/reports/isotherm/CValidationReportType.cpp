#include "reports/isotherm/CValidationReportType.h"

#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportBasics.h"
#include "reports/framework/ReportTableBuilders.h"

namespace {

constexpr int kTextHeading = 7989;
constexpr int kTextCheckedReports = 1893;
constexpr int kTextWarningsApply = 3110;
constexpr int kTextNoWarnings = 8048;
constexpr int kTextNothingRequested = 8055;

// Report ids the validation report can check, in the order its options
// listing shows them, with the label of each row.
struct SChecked {
    std::uint16_t id;
    int label;
};
constexpr SChecked kListingOrder[] = {
    {102, 5488}, {103, 5201}, {104, 5131}, {113, 7211}, {114, 7241}, {105, 5607}, {117, 7322}, {106, 5221},
    {107, 5223}, {120, 7831}, {121, 7833}, {108, 5791}, {118, 7392}, {119, 7393}, {109, 5626}, {110, 5951},
};

// An options record of the oldest layout: a byte, a 16-bit count, a 16-bit
// value, a text, then count texts; true when the stream stays good.
bool SkipLegacyOptionsRecord(std::istream& is)
{
    bin::Read<std::uint8_t>(is);
    const auto count = bin::Read<std::uint16_t>(is);
    bin::Read<std::uint16_t>(is);
    CStr text;
    if (!is || !reportio::ReadString(is, text))
        return false;
    for (std::uint16_t i = 0; i < count; ++i)
        if (!reportio::ReadString(is, text))
            return false;
    return static_cast<bool>(is);
}

bool LeadsToReport(std::uint16_t id)
{
    return (id >= 102 && id <= 110) || id == 113 || id == 114 || (id >= 117 && id <= 121);
}

} // namespace

template <std::size_t N>
bool TSwitchReportType<N>::DoInitReport(GADList& list, unsigned n)
{
    (void)n;
    if (list.GetCount() == 0) {
        AddNoDataError();
        return false;
    }
    return true;
}

template <std::size_t N>
bool TSwitchReportType<N>::WriteBody(std::ostream& os) const
{
    for (std::int16_t s : switches)
        bin::Write(os, s);
    return static_cast<bool>(os);
}

template class TSwitchReportType<1>;
template class TSwitchReportType<22>;

CStr ValidationSwitchText(int value) { return CStr(value >= 0 && value <= 21 ? 3400 + value : 3433); }

// ---------------------------------------------------------------- options report

COptionsReportType::COptionsReportType(CBaseDataContainer* parent) : TSwitchReportType<1>(parent) { SetDefaults(); }

std::unique_ptr<CReportTypeBase> COptionsReportType::Clone(CBaseDataContainer* parent) const
{
    return std::make_unique<COptionsReportType>(parent);
}

bool COptionsReportType::ReadBody(std::istream& is)
{
    const std::uint8_t version = GetVersionByte();
    if (version < 3 && !SkipLegacyReportHeader(is))
        return false;
    // The oldest records carry an options record of their own before the switch.
    if (version == 1 && !SkipLegacyOptionsRecord(is))
        return false;
    switches[0] = bin::Read<std::int16_t>(is);
    return static_cast<bool>(is);
}

CReportDataItemBase* COptionsReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                  GADList& list, CReportDataItemBase* previous)
{
    (void)k;
    const GAD* set = list.GetAt(0);
    IReportSample* sample = set ? set->GetSample() : nullptr;
    return sample ? sample->AddOptionsListing(report, model, previous) : previous;
}

// ---------------------------------------------------------------- sample log

CSmpLogReportType::CSmpLogReportType(CBaseDataContainer* parent) : TSwitchReportType<1>(parent) { SetDefaults(); }

std::unique_ptr<CReportTypeBase> CSmpLogReportType::Clone(CBaseDataContainer* parent) const
{
    return std::make_unique<CSmpLogReportType>(parent);
}

CStr CSmpLogReportType::GetDisplayName() const { return GetDefaultItemName(112, 0); }

bool CSmpLogReportType::ReadBody(std::istream& is)
{
    if (GetVersionByte() < 2 && !SkipLegacyReportHeader(is))
        return false;
    switches[0] = bin::Read<std::int16_t>(is);
    return static_cast<bool>(is);
}

CReportDataItemBase* CSmpLogReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                 GADList& list, CReportDataItemBase* previous)
{
    (void)k;
    const GAD* set = list.GetAt(0);
    IReportSample* sample = set ? set->GetSample() : nullptr;
    return sample ? sample->AddSampleLogTable(report, model, previous) : previous;
}

// ---------------------------------------------------------------- validation

CValidationReportType::CValidationReportType(CBaseDataContainer* parent) : TSwitchReportType<22>(parent)
{
    SetDefaults();
}

std::unique_ptr<CReportTypeBase> CValidationReportType::Clone(CBaseDataContainer* parent) const
{
    return std::make_unique<CValidationReportType>(parent);
}

void CValidationReportType::SetDefaults()
{
    switches.fill(0);
    switches[2] = 1;
    switches[3] = 1;
}

bool CValidationReportType::ReadBody(std::istream& is)
{
    const std::uint8_t version = GetVersionByte();
    if (version < 3 && !SkipLegacyReportHeader(is))
        return false;
    const std::size_t count = version < 2 ? 20 : 22;
    for (std::size_t i = 0; i < count; ++i)
        switches[i] = bin::Read<std::int16_t>(is);
    if (version < 2)
        switches[20] = switches[21] = 0;
    return static_cast<bool>(is);
}

bool CValidationReportType::CanCheckReport(std::uint16_t reportId)
{
    return LeadsToReport(reportId);
}

bool CValidationReportType::IsReportIncluded(std::uint16_t reportId) const
{
    return LeadsToReport(reportId) && switches[static_cast<std::size_t>(reportId - 100)] != 0;
}

CReportDataItemBase* CValidationReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                     GADList& list, CReportDataItemBase* previous)
{
    (void)k;
    CReportTableData* heading = report.AddTable();
    heading->SetTitle(CStr(kTextHeading));
    heading->SetRect(SReportRect{75, 0, 775, 50});
    heading->SetDisplayFlag1(false);
    heading->SetDisplayFlag2(false);
    heading->ShowColumnHeadings(false);
    if (previous)
        heading->PlaceBelow(previous, 6);
    else
        heading->ClearAnchors();

    CReportTableData* last = heading;
    CReportOptionsTable table(&report, &last, CStr(kTextCheckedReports), 75, 775, model);
    CReportDataItemBase* lastItem = table.GetTable();

    const GAD* set = list.GetAt(0);
    int requested = 0;
    for (std::uint16_t i = 0; i < switches.size(); ++i) {
        const auto id = static_cast<std::uint16_t>(100 + i);
        if (switches[i] == 0 || !LeadsToReport(id))
            continue;
        ++requested;
        CReportType* type = set ? set->FindReportType(id) : nullptr;
        if (!type || type->GetTypeFlag() == 0)
            continue;
        const bool warns = type->CheckWarnings(list);
        table.AddRow(type->GetDisplayName() + CStr(u":"), CStr(warns ? kTextWarningsApply : kTextNoWarnings));
        if (warns)
            lastItem = type->DoWarningReport(list, report, model, lastItem);
    }
    if (requested == 0) {
        CReportTextData* text = report.AddText();
        text->SetText(CStr(kTextNothingRequested));
        text->SetRect(SReportRect{75, 0, 775, 25});
        text->AlignCenter();
        text->PlaceBelow(lastItem, 0);
        lastItem = text;
    }
    return lastItem;
}

CReportDataItemBase* CValidationReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                            const CExportOptions* exportOptions,
                                                            CReportDataItemBase* lastTable)
{
    if (!report || !context)
        return lastTable;
    // Like every report type's listing, the export options decide whether
    // the rows carry their labels.
    CReportOptionsTable table(exportOptions, report, lastTable, GetName(), 75, 775, *context);
    for (const SChecked& c : kListingOrder)
        table.AddYesNoRow(static_cast<unsigned>(c.label), switches[static_cast<std::size_t>(c.id - 100)] != 0);
    return table.GetTable();
}

// ---------------------------------------------------------------- member tables

namespace {

const bool s_optionsRegistered = NMeta::RegisterType(
    typeid(COptionsReportType),
    NMeta::MakeStructDesc(DescriberFromValue(3401),
                          {NMeta::MakeMemberEntry(&COptionsReportType::switches, DescriberFromValue(3564),
                                                  NMeta::MakeArraySerializer<std::int16_t, 1>(
                                                      NMeta::MakeFlagSerializer<std::int16_t>(),
                                                      [](std::size_t i) { return CStr(i == 0 ? 3567 : 3433); }))}));

const bool s_logRegistered = NMeta::RegisterType(
    typeid(CSmpLogReportType),
    NMeta::MakeStructDesc(DescriberFromValue(3401),
                          {NMeta::MakeMemberEntry(&CSmpLogReportType::switches, DescriberFromValue(3564),
                                                  NMeta::MakeArraySerializer<std::int16_t, 1>(
                                                      NMeta::MakeFlagSerializer<std::int16_t>(),
                                                      [](std::size_t i) { return CStr(i == 0 ? 3567 : 3433); }))}));

const bool s_validationRegistered = NMeta::RegisterType(
    typeid(CValidationReportType),
    NMeta::MakeStructDesc(DescriberFromValue(3422),
                          {NMeta::MakeMemberEntry(&CValidationReportType::switches, DescriberFromValue(3564),
                                                  NMeta::MakeArraySerializer<std::int16_t, 22>(
                                                      NMeta::MakeFlagSerializer<std::int16_t>(),
                                                      [](std::size_t i) {
                                                          return ValidationSwitchText(static_cast<int>(i));
                                                      }))}));

} // namespace
