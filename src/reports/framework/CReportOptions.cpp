/*
 * Keeps a selection of report ids over a list of report types, carries it with the header, logo,
 * overlay and tube settings through a versioned binary record, and describes all of it as a text
 * tree. The tables for that tree are registered once, during static initialisation. A read runs
 * from the subset through the base body to the overlay list, with the version byte and sub-version
 * choosing the layout. Ids are then checked against the report list, so that list must be filled
 * before reading. Writing uses the newest layout, and the GetSize methods must count exactly the
 * bytes it produces.
 */
#include "reports/framework/CReportOptions.h"

#include <algorithm>

#include "datafiles/CCoordSubset.h"
#include "datafiles/CSubsetOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/ReportIdText.h"
#include "reports/framework/ReportTableBuilders.h"

namespace {

// Shared by SetDefaults and by the two read paths whose records hold no logo name, so another
// value here also changes how those old records load.
const CStr kDefaultLogoFile = u"zullogo.emf"_s;

// Old fixed-width text lengths of the records before tagged texts.
constexpr int kOldDescriptionLength = 41;
constexpr int kOldHeaderLength = 51;
constexpr int kOldLogoLength = 256;
// Serves the names and second texts of old overlay records and also the untagged texts of the old
// report block.
constexpr int kOldOverlayLength = 80;

// Reads one text in the form the record's version calls for. The result is just the state of the
// stream, so a caller may read several fields in a row and test the stream once at the end.
bool ReadText(std::istream& is, CStr& text, bool tagged, int oldLength)
{
    if (tagged)
        text.Read(is);
    else
        text.ReadLegacy(is, oldLength);
    return static_cast<bool>(is);
}

// ---- the text tree of the options (display, and the secure-mode audit of
// a saved sample, which lists every member that changed)

constexpr int kLabelSelected = 3562, kLabelCount = 3560, kLabelReportIds = 46910, kLabelDescription = 3531,
              kLabelHeader = 3554, kLabelSmoothing = 46911, kLabelSwitch = 3526, kLabelLogo = 3556,
              kLabelHeight = 46912, kLabelWidth = 3558, kLabelOverlays = 3559, kLabelTube = 8650, kLabelDiameter = 3527,
              kLabelThermTrans = 8766, kLabelImported = 8767, kLabelReportOptions = 3437, kLabelOverlayNames = 3563,
              kLabelOverlayTexts = 3531;

// The cast from a void pointer neither checks nor adjusts anything: the address must be that of
// the CReportOptionsBase part itself.
const CReportOptionsBase& Base(const void* o)
{
    return *static_cast<const CReportOptionsBase*>(o);
}
const CReportOptionsSubset& Subset(const void* o)
{
    return *static_cast<const CReportOptionsSubset*>(o);
}

// A member that lists another registered class's entries in place (a base
// part, or the options a wrapper holds), without a node of its own.
template <typename T>
NMeta::SMemberEntry InPlace(NMeta::MemberAccessor position)
{
    // The empty label goes with having no node: the entries are added straight to the parent that
    // is passed on.
    return NMeta::MakeMemberEntry(std::move(position), {},
                                  [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                                      // The class is looked up when the tree is built, not when
                                      // the table is made, so T may be registered after the table
                                      // that names it. A class without a serializer leaves the
                                      // parent as it was.
                                      const NMeta::STypeDesc& type = NMeta::FindTypeEntry(typeid(T));
                                      return type.serializer ? type.serializer(desc, parent) : parent;
                                  });
}

// A selected report id shows the report's name (an empty slot nothing), so
// an audit line reads "2: "BET Surface Area" changed to "t-Plot"".
NMeta::Serializer SelectedIdSerializer()
{
    return [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
        if (desc.data == nullptr)
            return NMeta::AppendEmptyTypeValue(desc, parent);
        const std::uint16_t id = *static_cast<const std::uint16_t*>(desc.data);
        parent.values.emplace_back(NMeta::NumberText(id, 6), id != 0 ? ReportIdText(id) : CStr(), desc.label);
        return parent;
    };
}

// Gives a label of one text, or of two joined when b is given. Zero stands for "no second text",
// so it cannot be used as a text number for b.
NMeta::LabelFn Label(int a, int b = 0)
{
    return b == 0 ? DescriberFromValue(a) : ComposeDescribers2(DescriberFromValue(a), DescriberFromValue(b));
}

// The flag is never read; its initialiser exists for the registration it performs. The serializers
// stored here run later, so they must not capture references to locals of this lambda.
[[maybe_unused]] const bool s_reportOptionsRegistered = [] {
    using NMeta::MakeMemberEntry;
    const NMeta::ElementAccessor selectedId = [](const void* o, std::size_t i) -> const void* {
        return &static_cast<const std::array<std::uint16_t, CReportOptionsBase::kMaxSelected>*>(o)->at(i);
    };
    // Each accessor hands out the address of the live member, so the getter it uses must return a
    // reference. A getter returning by value would leave the address of a temporary that is gone
    // when the serializer reads it.
    NMeta::MemberTable base = {
        MakeMemberEntry([](const void* o) -> const void* { return &Base(o).GetSelectedIdCountRef(); },
                        Label(kLabelSelected, kLabelCount), NMeta::MakeNumberSerializer<std::uint16_t>()),
        MakeMemberEntry([](const void* o) -> const void* { return &Base(o).GetSelectedIdsRef(); },
                        Label(kLabelSelected, kLabelReportIds),
                        [selectedId](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                            // Lists all 30 slots and not just the selected ones, so a slot keeps
                            // its number in the tree however many ids are in use. The unused ones
                            // hold 0.
                            return NMeta::SerializeStructArray(CReportOptionsBase::kMaxSelected, selectedId,
                                                               SelectedIdSerializer(), NMeta::OneBasedIndexText, desc,
                                                               parent);
                        }),
        MakeMemberEntry([](const void* o) -> const void* { return &Base(o).GetDescription(); },
                        Label(kLabelDescription), NMeta::MakeValueSerializerC()),
        MakeMemberEntry([](const void* o) -> const void* { return &Base(o).GetHeaderText(); }, Label(kLabelHeader),
                        NMeta::MakeValueSerializerC()),
        MakeMemberEntry([](const void* o) -> const void* { return &Base(o).GetIsothermSmoothingRef(); },
                        Label(kLabelSmoothing), NMeta::MakeNumberSerializer<std::uint16_t>()),
        MakeMemberEntry([](const void* o) -> const void* { return &Base(o).GetHeaderTextShownRef(); },
                        Label(kLabelHeader, kLabelSwitch), NMeta::MakeFlagSerializer<std::uint16_t>()),
        MakeMemberEntry([](const void* o) -> const void* { return &Base(o).GetLogoShownRef(); },
                        Label(kLabelLogo, kLabelSwitch), NMeta::MakeFlagSerializer<std::uint16_t>()),
        MakeMemberEntry([](const void* o) -> const void* { return &Base(o).GetLogoFile(); }, Label(kLabelLogo),
                        NMeta::MakeValueSerializerC()),
        MakeMemberEntry([](const void* o) -> const void* { return &Base(o).GetLogoHeightRef(); },
                        Label(kLabelLogo, kLabelHeight), NMeta::MakeValueSerializerB()),
        MakeMemberEntry([](const void* o) -> const void* { return &Base(o).GetLogoWidthRef(); },
                        Label(kLabelLogo, kLabelWidth), NMeta::MakeValueSerializerB()),
        MakeMemberEntry([](const void* o) -> const void* { return &Base(o).GetOverlayList(); }, Label(kLabelOverlays),
                        [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                            return NMeta::SerializeNested(typeid(OverlayList), desc.data, NMeta::ENestForm::Value, desc,
                                                          parent);
                        }),
        MakeMemberEntry([](const void* o) -> const void* { return &Base(o).GetReportList(); }, DescriberFromValue(3564),
                        [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                            return NMeta::SerializeNested(typeid(CReportListBase), desc.data, NMeta::ENestForm::Group,
                                                          desc, parent);
                        }),
    };
    const NMeta::ElementAccessor importedSet = [](const void* o, std::size_t i) -> const void* {
        return &static_cast<const CImportedPoreDataSetList*>(o)->GetDataSet(i);
    };
    NMeta::MemberTable subset = {
        InPlace<CReportOptionsBase>([](const void* o) -> const void* { return &Base(o); }),
        MakeMemberEntry([](const void* o) -> const void* { return &Subset(o).GetTubeInsideDiameterRef(); },
                        Label(kLabelTube, kLabelDiameter), NMeta::MakeValueSerializerB()),
        MakeMemberEntry([](const void* o) -> const void* { return &Subset(o).GetUseThermTransCorrectionRef(); },
                        Label(kLabelThermTrans), NMeta::MakeFlagSerializer<std::uint16_t>()),
        MakeMemberEntry(
            [](const void* o) -> const void* { return &Subset(o).GetImportedPoreDataSets(); }, Label(kLabelImported),
            [importedSet](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                // Without a list the element count below is 0, so the element accessor is not
                // asked to reach into a null list.
                const auto* list = static_cast<const CImportedPoreDataSetList*>(desc.data);
                const NMeta::Serializer element = [](const NMeta::SMemberDesc& d,
                                                     NMeta::STypeValue& p) -> NMeta::STypeValue& {
                    return NMeta::SerializeNested(typeid(CImportedPoreDataSet), d.data, NMeta::ENestForm::Group, d, p);
                };
                return NMeta::SerializeStructArray(list != nullptr ? list->GetStoredCount() : 0, importedSet, element,
                                                   NMeta::OneBasedIndexText, desc, parent);
            }),
    };
    // The overlay slots: the 25 names and the 25 second texts, so that an
    // audit sees a changed note as well as a changed file.
    const NMeta::ElementAccessor overlayName = [](const void* o, std::size_t i) -> const void* {
        return &static_cast<const OverlayList*>(o)->GetName(static_cast<int>(i));
    };
    const NMeta::ElementAccessor overlayText = [](const void* o, std::size_t i) -> const void* {
        return &static_cast<const OverlayList*>(o)->GetSecondText(static_cast<int>(i));
    };
    // Builds a serializer that walks the 25 slots through the given accessor. The accessor is
    // moved into the returned closure because that closure outlives this call.
    const auto slots = [](NMeta::ElementAccessor at) {
        return [at = std::move(at)](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
            return NMeta::SerializeStructArray(OverlayList::kSlots, at, NMeta::MakeValueSerializerC(),
                                               NMeta::OneBasedIndexText, desc, parent);
        };
    };
    // Both members return the list itself as their position: the slot accessors need the whole
    // list to pick a name or a second text by index.
    NMeta::MemberTable overlays = {
        MakeMemberEntry([](const void* o) -> const void* { return o; }, Label(kLabelOverlayNames), slots(overlayName)),
        MakeMemberEntry([](const void* o) -> const void* { return o; }, Label(kLabelOverlayTexts), slots(overlayText)),
    };
    // The calls are chained with &&, so a registration that gives false keeps those after it from
    // running.
    return NMeta::RegisterType(typeid(OverlayList),
                               NMeta::MakeStructDesc(Label(kLabelOverlays), std::move(overlays))) &&
           NMeta::RegisterType(typeid(CReportOptionsBase), NMeta::MakeStructDesc({}, std::move(base))) &&
           NMeta::RegisterType(typeid(CReportOptionsSubset), NMeta::MakeStructDesc({}, std::move(subset))) &&
           NMeta::RegisterType(typeid(CGasAdsReportOpt),
                               NMeta::MakeStructDesc(DescriberFromValue(kLabelReportOptions),
                                                     {InPlace<CReportOptionsSubset>([](const void* o) -> const void* {
                                                         // Casting to the real class first lets the compiler
                                                         // find the base part's address; a direct cast from
                                                         // the void pointer would simply assume it.
                                                         return static_cast<const CReportOptionsSubset*>(
                                                             static_cast<const CGasAdsReportOpt*>(o));
                                                     })}));
}();

} // namespace

// ---------------------------------------------------------------- OverlayList

OverlayList::OverlayList() : m_title(1897) {}

// Clears names and second texts only; the title and the selector kind and flags stay as they are.
void OverlayList::SetDefaults()
{
    for (int i = 0; i < kSlots; ++i) {
        m_names[static_cast<std::size_t>(i)].Empty();
        m_texts[static_cast<std::size_t>(i)].Empty();
    }
}

// Only the names count: a slot with a second text but no name is still no overlay.
bool OverlayList::HasNoOverlays() const
{
    return std::all_of(m_names.begin(), m_names.end(), [](const CStr& name) { return name.IsEmpty(); });
}

std::uint32_t OverlayList::GetSize() const
{
    // Starts at 1 for the version byte that precedes the body.
    std::uint32_t size = 1;
    for (int i = 0; i < kSlots; ++i)
        size += m_names[static_cast<std::size_t>(i)].GetStreamSize() + m_texts[static_cast<std::size_t>(i)].GetStreamSize();
    return size;
}

bool OverlayList::ReadBody(std::istream& is)
{
    const std::uint8_t version = GetVersionByte();
    // Versions 1 to 4 hold fewer slots: version 1 has 3, versions 2, 3 and 4 have 8. The current
    // version 5 has all 25.
    int slots = kSlots;
    if (version >= 1 && version <= 4)
        slots = version == 1 ? 3 : 8;
    // From version 4 on both texts of a pair are tagged. Version 3 stores both with the fixed
    // length, and versions 1 and 2 store a name alone, so the second text is emptied to keep an
    // earlier note from sticking to a new name.
    const bool taggedNames = version >= 4;
    for (int i = 0; i < slots && is; ++i) {
        CStr& name = m_names[static_cast<std::size_t>(i)];
        CStr& text = m_texts[static_cast<std::size_t>(i)];
        ReadText(is, name, taggedNames, kOldOverlayLength);
        if (version == 3)
            text.ReadLegacy(is, kOldOverlayLength);
        else if (taggedNames)
            text.Read(is);
        else
            text.Empty();
    }
    return static_cast<bool>(is);
}

// Writes all 25 pairs, empty ones too, because a version 5 reader expects that number and no count
// is stored.
bool OverlayList::WriteBody(std::ostream& os) const
{
    for (int i = 0; i < kSlots && os; ++i) {
        m_names[static_cast<std::size_t>(i)].Write(os);
        m_texts[static_cast<std::size_t>(i)].Write(os);
    }
    return static_cast<bool>(os);
}

// ---------------------------------------------------------------- CReportOptionsBase

CReportOptionsBase::CReportOptionsBase(const CReportListBase* prototypes)
{
    // Without prototypes the list stays empty, and then no id can be selected, since
    // AddSelectedReport asks the list for each one.
    if (prototypes)
        m_reportList.CopyFrom(*prototypes, this);
    // Set in either case, so report types put into an empty list later belong to these options as
    // well.
    m_reportList.SetOwning(true);
}

// Resets the report types as well as the options' own fields. The owner part is left alone, as it
// tells where the options live and is not a setting.
void CReportOptionsBase::SetDefaults()
{
    m_reportList.SetAllDefaults();
    ClearSelectedReports();
    m_description = CStr(1898);
    m_headerText.Empty();
    m_headerShown = 1;
    m_logoShown = 1;
    m_smoothing = 0;
    m_logoFile = kDefaultLogoFile;
    m_logoHeight = kDefaultLogoHeight;
    m_logoWidth = kDefaultLogoWidth;
    m_overlays.SetDefaults();
}

void CReportOptionsBase::SetLogo(std::uint16_t shown, const CStr& file, double height, double width)
{
    m_logoShown = shown;
    m_logoFile = file;
    m_logoHeight = height;
    m_logoWidth = width;
}

bool CReportOptionsBase::AddSelectedReport(std::uint16_t reportId)
{
    // The count is tested first, which keeps the index used below under 30. Refusing repeats and
    // unknown ids here is what keeps the selection clean for both read paths, which add their ids
    // through this method.
    if (m_selectedCount >= kMaxSelected || IsReportSelected(reportId) || !m_reportList.FindReport(reportId))
        return false;
    m_selected[m_selectedCount++] = reportId;
    return true;
}

void CReportOptionsBase::RemoveSelectedReport(std::uint16_t reportId)
{
    // Only the slots in use are searched, so the zeros behind them cannot match.
    const auto end = m_selected.begin() + m_selectedCount;
    const auto it = std::find(m_selected.begin(), end, reportId);
    if (it == end)
        return;
    // Closes the gap and keeps the order: removing 7 from 4, 7, 9 first gives 4, 9, 9, and with
    // the count down to 2 the fill below turns the leftover 9 into 0. The zeroing matters because
    // WriteBody stores all 30 slots.
    std::copy(it + 1, end, it);
    --m_selectedCount;
    std::fill(m_selected.begin() + m_selectedCount, m_selected.end(), std::uint16_t{0});
}

void CReportOptionsBase::ClearSelectedReports()
{
    m_selectedCount = 0;
    m_selected.fill(0);
}

namespace {
// A function-local static is constructed on first use, so a chooser can be installed even while
// other static objects are still being initialised. One chooser serves all options objects.
CReportOptionsBase::ReportChooser& ReportChooserSlot()
{
    static CReportOptionsBase::ReportChooser chooser;
    return chooser;
}
} // namespace

void CReportOptionsBase::SetReportChooser(ReportChooser chooser) { ReportChooserSlot() = std::move(chooser); }

bool CReportOptionsBase::ChooseReports()
{
    // An empty std::function would throw when called, so it is tested first.
    return ReportChooserSlot() ? ReportChooserSlot()(*this) : false;
}

// Looks at the first m_selectedCount slots only; the zero filling behind them would otherwise make
// id 0 look selected.
bool CReportOptionsBase::IsReportSelected(std::uint16_t reportId) const
{
    const auto end = m_selected.begin() + m_selectedCount;
    return std::find(m_selected.begin(), end, reportId) != end;
}

// Walks the report list and counts matches. With list ids 3, 5, 9 and the selection 9, 3, n = 0
// gives the type with id 3, n = 1 the one with id 9, and n = 2 null.
CReportTypeBase* CReportOptionsBase::GetSelectedReport(std::uint16_t n) const
{
    std::uint16_t seen = 0;
    for (std::uint16_t i = 0; i < m_reportList.GetCount(); ++i) {
        CReportTypeBase* type = m_reportList.GetAt(i);
        // The last test counts a type only if a search for its id leads back to that same type, so
        // two list entries sharing an id are not both counted.
        if (!type || !IsReportSelected(type->GetReportId()) || m_reportList.FindReport(type->GetReportId()) != type)
            continue;
        // The counter is compared before it is raised, which makes n zero-based.
        if (seen++ == n)
            return type;
    }
    return nullptr;
}

void CReportOptionsBase::DropUnknownSelections()
{
    // A record may name an id twice or hold more than 30; keep each known
    // id once, in order.
    std::array<std::uint16_t, kMaxSelected> stored = m_selected;
    // The count comes from the record as stored, so it is limited to the array size before it
    // bounds the loop. The ids were copied beforehand because clearing the selection zeroes the
    // member array.
    const std::uint16_t count = std::min<std::uint16_t>(m_selectedCount, kMaxSelected);
    ClearSelectedReports();
    for (std::uint16_t i = 0; i < count; ++i)
        AddSelectedReport(stored[i]);
}

// Consumes the block only to leave the stream at the field that follows it; nothing read here is
// kept.
bool CReportOptionsBase::SkipOldReportBlock(std::istream& is)
{
    bin::Read<std::uint8_t>(is);
    const auto count = bin::Read<std::uint16_t>(is);
    bin::Read<std::uint16_t>(is);
    // The bound is inclusive: a count of 2 is followed by three texts. The 32-bit index matters at
    // a count of 65535, where a 16-bit one would wrap to 0 and never pass the bound.
    for (std::uint32_t i = 0; i <= count && is; ++i) {
        CStr dropped;
        // Each text is tested for a tag by itself, so the block may hold either form whatever the
        // sub-version says.
        ReadText(is, dropped, IsTaggedRecordNext(is), kOldOverlayLength);
    }
    return static_cast<bool>(is);
}

std::uint32_t CReportOptionsBase::GetSize() const
{
    // 89 is the fixed part: version byte 1, sub-version 2, count 2, 30 ids 60, smoothing 2,
    // reserved 2, the two shown switches 4, logo height and width 16. A field added to WriteBody
    // must be added here too.
    return 89 + m_description.GetStreamSize() + m_headerText.GetStreamSize() + m_logoFile.GetStreamSize() +
           m_overlays.GetSize();
}

bool CReportOptionsBase::ReadBody(std::istream& is)
{
    // The report types of an older record leave their summary flags while
    // they are read after this head; flags left by a previous file must not
    // decide this one's.
    legacy_flags::Clear();
    // Records of version 2 and below have no sub-version field, so nothing may be consumed for it;
    // 0 then selects the oldest form of everything below.
    const std::uint16_t subVersion = GetVersionByte() > 2 ? bin::Read<std::uint16_t>(is) : 0;
    m_selectedCount = bin::Read<std::uint16_t>(is);
    // All 30 slots are stored whatever the count says, so all must be read to reach the
    // description.
    for (std::uint16_t& id : m_selected)
        id = bin::Read<std::uint16_t>(is);
    // Sub-version 1 already has the logo fields but still fixed-length texts; sub-version 2 has
    // tagged texts but still the old report block; only from 3 on is that block gone.
    const bool tagged = subVersion > 1;
    ReadText(is, m_description, tagged, kOldDescriptionLength);
    ReadText(is, m_headerText, tagged, kOldHeaderLength);
    m_smoothing = bin::Read<std::uint16_t>(is);
    bin::Read<std::uint16_t>(is); // reserved
    if (subVersion != 0) {
        m_headerShown = bin::Read<std::uint16_t>(is);
        m_logoShown = bin::Read<std::uint16_t>(is);
        ReadText(is, m_logoFile, tagged, kOldLogoLength);
        m_logoHeight = bin::Read<double>(is);
        m_logoWidth = bin::Read<double>(is);
    } else {
        // These values are set explicitly because the object may hold those of an earlier read.
        m_headerShown = 1;
        m_logoShown = 1;
        m_logoFile = kDefaultLogoFile;
        m_logoHeight = kDefaultLogoHeight;
        m_logoWidth = kDefaultLogoWidth;
    }
    // The overlay list is a record with a version byte of its own, hence Read and not ReadBody;
    // its layout does not depend on the sub-version here.
    if (!is || !m_overlays.Read(is))
        return false;
    if (subVersion < 3 && !SkipOldReportBlock(is))
        return false;
    // Runs once the whole base body is consumed, and tidies the ids taken unchecked above.
    DropUnknownSelections();
    return static_cast<bool>(is);
}

// The order must match ReadBody at sub-version 3. A class storing this body needs a version above
// 2, or the reader would take the sub-version for the selected count.
bool CReportOptionsBase::WriteBody(std::ostream& os) const
{
    bin::Write(os, kSubVersion);
    bin::Write(os, m_selectedCount);
    for (std::uint16_t id : m_selected)
        bin::Write(os, id);
    m_description.Write(os);
    m_headerText.Write(os);
    bin::Write(os, m_smoothing);
    // The reserved field, which ReadBody skips.
    bin::Write<std::uint16_t>(os, 0);
    bin::Write(os, m_headerShown);
    bin::Write(os, m_logoShown);
    m_logoFile.Write(os);
    bin::Write(os, m_logoHeight);
    bin::Write(os, m_logoWidth);
    m_overlays.Write(os);
    return static_cast<bool>(os);
}

// ---------------------------------------------------------------- CGasAdsReportOpt

void CGasAdsReportOpt::AddSubclassListingRows(CReportOptionsTable& table) const
{
    // Only models whose samples carry the correction show it: the switch,
    // and with it on the tube diameter it is worked out with.
    const CCoordSubset* part = GetOwnerPart();
    // Options in a file of their own have no owner part and so add no rows; the null test must
    // come before the flag is asked for.
    if (part == nullptr || !part->GetSubsetOptions().GetFieldFlag(kThermTransFlag))
        return;
    table.AddYesNoRow(kTextThermTransRow, GetUseThermTransCorrection() != 0);
    if (GetUseThermTransCorrection() != 0)
        table.AddNumberRow(kTextTubeDiameterRow, 2, GetTubeInsideDiameter(), CStr(kTextMillimetres).Str().c_str());
}

// ---------------------------------------------------------------- CReportOptionsSubset

CReportOptionsSubset::CReportOptionsSubset(const CReportListBase* prototypes) : CReportOptionsBase(prototypes)
{
    // Called from a constructor, this reaches the version of this class and not an override
    // further down. The base constructor sets no defaults itself, so its texts and logo name get
    // theirs here.
    SetDefaults();
}

void CReportOptionsSubset::SetDefaults()
{
    CReportOptionsBase::SetDefaults();
    m_tubeDiameter = 9.53;
    m_thermTrans = 0;
}

bool CReportOptionsSubset::SetTubeInsideDiameter(double value)
{
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    // 12.0 is stored; 12.5 is refused and the old diameter stays.
    if (!(value >= 1.0 && value <= 12.0))
        return false;
    m_tubeDiameter = value;
    return true;
}

std::uint32_t CReportOptionsSubset::GetSize() const
{
    // 10 is the diameter (8 bytes) plus the correction switch (2).
    return CReportOptionsBase::GetSize() + 10 + m_imported.GetSize();
}

bool CReportOptionsSubset::ReadBody(std::istream& is)
{
    // Version 1 differs from the first field on, so it is handed over before anything is consumed.
    if (GetVersionByte() == 1)
        return ReadOldBody(is);
    if (!CReportOptionsBase::ReadBody(is))
        return false;
    // Assigned directly, so a stored diameter outside 1.0 to 12.0 is kept as it was written.
    m_tubeDiameter = bin::Read<double>(is);
    m_thermTrans = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    // Versions 2 and 3 end with the switch; reading on would take bytes that belong to whatever
    // follows the record.
    if (GetVersionByte() > 3)
        m_imported.Read(is);
    return static_cast<bool>(is);
}

// Appends its fields behind the base body in the order ReadBody takes them for version 4. A
// further field needs a higher GetVersion, a version test in ReadBody and its bytes in GetSize.
bool CReportOptionsSubset::WriteBody(std::ostream& os) const
{
    CReportOptionsBase::WriteBody(os);
    bin::Write(os, m_tubeDiameter);
    bin::Write(os, m_thermTrans);
    m_imported.Write(os);
    return static_cast<bool>(os);
}

bool CReportOptionsSubset::ReadOldBody(std::istream& is)
{
    // This older layout is read instead of the base body, so it clears the
    // flags a previous file left itself.
    legacy_flags::Clear();
    // This layout has no sub-version: the count comes straight after the version byte, and again
    // 30 ids follow whatever it says.
    const auto count = bin::Read<std::uint16_t>(is);
    std::array<std::uint16_t, kMaxSelected> ids{};
    for (std::uint16_t& id : ids)
        id = bin::Read<std::uint16_t>(is);
    // The old ids must go first, since AddSelectedReport only appends and would otherwise mix them
    // with those of the record.
    ClearSelectedReports();
    for (std::uint16_t i = 0; i < std::min<std::uint16_t>(count, kMaxSelected); ++i)
        AddSelectedReport(ids[i]);
    // The selected report types note their selection for the summary, which
    // reads its own older record after every other report type's section
    // (LoadReportTypeSections) and takes its include flags from both rows
    // then; taking them here, before any report type's record was read,
    // would switch every include flag off.
    CReportListBase& list = GetReportList();
    // Goes through the list and not the stored ids, so only types that are present and whose id
    // was accepted above are told. An entry that is null or no CReportType gives a null cast and
    // is passed over.
    for (std::uint16_t i = 0; i < list.GetCount(); ++i)
        if (auto* type = dynamic_cast<CReportType*>(list.GetAt(i)); type && IsReportSelected(type->GetReportId()))
            type->NotifySelected(true);
    CStr description;
    CStr header;
    description.ReadLegacy(is, 41);
    header.ReadLegacy(is, 51);
    SetDescription(description);
    SetHeaderText(header);
    m_tubeDiameter = bin::Read<double>(is); // as stored, without the range check
    m_thermTrans = bin::Read<std::uint16_t>(is);
    // Two fields that are read only to reach the overlay record behind them.
    bin::Read<std::uint16_t>(is);
    bin::Read<std::uint16_t>(is);
    // The result of the skip needs no test of its own: a failed read leaves the stream failed,
    // which the return below reports.
    if (is && GetOverlayList().Read(is))
        SkipOldReportBlock(is);
    SetHeaderTextShown(1);
    // The logo is switched off here, whereas a sub-version 0 record read by the base body gets it
    // switched on; file and size are the same defaults in both.
    SetLogo(0, kDefaultLogoFile, kDefaultLogoHeight, kDefaultLogoWidth);
    return static_cast<bool>(is);
}
