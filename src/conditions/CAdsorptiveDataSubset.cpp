/*
 * Keeps the property record of one adsorptive gas, as a section under a parent or as a file of its
 * own, and moves it to and from binary streams, reports, XML and older records. Construction sets
 * defaults, reads the section, may take over a named gas and then loads once more. Text 3202 as
 * the description marks a record still without a gas, and the default lookup replaces only such a
 * record. Gases are found by their short name, attribute 6, which Save writes. Field flags decide
 * which modes are accepted on reading and which rows are reported.
 */
#include "conditions/CAdsorptiveDataSubset.h"

#include "conditions/ConditionsReflection.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/FindFileByAttribute.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "gasprops/CCompressibilityData.h"
#include "sample/SectionEditorHooks.h"
#include "gasprops/CGasCompressibilityBase.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

constexpr std::uint16_t kAttrShortName = 6;
constexpr std::uint16_t kAttrDiluted = 10;
constexpr std::uint16_t kAttrDosingMode = 11;
// Message texts of the gas-property table statuses 1 to 10.
constexpr int kTableStatusText = 3299;

void AppendLog(CStr& log, const CStr& text)
{
    log.AppendWithSeparator(text, u"\r\n"_s);
}

void WriteXmlStringValue(pugi::xml_node parent, const char* name, const CStr& text)
{
    pugi::xml_node node = parent.append_child(name);
    node.append_child("type").text().set("string");
    node.append_child("value").text().set(text.ToUtf8().c_str());
}

// A float element: "type" float and the value at six significant digits,
// general notation, in the classic locale.
void WriteXmlDoubleElement(pugi::xml_node parent, const char* name, double value)
{
    // The classic locale keeps a decimal comma or digit grouping out of the XML. Six significant
    // digits turn 28.01344 into 28.0134.
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os.precision(6);
    os << value;
    pugi::xml_node node = parent.append_child(name);
    node.append_child("type").text().set("float");
    node.append_child("value").text().set(os.str().c_str());
}

} // namespace

// ---------------------------------------------------------------- folder and lookup

CStr GetAdsorptiveFolder()
{
    // No file subsystem gives an empty folder, which ListAdsorptiveFileSpecs answers with an empty
    // list.
    CFileSubsystem* fs = GetFileSubsystem();
    return fs ? fs->GetFolderForKind(0) : CStr();
}

bool IsAdsorptiveFile(const CFileSpec& path)
{
    return path.HasExtensionOf(u"*.ADP"_s);
}

std::vector<CFileSpec> ListAdsorptiveFileSpecs()
{
    std::vector<CFileSpec> paths;
    CFileManager* manager = GetDocumentFileManager();
    const CStr folderText = GetAdsorptiveFolder();
    if (!manager || folderText.IsEmpty())
        return paths;
    // The adsorptives' library lists every folder it gathers.
    const CFileSpec folder = BrowseListingPath(folderText, u"*.ADP"_s);
    std::vector<SFileAttributeRow> rows;
    manager->ListFileAttributes(folder, rows, {}, {});
    for (const SFileAttributeRow& row : rows) {
        CFileSpec path;
        // The listing can gather several folders, so a row's own folder comes first. A row without
        // one belongs to the folder that was asked for.
        path.SetFolder(row.folder.IsEmpty() ? folder.GetFolder() : row.folder);
        path.SetFileName(row.fileName);
        if (IsAdsorptiveFile(path))
            paths.push_back(path);
    }
    return paths;
}

// An exact search goes through the attribute lookup; a search without case walks the listing and
// compares the cached short names. In both an empty path means that nothing was found.
CFileSpec FindAdsorptiveFile(const CStr& name, bool ignoreCase)
{
    // A file without a short name is no adsorptive of any name.
    if (name.IsEmpty())
        return CFileSpec();
    if (!ignoreCase)
        return FindFileByAttribute(0, kAttrShortName, name);
    CFileManager* manager = GetDocumentFileManager();
    if (!manager)
        return CFileSpec();
    // The first match wins, so when short names differ only in case the order of the listing
    // decides.
    for (const CFileSpec& path : ListAdsorptiveFileSpecs()) {
        const CStr shortName = manager->GetCachedAttribute(path, kAttrShortName);
        if (shortName.CompareNoCase(name) == 0)
            return path;
    }
    return CFileSpec();
}

// ---------------------------------------------------------------- construction

CAdsorptiveDataSubset::CAdsorptiveDataSubset(CCoordSubset* parent, std::uint16_t type, const CStr& defaultGas)
    : CSampleAdsorptivePart(parent), m_type(type), m_data(std::make_unique<SAdsorptiveData>())
{
    Construct(defaultGas, true);
}

// Callers that open a file just to copy its record pass false for lookupDefaultGas. With true, a
// file whose description stays at text 3202 would look up its default gas in turn, and the file of
// that gas could repeat this without end.
CAdsorptiveDataSubset::CAdsorptiveDataSubset(CFileManager* manager, const CFileSpec& path, std::int32_t access,
                                             std::uint16_t type, const CStr& defaultGas, bool lookupDefaultGas)
    : CSampleAdsorptivePart(manager, path, access, 0), m_type(type), m_data(std::make_unique<SAdsorptiveData>())
{
    Construct(defaultGas, lookupDefaultGas);
}

// This form has neither parent nor file, so it stops at the defaults and looks up no gas.
CAdsorptiveDataSubset::CAdsorptiveDataSubset(std::uint16_t type)
    : CSampleAdsorptivePart(static_cast<CFileManager*>(nullptr)), m_type(type), m_data(std::make_unique<SAdsorptiveData>())
{
    SetDefaults();
}

CAdsorptiveDataSubset::~CAdsorptiveDataSubset() = default;

// The order matters: the defaults come first, then what the file holds, and the default gas last,
// because LoadDefaultGas leaves a record alone once its description is no longer text 3202. Calls
// made from here during construction reach this class's versions, not those of a derived class.
void CAdsorptiveDataSubset::Construct(const CStr& defaultGas, bool lookupDefaultGas)
{
    SetDefaults();
    InitFromFile();
    if (lookupDefaultGas)
        LoadDefaultGas(defaultGas);
    // A second load runs the steps that the plain section read lacks (the
    // separate compressibility section of older files); a file without the
    // section keeps the default gas.
    CSubsetFile* file = GetSubsetFile();
    if (file && IsAttached() && file->HasSubset(GetSubsetType()))
        Load(file);
}

void CAdsorptiveDataSubset::LoadDefaultGas(const CStr& name)
{
    if (!m_data->description.Equals(CStr(3202)) || name.IsEmpty())
        return;
    const CFileSpec path = FindAdsorptiveFile(name, false);
    if (path.IsEmpty())
        return;
    // The temporary opens the file for reading, and its whole record is then assigned at once,
    // tables included. This object's m_type and m_usesRefProp stay as they are.
    CAdsorptiveDataSubset found(GetDocumentFileManager(), path, accessvalue::kRead, kAdsorptiveFileType, u"N2"_s,
                                false);
    *m_data = *found.m_data;
}

// True means that a gas was really taken. It is false both when the record already had one and
// when no usable N2 file was found.
bool CAdsorptiveDataSubset::TakeDefaultGasForPlaceholder()
{
    if (!m_data->description.Equals(CStr(3202)))
        return false;
    LoadDefaultGas(u"N2"_s);
    return !m_data->description.Equals(CStr(3202));
}

// Unlike LoadDefaultGas, this replaces the record whatever its description is.
void CAdsorptiveDataSubset::CopyValuesFromFile(const CFileSpec& path)
{
    CAdsorptiveDataSubset other(GetDocumentFileManager(), path, accessvalue::kRead, kAdsorptiveFileType, u"N2"_s,
                                false);
    *m_data = *other.m_data;
}

CStr CAdsorptiveDataSubset::DosingModeOptionText() const
{
    const CSubsetOptions& o = GetSubsetOptions();
    // With flag 8200 the text is a pattern that takes field value 8210, so it has to be formatted
    // before it is shown.
    return o.GetFieldFlag(8200) ? CStr(FormatFromResource(3215) % o.GetFieldValue(8210)) : CStr(3216);
}

void CAdsorptiveDataSubset::ClearCompressibilityTable()
{
    // Only the table is replaced. The file name and the correction mode in the record are separate
    // fields and stay, so a caller that wants them reset must do that itself.
    m_data->compressibilityData.SetTable(CGasCompressibilityTable());
}

// ---------------------------------------------------------------- record

void CAdsorptiveDataSubset::SetDefaults()
{
    // The call does no work at run time; it ties the reflection tables into the program.
    LinkAdsorptiveReflection();
    m_usesRefProp = false;
    m_data->SetDefaults();
    const CSubsetOptions& options = GetSubsetOptions();
    if (options.GetFieldFlag(8206))
        m_data->manifoldPressure = 1050.0;
    // Only a record without a parent describes its file. A section inside a larger file must not
    // overwrite that file's attributes.
    if (!GetParent()) {
        if (CSubsetFile* file = GetSubsetFile()) {
            // Attribute 0 is filled only while it is blank, so an existing text survives a reset
            // to defaults.
            if (file->GetAttribute(0).IsEmpty())
                if (CFileManager* manager = GetFileManager())
                    file->SetAttribute(0, manager->GetFileGroupName(GetSubsetType()));
            file->SetAttribute(1, u"V01.00"_s);
            file->SetAttribute(2, u"AdsProp"_s);
        }
    }
    // This follows the defaults of the record, which would otherwise overwrite it. Mode 1
    // calculates with the two entered factors, mode 0 with the gas-property table.
    m_data->compressibilityCorrection = options.GetFieldFlag(8205) ? 1 : 0;
}

// The size must agree with what WriteBody writes. The 141 covers eight 16-bit items (16), fifteen
// doubles (120), the 4-byte count of percentages and one byte that the body does not write itself.
// Five percentages add another 40.
std::uint32_t CAdsorptiveDataSubset::GetSize() const
{
    const SAdsorptiveData& d = *m_data;
    return d.description.GetStreamSize() + d.adsorptive.GetStreamSize() + d.fpiFileName.GetStreamSize() +
           d.carrierGas.GetStreamSize() + d.activeGas.GetStreamSize() + d.psatVsT.GetSize() + d.mixtureGases.GetSize() +
           d.compressibilityData.GetSize() + 8u * static_cast<std::uint32_t>(d.mixturePercents.size()) + 141u;
}

// Writes the layout that ReadBodyVersion reads for version 15. A new item needs the same place in
// both, a version test in the reader and its bytes in GetSize.
bool CAdsorptiveDataSubset::WriteBody(std::ostream& os) const
{
    const SAdsorptiveData& d = *m_data;
    d.description.Write(os);
    d.adsorptive.Write(os);
    bin::Write(os, d.dosingMode);
    bin::Write(os, d.manifoldPressure.GetValue());
    bin::Write(os, d.supercritical);
    bin::Write(os, d.nonIdealityFactor);
    bin::Write(os, d.densityConversionFactor);
    bin::Write(os, d.hardSphereDiameter);
    bin::Write(os, d.crossSectionalArea.GetValue());
    bin::Write(os, d.molecularWeight.GetValue());
    bin::Write(os, d.mfcGasFactor.GetValue());
    d.psatVsT.Write(os);
    d.fpiFileName.Write(os);
    bin::Write(os, d.compressibilityCorrection);
    bin::Write(os, d.vaporPressureRelation);
    for (double v : {d.vaporParamA.GetValue(), d.vaporParamB.GetValue(), d.vaporParamC.GetValue(),
                     d.vaporRangeLow.GetValue(), d.vaporRangeHigh.GetValue()})
        bin::Write(os, v);
    d.mixtureGases.Write(os);
    // The count goes before the values because the reader checks it against the bytes left before
    // it allocates.
    bin::Write(os, static_cast<std::uint32_t>(d.mixturePercents.size()));
    for (double v : d.mixturePercents)
        bin::Write(os, v);
    d.compressibilityData.Write(os);
    bin::Write(os, d.dosingOption1);
    bin::Write(os, d.dosingOption2);
    bin::Write(os, d.vaporOption);
    bin::Write(os, d.vaporTemperature.GetValue());
    bin::Write(os, d.thermalConductivity.GetValue());
    bin::Write(os, d.isDiluted);
    bin::Write(os, d.activeGasPercent.GetValue());
    d.carrierGas.Write(os);
    d.activeGas.Write(os);
    return static_cast<bool>(os);
}

bool CAdsorptiveDataSubset::ReadBody(std::istream& is)
{
    return ReadBodyVersion(is, GetVersionByte());
}

// The version decides which items are present. Some missing items get a fallback, others, such as
// the molecular weight before version 11, keep what the record already held, so the defaults
// should be in place before this runs.
bool CAdsorptiveDataSubset::ReadBodyVersion(std::istream& is, std::uint8_t v)
{
    SAdsorptiveData& d = *m_data;
    const CSubsetOptions& options = GetSubsetOptions();

    if (v == 1)
        d.description.ReadLegacy(is, 40);
    else if (v <= 7)
        d.description.ReadLegacy(is, 41);
    else
        d.description.Read(is);

    if (v >= 8) {
        d.adsorptive.Read(is);
    } else {
        int n = v <= 5 ? 4 : 6;
        if (v == 6) {
            // Files of this version held a four- or six-character name; the
            // text record that follows the fixed items tells which.
            const std::streampos p = is.tellg();
            // The jump assumes the six-character name: 6 bytes of name and 44 of fixed items (two
            // 16-bit numbers and five doubles) make 50, then comes the Psat table. A text marker
            // at that spot confirms the guess; otherwise, or when the stream is too short, the
            // name has four.
            is.seekg(p + std::streamoff(d.psatVsT.GetSize() + 50));
            n = is && PeekCStrLegacyMarker(is) ? 6 : 4;
            // The probe may have run past the end, and seekg does nothing on a failed stream, so
            // the state is cleared before going back.
            is.clear();
            is.seekg(p);
        }
        d.adsorptive.ReadLegacy(is, n);
    }

    if (v <= 2) {
        d.dosingMode = bin::Read<std::uint16_t>(is) != 0 ? 1 : 0;
    } else {
        d.dosingMode = bin::Read<std::uint16_t>(is);
        // Up to version 9 the numbering had no mode 2, so a stored 2 becomes 3 and a stored 3
        // becomes 4.
        if (v <= 9 && d.dosingMode >= 2)
            ++d.dosingMode; // modes 0, 1, 3 and 4 of today's numbering
        // A mode the options do not offer falls back to 0: mode 1 needs flag 8197 or 8198, mode 2
        // needs 8198. This has to follow the renumbering, or an old 2, which now means 3, would be
        // tested as mode 2 and lost.
        if (d.dosingMode == 1 && !options.GetFieldFlag(8197) && !options.GetFieldFlag(8198))
            d.dosingMode = 0;
        else if (d.dosingMode == 2 && !options.GetFieldFlag(8198))
            d.dosingMode = 0;
    }
    d.manifoldPressure = bin::Read<double>(is);
    d.supercritical = v >= 4 ? bin::Read<std::uint16_t>(is) : 0;
    d.nonIdealityFactor = bin::Read<double>(is);
    d.densityConversionFactor = bin::Read<double>(is);
    d.hardSphereDiameter = bin::Read<double>(is);
    d.crossSectionalArea = bin::Read<double>(is);
    if (v >= 11)
        d.molecularWeight = bin::Read<double>(is);
    // Before version 13 the factor is not in the file, so the default of its own formatter is
    // used.
    d.mfcGasFactor = v >= 13 ? bin::Read<double>(is) : d.mfcGasFactor.GetFormatter().GetDefault();
    if (!is || !d.psatVsT.Read(is))
        return false;
    if (v >= 5)
        d.fpiFileName.Read(is);
    else
        d.fpiFileName.Empty();

    if (v >= 6) {
        // The position is kept because version 7 may have to step back over the two bytes read
        // next.
        const std::streampos before = is.tellg();
        d.compressibilityCorrection = bin::Read<std::uint16_t>(is);
        if (!options.GetFieldFlag(8205))
            d.compressibilityCorrection = 0;
        // A following byte of 0 is taken as the sign that the mode was missing. Peeking leaves
        // that byte in the stream, so a file that does hold the mode reads on from the right
        // place.
        if (v == 7 && is && is.peek() == 0) {
            // These files may lack the mode: its two bytes begin the
            // mixture list, and the mode was the non-ideality factor.
            is.seekg(before);
            d.compressibilityCorrection = 1;
        }
    } else if (options.GetFieldFlag(8205)) {
        d.compressibilityCorrection = 1;
        d.compressibilityData.SetDefaults();
    } else {
        d.compressibilityCorrection = 0;
    }

    // These items are read for version 15 alone; for the others the record keeps the values it
    // had.
    if (v == 15) {
        d.vaporPressureRelation = bin::Read<std::uint16_t>(is);
        d.vaporParamA = bin::Read<double>(is);
        d.vaporParamB = bin::Read<double>(is);
        d.vaporParamC = bin::Read<double>(is);
        d.vaporRangeLow = bin::Read<double>(is);
        d.vaporRangeHigh = bin::Read<double>(is);
    }

    if (v >= 7) {
        if (is && d.mixtureGases.Read(is)) {
            const std::uint32_t n = bin::Read<std::uint32_t>(is);
            const std::int64_t left = bin::BytesLeft(is);
            // The count is checked before memory is reserved, so a damaged file cannot ask for a
            // huge vector. Five values need 40 bytes left in the stream. The product is formed in
            // 64 bits, where it cannot overflow.
            if (!is || n > 10000000u || left < 0 || std::int64_t(n) * 8 > left) {
                // Setting the fail bit lets callers that test the stream, and not just the return
                // value, see the error.
                is.setstate(std::ios::failbit);
                return false;
            }
            d.mixturePercents.assign(n, 0.0);
            for (double& value : d.mixturePercents)
                value = bin::Read<double>(is);
        } else {
            d.mixturePercents.clear();
        }
        // Always five; percentages the file does not hold are 0.
        d.mixturePercents.resize(SAdsorptiveData::kMixturePercents, 0.0);
    } else {
        d.mixtureGases.SetDefaults();
        d.mixturePercents.assign(SAdsorptiveData::kMixturePercents, 0.0);
    }
    if (!is)
        return false;

    // Versions 5 to 8 keep this table in a separate section, which Load reads after the body.
    if (v >= 9 && !d.compressibilityData.Read(is))
        return false;

    // Version 11 does not have these items although version 10 does, so the test cannot be
    // shortened to a plain lower bound.
    if (v == 10 || v >= 12) {
        d.dosingOption1 = bin::Read<std::uint16_t>(is);
        d.dosingOption2 = bin::Read<std::uint16_t>(is);
        d.vaporOption = bin::Read<std::uint16_t>(is);
        d.vaporTemperature = bin::Read<double>(is);
        // The option is read first and cleared afterwards, because skipping the read would shift
        // everything behind it.
        if (!options.GetFieldFlag(8208))
            d.vaporOption = 0;
    }
    if (v >= 14) {
        d.thermalConductivity = bin::Read<double>(is);
        d.isDiluted = bin::Read<std::uint16_t>(is);
        d.activeGasPercent = bin::Read<double>(is);
        d.carrierGas.Read(is);
        d.activeGas.Read(is);
    }
    return static_cast<bool>(is);
}

// Three cases follow the base load: before version 5 there is no gas-property table and it is
// reset, from 5 to 8 it comes from its own section, and from 9 on the body already held it.
bool CAdsorptiveDataSubset::Load(CSubsetFile* file)
{
    const bool loaded = CCoordSubset::Load(file);
    const std::uint8_t v = GetVersionByte();
    if (v < 5) {
        m_data->compressibilityData.SetDefaults();
        return loaded;
    }
    if (v <= 8) {
        if (!loaded)
            return false;
        // These files keep their gas-property table in a section of its own.
        CCompressibilityData older(this, m_data->compressibilityData, CCompressibilityData::kAdsorptiveBaseType);
        older.AttachToFile();
        if (!older.Load(file)) {
            // A table with missing rows is not passed off as the file's.
            SetDefaults();
            // The body had been read by then, but SetDefaults has dropped it as well, so no record
            // with half its data is left behind.
            MarkLoadFailed();
            return false;
        }
        return true;
    }
    return loaded;
}

bool CAdsorptiveDataSubset::Save(CSubsetFile* file)
{
    const bool saved = CCoordSubset::Save(file);
    // A section under a parent leaves the attributes and the commit to the owner of the file.
    if (GetParent() || !file)
        return saved;
    // The attributes of a stand-alone file describe what was written: they
    // are committed only after the section was.
    if (!saved)
        return false;
    SetRootAttributes(file, u"AdsProp"_s);
    // FindAdsorptiveFile and the list of backfill gases search by this attribute, so a renamed gas
    // is found under its new name only once it has been written here.
    file->SetAttribute(kAttrShortName, m_data->adsorptive);
    file->SetAttribute(kAttrDiluted, CFormat("%d") % int(m_data->isDiluted));
    file->SetAttribute(kAttrDosingMode, CFormat("%d") % int(m_data->dosingMode));
    return file->Commit();
}

int CAdsorptiveDataSubset::OnHubRequest(const SHubKey& key, CBaseRequest& request)
{
    // The request is answered only when this object has a key and that key is the one addressed.
    // The answer is the short name, written to the request's stream; without a stream the base
    // class gets the request.
    if (!GetKey().IsNull() && key.Matches(GetKey()) && request.GetClass() == 9 && request.GetType() == 1) {
        if (std::iostream* stream = request.RecordStream()) {
            m_data->adsorptive.Write(*stream);
            return 1;
        }
    }
    return CCoordSubset::OnHubRequest(key, request);
}

// ---------------------------------------------------------------- derived values

DManifoldPress CAdsorptiveDataSubset::GetManifoldPressure(double temperature) const
{
    DManifoldPress result = m_data->manifoldPressure;
    auto& table = const_cast<CGasCompressibilityTable&>(m_data->compressibilityData.GetTable());
    // The stored pressure is returned unchanged in factor mode, without a table, or at temperature
    // 0, which stands for no temperature.
    if (m_data->compressibilityCorrection != 0 || table.IsEmpty() || temperature == 0.0)
        return result;
    double ps = 0.0;
    // The second lookup, with its last argument true, runs only when the first gives nothing; if
    // both fail, the stored pressure stands. Otherwise 0.975 of the saturation pressure is the
    // ceiling: at 760 the limit is 741, so a stored 925 becomes 741 while 700 stays.
    if (table.GetSaturationPressure(ps, temperature, false) || table.GetSaturationPressure(ps, temperature, true))
        result = std::min(0.975 * ps, result.GetValue());
    return result;
}

double CAdsorptiveDataSubset::GetDensityConversionFactor(double temperature, CGasCompressibilityBase& source) const
{
    // Factor mode returns the entered factor, unless UseRefPropSource has been called; then the
    // source is asked in either mode.
    if (m_data->compressibilityCorrection != 0 && !m_usesRefProp)
        return m_data->densityConversionFactor;
    // A liquid molar volume of 34.67 gives 34.67 / 22414 = 0.001547. AddToSampleXml multiplies by
    // the same number to get back to the volume.
    const double factor = source.GetLiquidMolarVolume(temperature) / 22414.0;
    if (factor > 0.0)
        return factor;
    // A gas-property table without liquid volumes at this temperature (or an
    // empty one, as a sample's collected data may carry) must not zero every
    // pore volume of the reports: the adsorptive's own factor stands in. The
    // equation of state knows when there is no liquid (a supercritical gas).
    if (!m_usesRefProp && m_data->densityConversionFactor > 0.0)
        return m_data->densityConversionFactor;
    return 0.0;
}

void CAdsorptiveDataSubset::UseRefPropSource(CGasCompressibilityBase& source, double temperature)
{
    // SetDefaults clears this flag again, so a reset record needs this call once more.
    m_usesRefProp = true;
    // A gas already marked supercritical stays so; the source can set the mark here but not remove
    // it.
    if (m_data->supercritical != 0)
        return;
    double ps = 0.0;
    // The saturation pressure is asked for only below the critical temperature. When the source
    // cannot give one, the gas counts as supercritical.
    const bool below = temperature < source.GetCriticalTemperature() && source.GetSaturationPressure(ps, temperature, false);
    m_data->supercritical = below ? 0 : 1;
}

void CAdsorptiveDataSubset::CalcMixtureProperties(const CAdsorptiveDataSubset& active,
                                                  const CAdsorptiveDataSubset& carrier)
{
    SAdsorptiveData& d = *m_data;
    double x = d.activeGasPercent.GetValue() * 0.01;
    if (x > 1.0)
        x = 1.0;
    // Written as a negated comparison so that a value that is not a number also ends as 0.
    if (!(x > 0.0))
        x = 0.0;
    const SAdsorptiveData& a = *active.m_data;
    const SAdsorptiveData& c = *carrier.m_data;
    // The two factors combine as reciprocals weighted by the fractions. With ca = 1.0, cc = 1.4
    // and x = 0.3 the result is 1.4 / (0.7 + 0.42) = 1.25. A real mixture in which either factor
    // is not positive keeps its earlier value.
    const double ca = a.mfcGasFactor.GetValue(), cc = c.mfcGasFactor.GetValue();
    if (x == 1.0)
        d.mfcGasFactor.SetValue(ca);
    else if (x == 0.0)
        d.mfcGasFactor.SetValue(cc);
    else if (ca > 0.0 && cc > 0.0)
        d.mfcGasFactor.SetValue(ca * cc / (ca * (1.0 - x) + cc * x));

    // The pure gases are handled before the mixing rule because it divides by x and by r, which
    // are 0 at one end each.
    if (x == 1.0) {
        d.thermalConductivity.SetValue(a.thermalConductivity.GetValue());
        return;
    }
    if (x == 0.0) {
        d.thermalConductivity.SetValue(c.thermalConductivity.GetValue());
        return;
    }
    const double sa = a.hardSphereDiameter, sc = c.hardSphereDiameter;
    const double ma = a.molecularWeight.GetValue(), mc = c.molecularWeight.GetValue();
    // Without both diameters and both weights the rule cannot be applied, and the conductivity
    // stays as it was.
    if (!(sa > 0.0 && sc > 0.0 && ma > 0.0 && mc > 0.0 && 1.0 - x > 0.0))
        return;
    // Mixing rule of the thermal conductivity of a binary gas mixture
    // (Wassiljewa form with Mason-Saxena style coefficients from the
    // molecular diameters and weights).
    const double r = (1.0 - x) / x;
    // For two gases of equal diameter and weight both coefficients are 1. With x = 0.3, r is
    // 2.333, and the carrier then counts with 0.7 and the active gas with 0.3, a plain average by
    // fraction.
    const double aca = std::pow((sa + sc) / (2.0 * sc), 2.0) * std::sqrt((ma + mc) / (2.0 * ma));
    const double aac = std::pow((sa + sc) / (2.0 * sa), 2.0) * std::sqrt((ma + mc) / (2.0 * mc));
    d.thermalConductivity.SetValue(c.thermalConductivity.GetValue() / (aca / r + 1.0) +
                                   a.thermalConductivity.GetValue() / (aac * r + 1.0));
}

// ---------------------------------------------------------------- report, export, import

void CAdsorptiveDataSubset::AddReportRows(SReportTables& out, const SReportExportFlags& flags) const
{
    AddReportLines(out, flags.Get(1));
}

void CAdsorptiveDataSubset::AddReportLines(SReportTables& out, bool listing) const
{
    const SAdsorptiveData& d = *m_data;
    const CSubsetOptions& o = GetSubsetOptions();
    SReportTable& t = NewOptionsTable(out, CStr(), listing);
    t.AddRow(3203, CFormat("%s (%s)") % d.description % d.adsorptive);
    if (!o.GetFieldFlag(8196) || o.GetFieldFlag(8205))
        t.AddYesNo(3225, d.supercritical != 0);
    t.AddValue(3206, d.manifoldPressure);
    if (o.GetFieldFlag(8207))
        t.AddValue(3209, DLength(d.hardSphereDiameter));
    t.AddValue(3210, d.crossSectionalArea);
    t.AddValue(3226, d.molecularWeight);
    if (o.GetFieldFlag(8193))
        t.AddValue(3227, d.mfcGasFactor);
    t.AddValue(3331, d.thermalConductivity);
    if (o.GetFieldFlag(8194)) {
        t.AddYesNo(3332, d.isDiluted != 0);
        if (d.isDiluted != 0) {
            t.AddRow(3333, d.carrierGas);
            t.AddRow(3334, d.activeGas);
            t.AddValue(3235, d.activeGasPercent);
        }
    }
    const bool c = o.GetFieldFlag(8196);
    // Without flag 8196 there is no choice of method, so the factors are printed without the
    // heading row. With it, the mode decides between the factors and the gas-property file.
    if (!c || d.compressibilityCorrection != 0) {
        if (c)
            t.AddRowId(3229, 0);
        t.AddNumber(3207, 7, d.nonIdealityFactor, 0);
        t.AddNumber(3208, 7, d.densityConversionFactor, 0);
    } else {
        if (o.GetFieldFlag(8205))
            t.AddRowId(3228, 0);
        if (o.GetFieldFlag(8192))
            t.AddYesNo(3230, d.compressibilityData.GetAdsorbedPhaseCorrection() != 0);
        t.AddRow(3231, d.fpiFileName);
    }
    if (o.GetFieldFlag(8201)) {
        const std::uint16_t mode = d.dosingMode;
        // These cases need DosingModeOptionText because text 3215, which 3213 + 2 would select, is
        // a pattern with a place for a value. The other modes index the texts directly, so mode 1
        // gives 3214, and those ids must stay in the order of the modes.
        if (mode == 2 || (mode == 1 && !o.GetFieldFlag(8197))) {
            t.AddRow(3212, DosingModeOptionText());
        } else {
            t.AddRowId(3212, 3213 + mode);
        }
        if (o.GetFieldFlag(8200) && (mode == 1 || mode == 2)) {
            t.AddYesNo(3220, d.dosingOption1 != 0);
            t.AddYesNo(3221, d.dosingOption2 != 0);
        }
        if (mode == 3) {
            t.AddValue(3223, d.vaporTemperature);
            t.AddYesNo(3222, d.vaporOption != 0);
        }
    }
    if (d.vaporPressureRelation == 1) {
        t.AddValue(3727, d.vaporParamA);
        t.AddValue(3728, d.vaporParamB);
        t.AddValue(3729, d.vaporParamC);
        t.AddValue(3730, d.vaporRangeLow);
        t.AddValue(3731, d.vaporRangeHigh);
    }
    if (o.GetFieldFlag(8195)) {
        const SPsatTable psat = d.psatVsT.GetPsatTableText();
        SReportTable& p = NewStandardTable(out, CStr(psat.titleText), true,
                                           {CStr(), FormatFromResource(psat.psatHeadingText) % DPoPress().GetUnitsText(),
                                            FormatFromResource(psat.temperatureHeadingText) %
                                                DPsatTemperature().GetUnitsText()});
        // Numbers line up on their right edge, as in the other point tables.
        constexpr std::uint8_t kRightAligned = 4;
        // The three layouts match the three cells of each line: number, pressure and temperature.
        p.layout.assign(3, SReportTable::SColumnLayout{100, kRightAligned});
        for (const SPsatTableRow& row : psat.rows)
            p.lines.push_back({row.number, row.psat, row.temperature});
    }
}

void CAdsorptiveDataSubset::ExportXml(pugi::xml_document& document) const
{
    pugi::xml_node root = document.document_element();
    AddToSampleXml(root);
}

void CAdsorptiveDataSubset::AddToSampleXml(pugi::xml_node& root) const
{
    // The element must already exist in the document; without it nothing is exported.
    pugi::xml_node info = root.child("sampleInformation");
    if (!info)
        return;
    const SAdsorptiveData& d = *m_data;
    WriteXmlStringValue(info, "adsorptive", d.adsorptive);
    WriteXmlDoubleElement(info, "molecularWeight", d.molecularWeight.GetValue());
    WriteXmlDoubleElement(info, "molecularCrossSectionalArea", d.crossSectionalArea.GetValue());
    WriteXmlDoubleElement(info, "hardSphereDiameter", d.hardSphereDiameter);
    // Only the base name goes out, so the folder of the local machine does not appear in the
    // export.
    WriteXmlStringValue(info, "fpiFileName", CFileSpec(d.fpiFileName).GetBaseName());
    // With flag 8203 both the saturation points and the liquid molar volume are left out.
    if (GetSubsetOptions().GetFieldFlag(8203))
        return;
    pugi::xml_node data = info.append_child("data");
    data.append_attribute("id").set_value("adsorptivePsatVsT");
    d.psatVsT.ExportPoints(data);
    // Reverses the division in GetDensityConversionFactor: a factor of 0.001547 is written as
    // 34.6745.
    WriteXmlDoubleElement(info, "liquidMolarVolume", d.densityConversionFactor * 22414.0);
}

bool CAdsorptiveDataSubset::ImportGasPropertyTable(const CFileSpec& path)
{
    CGasCompressibilityTable table;
    const std::int32_t status = LoadGasPropertyTable(path, table);
    return TakeOverGasPropertyTable(path, table, status);
}

std::int32_t CAdsorptiveDataSubset::LoadGasPropertyTable(const CFileSpec& path, CGasCompressibilityTable& table)
{
    return table.LoadFile(path.GetFullPath());
}

// Status 0 takes the table silently, 1 and 2 show a message and still take it, 3 to 10 show a
// message and refuse it, and anything else is refused without a message. Status 2, for example,
// shows text 3301.
bool CAdsorptiveDataSubset::TakeOverGasPropertyTable(const CFileSpec& path, const CGasCompressibilityTable& table,
                                                     std::int32_t status)
{
    // The file was read into a table of its own: a file that cannot be used
    // leaves the adsorptive's table and file name as they were.
    if (status < 0 || status > 10)
        return false;
    if (status != 0)
        CUserMessage::ShowError(FormatFromResource(kTableStatusText + status) % path.GetFullPath());
    if (status > 2)
        return false;
    SAdsorptiveData& d = *m_data;
    d.compressibilityData.SetTable(table);
    d.fpiFileName = path.GetFullPath();

    bool changed = false;
    // Only positive values replace those of the record, so a file that lacks a property leaves the
    // present one alone. The diameter is scaled by ten: 0.364 in the table becomes 3.64.
    if (table.hsd > 0.0) {
        // The comparison has to come before the assignment, and the earlier result is carried
        // along, so one changed property is enough for the single message at the end.
        changed = changed || d.hardSphereDiameter != table.hsd * 10.0;
        d.hardSphereDiameter = table.hsd * 10.0;
    }
    if (table.molecularWeight > 0.0) {
        changed = changed || d.molecularWeight != table.molecularWeight;
        d.molecularWeight.SetValue(table.molecularWeight);
    }
    if (table.mfc > 0.0) {
        changed = changed || d.mfcGasFactor.GetValue() != table.mfc;
        d.mfcGasFactor.SetValue(table.mfc);
    }
    if (table.tc > 0.0) {
        changed = changed || d.thermalConductivity != table.tc;
        d.thermalConductivity.SetValue(table.tc);
    }
    if (changed)
        CUserMessage::ShowErrorId(3241);
    return true;
}

void CAdsorptiveDataSubset::ImportFromOldRecord(const CStr& name, double molecularWeight, std::uint8_t saturationFlag)
{
    SetDefaults();
    SetAdsorptiveName(name);
    LoadDefaultGas(name);
    // The description is still the placeholder, so no file was found for the name. The record is
    // then described by the name and weight of the old record, and a saturationFlag of 0 marks it
    // supercritical.
    if (m_data->description.CompareNoCase(CStr(3202)) == 0) {
        SetAdsorptiveName(name);
        SetDescription(name);
        SetMolecularWeight(molecularWeight);
        m_data->supercritical = saturationFlag == 0 ? 1 : 0;
    }
    // This comes after the lookup because a gas taken from a file may bring its own table and
    // mode.
    ClearCompressibilityTable();
    m_data->compressibilityCorrection = 0;
    m_data->compressibilityData.SetAdsorbedPhaseCorrection(0);
}

// The reset wipes the whole record, so this has to run before other values are imported.
void CAdsorptiveDataSubset::ImportOldCorrectionFactors(float correction, float area, float density)
{
    SetDefaults();
    // A correction of 5.016 becomes 5.016 / 76000 = 0.000066.
    m_data->nonIdealityFactor = static_cast<double>(correction) / 76000.0;
    m_data->crossSectionalArea.SetValue(static_cast<double>(area));
    m_data->densityConversionFactor = static_cast<double>(density);
}

void CAdsorptiveDataSubset::ImportByCode(CStr& log, const CStr& longName, const CStr& shortName, bool ignoreCase)
{
    m_data->description = longName;
    m_data->adsorptive = shortName;
    const CFileSpec path = FindAdsorptiveFile(shortName, ignoreCase);
    if (!path.IsEmpty()) {
        CAdsorptiveDataSubset found(GetDocumentFileManager(), path, accessvalue::kRead, kAdsorptiveFileType, u"N2"_s,
                                    false);
        CopyFrom(found);
        return;
    }
    AppendLog(log, FormatFromResource(6600) % shortName);
    m_data->description = CStr(8235);
    m_data->adsorptive = u"??"_s;
}

void CAdsorptiveDataSubset::ImportOldByName(CStr& log, const CStr& name)
{
    SetDefaults();
    ImportByCode(log, name, name, true);
}

void CAdsorptiveDataSubset::ImportOldGasCode(CStr& log, int code, const CStr& ownName, const CStr& ownAbbreviation)
{
    SetDefaults();
    // The code is the index, so the order of the rows is part of the old file format.
    // ImportOldGasCodeWithDiameter numbers its gases differently: nitrogen is 0 here and 3 there.
    static const char16_t* const kNames[][2] = {
        {u"Nitrogen", u"N2"}, {u"Other", u"OTH"}, {u"Argon", u"Ar"}, {u"Oxygen", u"O2"}, {u"Krypton", u"Kr"}};
    if (code == 1) {
        // The user's own adsorptive keeps the name the older program showed;
        // its properties are not in the older files and stay the defaults.
        const bool named = !ownName.IsEmpty();
        m_data->description = named ? ownName : CStr(8235);
        m_data->adsorptive = named && !ownAbbreviation.IsEmpty() ? ownAbbreviation : u"??"_s;
        AppendLog(log, CStr(6597));
        return;
    }
    const bool known = code >= 0 && code <= 4;
    ImportByCode(log, known ? CStr(kNames[code][0]) : CStr(), known ? CStr(kNames[code][1]) : CStr(), false);
}

void CAdsorptiveDataSubset::ImportOldGasCodeWithDiameter(CStr& log, int code, double diameter)
{
    SetDefaults();
    static const char16_t* const kNames[][2] = {
        {u"Other", u"OTH"}, {u"Argon", u"Ar"}, {u"Carbon Dioxide", u"CO2"}, {u"Nitrogen", u"N2"}};
    const bool known = code >= 0 && code <= 3;
    const CStr longName = known ? CStr(kNames[code][0]) : CStr();
    const CStr shortName = known ? CStr(kNames[code][1]) : CStr();
    if (code == 0) {
        m_data->description = CStr(8235);
        m_data->adsorptive = u"??"_s;
        AppendLog(log, CStr(6597));
        // Code 0 is always logged, but an adsorptive file with the short name OTH, in any case,
        // still replaces the placeholder.
        const CFileSpec path = FindAdsorptiveFile(shortName, true);
        if (!path.IsEmpty()) {
            CAdsorptiveDataSubset found(GetDocumentFileManager(), path, accessvalue::kRead, kAdsorptiveFileType,
                                        u"N2"_s, false);
            CopyFrom(found);
        }
    } else {
        ImportByCode(log, longName, shortName, true);
    }
    // The diameter is set last because the defaults and a copied file would both overwrite it.
    m_data->hardSphereDiameter = diameter;
}

CSubEditor* CAdsorptiveDataSubset::AttachSimpleEditor(CKVBaseView& view, unsigned controlId)
{
    // The type passed is this class and not the object's own, so derived parts use the same
    // fields.
    return AttachSectionFields(typeid(CAdsorptiveDataSubset), *this, view, controlId);
}
