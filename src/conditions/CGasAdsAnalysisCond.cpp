/*
 * Holds the analysis conditions, under a parent or stand-alone in a file, as one record built from
 * option parts. ReadBody accepts older versions and hands those below 5 to ReadOldLayout, while
 * WriteBody writes the current layout; Load and Save add four adsorptive sections to that record.
 * The import methods fill the same members from the data of older sample files, mostly raw bytes
 * read through COldRecord, with AppendTargets building the target rows. SetDefaults gives the
 * starting state and is also what a failed raw import leaves behind.
 */
#include "conditions/CGasAdsAnalysisCond.h"

#include "conditions/ConditionsReflection.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportListBase.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "sample/SectionEditorHooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Little-endian fields of an older file's raw bytes, with bounds.
class COldRecord {
public:
    explicit COldRecord(std::string_view bytes) : m_bytes(bytes) {}
    // The offset is compared first so that the subtraction cannot wrap below zero, and the sum of
    // the two, which could overflow, is not formed. In a 100-byte record offset 98 with size 4
    // fails because 4 > 2, while offset 100 with size 0 passes.
    bool Has(std::size_t offset, std::size_t size) const { return offset <= m_bytes.size() && size <= m_bytes.size() - offset; }
    template <typename T>
    T Get(std::size_t offset) const
    {
        // A field that does not fit wholly gives zero, so a caller that must tell a stored zero
        // from a short record has to check Has first. Copying by memcpy also allows unaligned
        // offsets such as 31 or 35.
        T value{};
        if (Has(offset, sizeof(T)))
            std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
        return value;
    }
    std::uint8_t Byte(std::size_t offset) const { return Get<std::uint8_t>(offset); }
    double Float(std::size_t offset) const { return static_cast<double>(Get<float>(offset)); }
    // A zero-terminated narrow text of at most n bytes.
    CStr Text(std::size_t offset, std::size_t n) const
    {
        // substr throws for an offset past the end, hence this test. A text without a zero, or cut
        // short by the end of the record, is taken as far as it goes.
        if (!Has(offset, 0))
            return CStr();
        const std::string_view rest = m_bytes.substr(offset, n);
        return CStr::FromAnsi(rest.substr(0, rest.find('\0')));
    }
    // count floats from offset; false when they do not fit or count < 0.
    bool Floats(std::size_t offset, int count, std::vector<double>& out) const
    {
        out.clear();
        // The sign is tested before the conversion to size_t, which would turn a stored count of
        // -1 into a huge number. A count of 0 succeeds with an empty list.
        if (count < 0 || !Has(offset, std::size_t(count) * 4))
            return false;
        for (int i = 0; i < count; ++i)
            out.push_back(Float(offset + 4 * std::size_t(i)));
        return true;
    }
    bool Bytes(std::size_t offset, std::size_t count, std::vector<std::uint8_t>& out) const
    {
        out.clear();
        if (!Has(offset, count))
            return false;
        out.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                   m_bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
        return true;
    }

private:
    std::string_view m_bytes;
};

// Text appended when an older file's saturation pressure cannot convert its
// target pressures.
constexpr int kUnusablePoText = 6598;
// The document kind of samples, under which the report list is registered.
constexpr std::uint16_t kSampleDocumentType = 300;

void AppendCondLog(CStr& log, const CStr& text)
{
    log.AppendWithSeparator(text, u"\r\n"_s);
}

} // namespace

CGasAdsAnalysisCond::CGasAdsAnalysisCond(CCoordSubset* parent)
    : CSampleConditionsPart(parent)
{
    InitMembers();
}

CGasAdsAnalysisCond::CGasAdsAnalysisCond(CFileManager* manager, const CFileSpec& path, std::int32_t access)
    : CSampleConditionsPart(manager, path, access, 1)
{
    InitMembers();
}

CGasAdsAnalysisCond::~CGasAdsAnalysisCond() = default;

void CGasAdsAnalysisCond::InitMembers()
{
    // The target rows keep their report selections (those an older file's
    // import sets, and the ids a conditions file stores) by the
    // data-reduction report types of the samples' report list, as the
    // collected points do; without that list every selection was dropped.
    if (CFileSubsystem* files = GetFileSubsystem())
        if (const CReportListBase* list = files->FindReportList(kSampleDocumentType))
            targetTable.SetReportList(list->GetDataReductionIds());
    // The defaults go in before InitFromFile, because calling SetDefaults afterwards would
    // overwrite anything it had filled in.
    SetDefaults();
    InitFromFile();
}

std::unique_ptr<CGasAdsAnalysisCond> NewAnalysisCond(CCoordSubset* sampleOrMethod)
{
    return std::make_unique<CGasAdsAnalysisCond>(sampleOrMethod);
}

std::unique_ptr<CCoordSubset> NewAnalysisCondFile(const CFileSpec& path, std::int32_t access)
{
    return std::make_unique<CGasAdsAnalysisCond>(GetDocumentFileManager(), path, access);
}

void RegisterConditionsFactories()
{
    RegisterSubsetFactory(CGasAdsAnalysisCond::kType, NewAnalysisCondFile, 2);
    RegisterSubsetFactory(CAdsorptiveDataSubset::kAdsorptiveFileType, NewGasAdsAdsorptiveFile, 1);
}

void InstallConditionsParts()
{
    SetSamplePartFactory<CGasAdsAnalysisCond>([](CCoordSubset& sample) { return NewAnalysisCond(&sample); });
    RegisterConditionsFactories();
}

// ---------------------------------------------------------------- record

void CGasAdsAnalysisCond::SetDefaults()
{
    LinkAdsorptiveReflection();
    description = CStr(2628);
    collectionType = kByTargetTable;
    preparation.SetDefaults();
    freeSpace.SetDefaults();
    equilibration.SetDefaults();
    backfill.SetDefaults();
    targetTable.SetDefaults();
    pressureOptions.SetDefaults();
    dosingOptions.SetDefaults();
    poAndT.SetDefaults();
    absolutePressure = 0;
    secondOption = 0;
    targetTable.SetPressureMode(0);
    // Only conditions without a parent set the attributes of their file. Attribute 0 is filled
    // just when it is empty, so a text already there survives, while attributes 1 and 2 are set
    // again on each reset.
    if (!GetParent()) {
        if (CSubsetFile* file = GetSubsetFile()) {
            if (file->GetAttribute(0).IsEmpty())
                if (CFileManager* manager = GetFileManager())
                    file->SetAttribute(0, manager->GetFileGroupName(kType));
            file->SetAttribute(1, u"V01.00"_s);
            file->SetAttribute(2, u"AnlCond"_s);
        }
    }
}

std::uint32_t CGasAdsAnalysisCond::GetSize() const
{
    // The 7 is collectionType, absolutePressure and secondOption at two bytes each plus one byte
    // more, just as the 5 in CGasAdsAnalysisBackf::GetSize is two 2-byte flags plus one. A field
    // added to WriteBody must be counted here too.
    return preparation.GetSize() + freeSpace.GetSize() + equilibration.GetSize() + backfill.GetSize() +
           targetTable.GetSize() + pressureOptions.GetSize() + dosingOptions.GetSize() + poAndT.GetSize() +
           description.GetStreamSize() + 7u;
}

bool CGasAdsAnalysisCond::WriteBody(std::ostream& os) const
{
    // This order is the stored layout. The eight parts must keep the sequence of the array in
    // ReadBody, which takes them by position, and absolutePressure must stay ahead of secondOption
    // at the end.
    description.Write(os);
    bin::Write(os, collectionType);
    preparation.Write(os);
    freeSpace.Write(os);
    equilibration.Write(os);
    backfill.Write(os);
    targetTable.Write(os);
    pressureOptions.Write(os);
    dosingOptions.Write(os);
    poAndT.Write(os);
    bin::Write(os, absolutePressure);
    bin::Write(os, secondOption);
    return static_cast<bool>(os);
}

bool CGasAdsAnalysisCond::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    // The description has three stored forms: 60 characters below version 2, 41 in versions 2 to
    // 8, and a text record from version 9 on.
    if (v < 2)
        description.ReadLegacy(is, 60);
    else if (v <= 8)
        description.ReadLegacy(is, 41);
    else
        description.Read(is);
    absolutePressure = 0;

    if (v >= 5) {
        collectionType = bin::Read<std::uint16_t>(is);
        if (is) {
            CDataContainer* parts[] = {&preparation, &freeSpace, &equilibration, &backfill,
                                       &targetTable, &pressureOptions, &dosingOptions, &poAndT};
            for (CDataContainer* part : parts) {
                // A part may refuse its data without the stream itself having failed, so the
                // failbit is set here. It carries the failure through the remaining reads to the
                // final return.
                if (!part->Read(is)) {
                    is.setstate(std::ios::failbit);
                    break;
                }
            }
        }
        // These fields sit at the end and are read only from versions that have them: versions 8
        // to 10 end with absolutePressure, and version 11 adds secondOption. Reading one too early
        // would run past the record or take bytes that belong to something else.
        if (v >= 8)
            absolutePressure = bin::Read<std::uint16_t>(is);
        secondOption = v >= 11 ? bin::Read<std::uint16_t>(is) : 0;
    } else if (!ReadOldLayout(is, v)) {
        return false;
    }

    // Below version 7 three settings are filled here, after the parts were read, so they replace
    // whatever the parts' own Read left. Version 6 has them in a 14-byte tail (2 + 8 + 2, then 2
    // bytes that are dropped); earlier versions get 0, 300 and 10.
    if (v < 7) {
        std::uint16_t c1 = 0, c3 = 10;
        double c2 = 300.0;
        if (v == 6) {
            c1 = bin::Read<std::uint16_t>(is);
            c2 = bin::Read<double>(is);
            c3 = bin::Read<std::uint16_t>(is);
            bin::Read<std::uint16_t>(is);
        }
        equilibration.analysisMethod = c1;
        equilibration.secondMethodValue = c3;
        preparation.alternateEvacuationRate = c2;
    }
    // The table's mode goes to 0 whatever absolutePressure was read, as in SetDefaults and
    // AppendTargets.
    targetTable.SetPressureMode(0);
    return static_cast<bool>(is);
}

bool CGasAdsAnalysisCond::ReadOldLayout(std::istream& is, std::uint8_t v)
{
    // The single values come first in this layout and wait in locals until the four parts are
    // read, because reading pressureOptions afterwards would overwrite values assigned to it
    // earlier. If the stream has already failed the parts are skipped; the assignments still run,
    // but the method returns false.
    const bool goodBefore = static_cast<bool>(is);
    const auto a1 = bin::Read<std::uint16_t>(is);
    const auto a2 = bin::Read<std::uint16_t>(is);
    const auto a3 = bin::Read<double>(is);
    const auto a4 = bin::Read<double>(is);
    const auto a5 = bin::Read<double>(is);
    const auto a6 = bin::Read<std::uint16_t>(is);
    const auto a7 = bin::Read<std::uint16_t>(is);
    const auto a8 = bin::Read<double>(is);
    const auto a9 = bin::Read<std::uint16_t>(is);
    const auto a10 = bin::Read<std::uint16_t>(is);
    const auto a11 = bin::Read<double>(is);
    std::uint16_t b1 = 0, b2 = 0, b3 = 0;
    // From version 3 on, one byte is dropped and the gas value is followed by the two backfill
    // flags. Below version 3 the gas value stands alone, and the flags keep the values they had.
    if (v >= 3) {
        bin::Read<std::uint8_t>(is);
        b1 = bin::Read<std::uint16_t>(is);
        b2 = bin::Read<std::uint16_t>(is);
        b3 = bin::Read<std::uint16_t>(is);
    } else {
        b1 = bin::Read<std::uint16_t>(is);
    }
    if (goodBefore && is) {
        CDataContainer* parts[] = {&targetTable, &freeSpace, &pressureOptions, &poAndT};
        for (CDataContainer* part : parts) {
            if (!part->Read(is)) {
                is.setstate(std::ios::failbit);
                break;
            }
        }
    }
    // The stored order puts the relative tolerance (a4) ahead of the absolute one (a5), the
    // opposite of the raw records imported further down, so the two must not be swapped to match
    // them.
    pressureOptions.volumeIncrementSwitch = a2;
    pressureOptions.maxVolumeIncrement = a3;
    pressureOptions.absoluteTolerance = a5;
    pressureOptions.relativeTolerance = a4;
    preparation.evacuationMode = a7;
    preparation.evacuationPressure = a8;
    preparation.step = a9;
    preparation.stepValue = a10;
    preparation.evacuationTime = a11;
    equilibration.SetSingleInterval(a1);
    equilibration.SetHighPressureDelay(a6);
    if (v >= 3) {
        backfill.backfill = b2;
        backfill.terminationBackfill = b3;
    }
    backfill.gasName = b1 != 0 ? u"N2"_s : u"He"_s;
    if (v < 4)
        targetTable.ResetModeForOldVersion();
    // This layout has no field for the collection type, so it is fixed to the target table.
    collectionType = kByTargetTable;
    return static_cast<bool>(is);
}

bool CGasAdsAnalysisCond::Load(CSubsetFile* file)
{
    if (!CCoordSubset::Load(file))
        return false;
    // Below version 10 no adsorptive sections are looked for: the load succeeds here and the four
    // gas parts keep their present contents. The version has to be asked after the base Load,
    // which brings in the record.
    if (GetVersionByte() < 10)
        return true;
    CCoordSubset* parts[] = {&prepBackfillAdsorptive, &psatAdsorptive, &termBackfillAdsorptive, &analysisAdsorptive};
    for (CCoordSubset* part : parts)
        if (!part->Load(file))
            return false;
    return true;
}

bool CGasAdsAnalysisCond::Save(CSubsetFile* file)
{
    bool saved = CCoordSubset::Save(file);
    // The sections go out in the order in which Load reads them. After the first failure the
    // remaining parts are not saved.
    CCoordSubset* parts[] = {&prepBackfillAdsorptive, &psatAdsorptive, &termBackfillAdsorptive, &analysisAdsorptive};
    for (CCoordSubset* part : parts) {
        if (!saved)
            break;
        saved = part->Save(file);
    }
    if (GetParent() || !file)
        return saved;
    // A stand-alone file's attributes describe what was written: they are
    // committed only when every section was.
    if (!saved)
        return false;
    return CommitRoot(file, u"AnlCond"_s);
}

std::uint16_t CGasAdsAnalysisCond::GetEditorTemplate() const
{
    // The first flag set decides, so 1028 and 1047 together give form 5180.
    const CSubsetOptions& o = GetSubsetOptions();
    if (o.GetFieldFlag(1028))
        return 5180;
    if (o.GetFieldFlag(1047))
        return 5459;
    if (o.GetFieldFlag(1041))
        return 5032;
    return 5466;
}

double CGasAdsAnalysisCond::GetReportedDose() const
{
    // The order is a precedence: range dosing hides the low-pressure dose, and that hides the dose
    // of the first target row, which counts only under flag 1047. With both switches on the result
    // is rangeDose; with no source at all it is 0.
    if (pressureOptions.rangeDosing != 0)
        return pressureOptions.rangeDose.GetValue();
    if (pressureOptions.lowPressureDoseSwitch != 0)
        return pressureOptions.lowPressureDose.GetValue();
    if (GetSubsetOptions().GetFieldFlag(1047) && targetTable.GetCount() > 0)
        return targetTable.GetAt(0).doseIncrement.GetValue();
    return 0.0;
}

void CGasAdsAnalysisCond::GetEquilibrationRange(std::uint16_t& minimum, std::uint16_t& maximum) const
{
    // The header names the intervals the run waits for: every row of the
    // equilibration table, not only the first (a table of 10 s up to 0.2
    // and 45 s above it is "10 to 45 s").
    minimum = maximum = equilibration.GetInterval(0);
    for (std::uint16_t i = 1; i < equilibration.GetRowCount(); ++i) {
        minimum = std::min(minimum, equilibration.GetInterval(i));
        maximum = std::max(maximum, equilibration.GetInterval(i));
    }
    // Under flag 1047 the target rows replace the range found above instead of widening it. Rows
    // of 20, 5 and 30 give 5 to 30 even if the equilibration table held 45; without target rows
    // the table's range stands.
    if (!GetSubsetOptions().GetFieldFlag(1047) || targetTable.GetCount() == 0)
        return;
    minimum = maximum = targetTable.GetAt(0).interval.GetValue();
    for (std::uint16_t i = 1; i < targetTable.GetCount(); ++i) {
        const std::uint16_t value = targetTable.GetAt(i).interval.GetValue();
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
}

// ---------------------------------------------------------------- report

void CGasAdsAnalysisCond::AddReportLines(SReportTables& out, const SReportExportFlags& flags, bool full) const
{
    SReportExportFlags local = flags;
    local.Set(5, false);
    const bool labels = local.Get(1);
    const CSubsetOptions& o = GetSubsetOptions();
    SReportTable& first = NewOptionsTable(out, CStr(), labels);
    if (full) {
        first.AddRow(3322, description);
        if (o.GetFieldFlag(1028))
            first.AddRowId(6795, collectionType == kByTargetTable ? 6796 : 6797);
        if (o.GetFieldFlag(1025))
            first.AddYesNo(6805, absolutePressure != 0);
        if (o.GetFieldFlag(1026))
            first.AddYesNo(6807, secondOption != 0);
    } else {
        // The short form has this one row in place of the description and options; the sections
        // below are added in both forms.
        first.AddRowId(6802, 0);
    }
    const bool absolute = absolutePressure != 0;
    // The target tables need both export flag 6 and collection by target table. For the other
    // collection type the branch under flag 8201 below reports dosingOptions instead of
    // pressureOptions.
    if (local.Get(6) && collectionType == kByTargetTable)
        targetTable.AddReportTables(out, absolute, o.GetFieldFlag(1047), labels);
    preparation.AddReportLines(out, labels);
    freeSpace.AddReportLines(out, labels);
    poAndT.AddReportTables(out, labels, absolute);
    if (o.GetFieldFlag(8201)) {
        if (collectionType == kByTargetTable)
            pressureOptions.AddReportTables(out, absolute, labels);
        else
            dosingOptions.AddReportTables(out, absolute, labels);
    }
    // Left out under flag 1047, in keeping with GetEquilibrationRange, which then takes its
    // intervals from the target rows.
    if (!o.GetFieldFlag(1047))
        equilibration.AddReportTables(out, absolute, labels);
    if (o.GetFieldFlag(1027))
        backfill.AddReportLines(out, labels);
}

void CGasAdsAnalysisCond::AddReportRows(SReportTables& out, const SReportExportFlags& flags) const
{
    AddReportLines(out, flags, true);
}

// ---------------------------------------------------------------- older files

bool CGasAdsAnalysisCond::AppendTargets(CStr& messages, const std::vector<double>& pressures, bool relative,
                                        double po)
{
    // The table is emptied before the pressures are judged, so a refusal leaves no targets from
    // earlier. Relative values are stored as they are and po is ignored; absolute ones are divided
    // by it, so 380 with a po of 760 becomes 0.5.
    targetTable.Clear();
    targetTable.SetPressureMode(0);
    // NaN, infinite, zero and negative values of po are all refused here, before the division
    // could put meaningless targets into the table.
    if (!relative && !(std::isfinite(po) && po > 0.0)) {
        // Absolute pressures need a usable Po to become relative ones.
        AppendCondLog(messages, CStr(kUnusablePoText));
        return false;
    }
    for (double p : pressures) {
        CPressureData row;
        row.ValueAt(1) = relative ? p : p / po;
        targetTable.Append(row);
    }
    return true;
}

bool CGasAdsAnalysisCond::ImportFromMgdRecord(CStr& messages, std::string_view bytes)
{
    // After this reset nothing else changes until the size checks pass, so a false return leaves
    // plain defaults and not a half-filled record.
    SetDefaults();
    const COldRecord r(bytes);
    const int adsorption = r.Get<std::int16_t>(274);
    const int desorption = r.Get<std::int16_t>(4278);
    std::vector<double> up;
    std::vector<double> down;
    // The first test asks for 8528 bytes, which also covers the lower fixed offsets. The
    // desorption list is read one value short of its count: a count of 5 reads four floats from
    // 4284, and a count of 0 or 1 reads none. A negative adsorption count is refused by Floats.
    if (!r.Has(8524, 4) || !r.Floats(278, adsorption, up) || (desorption > 1 && !r.Floats(4284, desorption - 1, down)))
        return false;
    preparation.evacuationTime = r.Float(256);
    equilibration.SetSingleInterval(r.Get<std::uint16_t>(8282));
    freeSpace.type = FreeSpaceMeasured;
    poAndT.PoType = PoEntered;
    poAndT.SetPoValue(r.Float(8524));
    poAndT.temperatureType = TempEntered;
    poAndT.enteredTemperature = 77.15;
    up.insert(up.end(), down.begin(), down.end());
    // The pressures are taken as relative, so the 1.0 plays no part. Desorption targets follow the
    // adsorption ones in the same table.
    return AppendTargets(messages, up, true, 1.0);
}

void CGasAdsAnalysisCond::ImportFromHighPressureRecord(CStr& messages, const SHighPressureRecord& record)
{
    // The gas data of these files come from the reference property library:
    // the description names it, and the conditions editor keeps the file and
    // adsorptive choices of such conditions fixed by finding that name.
    description = CFormat("%s  (%s)") % CStr(8620) % CStr(u"NIST REFPROP 8.0"_s);
    freeSpace.type = FreeSpaceMeasured;
    freeSpace.enteredAmbient = record.ambientFreeSpace;
    freeSpace.enteredAnalysis = record.analysisFreeSpace;
    poAndT.PoType = PoEntered;
    poAndT.SetPoValue(record.po);
    poAndT.temperatureType = TempEntered;
    poAndT.enteredTemperature = record.analysisTemperature;
    // absolutePressure and the table's pressure mode below are set to 1 as a pair. Nothing is
    // reset first in this import and no target rows are added, so members not assigned here keep
    // their earlier values.
    absolutePressure = 1;
    secondOption = 0;
    targetTable.SetPressureMode(1);
}

bool CGasAdsAnalysisCond::ImportSiSkCommon(CStr& messages, std::uint8_t kind, std::string_view bytes,
                                           double poDivisor, bool si, std::uint8_t modeByte,
                                           std::uint8_t evacuationByte)
{
    const COldRecord r(bytes);
    // The "SI" block has its count one byte earlier than the "SK" block, at 87 against 88, and the
    // pressures start two bytes after it, at 89 or 90. selectionStart moves by the same single
    // byte.
    const std::size_t countAt = si ? 87 : 88;
    const std::size_t selectionStart = si ? 62 : 63;
    std::vector<double> stored;
    // Both checks come before any member is changed. The 63 bytes cover the fixed fields up to
    // byte 62, which the "SK" form reads as its mode.
    if (!r.Has(0, 63) || !r.Floats(countAt + 2, r.Get<std::int16_t>(countAt), stored))
        return false;

    description = r.Text(0, 25);
    preparation.evacuationMode = r.Byte(25) != 0;
    preparation.step = r.Byte(26) != 0;
    preparation.stepValue = r.Get<std::uint16_t>(27);
    equilibration.SetSingleInterval(r.Get<std::uint16_t>(29));
    pressureOptions.absoluteTolerance = r.Float(31);
    pressureOptions.relativeTolerance = r.Float(35);
    const std::uint8_t poFlag = r.Byte(39);
    poAndT.poInterval = static_cast<double>(r.Get<std::int16_t>(40));
    const double storedPo = r.Float(42);
    if (si) {
        const double dose = r.Float(46);
        // A dose of zero or less switches low-pressure dosing off and leaves lowPressureDose as it
        // was. Since rangeDosing is cleared below, GetReportedDose returns a positive dose found
        // here.
        pressureOptions.lowPressureDoseSwitch = dose > 0.0 ? 1 : 0;
        if (dose > 0.0)
            pressureOptions.lowPressureDose = dose;
    } else {
        pressureOptions.lowPressureDoseSwitch = 0;
    }
    pressureOptions.volumeIncrementSwitch = 0;
    pressureOptions.rangeDosing = 0;
    backfill.backfill = 1;
    backfill.terminationBackfill = 1;
    backfill.gasName = u"N2"_s;
    preparation.evacuationPressure = 10.0;
    poAndT.temperatureType = TempEntered;
    poAndT.enteredTemperature = 77.15;

    // The mode has a different source and value in each form: "SI" gets it as an argument that
    // must be 4, "SK" holds it at byte 62 of the block, where it must be 1.
    const bool sampleMode = si ? modeByte == 4 : r.Byte(62) == 1;
    if (sampleMode) {
        if (si) {
            freeSpace.evacuation = evacuationByte != 0;
            if (evacuationByte != 0)
                freeSpace.evacuationTime = 0.25;
        } else {
            freeSpace.evacuation = 0;
        }
        freeSpace.outgasTest = 1;
        freeSpace.outgasDuration = static_cast<double>(r.Get<std::uint16_t>(40));
    }

    double po = storedPo;
    // Two values of Po are in play. The divisor converts absolute targets when the flag is set and
    // it is not zero, yet the stored Po is what goes into poAndT. With a divisor of 750 and a
    // stored 760, a target of 375 becomes 0.5 while SetPoValue gets 760.
    if (poFlag != 0 && poDivisor != 0.0) {
        poAndT.PoType = si && sampleMode ? PoCalculateFromPsat : PoMeasureInterval;
        po = poDivisor;
    } else {
        poAndT.PoType = PoEntered;
    }
    poAndT.SetPoValue(storedPo);

    std::vector<double> pressures;
    if (si) {
        // The list is taken from its smallest value on, rising to its largest
        // and falling after it; values out of that order are left out.
        std::size_t largest = 0, smallest = 0;
        for (std::size_t i = 1; i < stored.size(); ++i) {
            if (stored[i] > stored[largest])
                largest = i;
            if (stored[i] < stored[smallest])
                smallest = i;
        }
        bool skipped = false;
        bool falling = false;
        double previous = 0.0;
        // For 5, 1, 3, 2, 8, 6, 7, 4 the walk starts at the 1, drops the 2 while rising, turns at
        // the 8 and drops the 7 while falling, which leaves 1, 3, 8, 6, 4. Equal neighbours are
        // kept because the comparisons are strict. previous moves only on a kept value, so a
        // dropped one does not affect the next test.
        for (std::size_t i = smallest; i < stored.size(); ++i) {
            const double value = stored[i];
            if (falling ? value > previous : value < previous) {
                skipped = true;
                continue;
            }
            pressures.push_back(value);
            previous = value;
            if (i == largest)
                falling = true;
        }
        // Values ahead of the smallest are lost without setting skipped, so its position is tested
        // as well.
        if (skipped || smallest != 0)
            AppendCondLog(messages, CStr(1791));
    } else {
        pressures = stored;
    }
    // Kind 1 marks pressures that are already relative; those of any other kind are divided by po.
    if (!AppendTargets(messages, pressures, kind == 1, po))
        return false;
    std::vector<std::uint8_t> selection;
    // The flags begin 800 bytes, the room of 200 floats, after the first pressure: 62 + 827 = 889
    // against 89 for "SI", and 890 against 90 for "SK". They are applied after AppendTargets,
    // which empties the table and would discard earlier selections.
    if (!r.Bytes(selectionStart + 827, pressures.size(), selection))
        return false;
    targetTable.SelectFromLegacyFlagsB(selection);
    return true;
}

bool CGasAdsAnalysisCond::ImportFromSiRecord(CStr& messages, std::uint8_t kind, std::string_view record,
                                             double poDivisor, std::uint8_t modeByte, std::uint8_t evacuationByte)
{
    const bool ok = ImportSiSkCommon(messages, kind, record, poDivisor, true, modeByte, evacuationByte);
    // The common import can fail after it has changed members, for instance on an unusable Po, so
    // the defaults are restored here. Text already added to messages stays.
    if (!ok)
        SetDefaults();
    return ok;
}

bool CGasAdsAnalysisCond::ImportFromSkRecord(CStr& messages, std::uint8_t kind, std::string_view record,
                                             double poDivisor)
{
    // The mode and evacuation arguments are 0 because the common import looks at them only for
    // "SI".
    const bool ok = ImportSiSkCommon(messages, kind, record, poDivisor, false, 0, 0);
    if (!ok)
        SetDefaults();
    return ok;
}

void CGasAdsAnalysisCond::ImportOldRecord(CStr& messages, EOldSampleFile file, std::string_view record, int kind,
                                          double poDivisor)
{
    // File offsets of each kind's conditions block in the older head, and of
    // the "SI" mode and evacuation bytes.
    constexpr std::size_t kSiBlock = 656;
    constexpr std::size_t kSkBlock = 655;
    constexpr std::size_t kSmBlock = 612;
    constexpr std::size_t kSiModeByte = 710;
    constexpr std::size_t kSiEvacuationByte = 201;
    // substr would throw for an offset past the end. These helpers give an empty view instead,
    // which the imports reject by their size checks, and a zero byte.
    auto from = [&](std::size_t offset) { return offset < record.size() ? record.substr(offset) : std::string_view(); };
    auto byteAt = [&](std::size_t offset) {
        return offset < record.size() ? static_cast<std::uint8_t>(record[offset]) : std::uint8_t{0};
    };
    const auto k = static_cast<std::uint8_t>(kind);
    // The results of the imports are not passed on: a failure shows only in the defaults left
    // behind and in any text added to messages.
    switch (file) {
    case EOldSampleFile::SI:
        // Both byte offsets count from the start of the whole record, not of the block: 710 is
        // byte 54 of the block, and 201 lies before it.
        ImportFromSiRecord(messages, k, from(kSiBlock), poDivisor, byteAt(kSiModeByte), byteAt(kSiEvacuationByte));
        break;
    case EOldSampleFile::SK:
        ImportFromSkRecord(messages, k, from(kSkBlock), poDivisor);
        break;
    case EOldSampleFile::SM:
        ImportFromSmRecord(messages, k, from(kSmBlock), poDivisor);
        break;
    }
}

bool CGasAdsAnalysisCond::ImportFromSmRecord(CStr& messages, std::uint8_t kind, std::string_view bytes,
                                             double poDivisor)
{
    const COldRecord r(bytes);
    std::vector<double> stored;
    // The fixed fields take bytes 0 to 116, the last two being the count at 115, and the pressures
    // follow at 117.
    if (!r.Has(0, 117) || !r.Floats(117, r.Get<std::int16_t>(115), stored)) {
        SetDefaults();
        return false;
    }
    description = r.Text(0, 25);
    preparation.evacuationTime = r.Float(25);
    preparation.evacuationMode = r.Byte(29) != 0;
    preparation.evacuationPressure = r.Float(30);
    preparation.step = r.Byte(34) != 0;
    freeSpace.outgasTest = r.Byte(34) != 0;
    preparation.stepValue = r.Get<std::uint16_t>(35);
    freeSpace.outgasDuration = static_cast<double>(r.Get<std::uint16_t>(37));
    poAndT.enteredTemperature = r.Float(39);
    // This form turns range dosing on in each case, so GetReportedDose returns this value whatever
    // the other switches say.
    pressureOptions.rangeDose = r.Float(44);
    pressureOptions.rangeDosing = 1;
    const std::uint8_t poFlag = r.Byte(48);
    poAndT.poInterval = static_cast<double>(r.Get<std::int16_t>(49));
    const double storedPo = r.Float(51);
    equilibration.SetSingleInterval(r.Get<std::uint16_t>(55));
    pressureOptions.absoluteTolerance = r.Float(57);
    pressureOptions.relativeTolerance = r.Float(61);
    pressureOptions.rangeMinimum = r.Float(65);
    pressureOptions.rangeMaximum = r.Float(69);
    const bool measured = r.Byte(73) != 0;
    freeSpace.type = measured ? FreeSpaceMeasured : FreeSpaceEntered;
    // Entered volumes matter only when the free space was not measured. A stored zero counts as no
    // entry and leaves the present value in place.
    if (!measured) {
        if (r.Float(74) != 0.0)
            freeSpace.enteredAmbient = r.Float(74);
        if (r.Float(78) != 0.0)
            freeSpace.enteredAnalysis = r.Float(78);
    }
    freeSpace.evacuationTime = r.Float(82);
    pressureOptions.volumeIncrementSwitch = 0;
    pressureOptions.lowPressureDoseSwitch = 0;
    backfill.backfill = 1;
    backfill.terminationBackfill = 1;
    backfill.gasName = u"N2"_s;
    poAndT.temperatureType = TempEntered;

    double po = storedPo;
    // Same choice of divisor as in ImportSiSkCommon: the stored Po goes to poAndT even where
    // another value converts the targets.
    if (poFlag != 0 && poDivisor != 0.0) {
        poAndT.PoType = PoMeasureInterval;
        po = poDivisor;
    } else {
        poAndT.PoType = PoEntered;
    }
    poAndT.SetPoValue(storedPo);
    std::vector<std::uint8_t> selection;
    // AppendTargets must run first, since it empties the table the selections belong to. The flags
    // again start 800 bytes after the first pressure, at 90 + 827 = 917 against 117. A failure of
    // either step undoes all the fields set above.
    if (!AppendTargets(messages, stored, kind == 1, po) || !r.Bytes(90 + 827, stored.size(), selection)) {
        SetDefaults();
        return false;
    }
    targetTable.SelectFromLegacyFlagsA(selection);
    return true;
}

int CGasAdsAnalysisCond::OpenEditor(CContainer* parent)
{
    // The window is asked for by class type through the section hooks, so no window class is named
    // here. AttachSimpleEditor uses the same key but works on a view that already exists.
    return OpenSectionWindow(typeid(CGasAdsAnalysisCond), ESectionWindow::Editor, *this, parent);
}

CSubEditor* CGasAdsAnalysisCond::AttachSimpleEditor(CKVBaseView& view, unsigned controlId)
{
    return AttachSectionFields(typeid(CGasAdsAnalysisCond), *this, view, controlId);
}
