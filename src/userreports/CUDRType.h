#pragma once
// The user-defined report type (report id 124) of the gas-adsorption
// report list: five script slots, each switched on or off, naming a script
// of the report's own script library, with a title, a choice whether the
// overlay samples go to the script, and a pressure range that limits the
// isotherm points the script sees. Calculating the report runs every
// switched-on slot whose script exists as one job in the Python helper and
// turns the graphs, tables and summaries it returns into output items,
// slots 1 to 5 in turn.
//
// A slot whose script is not trusted on this computer (it came inside a
// file) runs only when the user consents (UDRTrust.h); otherwise, and for
// a failing script, the slot's output is one error line of the report.
//
// Options record (version 2, section type 339): the five slot records,
// then the script library's record. A slot record (version 1): enabled
// (4 bytes), overlays (2), script id (4), title (text record), pressure
// range (its own record). The output lists and the in-edit mark are not
// stored.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CDataContainer.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GAD.h"
#include "userreports/CUDRScript.h"
#include "userreports/CUDRScripts.h"
#include "userreports/UDRResults.h"

namespace NGasAds {

struct SUDRConfig : public CDataContainer {
    SUDRConfig();
    std::int32_t enabled = 0;
    std::int16_t overlays = 0;
    std::uint32_t scriptId = 0;
    CStr title;
    std::uint8_t inEdit = 0; // not stored
    CPressureRange range{0.0, 1.0, 1};

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 1; }
};

} // namespace NGasAds

// Shared by the report type, its editors and its jobs.
struct SUDRState {
    static constexpr int kSlots = 5;
    static constexpr std::uint32_t kLibraryCapacity = 10;
    SUDRState();
    std::array<std::shared_ptr<CUDRSubReport>, kSlots> outputs;
    std::shared_ptr<CUDRScripts> scripts;
    std::array<std::shared_ptr<NGasAds::SUDRConfig>, kSlots> configs;
};

// Output item k counting through slot 0's items, then slot 1's, ...; an
// empty item when k is past the last.
SUDRResult GetUDROutputItem(const SUDRState& state, int k);
int GetUDROutputItemCount(const SUDRState& state);
// Text 3041 graph, 2099 tabular report, 3044 summary, empty otherwise.
CStr UDROutputKindText(int kind);
// The display name of item k: its title, with its kind word (and a running
// number) when other items share the title.
CStr GetUDROutputItemName(const SUDRState& state, int k);

namespace NGasAds {

class CUDRType : public CReportType {
public:
    static constexpr std::uint16_t kReportId = 124;
    static constexpr std::uint16_t kSubsetType = 339;

    explicit CUDRType(CBaseDataContainer* parent = nullptr);

    std::uint16_t GetReportId() const override { return kReportId; }
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* parent) const override;
    CStr GetClassText() const override { return CStr(u"GasLibUserDefReportType"); }
    CStr GetName() const override { return CStr(3040); }
    CStr GetDisplayName() const override { return CStr(3043); }
    std::uint16_t GetEditorTemplateId() const override { return 5550; }
    bool IsDataReduction() const override { return true; }
    unsigned GetItemCount() const override;
    CStr GetItemName(unsigned k) const override;
    unsigned GetInteractiveEditorCount() const override { return SUDRState::kSlots; }
    CStr GetDisplayText(unsigned n) const override;
    std::uint16_t GetUsedSampleCount(const GADList& list) const override { return list.GetCount() ? 1 : 0; }
    bool CheckWarnings(const GADList& list) const override
    {
        (void)list;
        return false;
    }
    bool DoInitReport(GADList& list, unsigned n) override;
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }
    // The scripts see the points within their slot's range, so a range made
    // for the whole report (from an older file's point choices) goes into
    // all five slots; one without width (no point chosen) changes none.
    void SetPartPressureRanges(const CPressureRange& range) override;
    // The options listing: per slot whether it is on; for a slot that is
    // on, its title, its script's name and whether overlays go with it.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

    // The options editor (slot rows and script library) through the opener
    // the program installs; false without one (no window system).
    bool Edit();
    using EditorOpener = std::function<bool(CUDRType& type)>;
    static void SetEditorOpener(EditorOpener opener);
    // Interactive editor n is the one of slot n (0 to 4); the windows'
    // library registers its opener under report id 124
    // (InteractiveEditorRegistry.h).

    const std::shared_ptr<SUDRState>& GetState() const { return m_state; }
    // The built-in reports the slots' scripts name ('bet', ...): id and name.
    const std::vector<std::pair<std::uint16_t, CStr>>& GetNeededReports() const { return m_needed; }
    // Fills the needed reports from the scripts and calculates them.
    void CollectUDRReportResults(GADList& list);
    // The data sets slot i's script gets.
    unsigned GetSlotDataSetCount(int slot, const GADList& list) const;

private:
    std::shared_ptr<SUDRState> m_state;
    std::vector<std::pair<std::uint16_t, CStr>> m_needed;
};

// The gas-adsorption job of one slot: everything it needs is taken on the
// user-interface thread when it is made; the params are filled from that.
class CPyScript : public CUDRScript {
public:
    struct SData {
        std::vector<double> relative, absolute, adsorbed, dosed, compressibility;
        int adsorptionCount = 0;
        double warmFreeSpace = 0.0, coldFreeSpace = 0.0;
        std::map<std::string, double> numbers;
        std::map<std::string, CStr> texts;
        // The sample document's own entries; a key the report already
        // set keeps the report's value.
        IReportSample::ScriptData sampleData;
    };

    CPyScript(std::shared_ptr<CUDRSubReport> output, const CStr& prefix, const CUDRType& type,
              const CPressureRange& range, const GADList& list, unsigned count, const CStr& script);
    CStr GetDataType() const override { return CStr(u"Physisorption"); }
    bool FillParams(pywire::SValue& params) override;

    const std::vector<SData>& GetData() const { return m_data; }
    const std::vector<std::vector<SReportResults>>& GetResults() const { return m_results; }
    static SData FillUDRSampleInfo(const GAD& set, const CPressureRange& range);

private:
    std::vector<SData> m_data;
    std::vector<std::vector<SReportResults>> m_results;
    std::vector<SReportResults> m_imports;
};

} // namespace NGasAds

// Runs the slots of a calculation (only the slot with the in-edit mark when
// interactive). False, with error 1770 on the report, when Python with
// NumPy and SciPy is not there; true otherwise, also when scripts failed
// (their errors are the slots' report lines, and after the last slot the
// collected error texts of the failed scripts go to the run's error shower).
bool RunUDRScriptInteractive(NGasAds::CUDRType& type, CReport& report, bool interactive, GADList& list);

// Shows the error texts of a run's failed scripts, one after the other with
// nothing between them, once all slots have run; the run does not wait for
// it. The windowed program installs a modeless error dialog over the main
// window; without one (headless runs) the texts stay report and log lines.
using UDRRunErrorShower = std::function<void(const CStr& errors)>;
void SetUDRRunErrorShower(UDRRunErrorShower shower);

// The library's edits as the editor makes them. Removing a script switches
// off every slot that used it (script id 0); replacing one moves those
// slots to the new script, which keeps the old name. Both false when
// nothing changed.
bool RemoveUDRScript(SUDRState& state, std::uint32_t id);
bool ReplaceUDRScript(SUDRState& state, std::uint32_t oldId, std::uint32_t newId);
// Imports script files into the library (at most its free places, or one
// file when single; replacing replaceId when not 0). Imported scripts are
// the user's own choice and become trusted. Returns the new ids (0 for a
// script refused because the library was full); empty when the import
// stopped (code 1, 3 or 4) or nothing was read. code is ReadUDRScriptFile's.
std::vector<std::uint32_t> ImportUDRScripts(SUDRState& state, const std::vector<std::string>& paths,
                                            std::uint32_t replaceId, bool single, std::int32_t& code);

// Installs the report type's maker for report id 124.
void InstallUserDefinedReportType();
