/*
 * Holds the settings, scripts and results of the user-defined report type, runs the scripts and
 * turns their output into report items. A run first prepares the built-in reports that the scripts
 * name, then, slot by slot, asks for consent, copies the isotherm and sample data into a job,
 * waits for it and leaves the results in that slot's output list. Item counts, names and report
 * pages are read from those lists, so they are meaningful only after a run. The slots, the library
 * and the outputs live in one shared state, which the import, replace and remove functions also
 * change, keeping the slots' script ids in step with the library.
 */
#include "userreports/CUDRType.h"

#include "datafiles/CExportOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "gasprops/GasLaws.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework/ReportTypeRows.h"
#include "userreports/AddUDRResultsToReport.h"
#include "userreports/CPyManager.h"
#include "userreports/UDRTrust.h"

#include <type_traits>
#include <variant>

using pywire::SValue;

// ---------------------------------------------------------------- slot settings

namespace NGasAds {

SUDRConfig::SUDRConfig() { SetDefaults(); }

void SUDRConfig::SetDefaults()
{
    enabled = 0;
    overlays = 0;
    scriptId = 0;
    // The default title doubles as the sign that the user gave none: SlotPrefix and GetDisplayText
    // compare against this same text and then number the slot instead.
    title = CStr(3062);
    inEdit = 0;
    range.SetDefaults();
    range.Set(0.0, 1.0, 1);
}

// The leading 1 is the version byte, then come enabled (4), overlays (2) and scriptId (4). The
// widths must match the types written in WriteBody, where overlays takes only two bytes.
std::uint32_t SUDRConfig::GetSize() const { return 1 + 4 + 2 + 4 + title.GetStreamSize() + range.GetSize(); }

bool SUDRConfig::ReadBody(std::istream& is)
{
    enabled = bin::Read<std::int32_t>(is);
    overlays = bin::Read<std::int16_t>(is);
    scriptId = bin::Read<std::uint32_t>(is);
    title.Read(is);
    // The range is read only from a stream that is still good, so a record cut off in the title
    // fails here.
    return is && range.Read(is);
}

bool SUDRConfig::WriteBody(std::ostream& os) const
{
    bin::Write(os, enabled);
    bin::Write(os, overlays);
    bin::Write(os, scriptId);
    title.Write(os);
    return os && range.Write(os);
}

} // namespace NGasAds

// Every slot gets its output list and its settings at once, so the code below can follow these
// pointers for any valid slot number without a null test.
SUDRState::SUDRState() : scripts(std::make_shared<CUDRScripts>(kLibraryCapacity))
{
    for (auto& o : outputs)
        o = std::make_shared<CUDRSubReport>();
    for (auto& c : configs)
        c = std::make_shared<NGasAds::SUDRConfig>();
}

// ---------------------------------------------------------------- output items

int GetUDROutputItemCount(const SUDRState& state)
{
    std::size_t n = 0;
    for (const auto& o : state.outputs)
        n += o ? o->size() : 0;
    return static_cast<int>(n);
}

// Items are numbered straight through all slots. With lists of 2, 0 and 3 items, k = 3 becomes 1
// after the first list, stays 1 over the empty one and picks the second item of the third. A
// negative k or one past the end gives an empty result.
SUDRResult GetUDROutputItem(const SUDRState& state, int k)
{
    if (k < 0)
        return {};
    for (const auto& o : state.outputs) {
        if (!o)
            continue;
        if (static_cast<std::size_t>(k) < o->size())
            return (*o)[static_cast<std::size_t>(k)];
        k -= static_cast<int>(o->size());
    }
    return {};
}

// Gives the word that tells items of the same title apart; a kind outside these three has an empty
// word.
CStr UDROutputKindText(int kind)
{
    switch (kind) {
    case SUDRResult::kGraph:
        return CStr(3041);
    case SUDRResult::kTable:
        return CStr(2099);
    case SUDRResult::kSummary:
        return CStr(3044);
    default:
        return CStr();
    }
}

// Makes names unique only as far as needed. A title used once stands alone. If two graphs and one
// table share a title, the table gets its kind word in brackets, and the graphs get the kind word
// with 1 and 2. Each call walks all items of all slots, so naming the whole list takes time that
// grows with the square of its length or worse.
CStr GetUDROutputItemName(const SUDRState& state, int k)
{
    const SUDRResult item = GetUDROutputItem(state, k);
    const CStr title = item.GetTitle();
    const int kind = item.GetKind();
    int sameTitle = 0, sameBoth = 0, runningAtK = 0;
    const int count = GetUDROutputItemCount(state);
    for (int i = 0; i < count; ++i) {
        const SUDRResult other = GetUDROutputItem(state, i);
        if (other.GetTitle() != title)
            continue;
        ++sameTitle;
        if (other.GetKind() == kind) {
            ++sameBoth;
            // Taken after the count went up, so the number shown starts at 1.
            if (i == k)
                runningAtK = sameBoth;
        }
    }
    if (sameTitle == 1)
        return title;
    const CStr word = UDROutputKindText(kind);
    if (sameBoth == 1)
        return CStr::FromUtf8(title.ToUtf8() + " (" + word.ToUtf8() + ")");
    return CStr::FromUtf8(title.ToUtf8() + " (" + word.ToUtf8() + " " + std::to_string(runningAtK) + ")");
}

// ---------------------------------------------------------------- report type

namespace NGasAds {

namespace {

// The built-in reports a script may ask for, by report id.
const std::pair<std::uint16_t, const char16_t*> kBuiltIn[] = {
    {103, u"bet"}, {105, u"tplot"}, {106, u"bjhads"}, {107, u"bjhdes"}, {108, u"hk"},
    {118, u"dft"}, {120, u"dhads"}, {121, u"dhdes"}, {125, u"nldft"}};

// Text put before a slot's titles and error lines: the user's own title with a colon, or the
// numbered slot text, counted from 1, while the title is still the default.
CStr SlotPrefix(const SUDRConfig& config, int slot)
{
    if (config.title == CStr(3062))
        return FormatFromResource(3063) % (slot + 1);
    return CStr::FromUtf8(config.title.ToUtf8() + " : ");
}

} // namespace

namespace {

// The report type's own text ("User-Defined Report"): its slots and scripts
// are listed under it, as the audit names them.
constexpr int kTextTypeLabel = 3424;
constexpr int kTextScriptLibraryLabel = 52501; // "Script library"

// The report type describes its state, the state its script library, so a
// change of the scripts shows in the audit of the report options.
// Each slot's settings, so that switching a slot, changing its script,
// title or pressure range shows in the audit as well.
[[maybe_unused]] const bool s_configRegistered = NMeta::RegisterType(
    typeid(SUDRConfig),
    NMeta::MakeStructDesc(
        {}, {NMeta::MakeMemberEntry(&SUDRConfig::enabled, DescriberFromValue(3633),
                                    NMeta::MakeFlagSerializer<std::int32_t>()),
             NMeta::MakeMemberEntry(&SUDRConfig::overlays, DescriberFromValue(3635),
                                    NMeta::MakeFlagSerializer<std::int16_t>()),
             NMeta::MakeMemberEntry(&SUDRConfig::scriptId, DescriberFromValue(3464),
                                    NMeta::MakeNumberSerializer<std::uint32_t>()),
             NMeta::MakeMemberEntry(&SUDRConfig::title, DescriberFromValue(3450), NMeta::MakeValueSerializerC()),
             NMeta::MakeMemberEntry(&SUDRConfig::range,
                                    ComposeDescribers2(DescriberFromValue(3514), DescriberFromValue(3566)),
                                    NMeta::MakeGroupSerializer<CPressureRange>())}));
// Both members sit behind shared pointers, so small functions hand out the addresses the
// serializers need: the library object itself, and the first element of the settings array, whose
// pointers are then followed one by one.
[[maybe_unused]] const bool s_stateRegistered = NMeta::RegisterType(
    typeid(SUDRState),
    NMeta::MakeStructDesc(
        {}, {NMeta::MakeMemberEntry(
                 [](const void* o) -> const void* { return static_cast<const SUDRState*>(o)->scripts.get(); },
                 DescriberFromValue(kTextScriptLibraryLabel), NMeta::MakeGroupSerializer<CUDRScripts>()),
             NMeta::MakeMemberEntry(
                 [](const void* o) -> const void* { return static_cast<const SUDRState*>(o)->configs.data(); },
                 DescriberFromValue(3564),
                 NMeta::MakeArraySerializer<std::shared_ptr<SUDRConfig>, SUDRState::kSlots>(
                     NMeta::MakePointerSerializer<std::shared_ptr<SUDRConfig>>()))}));
[[maybe_unused]] const bool s_typeRegistered = NMeta::RegisterType(
    typeid(CUDRType),
    NMeta::MakeStructDesc(
        DescriberFromValue(kTextTypeLabel),
        {NMeta::MakeMemberEntry(
            [](const void* o) -> const void* { return static_cast<const CUDRType*>(o)->GetState().get(); },
            DescriberFromValue(kTextTypeLabel), NMeta::MakeGroupSerializer<SUDRState>())}));

} // namespace

// Each report type object starts with a state of its own at defaults. The availability switch
// comes from the table row of this report id; without such a row the parameter stays unset.
CUDRType::CUDRType(CBaseDataContainer* parent) : CReportType(parent, 0), m_state(std::make_shared<SUDRState>())
{
    if (const SReportTypeRow* row = FindReportTypeRow(kReportId))
        SetParameter(row->availabilitySwitch);
}

namespace {
// The opener lives inside the function, so it is constructed at first use and can be set from
// start-up code of another source file whatever the order of initialisation.
CUDRType::EditorOpener& Opener()
{
    static CUDRType::EditorOpener opener;
    return opener;
}
} // namespace

void CUDRType::SetEditorOpener(EditorOpener opener) { Opener() = std::move(opener); }

// Without an installed opener there is no editor, and the answer is false, as if nothing was
// edited.
bool CUDRType::Edit()
{
    return Opener() ? Opener()(*this) : false;
}

std::unique_ptr<CReportTypeBase> CUDRType::Clone(CBaseDataContainer* parent) const
{
    return std::make_unique<CUDRType>(parent);
}

// The item numbers used here, in GetItemName and in DoReport are the same running numbers over all
// slots, so the three must keep reading the same lists.
unsigned CUDRType::GetItemCount() const { return static_cast<unsigned>(GetUDROutputItemCount(*m_state)); }

CStr CUDRType::GetItemName(unsigned k) const { return GetUDROutputItemName(*m_state, static_cast<int>(k)); }

// A title of the user's own wins. Otherwise, for n = 1, the text is the numbered text of slot 2
// followed by the script's name, or that numbered text alone when the slot has no script. A number
// beyond the slots gives the default title.
CStr CUDRType::GetDisplayText(unsigned n) const
{
    if (n >= SUDRState::kSlots)
        return CStr(3062);
    const SUDRConfig& config = *m_state->configs[n];
    if (config.title != CStr(3062))
        return config.title;
    // Five slots under the default title would be five identical entries
    // of the sample's presentation list, and a user would open one slot's
    // editor for another's: each is told by its slot's script, or by its
    // number while it has none.
    std::string name = (FormatFromResource(3063) % static_cast<int>(n + 1)).StrUtf8();
    const CStr script = m_state->scripts ? m_state->scripts->GetName(config.scriptId) : CStr();
    if (!script.IsEmpty())
        return CStr::FromUtf8(name + script.ToUtf8());
    // The numbered text is made to be followed by something, so its closing colon and blanks are
    // cut off when nothing follows.
    while (!name.empty() && (name.back() == ' ' || name.back() == ':'))
        name.pop_back();
    return CStr::FromUtf8(name);
}

// The lists, settings and library are reset in place and not replaced, so whoever shares these
// pointers sees the defaults too. The needed reports are dropped because they were drawn from the
// old scripts.
void CUDRType::SetDefaults()
{
    for (auto& o : m_state->outputs)
        o->clear();
    for (auto& c : m_state->configs)
        c->SetDefaults();
    m_state->scripts->SetDefaults();
    GetPressureRange().Set(0.0, 1.0, 1);
    m_needed.clear();
}

// Gives every slot the same range, overwriting ranges set per slot. A range of 0.05 to 0.3 reaches
// all of them; one of 0.2 to 0.2 changes nothing.
void CUDRType::SetPartPressureRanges(const CPressureRange& range)
{
    // A range without width is what the conversion makes when the older
    // file chose no point for this report, which the imported older formats
    // cannot do at all: the slots keep their ranges, so the scripts still
    // see the isotherm rather than nothing.
    if (range.GetMinimum() == range.GetMaximum())
        return;
    for (auto& c : m_state->configs)
        c->range.Set(range.GetMinimum(), range.GetMaximum(), range.GetFlag());
}

std::uint32_t CUDRType::GetSize() const
{
    // 1 for this record's own version byte; the slots and the library count theirs in their own
    // sizes.
    std::uint32_t size = 1;
    for (const auto& c : m_state->configs)
        size += c->GetSize();
    return size + m_state->scripts->GetSize();
}

bool CUDRType::ReadBody(std::istream& is)
{
    // A version-1 record has the same body behind an older report-type head:
    // the head is passed over, so an older file keeps its slots and its
    // scripts (they are the user's work); the record is written back as
    // version 2.
    if (GetVersionByte() < 2 && !SkipLegacyReportHeader(is))
        return false;
    // The record holds no slot count, so exactly kSlots settings are read before the library. A
    // change of kSlots would make existing records unreadable unless the version tells them apart.
    for (auto& c : m_state->configs)
        if (!c->Read(is))
            return false;
    return m_state->scripts->Read(is);
}

bool CUDRType::WriteBody(std::ostream& os) const
{
    for (const auto& c : m_state->configs)
        if (!c->Write(os))
            return false;
    return m_state->scripts->Write(os);
}

CReportDataItemBase* CUDRType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                              const CExportOptions* exportOptions, CReportDataItemBase* lastTable)
{
    // Returning the table passed in keeps the caller's chain intact: the next table is still
    // placed below the last one that exists.
    if (!context)
        return lastTable;
    // Labels are on unless export options are given and their flag1 is 0.
    const bool labels = !exportOptions || exportOptions->flag1 != 0;
    CReportOptionsTable table(labels, report, nullptr, GetName(), 75, 775, *context);
    if (lastTable)
        table.GetTable()->PlaceBelow(lastTable, 12);
    for (int slot = 0; slot < SUDRState::kSlots; ++slot) {
        const SUDRConfig& config = *m_state->configs[static_cast<std::size_t>(slot)];
        table.AddYesNoRow(CStr(FormatFromResource(3063) % (slot + 1)), config.enabled != 0);
        // A slot that is off shows only its yes/no row, since its other settings have no effect on
        // the report.
        if (config.enabled) {
            table.AddRow(CStr(3064), config.title);
            table.AddRow(CStr(3065), m_state->scripts->GetName(config.scriptId));
            table.AddYesNoRow(1896u, config.overlays != 0);
        }
        table.AddBlankRow();
    }
    return table.GetTable();
}

// Tells how many data sets a slot's script receives. A bad slot number, an empty list or a slot
// that is off gives 0. With four data sets in the list the answer is 4 with overlays and 1
// without.
unsigned CUDRType::GetSlotDataSetCount(int slot, const GADList& list) const
{
    if (slot < 0 || slot >= SUDRState::kSlots || list.GetCount() == 0)
        return 0;
    const SUDRConfig& config = *m_state->configs[static_cast<std::size_t>(slot)];
    if (!config.enabled)
        return 0;
    // An interactive run follows the overlay choice of the report as a whole, any other run the
    // slot's own setting.
    const bool overlays = IsInteractive() ? GetOverlaySamples() : config.overlays != 0;
    return overlays ? static_cast<unsigned>(list.GetCount()) : 1u;
}

// Finds the built-in reports the scripts name in single quotes and calculates them, so that the
// CPyScript constructor can export their results. It must therefore run before a job is made.
void CUDRType::CollectUDRReportResults(GADList& list)
{
    m_needed.clear();
    const CUDRScripts& scripts = *m_state->scripts;
    for (const auto& [id, name] : kBuiltIn) {
        for (int slot = 0; slot < SUDRState::kSlots; ++slot) {
            const SUDRConfig& config = *m_state->configs[static_cast<std::size_t>(slot)];
            if (IsInteractive() && !config.inEdit)
                continue;
            if (IsInteractive() && !scripts.Contains(config.scriptId))
                break;
            if (scripts.TextNamesQuoted(config.scriptId, CStr(name))) {
                m_needed.emplace_back(id, CStr(name));
                // One slot naming the report is enough; going on would enter the same report
                // twice.
                break;
            }
        }
    }
    // The report objects of the first data set are used, and the CPyScript constructor looks them
    // up in the same place. An empty list ends here with the needed reports noted but nothing
    // calculated.
    GAD* first = list.GetAt(0);
    if (!first)
        return;
    for (const auto& [id, name] : m_needed) {
        if (CReportType* type = first->FindReportType(id)) {
            // Errors of a built-in report are kept from being collected while it runs as a helper,
            // since the user did not ask for that report itself. The pause lasts until the end of
            // this block.
            CErrorCollectionPause quiet(*type);
            // Run over the whole list, whatever the slots' overlay settings, so results exist for
            // each data set number asked for later.
            type->DoInitReport(list, static_cast<unsigned>(list.GetCount()));
        }
    }
}

bool CUDRType::DoInitReport(GADList& list, unsigned n)
{
    (void)n;
    // The object is passed twice, once as the type that owns the slots and once as the report that
    // takes the error. The answer does not tell whether the scripts succeeded; their failures
    // stand in the slots' outputs.
    return RunUDRScriptInteractive(*this, *this, IsInteractive(), list);
}

CReportDataItemBase* CUDRType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                        CReportDataItemBase* previous)
{
    (void)list;
    // A number past the last item arrives here as an empty result.
    return AddUDRResultsToReport(*this, GetUDROutputItem(*m_state, static_cast<int>(k)), model, report, previous);
}

// ---------------------------------------------------------------- the job

CPyScript::CPyScript(std::shared_ptr<CUDRSubReport> output, const CStr& prefix, const CUDRType& type,
                     const CPressureRange& range, const GADList& list, unsigned count, const CStr& script)
    : CUDRScript(std::move(output), prefix, script)
{
    // Everything the script may see is copied here, before the job is posted, so FillParams works
    // on the job's own members and needs neither the list nor the reports.
    const GAD* first = list.GetAt(0);
    for (unsigned d = 0; d < count; ++d) {
        const GAD* set = list.GetAt(d);
        // A missing data set adds to neither m_data nor m_results. The two must stay the same
        // length, because FillParams pairs them by index and refuses to run otherwise.
        if (!set)
            continue;
        m_data.push_back(FillUDRSampleInfo(*set, range));
        std::vector<SReportResults> results;
        for (const auto& [id, name] : type.GetNeededReports()) {
            SReportResults r(name);
            // One report object holds the results of all data sets, so the data set is chosen by
            // d. If the report is not there, the empty entry is still kept, and the script finds
            // an empty dictionary under the name rather than no key.
            if (const CReportType* source = first ? first->FindReportType(id) : nullptr)
                source->ExportResults(r, d);
            results.push_back(std::move(r));
        }
        m_results.push_back(std::move(results));
    }
    // The imported pore data sets of the reported sample's report options
    // (at most 25): pore sizes and incremental pore volumes, by description.
    const IReportSample* sample = first ? first->GetSample() : nullptr;
    // Options of another class, or none, give a null pointer here, and the script then gets an
    // empty import dictionary.
    if (const auto* options = sample ? dynamic_cast<const CReportOptionsSubset*>(sample->GetReportOptions()) : nullptr) {
        const CImportedPoreDataSetList& sets = options->GetImportedPoreDataSets();
        for (std::size_t k = 0; k < sets.GetCount(); ++k) {
            CNumVector<double> x, y;
            sets.GetDataSet(k).GetPoreData(x, y);
            m_imports.emplace_back(CStr(u"imported data"), sets.GetDataSet(k).GetDescription(),
                                   std::vector<double>(x.data(), x.data() + x.size()),
                                   std::vector<double>(y.data(), y.data() + y.size()));
        }
    }
}

// Gathers one data set's sample values and isotherm points. Without a sample the free spaces, mass
// and density are 0 and the description is empty, but the keys are there, so a script can read
// them without testing.
CPyScript::SData CPyScript::FillUDRSampleInfo(const GAD& set, const CPressureRange& range)
{
    SData data;
    const IReportSample* sample = set.GetSample();
    double warm = 0.0, cold = 0.0;
    if (sample)
        sample->GetFreeSpaces(warm, cold);
    data.warmFreeSpace = warm;
    data.coldFreeSpace = cold;
    const double temperature = set.GetAnalysisTemperature();
    const IReportSample::SScriptFacts facts = sample ? sample->GetScriptFacts() : IReportSample::SScriptFacts{};
    // The analysis free space split into the part at the analysis
    // temperature and the part at the ambient temperature.
    const double coldPart = CalcColdFreeSpace(warm, cold, facts.ambientTemperature, temperature);
    data.texts["analysis gas"] = set.GetAdsorptiveName();
    data.texts["sample description"] = sample ? sample->GetDescriptionLine(1) : CStr();
    data.numbers["ambient temperature"] = facts.ambientTemperature;
    data.numbers["analysis temperature"] = temperature;
    data.numbers["warm freespace"] = warm;
    data.numbers["cold freespace"] = cold;
    data.numbers["cold part of analysis freespace"] = coldPart;
    // Taken as the remainder, so both parts add up to the cold free space: with 50 in all and a
    // cold part of 30, the warm part is 20.
    data.numbers["warm part of analysis freespace"] = cold - coldPart;
    // This key is present only when the value is known; a script can tell an unknown volume from a
    // volume of 0.
    if (facts.hasUpperStemVolume)
        data.numbers["vexo upper stem volume"] = facts.upperStemVolume;
    data.numbers["sample mass"] = sample ? sample->GetSampleMass() : 0.0;
    data.numbers["sample density"] = sample ? sample->GetSampleDensity() : 0.0;
    data.numbers["molecular weight"] = facts.molecularWeight;
    data.numbers["molecular csa"] = set.GetCrossSectionalArea();
    data.numbers["hard sphere diameter"] = set.GetHardSphereDiameter();
    data.numbers["density conversion factor"] = set.GetDensityConversionFactor();
    if (sample)
        data.sampleData = sample->GetScriptData();

    const CReportPointTable& points = set.GetIsothermPoints();
    // Adsorption must come first: the script receives one run of points plus the number of
    // adsorption points, and splits the run at that number.
    for (const bool adsorption : {true, false}) {
        const std::size_t end = std::min(set.GetBranchEndPoint(adsorption), points.GetCount());
        // The desorption rows follow the adsorption rows: a top point the
        // branches share is the script's last adsorption point, not also
        // its first desorption point.
        std::size_t first = set.GetBranchFirstPoint(adsorption);
        // If adsorption ends before index 40 and desorption starts at the shared point 39, the
        // larger value 40 is taken. A start at or past the end gives no desorption points.
        if (!adsorption)
            first = std::max(first, set.GetBranchEndPoint(true));
        for (std::size_t i = first; i < end; ++i) {
            if (points.IsExcluded(i, CUDRType::kReportId))
                continue;
            const double rel = points.GetValue(i, SReportPoint::kRelative);
            const double abs = points.GetValue(i, SReportPoint::kCorrected);
            // The limits are compared in the unit the range is kept in, relative or absolute
            // pressure.
            if (!range.Contains(range.IsRelative() ? rel : abs))
                continue;
            // The factor is set back to 1, the ideal gas, after a failed call, because the call
            // may already have written to z.
            double z = 1.0, used = 0.0;
            if (!sample || !sample->GetCompressibility(abs, temperature, z, used))
                z = 1.0;
            // A point is added to all five arrays or to none, so one index means the same point in
            // each of them.
            data.relative.push_back(rel);
            data.absolute.push_back(abs);
            data.adsorbed.push_back(points.GetValue(i, SReportPoint::kAdsorbed));
            data.dosed.push_back(points.GetValue(i, SReportPoint::kDosed));
            data.compressibility.push_back(z);
            if (adsorption)
                ++data.adsorptionCount;
        }
    }
    return data;
}

namespace {

// Single values go in under their own keys. The curve follows as a pair of lists, x and y, under
// the result's text, and is left out when there are no points.
SValue ResultsDict(const SReportResults& r)
{
    SValue d = SValue::Dict();
    for (const auto& [key, value] : r.values)
        d.Set(key, SValue::Float(value));
    if (!r.x.empty())
        d.Set(r.text.ToUtf8(), SValue::List({SValue::Floats(r.x), SValue::Floats(r.y)}));
    return d;
}

} // namespace

// Builds the dictionary from the copies made in the constructor. With three data sets, Isotherm
// holds the first, Overlay has the keys 1 and 2, and SampleInfo and ReportData have 0, 1 and 2.
// Import is numbered from 1. Without data sets there is no Isotherm key, and the other
// dictionaries are empty where they depend on them.
bool CPyScript::FillParams(SValue& params)
{
    if (m_data.size() != m_results.size())
        return false;
    SValue overlay = SValue::Dict(), reportData = SValue::Dict(), sampleInfo = SValue::Dict(),
           imports = SValue::Dict();
    for (std::size_t i = 0; i < m_data.size(); ++i) {
        const SData& d = m_data[i];
        // The script reads these ten values by position, so their order must not change and a new
        // value can only go at the end.
        SValue isotherm = SValue::List({SValue::Floats(d.relative), SValue::Floats(d.absolute),
                                        SValue::Floats(d.adsorbed), SValue::Floats(d.dosed),
                                        SValue::Floats(d.compressibility), SValue::Int(d.adsorptionCount),
                                        SValue::Float(d.warmFreeSpace), SValue::Float(d.coldFreeSpace),
                                        SValue::Float(d.numbers.count("sample mass") ? d.numbers.at("sample mass") : 0.0),
                                        SValue::Str(d.texts.count("sample description")
                                                        ? d.texts.at("sample description").ToUtf8()
                                                        : std::string())});
        if (i == 0)
            params.Set("Isotherm", std::move(isotherm));
        else
            overlay.Set(SValue::Int(static_cast<std::int64_t>(i)), std::move(isotherm));
        SValue info = SValue::Dict();
        for (const auto& [key, value] : d.numbers)
            info.Set(key, SValue::Float(value));
        for (const auto& [key, value] : d.texts)
            info.Set(key, SValue::Str(value.ToUtf8()));
        // The sample's further data come last and do not replace a key already set, so the values
        // calculated above win over one of the same name.
        for (const auto& [key, value] : d.sampleData) {
            if (info.Find(key))
                continue;
            // Each type the value can hold is turned into its Python counterpart; the last branch
            // takes what is left, a series of numbers.
            info.Set(key, std::visit(
                              [](const auto& v) {
                                  using T = std::decay_t<decltype(v)>;
                                  if constexpr (std::is_same_v<T, CStr>)
                                      return SValue::Str(v.ToUtf8());
                                  else if constexpr (std::is_same_v<T, double>)
                                      return SValue::Float(v);
                                  else if constexpr (std::is_same_v<T, std::int64_t>)
                                      return SValue::Int(v);
                                  else
                                      return SValue::Floats(v);
                              },
                              value));
        }
        sampleInfo.Set(SValue::Int(static_cast<std::int64_t>(i)), std::move(info));
        SValue reports = SValue::Dict();
        for (const SReportResults& r : m_results[i])
            reports.Set(r.name.ToUtf8(), ResultsDict(r));
        // Keyed by the data set's index, as SampleInfo is, so a script can use one number for
        // both.
        reportData.Set(SValue::Int(static_cast<std::int64_t>(i)), std::move(reports));
    }
    for (std::size_t k = 0; k < m_imports.size(); ++k) {
        SValue entry = SValue::Dict();
        entry.Set(m_imports[k].text.ToUtf8(),
                  SValue::List({SValue::Floats(m_imports[k].x), SValue::Floats(m_imports[k].y)}));
        imports.Set(SValue::Int(static_cast<std::int64_t>(k + 1)), std::move(entry));
    }
    params.Set("Overlay", std::move(overlay));
    params.Set("ReportData", std::move(reportData));
    params.Set("SampleInfo", std::move(sampleInfo));
    params.Set("Import", std::move(imports));
    return true;
}

} // namespace NGasAds

// ---------------------------------------------------------------- the run

namespace {

// A trusted script's line when it would run unconfined and nobody agreed.
constexpr int kTextNotRunUnconfined = 39605;

// Puts a message into a slot's output list as an item of its own, so it is counted, named and
// printed with the script's results.
void AddErrorLine(CUDRSubReport& output, const CStr& prefix, const CStr& message)
{
    auto out = std::make_shared<SUDROutput>();
    out->title = CStr::FromUtf8(prefix.ToUtf8() + CStr(3070).ToUtf8());
    out->message = message;
    SUDRResult entry;
    entry.output = std::move(out);
    output.push_back(std::move(entry));
}

} // namespace

namespace {
UDRRunErrorShower& RunErrorShower()
{
    static UDRRunErrorShower shower;
    return shower;
}
} // namespace

void SetUDRRunErrorShower(UDRRunErrorShower shower)
{
    RunErrorShower() = std::move(shower);
}

// Runs the slots one after the other. The result is false only when the Python packages are
// missing; a script that fails or is refused leaves a line in its slot, and the next slot still
// runs.
bool RunUDRScriptInteractive(NGasAds::CUDRType& type, CReport& report, bool interactive, GADList& list)
{
    // Tested before any list is cleared, so the results of an earlier run stay when nothing can
    // run.
    if (!HasPythonPackages()) {
        report.AddErrorId(1770);
        return false;
    }
    type.CollectUDRReportResults(list);
    SUDRState& state = *type.GetState();
    const GAD* first = list.GetAt(0);
    const CStr source = first ? first->GetSampleFileSpec().GetFullPath() : CStr();
    std::string errors;
    for (int slot = 0; slot < SUDRState::kSlots; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        const NGasAds::SUDRConfig config = *state.configs[index];
        // While editing, only the slots under edit run, and the others keep the results they have.
        if (interactive && !config.inEdit)
            continue;
        CUDRSubReport& output = *state.outputs[index];
        // Cleared before the slot is tested, so a slot that was switched off or lost its script
        // does not go on showing old results.
        output.clear();
        if (!config.enabled || !state.scripts->Contains(config.scriptId))
            continue;
        const CStr prefix = NGasAds::SlotPrefix(config, slot);
        const CStr text = state.scripts->GetText(config.scriptId);
        const CStr name = state.scripts->GetName(config.scriptId);
        SUDRConsentRequest request{name, source, text.ToUtf8().size(), text, CStr(), false};
        // Empty when the sandbox can be used. It is fetched ahead of the consent question because
        // both the refusal text and the permission given to the job depend on it.
        const std::string unconfined = UDRSandboxProblem();
        // The purpose of the run goes into the decision along with the script. A refusal is
        // written to this slot only and is not part of the errors shown at the end.
        if (!MayRunUDRScript(request, list.GetRunPurpose())) {
            // A trusted script refused only because it would run unconfined
            // says so; any other was refused for want of trust.
            if (!unconfined.empty() && IsUDRScriptTrusted(text))
                AddErrorLine(output, prefix,
                             FormatFromResource(kTextNotRunUnconfined) % UDRVisibleText(name, true) %
                                 CStr::FromUtf8(unconfined));
            else
                AddErrorLine(output, prefix, FormatFromResource(3077) % UDRVisibleText(name, true));
            continue;
        }
        auto job = std::make_shared<NGasAds::CPyScript>(state.outputs[index], prefix, type, config.range, list,
                                                        type.GetSlotDataSetCount(slot, list), text);
        // The user agreed to run it without the sandbox this computer lacks.
        job->SetMayRunUnconfined(!unconfined.empty());
        // Returns after the wait for the job, so its error text can be read below.
        RunUDRJob(job);
        // A failing script is a line of its slot's report as well: the
        // printed or exported report says why the slot's items are missing.
        if (!job->GetErrorText().IsEmpty()) {
            // Added behind whatever the script delivered before it failed. A script that only
            // printed to its standard error has an empty error text and does not come here; its
            // output list already ends with what it printed.
            AddErrorLine(output, prefix, job->GetErrorText());
            CUserMessage::LogText(CStr::FromUtf8(prefix.ToUtf8() + job->GetErrorText().ToUtf8()));
            // Collected over all slots, so the user sees one message after the last slot instead
            // of one per script.
            errors += job->GetErrorText().ToUtf8();
        }
    }
    if (!errors.empty() && RunErrorShower())
        RunErrorShower()(CStr::FromUtf8(errors));
    return true;
}

// Removes a script and switches off the slots that used it. If the id is 0 or not in the library,
// no slot is touched.
bool RemoveUDRScript(SUDRState& state, std::uint32_t id)
{
    if (id == 0 || !state.scripts->Remove(id))
        return false;
    for (auto& config : state.configs)
        if (config->scriptId == id) {
            config->enabled = 0;
            config->scriptId = 0;
        }
    return true;
}

// Lets an already imported script take the place of an older one: with old 3 and new 7, script 7
// gets the name of 3 and the slots holding 3 now hold 7. Whether a slot is on, its title and its
// range stay as they were.
bool ReplaceUDRScript(SUDRState& state, std::uint32_t oldId, std::uint32_t newId)
{
    if (oldId == 0 || newId == 0 || !state.scripts->Contains(newId))
        return false;
    // The name must be fetched before the removal, which deletes it along with the entry.
    const CStr name = state.scripts->GetName(oldId);
    state.scripts->Remove(oldId);
    state.scripts->SetName(newId, name);
    for (auto& config : state.configs)
        if (config->scriptId == oldId)
            config->scriptId = newId;
    return true;
}

// Reads the files, adds them to the library and returns one id per text read, 0 for one that found
// no room. The code tells the caller about a refusal or a notice.
std::vector<std::uint32_t> ImportUDRScripts(SUDRState& state, const std::vector<std::string>& paths,
                                            std::uint32_t replaceId, bool single, std::int32_t& code)
{
    CUDRScripts& library = *state.scripts;
    // Compared before subtracting, because the numbers are unsigned and a library holding more
    // than its capacity would otherwise seem to have a huge number of free places.
    const std::uint32_t free =
        library.GetCapacity() > library.GetCount() ? library.GetCapacity() - static_cast<std::uint32_t>(library.GetCount()) : 0;
    // A single import may read its file even when the library is full, since the script it
    // replaces makes room before the new one is added.
    const std::uint32_t limit = single ? 1 : free;
    std::vector<CStr> names, texts;
    std::vector<std::string> chosen = paths;
    // Cut here because ReadUDRScriptFile ignores a limit of 0 or 1 and would read every file.
    if (limit == 0)
        chosen.clear();
    else if (chosen.size() > limit)
        chosen.resize(limit);
    code = ReadUDRScriptFile(chosen, names, texts, limit);
    // Leaves before the library is touched, so one refused file keeps out the others chosen with
    // it and the script to be replaced stays.
    if (code == kUDRImportBadUtf8 || code == kUDRImportUnsupported || code == kUDRImportTooLarge)
        return {};
    std::vector<std::uint32_t> ids;
    const CStr oldName = library.GetName(replaceId);
    // Only when a text was really read: a file that could not be opened must not cost the user the
    // old script.
    if (replaceId != 0 && !texts.empty())
        library.Remove(replaceId);
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::uint32_t id = library.Add(names[k], texts[k]);
        // Only a text that entered the library is recorded as trusted.
        if (id != 0)
            TrustUDRScript(texts[k]);
        ids.push_back(id);
    }
    // The new script takes over the old name instead of the file's name, and the slots that held
    // the old id, which is gone from the library by now, are moved to the new one.
    if (replaceId != 0 && ids.size() == 1 && ids[0] != 0) {
        library.SetName(ids[0], oldName);
        for (auto& config : state.configs)
            if (config->scriptId == replaceId)
                config->scriptId = ids[0];
    }
    return ids;
}

namespace {
std::unique_ptr<CReportType> MakeUserDefined(CBaseDataContainer* parent)
{
    return std::make_unique<NGasAds::CUDRType>(parent);
}
} // namespace

// Has to be called once at start-up, unlike the audit registrations above, which run by themselves
// during static initialisation.
void InstallUserDefinedReportType() { SetGasAdsReportTypeFactory(ReportID::kUserDefined, &MakeUserDefined); }
