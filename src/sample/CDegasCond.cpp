/*
 * Keeps one set of degas conditions, moves it to and from a versioned record and turns it into
 * report tables. Construction derives a ramp kind from the subset options, fills in defaults and
 * then loads the stored values. The kind is mirrored in m_table and selects both the ramp rate
 * read from a step and the quantity that formats it, so the two copies must stay equal. The layout
 * is worked out from the options on request and decides which tables a listing gets and how the
 * backfill is worded. ReadBody, WriteBody and GetSize describe the same record and have to change
 * together.
 */
#include "sample/CDegasCond.h"
#include "sample/SectionEditorHooks.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/ReportRows.h"
#include "foundation/CFormat.h"
#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"

#include <cmath>

namespace {

constexpr int kTextDescription = 8323;
// Titles of the listing's tables.
constexpr int kTextCompactTable = 8337;
constexpr int kTextEvacuationTable = 8349;
// The labels of the listing's rows.
constexpr int kTextEvacRate = 8340, kTextUnrestrictedEvac = 8341, kTextVacuumLevel = 8342, kTextEvacTime = 8343,
              kTextHeatingRamp = 8344, kTextHeatingTarget = 8345, kTextHoldTime = 8346, kTextHoldPressure = 8347,
              kTextBackfill = 8348;
constexpr int kTextHeatingTable = 8350;
constexpr int kTextHoldTable = 8351;
constexpr int kTextBackfillTable = 8473;
constexpr int kLegacyDescriptionWidth = 51;
constexpr std::int32_t kOptionDegasStation = 3072;
constexpr std::int32_t kOptionFineRamp = 3073;
constexpr std::int32_t kOptionHeatingMantle = 3076;
// A vacuum set point of older records is in µmHg.
constexpr double kMicronsToMmHg = 0.001;

// A ramp rate shown in the quantity of the heater that runs it: the standard
// heater takes whole degrees per minute, the others tenths.
template <typename F>
auto WithRampQuantity(int rampKind, double value, F&& use)
{
    // Kinds 1 and 2 take the default branch. Each branch hands use a different quantity type, so
    // use must be a generic callable, and its return type must come out the same in all four
    // branches or the template does not compile.
    switch (rampKind) {
    case 0: return use(DJWRampRate(value));
    case 3: return use(DHeatingMantleRampRate(value));
    case 4: return use(DPrepRampRate(value));
    default: return use(DJQRampRate(value));
    }
}

} // namespace

// The reflection table of the section.
struct SDegasCondMeta {
    // The struct stands outside the unnamed namespaces because CDegasCond names it as a friend;
    // inside one it would be a different type and lose access to m_description and m_table.
    static bool Register()
    {
        using C = CDegasCond;
        // Each value reads as the user's units show it (the parameter audit
        // writes these texts into the sample's log); the raw value stays in
        // base units. The evacuation ramp is shown to tenths whatever heater
        // runs it.
        const auto shown = [](auto quantity) {
            using Q = decltype(quantity);
            // The quantity passed to shown only supplies the type Q. Its value is dropped, and a
            // fresh Q is built from the member's number on each call.
            return NMeta::MakeValueSerializerB([](double v) { return Q(v).GetTextWithLabel(0).Trim(); });
        };
        NMeta::MemberTable table{
            NMeta::MakeMemberEntry(&C::m_description, DescriberFromValue(3464), NMeta::MakeValueSerializerC()),
            NMeta::MakeMemberEntry(&C::m_table, DescriberFromValue(3466), NMeta::MakeGroupSerializer<CDegasTable>()),
            NMeta::MakeMemberEntry(&C::EvacRamp, DescriberFromValue(8665), shown(DPrepRampRate())),
            NMeta::MakeMemberEntry(&C::EvacTarget, DescriberFromValue(8666), shown(DJQTempTarget())),
            NMeta::MakeMemberEntry(&C::EvacRate, DescriberFromValue(8667), shown(DJQEvacRate())),
            NMeta::MakeMemberEntry(&C::UnrestrictedEvac, DescriberFromValue(8668), shown(DJQUnresEvac())),
            NMeta::MakeMemberEntry(&C::VacuumLevel, DescriberFromValue(8670), shown(DVacLevelStd())),
            NMeta::MakeMemberEntry(&C::EvacTime, DescriberFromValue(8672), shown(DJQEvacTime())),
            NMeta::MakeMemberEntry(&C::HeatingRamp, DescriberFromValue(8665), shown(DPrepRampRate())),
            NMeta::MakeMemberEntry(&C::HeatingTarget, DescriberFromValue(8666), shown(DJQTempTarget())),
            NMeta::MakeMemberEntry(&C::HoldTime, DescriberFromValue(8673),
                                   NMeta::MakeNumberSerializer<std::uint16_t>(
                                       6, [](std::uint16_t v) { return UISoakTime(v).GetTextWithLabel(0).Trim(); })),
            NMeta::MakeMemberEntry(&C::HoldPressure, DescriberFromValue(8674), shown(DJQHoldPress())),
            NMeta::MakeMemberEntry(&C::Backfill, DescriberFromValue(8675), NMeta::MakeValueSerializerA()),
            NMeta::MakeMemberEntry(&C::BackfillType, DescriberFromValue(8676),
                                   NMeta::MakeEnumSerializer<std::int16_t>([](std::int32_t v) {
                                       // Values other than 0 and 1 still get a text, 3433, so an
                                       // unexpected stored type remains printable.
                                       return CStr(v == 0 ? 3454 : v == 1 ? 3456 : 3433);
                                   })),
        };
        return NMeta::RegisterType(typeid(C), NMeta::MakeStructDesc(DescriberFromValue(8651), std::move(table)));
    }
};

namespace {
// The initializer runs Register during static initialization. Nothing here reads the flag
// afterwards, hence the attribute.
[[maybe_unused]] const bool s_degasCondRegistered = SDegasCondMeta::Register();
} // namespace

CDegasCond::CDegasCond(CCoordSubset* parent, std::uint16_t typeCode) : CCoordSubset(parent), m_typeCode(typeCode)
{
    // The order matters: SetDefaults picks the evacuation ramp's default by ramp kind, so the kind
    // comes first, and loading comes last so that defaults do not overwrite stored values. These
    // calls belong in this constructor, because virtual calls made while the base is being
    // constructed do not reach this class's overrides.
    ChooseRampKind();
    SetDefaults();
    InitFromFile();
}

CDegasCond::CDegasCond(CFileManager* manager, const CFileSpec& path, std::int32_t access, std::uint16_t typeCode)
    : CCoordSubset(manager, path, access, 1), m_typeCode(typeCode)
{
    // The same order as for a section with a parent: ramp kind, defaults, then the file.
    ChooseRampKind();
    SetDefaults();
    InitFromFile();
}

void CDegasCond::ChooseRampKind()
{
    const CSubsetOptions& options = GetSubsetOptions();
    const bool station = options.GetFieldFlag(kOptionDegasStation);
    const bool fine = options.GetFieldFlag(kOptionFineRamp);
    // With the station option the kind is 2 (fine) or 4; without it, 1 (fine) or 0. Kind 3 is not
    // produced here, even with the heating mantle option, which changes the layout only.
    m_rampKind = station ? (fine ? 2 : 4) : (fine ? 1 : 0);
    m_table.SetRampKind(m_rampKind);
}

const SDegasLimits& CDegasCond::EvacRampLimits() const
{
    // Kinds 1 and 2 share the fine limits, whose maximum is 10 °C/min against 20 for the other two
    // sets.
    switch (m_rampKind) {
    case 0:
        return degas::kStandardRamp;
    case 4:
        return degas::kPrepRamp;
    default:
        return degas::kFineRamp;
    }
}

int CDegasCond::GetLayout() const
{
    const CSubsetOptions& options = GetSubsetOptions();
    // The station option is tested first, so without it neither the fine ramp nor the mantle
    // option affects the layout.
    if (!options.GetFieldFlag(kOptionDegasStation))
        return 0;
    if (options.GetFieldFlag(kOptionFineRamp))
        return 1;
    return UsesHeatingMantle() ? 3 : 2;
}

bool CDegasCond::UsesHeatingMantle() const
{
    // The heating mantle is known only by option 3076; no model filed under
    // a group name of its own uses it here.
    return GetSubsetOptions().GetFieldFlag(kOptionHeatingMantle);
}

int CDegasCond::GetBackfillText() const
{
    // Layout 0 words the row from Backfill alone and ignores BackfillType; the other layouts look
    // at the type only when backfill is on.
    if (GetLayout() == 0)
        return Backfill ? 1480 : 1481;
    if (!Backfill)
        return 1481;
    return BackfillType == 0 ? 8354 : 8355;
}

double CDegasCond::GetRampRate(std::uint16_t step) const
{
    // GetStep answers an index of 5 or more with the first slot, and an index between the count
    // and 5 with an unused slot. Callers should therefore stay below GetCount().
    return m_table.GetStep(step).GetRampRate(m_rampKind);
}

void CDegasCond::SetDefaults()
{
    // The ramp kind is left alone here and must already be set, as ResetValues depends on it.
    m_description = CStr(kTextDescription);
    m_table.SetDefaults();
    ResetValues();
}

void CDegasCond::ResetValues()
{
    // The limits follow the ramp kind, although all three sets currently have a default of 10
    // °C/min. The heating ramp below uses the preparation limits for any kind.
    EvacRamp = EvacRampLimits().fallback;
    EvacTarget = degas::kTempTarget.fallback;
    EvacRate = degas::kEvacRate.fallback;
    UnrestrictedEvac = degas::kUnrestrictedEvac.fallback;
    VacuumLevel = degas::kVacuumLevel.fallback;
    EvacTime = degas::kEvacTime.fallback;
    HeatingRamp = degas::kPrepRamp.fallback;
    HeatingTarget = degas::kTempTarget.fallback;
    HoldTime = 10;
    HoldPressure = degas::kHoldPressure.fallback;
    Backfill = 1;
    BackfillType = 0;
}

std::uint32_t CDegasCond::GetSize() const
{
    // The eight doubles take 64 bytes, hold time 2, hold pressure 8 and the two backfill words 4,
    // which makes 78; the remaining byte is for the version. The description and the table report
    // their own sizes.
    return 79 + m_description.GetStreamSize() + m_table.GetSize();
}

bool CDegasCond::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    // Versions 0 and 1 carry no data for this section, so nothing is taken from the stream and the
    // defaults, including one table step, stand in.
    if (v <= 1) {
        SetDefaults();
    } else {
        if (v >= 5)
            m_description.Read(is);
        else
            m_description.ReadLegacy(is, kLegacyDescriptionWidth);
        if (!is || !m_table.Read(is))
            return false;
    }
    if (v <= 2) {
        // Records this old hold no single values. They also switch the section to the standard
        // ramp, replacing the kind chosen from the options, and both copies are set before
        // ResetValues asks for the limits.
        m_rampKind = 0;
        m_table.SetRampKind(0);
        ResetValues();
    } else {
        if (v <= 7)
            (void)bin::Read<std::uint16_t>(is);
        EvacRamp = bin::Read<double>(is);
        EvacTarget = bin::Read<double>(is);
        EvacRate = bin::Read<double>(is);
        UnrestrictedEvac = bin::Read<double>(is);
        const double vacuum = bin::Read<double>(is);
        // For example, 10 in a version 5 record becomes 10 * 0.001 = 0.01 mmHg, while version 6
        // and later values are taken as they are.
        VacuumLevel = v <= 5 ? vacuum * kMicronsToMmHg : vacuum;
        EvacTime = bin::Read<double>(is);
        HeatingRamp = bin::Read<double>(is);
        HeatingTarget = bin::Read<double>(is);
        HoldTime = bin::Read<std::uint16_t>(is);
        HoldPressure = bin::Read<double>(is);
        Backfill = bin::Read<std::int16_t>(is);
        // The stream is tested before the fields that depend on the version; the final return
        // catches a failure in those.
        if (!is)
            return false;
        BackfillType = v < 4 ? 0 : bin::Read<std::int16_t>(is);
        if (v == 6) {
            (void)bin::Read<std::uint16_t>(is);
            (void)bin::Read<std::uint16_t>(is);
        }
    }
    // A stored table may have a count of 0, but the degas program is read from steps, so one is
    // built here. Version 2 records reach this with the defaults just set, later ones with their
    // own heating values.
    if (m_table.GetCount() == 0) {
        // One step from the single-step values. The target is cut to whole
        // degrees and kept in °C whatever temperature unit is shown.
        CDegasTableEntry step;
        // A target of 350.7 becomes 350, and 15 is raised to the minimum of 20.
        step.SoakTemp = degas::kSoakTemp.Clamp(std::trunc(HeatingTarget));
        step.StandardRamp = HeatingRamp;
        step.FineRamp = HeatingRamp;
        step.SoakTime = HoldTime;
        m_table.Insert(step, 0);
    }
    return static_cast<bool>(is);
}

bool CDegasCond::WriteBody(std::ostream& os) const
{
    m_description.Write(os);
    if (!m_table.Write(os))
        return false;
    // The order in this list is the record's order and must match the first eight doubles in
    // ReadBody. Values go out in base units without the spare words of older versions, which
    // ReadBody skips by version number.
    for (const double value :
         {EvacRamp, EvacTarget, EvacRate, UnrestrictedEvac, VacuumLevel, EvacTime, HeatingRamp, HeatingTarget})
        bin::Write<double>(os, value);
    bin::Write<std::uint16_t>(os, HoldTime);
    bin::Write<double>(os, HoldPressure);
    bin::Write<std::int16_t>(os, Backfill);
    bin::Write<std::int16_t>(os, BackfillType);
    return static_cast<bool>(os);
}

bool CDegasCond::Save(CSubsetFile* file)
{
    const bool saved = CCoordSubset::Save(file);
    // A section with a parent gets the base class's answer here, with no root attributes set and
    // no commit made by this method.
    if (GetParent() || !file || !saved)
        return saved; // a stand-alone file's attributes follow only a written section
    SetRootAttributes(file, u"DgCond"_s);
    file->SetNumberAttribute(8);
    // A commit that did not reach the disk leaves the file as it was before:
    // the save failed, whatever the section's write answered.
    return file->Commit().committed;
}

void CDegasCond::CopyFrom(const CDegasCond& other)
{
    if (this == &other)
        return;
    m_description = other.m_description;
    m_rampKind = other.m_rampKind;
    // The table's assignment brings its own ramp kind along, so it agrees with the m_rampKind
    // copied above.
    m_table = other.m_table;
    EvacRamp = other.EvacRamp;
    EvacTarget = other.EvacTarget;
    EvacRate = other.EvacRate;
    UnrestrictedEvac = other.UnrestrictedEvac;
    VacuumLevel = other.VacuumLevel;
    EvacTime = other.EvacTime;
    HeatingRamp = other.HeatingRamp;
    HeatingTarget = other.HeatingTarget;
    HoldTime = other.HoldTime;
    HoldPressure = other.HoldPressure;
    Backfill = other.Backfill;
    BackfillType = other.BackfillType;
}

std::unique_ptr<CCoordSubset> NewDegasCondFile(const CFileSpec& path, std::int32_t access)
{
    CFileManager* manager = GetDocumentFileManager();
    // Without a file manager there is nothing to open the document with, and the caller gets null.
    // Otherwise the caller owns the new object, which has already tried to load itself in its
    // constructor.
    if (!manager)
        return nullptr;
    return std::make_unique<CDegasCond>(manager, path, access);
}

int CDegasCond::OpenEditor(CContainer* parent)
{
    return OpenSectionWindow(typeid(CDegasCond), ESectionWindow::Editor, *this, parent);
}

void CDegasCond::AddReportRows(std::vector<SReportTable>& out, const SReportExportFlags& flags) const
{
    // The flag reaches the description, evacuation, compact and backfill tables. The heating, hold
    // and step tables pass true whatever it says.
    const bool listing = flags.Get(1);
    NewOptionsTable(out, CStr(), listing).AddRow(3464, m_description);
    const auto evacuationRamp = [&](SReportTable& table) {
        WithRampQuantity(m_rampKind, EvacRamp, [&](const auto& q) { table.AddValue(8665, q); });
        table.AddValue(8666, DSoakTemp(EvacTarget));
    };
    const auto evacuationValues = [&](SReportTable& table) {
        table.AddValue(kTextEvacRate, DEvacRate(EvacRate));
        table.AddValue(kTextUnrestrictedEvac, DEvacPress(UnrestrictedEvac));
        table.AddValue(kTextVacuumLevel, DVacuumLevel(VacuumLevel));
        table.AddNumber(kTextEvacTime, 0, EvacTime, 10279);
    };
    const auto heating = [&] {
        SReportTable& table = NewOptionsTable(out, CStr(kTextHeatingTable), true);
        table.AddValue(kTextHeatingRamp, DPrepRampRate(HeatingRamp));
        table.AddValue(kTextHeatingTarget, DSoakTemp(HeatingTarget));
        table.AddNumber(kTextHoldTime, 0, HoldTime, 10279);
    };
    const auto hold = [&] {
        NewOptionsTable(out, CStr(kTextHoldTable), true).AddValue(kTextHoldPressure, DEvacPress(HoldPressure));
    };
    const auto backfill = [&] {
        NewOptionsTable(out, CStr(kTextBackfillTable), listing).AddRowId(kTextBackfill, GetBackfillText());
    };
    const auto steps = [&] {
        // A default quantity is enough to get the user's temperature unit, which is then put into
        // the target and ramp headings.
        const CStr unit = DSoakTemp().GetUnitsText();
        SReportTable& table = NewStandardTable(
            out, CStr(kTextHeatingTable), true,
            {CStr(8325), FormatFromResource(8326) % unit, FormatFromResource(8327) % unit, CStr(8328)});
        // Wide enough for the headings' unit texts on one line each.
        table.layout = {{80, 2}, {220, 2}, {220, 2}, {160, 2}};
        // Steps are numbered from 1 for the reader. The same ramp kind picks the stored rate and
        // its quantity, so a rate is shown with the precision of its own heater.
        for (std::uint16_t i = 0; i < m_table.GetCount(); ++i)
            table.lines.push_back(
                {CFormat(u"%d") % (i + 1), DSoakTemp(GetSoakTemp(i)).GetEditText(),
                 WithRampQuantity(m_rampKind, GetRampRate(i), [](const auto& q) { return q.GetEditText(); }),
                 CFormat(u"%d") % static_cast<int>(GetSoakTime(i))});
    };
    switch (GetLayout()) {
    case 0:
    case 1: {
        // The reference is used up before heating, steps or hold add further tables to out,
        // because a growing vector may move its elements. Keep that order when adding rows.
        SReportTable& evacuation = NewOptionsTable(out, CStr(kTextEvacuationTable), listing);
        evacuationRamp(evacuation);
        evacuationValues(evacuation);
        if (GetLayout() == 0)
            heating();
        else
            steps();
        hold();
        backfill();
        break;
    }
    case 2: {
        // The compact form lists the pump's values before the evacuation
        // ramp and temperature.
        SReportTable& compact = NewOptionsTable(out, CStr(kTextCompactTable), listing);
        compact.AddRowId(kTextBackfill, GetBackfillText());
        evacuationValues(compact);
        evacuationRamp(compact);
        compact.AddValue(kTextHoldPressure, DEvacPress(HoldPressure));
        steps();
        break;
    }
    // Layout 3 lists only the step table after the description.
    default: steps(); break;
    }
}
