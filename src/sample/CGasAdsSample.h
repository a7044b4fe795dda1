#pragma once
// CGasAdsSample: the gas-adsorption sample document, the in-memory form of
// a sample file ("*.SMP"), and through its two kinds of a method file
// ("*.MTH", CGasAdsMethod) and of the application's default sample
// (CGasAdsDefaultSample, the template new samples take their parameters
// from). It is the root of one data file and owns one section per part, in
// this order: sample information (301), sample tube (1021), degas
// conditions (725), analysis conditions (302, holding the adsorptive data
// 320), report options (304) and collected data (303), plus the identifier
// generator (250) and the sample log (705) of the sample base.
//
// Saving into a method file writes the default sample's empty collected data
// and log instead of the sample's own, status 8 and attribute 2 "Method".
// Saving an analysing sample into another file gives the copy status 1 with
// points and 8 without.
//
// A sample whose file holds a section that cannot be read opens with its
// defaults, as every reader of the file expects, but it is never saved over
// that file: the save is refused and names the section, so the data that
// could not be read are not replaced by defaults.

#include "sample/CReportingSample.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/CSampleTube.h"
#include "sample/NewSampleIDControl.h"
#include "sample/SampleParts.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class CGasAdsSample : public CReportingSample {
public:
    static constexpr std::uint16_t kTypeCode = 300;
    // Refusal to save over a file with an unreadable section.
    static constexpr int kMessageSectionUnreadable = 9650;
    // Told when such a file opens in a frame: what the frame shows are
    // defaults, not the file's values.
    static constexpr int kMessageOpenedWithDefaults = 54060;
    // The export kinds every sample offers.
    static constexpr int kExportKindThickness = 11;
    static constexpr int kExportKindAlphaS = 10;
    static constexpr int kMessageNoAlphaSPoints = 7361;
    static constexpr int kMessageAlphaSWriteFailed = 9651;

    // Creates the parts (each only when the previous one is valid) and links
    // them; FinishCreate then registers and loads the document.
    CGasAdsSample(CFileManager* manager, const CFileSpec& path, std::int32_t access);
    ~CGasAdsSample() override;

    // The second step of every creation: with load set the document is
    // registered with its file and read, else only registered.
    void FinishCreate(bool load);

    virtual std::uint16_t GetTypeCode() const { return kTypeCode; }
    std::uint16_t GetSubsetType() const override { return GetTypeCode(); }
    // True when every part was created and found its file.
    bool IsComplete() const;

    // ---- parts
    CGasAdsSmpInfo* GetInfo() const { return m_info.get(); }
    CSampleTube* GetSampleTube() const { return m_tube.get(); }
    CDegasCond* GetDegasConditions() const { return m_degas.get(); }
    CSampleConditionsPart* GetAnalysisConditions() const { return m_conditions.get(); }
    CSampleAdsorptivePart* GetAdsorptiveData() const { return m_adsorptive; }
    CSampleReportOptionsPart* GetReportOptions() const { return m_reportOptions.get(); }
    CGasAdsCollectedDataPart* GetGasAdsCollectedData() const { return m_collected.get(); }
    NewSampleIDControl* GetIdGenerator() const { return static_cast<NewSampleIDControl*>(GetIdControl()); }
    // The subset type of the section that could not be read (0: none).
    std::uint16_t GetUnreadableSection() const { return m_unreadable; }
    bool HasUnreadableSection() const override { return m_unreadable != 0; }
    // Opens the document's frame; a file with an unreadable section is
    // named with its section before the user reads its defaults as data.
    CContainer* OpenDocumentFrame() override;

    // ---- what the sample base asks for
    CSampleInformationBase* GetSampleInfo() override { return m_info.get(); }
    const CSampleInformationBase* GetSampleInfoConst() const override { return m_info.get(); }
    CollectedDataBase* GetCollectedData() override { return m_collected.get(); }
    const CollectedDataBase* GetCollectedDataConst() const override { return m_collected.get(); }
    const CScriptData* GetScriptData() const override { return nullptr; }
    int SaveCollectedData(CSubsetFile* file) override;
    std::unique_ptr<CSampleIdControlBase> MakeIdGenerator(const CFileSpec& pattern, const CFileSpec& path) override;

    // ---- file protocol
    void SetDefaults() override;
    bool Load(CSubsetFile* file) override;
    bool Save(CSubsetFile* file) override;
    bool SaveAs(const CFileSpec& path) override;
    void SetStatus(std::uint16_t status) override;
    // The information form of the kind (sample, default sample, method; the
    // method's only with a frame), then the degas conditions' form when
    // "ShowDegasConditions" is on, then the forms of the analysis
    // conditions and the report options (which their libraries provide);
    // 1 when the information form and a shown degas form opened.
    int OpenEditor(CContainer* parent) override;
    // The one-form editor of the sample, method or default sample; 0 when
    // its template is missing or there is no frame.
    int OpenSimpleEditor(CContainer* parent) override;
    bool IsReportable() const override;
    // The report run of the sample through its report options (the
    // selected report types, in report-list order, into the document); the
    // count is that of the selected report types.
    int GetReportCount() const override;
    void GenerateReports(CReportModel& report, EReportRunPurpose purpose) override;
    // Interactive editors: two fixed ones when option switch 13 reduces
    // the editors, else those of the report types.
    int GetInteractiveEditorCount() const override;
    CStr GetInteractiveEditorName(int n) const override;
    int OpenInteractiveEditor(int n, CContainer* parent) override;
    // With flag 4 or 8 the collected data go back to their defaults; with 4
    // the pressure table too.
    void ResetCollectedData(int flags);
    bool ApplyParametersFrom(const CFileSpec& path, bool force) override;
    bool ApplyMethodFile(const CFileSpec& path) override;
    // The generator a new sample made from source starts with, and the new
    // sample's path: from a method its generator (its own folder and name
    // template when it keeps its own sequence; the counter then advances and
    // the method is saved), from the default sample its generator and the
    // next name in the sample folder; otherwise a fresh generator and an
    // empty path.
    std::unique_ptr<NewSampleIDControl> MakeSampleIdControl(CFileSpec& newPath, const CFileSpec& source);

    // ---- exports (sample exports)
    void ExportXml(pugi::xml_node& parent) override;
    // The XML export as text (tab indentation, XML declaration).
    std::string ExportXmlText();
    // Writes the sample into the export kind whose pattern has the path's
    // extension: "*.ALS" directly, "*.THK" behind the surface-area dialog
    // (ThicknessExportHook.h; refused with a message where no window
    // system installed it). True only when the file was written.
    bool ExportToFile(const CFileSpec& path) override;
    const std::map<int, CStr>& GetExportTypes() const { return m_exportTypes; }
    // What Save As offers besides the sample file: the export kinds of a
    // sample document (a method or the default sample holds no isotherm
    // and offers none).
    std::map<int, CStr> GetExportFileTypes() const override;
    // The thickness-curve export needs a sample whose isotherm was measured
    // or entered: status 1 (complete), 2 (analysing) or 4 (entered).
    static bool IsThicknessExportStatus(std::uint16_t status);
    void RegisterExportTypes();
    // The alpha-s reference file: one line per adsorption point, relative
    // pressure and the quantity adsorbed over that at 0.4. False (and a
    // message) without points or when the file cannot be written.
    bool ExportAlphaSReference(const CFileSpec& path);
    // The sample's values for a user report script, in the keys' order.
    using ScriptValue = std::variant<CStr, double, std::int64_t, std::vector<double>>;
    void FillScriptData(std::vector<std::pair<std::string, ScriptValue>>& dictionary);

    // ---- imports of older sample data
    // The number of samples the source holds (".HIsh") or 1; 0 on failure,
    // with the reason appended to the error text.
    int ImportFile(CStr& errorText, const CFileSpec& path, int dataSetIndex);
    using CCoordSubset::ImportFile; // the plain import of a path stays callable

    // Which document this is (the editors choose their forms by it).
    enum class EKind { Sample, Method, Default };
    virtual EKind GetKind() const { return EKind::Sample; }

protected:
    bool LoadParts(CSubsetFile* file);
    bool SaveParts(CSubsetFile* file);

private:
    // Records a part whose section is in the file but could not be read.
    bool NoteRead(CCoordSubset* part, CSubsetFile* file, bool read);
    // A method file written by a sample holds the sample's section in place
    // of the method's; it counts as the method's.
    bool OwnSectionIsTheSamples(const CSubsetFile* file) const;
    bool IsOwnFile(const CSubsetFile* file) const { return file && file == GetSubsetFile(); }
    bool RefuseUnreadable() const;
    // Tells the user when parameters were taken from a file of another
    // line's instrument while this program runs one of its own models.
    void WarnOfOtherModelSource(const CFileSpec& path);

    std::unique_ptr<CGasAdsSmpInfo> m_info;
    std::unique_ptr<CSampleTube> m_tube;
    std::unique_ptr<CDegasCond> m_degas;
    std::unique_ptr<CSampleConditionsPart> m_conditions;
    CSampleAdsorptivePart* m_adsorptive = nullptr;
    std::unique_ptr<CSampleReportOptionsPart> m_reportOptions;
    std::unique_ptr<CGasAdsCollectedDataPart> m_collected;
    std::uint16_t m_unreadable = 0;
    CFileSpec m_saveTarget; // the path a SaveAs names (the written file may be a temporary one)
    std::map<int, CStr> m_exportTypes;
};

class CGasAdsMethod : public CGasAdsSample {
public:
    static constexpr std::uint16_t kTypeCode = 338;
    using CGasAdsSample::CGasAdsSample;
    std::uint16_t GetTypeCode() const override { return kTypeCode; }

    EKind GetKind() const override { return EKind::Method; }
};

class CGasAdsDefaultSample : public CGasAdsSample {
public:
    using CGasAdsSample::CGasAdsSample;
    EKind GetKind() const override { return EKind::Default; }
};

// ---- creation (each gives the new object; the caller checks IsValid)
// A sample in the application's file manager, loaded. The factory of kind 300.
std::unique_ptr<CGasAdsSample> NewGasAdsSample(const CFileSpec& path, std::int32_t access);
std::unique_ptr<CGasAdsSample> NewGasAdsSampleIn(CFileManager* manager, const CFileSpec& path, std::int32_t access);
// A method in the application's file manager, not loaded. The factory of kind 338.
std::unique_ptr<CGasAdsSample> NewGasAdsMethod(const CFileSpec& path, std::int32_t access);
std::unique_ptr<CGasAdsSample> LoadGasAdsMethod(const CFileSpec& path, std::int32_t access, bool load);
// Selects the options set of the group, then makes the default sample.
std::unique_ptr<CGasAdsSample> NewGasAdsDefaultSample(CFileManager* manager, const CFileSpec& path,
                                                      const CStr& groupName, std::int32_t access);

// Registers the factories of the sample's kinds with their priorities:
// 300 sample (3), 1021 tube (1), 725 degas conditions (1), 302, 304 and 320
// (those installed by the later libraries), 338 method (4). The first
// registration of a kind wins.
void RegisterGasAdsSubsetFactories(bool plainAdsorptive);

// A part of the sample as the class its library made it of
// (SetSamplePartFactory): the analysis conditions, the adsorptive data,
// the report options or the collected data. Null when the sample holds
// that part as another class (the stand-in of a program that did not
// install the library) or not at all.
template <class TPart>
TPart* GetSamplePart(const CGasAdsSample& sample)
{
    if constexpr (std::is_base_of_v<CSampleConditionsPart, TPart>)
        return dynamic_cast<TPart*>(sample.GetAnalysisConditions());
    else if constexpr (std::is_base_of_v<CSampleAdsorptivePart, TPart>)
        return dynamic_cast<TPart*>(sample.GetAdsorptiveData());
    else if constexpr (std::is_base_of_v<CSampleReportOptionsPart, TPart>)
        return dynamic_cast<TPart*>(sample.GetReportOptions());
    else {
        static_assert(std::is_base_of_v<CGasAdsCollectedDataPart, TPart>, "not a part of a sample");
        return dynamic_cast<TPart*>(sample.GetGasAdsCollectedData());
    }
}

// The default sample of the application (kind 300 of the file subsystem),
// or the one installed for tools and tests; null without either.
CGasAdsSample* GetDefaultGasAdsSample();
// The group name stored in a part's file: attribute 8, or attribute 0 when
// 8 is empty.
CStr GetSampleFileGroupName(const CCoordSubset& part);
void SetDefaultGasAdsSample(CGasAdsSample* sample);
