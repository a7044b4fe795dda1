#pragma once
// CAdsorptiveDataSubset: the file-backed part that carries one adsorptive
// record, stored as the section "AdsProp" (stream version 15, readers for 1
// to 15). It is the root of an adsorptive file ("*.ADP", subset type 320)
// and the base of the adsorptive parts that the analysis conditions and the
// collected data hold for their gases. The adsorptive combos drive it
// through its IAdsorptivePart (GetAdsorptivePart).
//
// Construction: defaults, the section of the part's file, and when nothing
// was loaded the adsorptive file whose short name (attribute 6) is the
// default gas. A part opened for such a lookup never looks up a default gas
// itself, so a file that cannot be read cannot start the lookup again.
//
// Section body (after the version byte): description, short name (text
// records), u16 dosing mode, manifold pressure, u16 supercritical,
// non-ideality factor, density conversion factor, hard-sphere diameter,
// cross-sectional area, molecular weight, gas factor (doubles), the
// saturation-pressure list record, the gas-property file name, u16
// correction mode, u16 vapor relation, five equation doubles, the mixture
// list record, u32 count and the percentages, the compressibility record,
// three u16 dosing and vapor flags, vapor temperature, thermal conductivity
// (doubles), u16 diluted, active-gas percent (double), carrier and active
// gas names.

#include "datafiles/ReportRows.h"
#include "conditions/SAdsorptiveData.h"
#include "sample/SampleParts.h"
#include "datafiles/IAdsorptivePart.h"

#include <memory>
#include <vector>

#include <pugixml.hpp>

class CGasCompressibilityBase;

class CAdsorptiveDataSubset : public CSampleAdsorptivePart {
public:
    static constexpr std::uint8_t kVersion = 15;
    static constexpr std::uint16_t kAdsorptiveFileType = 320;

    // A child part living in its parent's file.
    CAdsorptiveDataSubset(CCoordSubset* parent, std::uint16_t type, const CStr& defaultGas);
    // A part with its own file. lookupDefaultGas false: a part opened for a
    // default-gas lookup.
    CAdsorptiveDataSubset(CFileManager* manager, const CFileSpec& path, std::int32_t access, std::uint16_t type,
                          const CStr& defaultGas, bool lookupDefaultGas = true);
    // A part without a file (a record held in memory).
    explicit CAdsorptiveDataSubset(std::uint16_t type);
    ~CAdsorptiveDataSubset() override;

    std::uint16_t GetSubsetType() const override { return m_type; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return kVersion; }
    bool Load(CSubsetFile* file) override;
    bool Save(CSubsetFile* file) override;
    int OnHubRequest(const SHubKey& key, CBaseRequest& request) override;

    // The file layer: the description names the part.
    CStr GetDescription() const override { return m_data->description; }
    void SetDescription(const CStr& text) override { m_data->description = text; }
    // Reads an adsorptive file (its defaults when it cannot be read) and
    // copies its record into this part; the snapshots stay.
    void CopyValuesFromFile(const CFileSpec& path);
    // The part as the adsorptive combos drive it.
    IAdsorptivePart& GetAdsorptivePart() { return m_part; }

    virtual std::uint16_t GetEditorTemplate() const { return 1380; }
    virtual std::uint16_t GetLockMask() const { return 7; }

    // Loads the adsorptive file whose short name is name, only while nothing
    // was loaded (the description is the new-adsorptive text).
    void LoadDefaultGas(const CStr& name);
    void CopyFrom(const CAdsorptiveDataSubset& other) { *m_data = *other.m_data; }
    // The simple forms' group: the adsorptive-file combo on that control.
    CSubEditor* AttachSimpleEditor(CKVBaseView& view, unsigned controlId) override;
    void ClearCompressibilityTable();
    // The name of the model's flow dosing: text 3215 fed with the model's
    // value 8210 (flag 8200), else text 3216; the report and the editor's
    // dosing button both use it.
    CStr DosingModeOptionText() const;

    SAdsorptiveData& GetData() { return *m_data; }
    const SAdsorptiveData& GetData() const { return *m_data; }
    CStr GetAdsorptiveName() const override { return m_data->adsorptive; }
    void SetAdsorptiveName(const CStr& name) { m_data->adsorptive = name; }
    double GetNonIdealityFactor() const { return m_data->nonIdealityFactor; }
    bool UsesNonIdealityFactor() const { return m_data->compressibilityCorrection == 1; }
    void SetUsesNonIdealityFactor(bool on) { m_data->compressibilityCorrection = on ? 1 : 0; }
    CCompressibilityDataContainer& GetCompressibilityData() { return m_data->compressibilityData; }
    CGasCompressibilityTable& GetCompressibilityTable() { return m_data->compressibilityData.GetTable(); }
    const CStr& GetFpiFileName() const { return m_data->fpiFileName; }
    CPsatVsTDC& GetPsatVsTData() { return m_data->psatVsT; }
    bool IsSupercritical() const override { return m_data->supercritical != 0; }
    std::uint16_t GetDosingMode() const { return m_data->dosingMode; }
    double GetHardSphereDiameter() const { return m_data->hardSphereDiameter; }
    double GetCrossSectionalArea() const { return m_data->crossSectionalArea.GetValue(); }
    const DAdsorbateMolWeight& GetMolecularWeight() const { return m_data->molecularWeight; }
    void SetMolecularWeight(double value) { m_data->molecularWeight.SetValue(value); }
    CMassSpecList& GetMassSpecGasList() { return m_data->mixtureGases; }
    DThermalConductivity GetThermalConductivity() const { return m_data->thermalConductivity; }
    DVaporTemperature GetVaporTemperature() const { return m_data->vaporTemperature; }
    bool UsesRefProp() const { return m_usesRefProp; }

    // The manifold-pressure limit, at temperature T (kelvin; 0 for the
    // stored limit): below 0.975 x the saturation pressure of the table.
    DManifoldPress GetManifoldPressure(double temperature) const;
    double GetDensityConversionFactor(double temperature, CGasCompressibilityBase& source) const;
    void UseRefPropSource(CGasCompressibilityBase& source, double temperature);
    // Gas factor and thermal conductivity of an active gas diluted in a
    // carrier gas (the percentage is taken as 0 to 100).
    void CalcMixtureProperties(const CAdsorptiveDataSubset& active, const CAdsorptiveDataSubset& carrier);

    // The adsorptive's report table(s).
    void AddReportLines(SReportTables& out, bool listing) const;
    // The same tables in a document listing; labels follow flag 1.
    void AddReportRows(SReportTables& out, const SReportExportFlags& flags) const override;
    // Appends the adsorptive's elements to "sampleInformation" of the export.
    void ExportXml(pugi::xml_document& document) const;
    void AddToSampleXml(pugi::xml_node& root) const override;
    // Fills the compressibility data from a gas-property table file and
    // takes over its header values. A file that fails to load changes
    // nothing; statuses 1 and 2 are warnings.
    bool ImportGasPropertyTable(const CFileSpec& path);
    // The two steps of the import, for a caller that shows the wait cursor
    // while the file loads: the load (the loader's status, the file read
    // into a table of its own), then the status messages and the take-over.
    static std::int32_t LoadGasPropertyTable(const CFileSpec& path, CGasCompressibilityTable& table);
    bool TakeOverGasPropertyTable(const CFileSpec& path, const CGasCompressibilityTable& table, std::int32_t status);

    // Older sample files.
    void ImportFromOldRecord(const CStr& name, double molecularWeight, std::uint8_t saturationFlag);
    void ImportOldCorrectionFactors(float correction, float area, float density);
    void ImportOldByName(CStr& log, const CStr& name);
    // Code 1 is the older program's own adsorptive: it takes the name and
    // abbreviation its gas-data file gave (an empty name: the unknown-gas
    // name); its properties are the defaults either way.
    void ImportOldGasCode(CStr& log, int code, const CStr& ownName = CStr(), const CStr& ownAbbreviation = CStr());
    void ImportOldGasCodeWithDiameter(CStr& log, int code, double diameter);
    // The sample document's imports: the adsorptive index is an older gas
    // code; a name is looked up among the adsorptive files.
    void ImportGasRecord(CStr& messages, std::uint16_t index, const CStr& ownName, const CStr& ownAbbreviation) override
    {
        ImportOldGasCode(messages, index, ownName, ownAbbreviation);
    }
    void ImportByName(CStr& messages, const CStr& name) override { ImportOldByName(messages, name); }
    bool TakeDefaultGasForPlaceholder() override;

protected:
    void Construct(const CStr& defaultGas, bool lookupDefaultGas);

private:
    bool ReadBodyVersion(std::istream& is, std::uint8_t v);
    void ImportByCode(CStr& log, const CStr& longName, const CStr& shortName, bool ignoreCase);

    class CPart : public IAdsorptivePart {
    public:
        explicit CPart(CAdsorptiveDataSubset& owner) : m_owner(owner) {}
        CStr GetDescription() const override { return m_owner.GetDescription(); }
        void SetDescription(const CStr& name) override { m_owner.SetDescription(name); }
        void CopyValuesFromFile(const CFileSpec& path) override { m_owner.CopyValuesFromFile(path); }
        void ResetCompressibilityTable() override { m_owner.ClearCompressibilityTable(); }
        void PushSnapshot() override { m_owner.PushSnapshot(); }
        void DropSnapshot() override { m_owner.PopSnapshot(); }
        bool HasSnapshot() const override { return m_owner.HasSnapshot(); }
        void RestoreSnapshot() override { m_owner.RestoreSnapshot(); }

    private:
        CAdsorptiveDataSubset& m_owner;
    };

    std::uint16_t m_type;
    bool m_usesRefProp = false;
    CPart m_part{*this};
    std::unique_ptr<SAdsorptiveData> m_data;
};

// The adsorptive folder (the folder of library 0).
CStr GetAdsorptiveFolder();
// The "*.ADP" files of the adsorptive folder (the extension compared
// without case).
std::vector<CFileSpec> ListAdsorptiveFileSpecs();
// The first adsorptive file whose short name is name (compared exactly or
// without case); empty when none.
CFileSpec FindAdsorptiveFile(const CStr& name, bool ignoreCase);
// Whether a path names an adsorptive file.
bool IsAdsorptiveFile(const CFileSpec& path);
