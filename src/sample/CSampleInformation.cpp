/*
 * Keeps a sample's descriptions, prompts, comment, mass and method name, and reads, writes and
 * reports them. WriteBody writes one layout, while ReadBody picks by version byte: fixed-width
 * texts below 15, text records from 15 on. Both end in the flavour hooks, where a derived section
 * adds its own data. GetSize, WriteBody and the newest read path must agree field by field.
 * Description and prompt numbers count from 1, the arrays behind them from 0.
 */
#include "sample/CSampleInformation.h"

#include "datafiles/CSubsetFile.h"
#include "datafiles/ReportRows.h"
#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"

namespace {

constexpr int kTextPrompt1 = 1678;
constexpr int kTextDefaultMethod = 1833;
// Report rows of the file's group names: the group it is filed under and,
// for data-reduction groups, the group it was first saved under.
constexpr int kTextFileGroup = 45500;
constexpr int kTextFirstFileGroup = 45501;
constexpr double kMinStoredDensity = 0.001;
constexpr double kMaxStoredDensity = 500.0;
// Fields of older bodies that are no longer kept.
constexpr int kSkippedTextsV9 = 676;
constexpr int kSkippedTextsV19 = 681;
constexpr int kStampBytes = 18;

bool SkipTextRecords(std::istream& is, int n)
{
    // Each text has to be read to find where the next one starts, so the skipped ones pass through
    // a scratch string and are not jumped over by a byte count.
    CStr scratch;
    for (int i = 0; i < n && is; ++i)
        scratch.Read(is);
    return static_cast<bool>(is);
}

bool SkipBytes(std::istream& is, std::int64_t n)
{
    const std::int64_t left = bin::BytesLeft(is);
    // Without this test, ignore() would stop at the end with only eofbit set and the stream would
    // still test true. With 10 bytes left and 18 to skip, failbit is set here. A negative count
    // bypasses the test.
    if (left >= 0 && left < n) {
        is.setstate(std::ios::failbit);
        return false;
    }
    is.ignore(n);
    return static_cast<bool>(is);
}

CStr EnumText(std::int32_t value, int first, int count)
{
    // With first 3093 and count 2, value 0 gives text 3093 and 1 gives 3094; 2 or a negative value
    // gives 3433.
    return CStr(value >= 0 && value < count ? first + value : 3433);
}

} // namespace

// The reflection tables of the section and of the sample mass (labels are
// text numbers; a label "n with i" is text n formatted with i).
struct SSampleInformationMeta {
    using C = CSampleInformation;

    // Wraps a typed accessor for the table, which hands objects over as void pointers. The object
    // must really be a CSampleInformation, and the result points into it, so it is valid only as
    // long as the object is.
    static NMeta::SMemberEntry Text(NMeta::LabelFn label, std::function<const CStr*(const C&)> at)
    {
        return NMeta::MakeMemberEntry(
            [at](const void* o) -> const void* { return at(*static_cast<const C*>(o)); }, std::move(label),
            NMeta::MakeValueSerializerC());
    }

    static bool Register()
    {
        NMeta::MemberTable mass{
            NMeta::MakeMemberEntry(&CSampleMass::MassType, DescriberFromValue(3446),
                                   NMeta::MakeEnumSerializer<CSampleMass::EMassType>(
                                       [](std::int32_t v) { return EnumText(v, 3093, 2); })),
            NMeta::MakeMemberEntry(&CSampleMass::SampleMass, DescriberFromValue(3460), NMeta::MakeValueSerializerB()),
            NMeta::MakeMemberEntry(&CSampleMass::TareMass, DescriberFromValue(3447), NMeta::MakeValueSerializerB()),
            NMeta::MakeMemberEntry(&CSampleMass::GrossMass, DescriberFromValue(3448), NMeta::MakeValueSerializerB()),
            NMeta::MakeMemberEntry(&CSampleMass::Density, DescriberFromValue(3463), NMeta::MakeValueSerializerB()),
        };
        NMeta::RegisterType(typeid(CSampleMass), NMeta::MakeStructDesc(DescriberFromValue(3440), std::move(mass)));

        NMeta::MemberTable table;
        table.push_back(NMeta::MakeMemberEntry(&C::m_collectedDataType, DescriberFromValue(3441),
                                               NMeta::MakeEnumSerializer<CollectedDataType>(
                                                   [](std::int32_t v) { return EnumText(v, 3454, 2); })));
        for (int i = 0; i < 4; ++i)
            table.push_back(Text(DescriberFromIntPair(3458, i + 1),
                                 [i](const C& c) { return &c.m_description[static_cast<std::size_t>(i)]; }));
        // m_kind has no entry for description 1, so index 0 is labelled 2 and index 2 is labelled
        // 4. The index is captured by value because the loop variable is gone when the accessor
        // runs.
        for (int i = 0; i < 3; ++i)
            table.push_back(NMeta::MakeMemberEntry(
                [i](const void* o) -> const void* {
                    return &static_cast<const C*>(o)->m_kind[static_cast<std::size_t>(i)];
                },
                DescriberFromIntPair(3453, i + 2), NMeta::MakeNumberSerializer<std::uint16_t>()));
        for (int i = 0; i < 4; ++i)
            table.push_back(Text(DescriberFromIntPair(3459, i + 1),
                                 [i](const C& c) { return &c.m_prompt[static_cast<std::size_t>(i)]; }));
        table.push_back(Text(DescriberFromValue(3442), [](const C& c) { return &c.m_comment; }));
        table.push_back(NMeta::MakeMemberEntry(&C::m_mass, DescriberFromValue(3440),
                                               NMeta::MakeGroupSerializer<CSampleMass>()));
        table.push_back(NMeta::MakeMemberEntry(&C::m_degasFlag, DescriberFromValue(3444),
                                               NMeta::MakeNumberSerializer<std::uint16_t>()));
        table.push_back(Text(DescriberFromValue(3445), [](const C& c) { return &c.m_methodName; }));
        table.push_back(NMeta::MakeMemberEntry(&C::m_shortText, {}, NMeta::MakeHiddenSerializer()));
        return NMeta::RegisterType(typeid(C), NMeta::MakeStructDesc(DescriberFromValue(3435), std::move(table)));
    }
};

namespace {
[[maybe_unused]] const bool s_sampleInformationRegistered = SSampleInformationMeta::Register();
} // namespace

CSampleInformation::CSampleInformation(CCoordSubset* parent) : CSampleInformationBase(parent)
{
    // In a constructor this call reaches this class's SetDefaults and not a derived override, so a
    // derived class sets up its own members itself.
    SetDefaults();
}

void CSampleInformation::SetDefaults()
{
    m_degasFlag = 0;
    m_collectedDataType = kAnalysisData;
    // Kinds of descriptions 2, 3 and 4; the 1 keeps the fourth out of the report rows.
    m_kind = {0, 0, 1};
    // The "$" is what ReplaceIdPlaceholder looks for when the sample's id is filled in.
    m_description = {u"$"_s, CStr(), CStr(), CStr()};
    for (int i = 0; i < 4; ++i)
        m_prompt[static_cast<std::size_t>(i)] = CStr(kTextPrompt1 + i);
    m_comment.Empty();
    m_shortText.Empty();
    m_methodName = CStr(kTextDefaultMethod);
    m_mass.SetDefaults();
}

std::uint32_t CSampleInformation::GetSize() const
{
    // The five 16-bit values of WriteBody make up ten of these bytes. A field added to WriteBody
    // has to be counted here too.
    std::uint32_t size = 11;
    for (const CStr& text : m_description)
        size += text.GetStreamSize();
    for (const CStr& text : m_prompt)
        size += text.GetStreamSize();
    size += m_comment.GetStreamSize() + m_shortText.GetStreamSize() + m_methodName.GetStreamSize();
    return size + m_mass.GetSize() + GetFlavourSize();
}

bool CSampleInformation::WriteBody(std::ostream& os) const
{
    // This order is the one ReadBody and ReadRecordBody expect from version 19 on; moving a field
    // needs a new version and a branch there.
    bin::Write<std::uint16_t>(os, m_collectedDataType);
    for (const CStr& text : m_description)
        text.Write(os);
    for (const std::uint16_t kind : m_kind)
        bin::Write<std::uint16_t>(os, kind);
    for (const CStr& text : m_prompt)
        text.Write(os);
    m_comment.Write(os);
    m_mass.Write(os);
    bin::Write<std::uint16_t>(os, m_degasFlag);
    m_shortText.Write(os);
    m_methodName.Write(os);
    return os && WriteFlavourBody(os);
}

bool CSampleInformation::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    double oldMass = m_mass.SampleMass;
    // Below 18 the sample mass stands ahead of everything else, so it is taken now and stored once
    // the body has been read.
    if (v < 18)
        oldMass = bin::Read<double>(is);
    m_collectedDataType = bin::Read<std::uint16_t>(is) == kEnteredData ? kEnteredData : kAnalysisData;
    if (!is)
        return false;
    const bool ok = v < 15 ? ReadFixedWidthBody(is, v) : ReadRecordBody(is, v);
    if (!ok)
        return false;
    // Set before ReadFlavourBody, so a mass that a derived section reads for itself wins over this
    // one.
    if (v < 18)
        m_mass.SampleMass = oldMass;
    return ReadFlavourBody(is, v, oldMass);
}

// Reads bodies below 15, whose text widths depend on the version. Each version block reads its
// fields at the spot where they stand in the stream, so the order of the blocks is the file format
// and must not change.
bool CSampleInformation::ReadFixedWidthBody(std::istream& is, std::uint8_t v)
{
    const bool oldest = v < 2;
    const int d1 = oldest ? 40 : kDescription1Width;
    const int d = oldest ? 40 : kDescriptionWidth;
    const int p = oldest ? 40 : kPromptWidth;
    m_description[0].ReadLegacy(is, d1);
    m_description[1].ReadLegacy(is, d);
    m_description[2].ReadLegacy(is, d);
    m_kind[0] = bin::Read<std::uint16_t>(is);
    m_kind[1] = bin::Read<std::uint16_t>(is);
    for (int i = 0; i < 3; ++i)
        m_prompt[static_cast<std::size_t>(i)].ReadLegacy(is, p);
    if (!oldest) {
        // Versions 2 and 3 have no comment, version 4 has one of width 255, and later ones use
        // kCommentWidth.
        if (v < 4)
            m_comment.Empty();
        else
            m_comment.ReadLegacy(is, v == 4 ? 255 : kCommentWidth);
    }
    if (v >= 6) {
        const double density = bin::Read<double>(is);
        // A NaN fails both comparisons and so gets the default density, as a value outside 0.001
        // to 500 does.
        m_mass.Density = density >= kMinStoredDensity && density <= kMaxStoredDensity ? density
                                                                                       : CSampleMass::kDefaultDensity;
        m_degasFlag = bin::Read<std::uint16_t>(is);
    } else {
        m_mass.Density = CSampleMass::kDefaultDensity;
        m_degasFlag = 0;
    }
    // These conditions add up: version 11 passes 676 + 2 + 2 = 680 text records and then 18 bytes,
    // while version 9 passes the 676 alone.
    if (v >= 9)
        SkipTextRecords(is, kSkippedTextsV9);
    if (v >= 10)
        SkipTextRecords(is, 2);
    if (v >= 11) {
        SkipTextRecords(is, 2);
        SkipBytes(is, kStampBytes);
    }
    if (v < 12) {
        m_kind[2] = 1;
        m_description[3].Empty();
        m_prompt[3].Empty();
    } else {
        m_kind[2] = bin::Read<std::uint16_t>(is);
        m_description[3].ReadLegacy(is, kDescriptionWidth);
        m_prompt[3].ReadLegacy(is, kPromptWidth);
    }
    if (v < 14)
        m_shortText.Empty();
    else
        m_shortText.ReadLegacy(is, kShortTextWidth);
    // The skips above need no test of their own, as a failed stream stays failed and shows here.
    return static_cast<bool>(is);
}

bool CSampleInformation::ReadRecordBody(std::istream& is, std::uint8_t v)
{
    for (CStr& text : m_description)
        text.Read(is);
    for (std::uint16_t& kind : m_kind)
        kind = bin::Read<std::uint16_t>(is);
    for (CStr& text : m_prompt)
        text.Read(is);
    m_comment.Read(is);
    if (!is)
        return false;
    // Versions 15 to 17 carry only the density here, since ReadBody took the sample mass from the
    // front; from 18 on the whole mass record stands here.
    if (v < 18) {
        m_mass.Density = bin::Read<double>(is);
    } else if (!m_mass.Read(is)) {
        return false;
    }
    m_degasFlag = bin::Read<std::uint16_t>(is);
    if (v < 19) {
        SkipTextRecords(is, kSkippedTextsV19);
        SkipBytes(is, kStampBytes);
    }
    m_shortText.Read(is);
    // Versions 15 and 16 have no method name; the empty one makes AddReportRows leave out that
    // row.
    if (v >= 17)
        m_methodName.Read(is);
    else
        m_methodName.Empty();
    return static_cast<bool>(is);
}

bool CSampleInformation::ReadFlavourBody(std::istream& is, std::uint8_t version, double oldMass)
{
    // Fills in what bodies below 18 lack. ReadBody has already set the sample mass, so oldMass is
    // of use only to overrides.
    if (version < 18) {
        m_mass.MassType = CSampleMass::Direct;
        m_mass.TareMass = CSampleMass::kDefaultMass;
        m_mass.GrossMass = CSampleMass::kDefaultMass;
    }
    return static_cast<bool>(is);
}

CStr CSampleInformation::GetDescription(int n) const
{
    return n >= 1 && n <= 4 ? m_description[static_cast<std::size_t>(n - 1)] : CStr();
}

int CSampleInformation::SetDescriptionAt(int n, const CStr& text)
{
    // Description 4 cannot be set here. A refused n returns n - 3, which is then never 0: 0 gives
    // -3 and 4 gives 1.
    if (n < 1 || n > 3)
        return n - 3;
    m_description[static_cast<std::size_t>(n - 1)] = text;
    return 0;
}

CStr CSampleInformation::GetPrompt(int n) const
{
    return n >= 1 && n <= 4 ? m_prompt[static_cast<std::size_t>(n - 1)] : CStr();
}

void CSampleInformation::SetPrompt(int n, const CStr& text)
{
    if (n >= 1 && n <= 4)
        m_prompt[static_cast<std::size_t>(n - 1)] = text;
}

std::uint16_t CSampleInformation::GetDescriptionKind(int n) const
{
    if (n == 1)
        return 0;
    // Description 2 is at index 0. A number outside 1 to 4 gives 1, so callers that show only kind
    // 0 pass over it.
    return n >= 2 && n <= 4 ? m_kind[static_cast<std::size_t>(n - 2)] : 1;
}

void CSampleInformation::SetDescriptionKind(int n, std::uint16_t kind)
{
    if (n >= 2 && n <= 4)
        m_kind[static_cast<std::size_t>(n - 2)] = kind;
}

int CSampleInformation::ReplaceIdPlaceholder(int n, const CStr& id)
{
    if (n < 1 || n > 3)
        return n - 3;
    m_description[static_cast<std::size_t>(n - 1)].ReplaceFrom(u"$"_s, id);
    return 0;
}

void CSampleInformation::SetSampleIdTexts(const CStr& id)
{
    for (int n = 1; n <= 3; ++n)
        ReplaceIdPlaceholder(n, id);
}

void CSampleInformation::AddReportRows(std::vector<SReportTable>& out, const SReportExportFlags& flags) const
{
    SReportTable& table = NewOptionsTable(out, CStr(), flags.Get(1));
    if (!m_methodName.IsEmpty())
        table.AddRow(3445, m_methodName);
    // The prompts end in a colon on the form ("Sample:"); as row labels
    // they read like the others ("Method", "Sample").
    for (int n = 1; n <= 4; ++n)
        if (GetDescriptionKind(n) == 0) {
            CStr label = GetPrompt(n);
            // Trimmed first so that a colon followed by blanks is found: "Sample: " becomes
            // "Sample:" and then "Sample".
            label.TrimRight();
            if (label.Right(1) == u":"_s)
                label = label.Left(label.GetLength() - 1);
            table.AddRow(label, GetDescription(n));
        }
    // Tare and gross get rows only for a weighing by difference; a direct mass shows the sample
    // mass alone.
    const bool byDifference = m_mass.MassType == CSampleMass::ByDifference;
    table.AddRowId(3446, byDifference ? 3094 : 3093);
    if (byDifference) {
        table.AddValue(3447, DSampleMass(m_mass.TareMass));
        table.AddValue(3448, DSampleMass(m_mass.GrossMass));
    }
    table.AddValue(3440, DSampleMass(m_mass.SampleMass));
    table.AddValue(3463, DSampleDensity(m_mass.Density));
    // Where the points come from, in words of their own: "Analysis" and
    // "Entered" read as a file's status (a sample whose status is Entered,
    // not yet analysed, said "Collected data: Analysis").
    table.AddRowId(3441, m_collectedDataType == kAnalysisData ? kTextFromTheAnalyzer : kTextEnteredByHand);
    if (const CSubsetFile* file = GetSubsetFile()) {
        table.AddRow(kTextFileGroup, file->GetAttribute(0));
        const CStr first = file->GetAttribute(8);
        if (!first.IsEmpty())
            table.AddRow(kTextFirstFileGroup, first);
    }
    table.AddRow(3442, m_comment);
}
