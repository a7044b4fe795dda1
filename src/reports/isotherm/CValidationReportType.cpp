/*
 * Builds the validation report, which asks the chosen report types of the first data set for their
 * warnings, and two reports that only print an item the sample makes of itself. Switch i of the
 * validation report stands for report id 100 + i, and LeadsToReport decides which of those ids
 * have any effect. The two sample reports share one template, which calls static functions of the
 * concrete type for the item and for what old records hold. Fields() describes the stored switches
 * both to the reading code and to the registrations at the end, which run while the program loads.
 */
#include "reports/isotherm/CValidationReportType.h"

#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OptionFieldList.h"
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
    // Must lie in 100 to 121, because AddOptionsTable indexes the switches with id - 100 and makes
    // no range check.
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
    // The stream is tested before count is used: after a failed read the count means nothing, and
    // the loop below could run up to 65535 times for it.
    if (!is || !reportio::ReadString(is, text))
        return false;
    for (std::uint16_t i = 0; i < count; ++i)
        if (!reportio::ReadString(is, text))
            return false;
    return static_cast<bool>(is);
}

bool LeadsToReport(std::uint16_t id)
{
    // The accepted ids give the indices 2 to 10, 13, 14 and 17 to 21, all inside the 22 switches,
    // so callers may subtract 100 once this has answered true. These are the same sixteen ids as
    // in kListingOrder; a new checkable report has to be added in both places.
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

// DoInitReport is defined in this source file, so each array size in use must be instantiated
// here: 1 for the options listing and the sample log, 22 for the validation report. Another size
// without its own line would fail to link.
template class TSwitchReportType<1>;
template class TSwitchReportType<22>;

CStr ValidationSwitchText(int value) { return CStr(value >= 0 && value <= 21 ? 3400 + value : 3433); }

// ---------------------------------------------------------------- options report and sample log

template <typename Itself>
CReportDataItemBase* TSampleItemReportType<Itself>::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                             GADList& list, CReportDataItemBase* previous)
{
    (void)k;
    // Only the first data set is printed. Without a set or a sample, previous goes back unchanged,
    // so whatever follows is still placed below the last real item.
    const GAD* set = list.GetAt(0);
    IReportSample* sample = set ? set->GetSample() : nullptr;
    return sample ? Itself::AddSampleItem(*sample, report, model, previous) : previous;
}

template <typename Itself>
bool TSampleItemReportType<Itself>::ReadBody(std::istream& is)
{
    const std::uint8_t version = this->GetVersionByte();
    // The parts are skipped in the order they lie in the stream: the older header, then what the
    // concrete type's old records add, then the switch. Leaving one out would make the switch be
    // read from the wrong bytes.
    if (version < Itself::kRow.version && !SkipLegacyReportHeader(is))
        return false;
    if (!Itself::SkipOlderPart(is, version))
        return false;
    return this->ReadDeclaredFields(is, 0, Fields().size(), version) && static_cast<bool>(is);
}

// The one switch: whether the item is printed.
template <typename Itself>
std::span<const TOptionField<Itself>> TSampleItemReportType<Itself>::Fields()
{
    static const TOptionField<Itself> fields[] = {
        {.kind = EOptionKind::kSwitch,
         .at = &ElementAt<Itself, &Itself::switches, 0>,
         .value = 1,
         .label = 3564,
         .describe =
             [] {
                 return NMeta::MakeArraySerializer<std::int16_t, 1>(
                     NMeta::MakeFlagSerializer<std::int16_t>(),
                     [](std::size_t i) { return CStr(i == 0 ? 3567 : 3433); });
             }},
    };
    return fields;
}

template class TSampleItemReportType<COptionsReportType>;
template class TSampleItemReportType<CSmpLogReportType>;

CReportDataItemBase* COptionsReportType::AddSampleItem(IReportSample& sample, CReportTypeData& report,
                                                       CReportModel& model, CReportDataItemBase* previous)
{
    return sample.AddOptionsListing(report, model, previous);
}

bool COptionsReportType::SkipOlderPart(std::istream& is, std::uint8_t version)
{
    // Only version 1 has the extra record; for other versions the test stops at the left side and
    // nothing is taken from the stream.
    return version != 1 || SkipLegacyOptionsRecord(is);
}

CStr CSmpLogReportType::GetDisplayName() const
{
    return GetDefaultItemName(112, 0);
}

CReportDataItemBase* CSmpLogReportType::AddSampleItem(IReportSample& sample, CReportTypeData& report,
                                                      CReportModel& model, CReportDataItemBase* previous)
{
    return sample.AddSampleLogTable(report, model, previous);
}

// ---------------------------------------------------------------- validation

CValidationReportType::CValidationReportType(CBaseDataContainer* parent) : TDeclaredReportType(parent)
{
    // The array itself starts as all zeros, so without this call a new report would check nothing.
    SetDefaults();
}

bool CValidationReportType::ReadBody(std::istream& is)
{
    const std::uint8_t version = GetVersionByte();
    // Version 1 has the older header and 20 switches, version 2 the older header and 22, and
    // version 3 the 22 switches without that header.
    if (version < 3 && !SkipLegacyReportHeader(is))
        return false;
    // Layout 1 held the first 20 switches; the last two take their defaults.
    optionfields::SetDefaultsNotHeld(*this, Fields(), 0, Fields().size(), version);
    return ReadDeclaredFields(is, 0, Fields().size(), version) && static_cast<bool>(is);
}

bool CValidationReportType::CanCheckReport(std::uint16_t reportId)
{
    return LeadsToReport(reportId);
}

bool CValidationReportType::IsReportIncluded(std::uint16_t reportId) const
{
    // The id test has to come first, as it keeps the index in range: id 50 would give -50, which
    // becomes a huge index when cast to size_t.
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
    // From here on lastItem is the lowest item on the page. It starts as the table of checked
    // reports and moves down with every warning report added.
    CReportDataItemBase* lastItem = table.GetTable();

    const GAD* set = list.GetAt(0);
    int requested = 0;
    // Runs in rising id order, unlike the options listing, which follows kListingOrder. Index 5,
    // for example, is report 105; set switches of ids that check nothing are passed over and not
    // counted.
    for (std::uint16_t i = 0; i < switches.size(); ++i) {
        const auto id = static_cast<std::uint16_t>(100 + i);
        if (switches[i] == 0 || !LeadsToReport(id))
            continue;
        // Counted before the type is looked up, so a requested report that the data set does not
        // have adds no row but still keeps the "nothing requested" text away.
        ++requested;
        CReportType* type = set ? set->FindReportType(id) : nullptr;
        if (!type || type->GetTypeFlag() == 0)
            continue;
        const bool warns = type->CheckWarnings(list);
        table.AddRow(type->GetDisplayName() + CStr(u":"), CStr(warns ? kTextWarningsApply : kTextNoWarnings));
        // Each warning report is placed after the one before it, while its row goes into the table
        // above. A report without warnings gets only the row.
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
    // Every checkable report gets a row, whether its switch is on or off, so the listing shows the
    // full choice.
    for (const SChecked& c : kListingOrder)
        table.AddYesNoRow(static_cast<unsigned>(c.label), switches[static_cast<std::size_t>(c.id - 100)] != 0);
    return table.GetTable();
}

// ---------------------------------------------------------------- fields

std::span<const TOptionField<CValidationReportType>> CValidationReportType::Fields()
{
    using T = CValidationReportType;
    // The isotherm and BET checks on; the two Dollimore-Heal switches came
    // with layout 2.
    static const std::vector<TOptionField<T>> fields =
        TOptionFieldList<T>()
            .AddElements<&T::switches, 22>({.kind = EOptionKind::kSwitch,
                                            .label = 3564,
                                            .describe =
                                                [] {
                                                    // Element type and count must agree with the
                                                    // switches array, 16-bit and 22 entries; element i
                                                    // takes text 3400 + i and belongs to report id 100 +
                                                    // i.
                                                    return NMeta::MakeArraySerializer<std::int16_t, 22>(
                                                        NMeta::MakeFlagSerializer<std::int16_t>(), [](std::size_t i) {
                                                            return ValidationSwitchText(static_cast<int>(i));
                                                        });
                                                }},
                                           {0, 0, 1, 1},
                                           {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2})
            .Take();
    // The span points into the static vector, which is built on the first call and lives until the
    // program ends. That also lets the registration below use it during start-up.
    return fields;
}

namespace {

// These constants exist for their initialisers, which register the members of the three types when
// the program loads.
const bool s_optionsRegistered = optionfields::RegisterMembers<COptionsReportType>(3401, COptionsReportType::Fields());
const bool s_logRegistered = optionfields::RegisterMembers<CSmpLogReportType>(3401, CSmpLogReportType::Fields());
const bool s_validationRegistered = optionfields::RegisterMembers<CValidationReportType>(
    3422, CValidationReportType::Fields());

} // namespace
