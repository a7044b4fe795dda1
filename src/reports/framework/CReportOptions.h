#pragma once
// Report options of a sample, method or report-options file: which report
// types are selected, the overlay sample files, the report header's text and
// logo, a description, and the tube settings of the thermal transpiration
// correction. Stored as the section "ROpts" (subset type 304, "V01.00").
//
// Stored record (little-endian), version 4:
//   version byte 4; sub-version u16 3 (only in versions above 2; else 0);
//   selected count u16 and 30 u16 ids; description and header text (tagged
//   text records from sub-version 2 on, else fixed texts of 41 and 51
//   characters); isotherm smoothing u16; a reserved u16 (0); from
//   sub-version 1 on: header-text-shown u16, logo-shown u16, logo file
//   (tagged from sub-version 2 on, else 256 characters), logo height and
//   width f64 (sub-version 0: shown, shown, "zullogo.emf", 0.25, 2.0); the
//   overlay list record; below sub-version 3 an old report block, read and
//   dropped; from version 2 on the tube inside diameter f64 and the thermal
//   transpiration switch u16; from version 4 on the imported pore data sets.
// Version 1 is an older layout of its own (ReadOldBody). Selected ids the
// report list does not hold are dropped when a record is read.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "calc/CImportedPoreDataSet.h"
#include "datafiles/CReportListBase.h"
#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

class CReportOptionsTable;

// The 25 overlay sample files of the report options, each with a second
// text that is stored and cleared with the name. Record version 5: 25 pairs
// of tagged texts. Versions 1 to 4 hold 3 or 8 pairs (see ReadBody); slots
// a record does not hold keep their texts.
class OverlayList : public CDataContainer {
public:
    static constexpr int kSlots = 25;

    OverlayList();
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 5; }

    const CStr& GetName(int slot) const { return m_names.at(static_cast<std::size_t>(slot)); }
    void SetName(int slot, const CStr& name) { m_names.at(static_cast<std::size_t>(slot)) = name; }
    const CStr& GetSecondText(int slot) const { return m_texts.at(static_cast<std::size_t>(slot)); }
    void SetSecondText(int slot, const CStr& text) { m_texts.at(static_cast<std::size_t>(slot)) = text; }
    bool HasNoOverlays() const;
    // Stores the kind and the flags; bit 3 (8) is always added.
    void SetSelectorOptions(std::int32_t kind, std::int32_t flags)
    {
        m_selectorKind = kind;
        m_selectorFlags = flags | 8;
    }
    std::int32_t GetSelectorKind() const { return m_selectorKind; }
    std::int32_t GetSelectorFlags() const { return m_selectorFlags; }
    const CStr& GetTitle() const { return m_title; }

private:
    CStr m_title;
    std::array<CStr, kSlots> m_names;
    std::array<CStr, kSlots> m_texts;
    std::int32_t m_selectorKind = 0;
    std::int32_t m_selectorFlags = 128;
};

class CCoordSubset;

class CReportOptionsBase : public CDataContainer {
public:
    static constexpr int kMaxSelected = 30;
    // Logo sizes in inches when a record holds none.
    static constexpr double kDefaultLogoHeight = 0.25;
    static constexpr double kDefaultLogoWidth = 2.0;

    // The report list is copied from the prototypes (fresh report types of
    // the same classes, owned by these options); without prototypes it
    // stays empty.
    explicit CReportOptionsBase(const CReportListBase* prototypes = nullptr);
    CReportOptionsBase(const CReportOptionsBase&) = delete;
    CReportOptionsBase& operator=(const CReportOptionsBase&) = delete;

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // ---- selection (ids in the order they were added)
    // Appends the id unless it is selected already, the list holds no report
    // type of that id, or 30 ids are selected.
    bool AddSelectedReport(std::uint16_t reportId);
    void RemoveSelectedReport(std::uint16_t reportId);
    void ClearSelectedReports();
    bool IsReportSelected(std::uint16_t reportId) const;
    std::uint16_t GetSelectedIdCount() const { return m_selectedCount; }
    std::uint16_t GetSelectedId(int slot) const { return m_selected.at(static_cast<std::size_t>(slot)); }
    // The n-th selected report type counted in report-list order (not in
    // selection order); null past the last.
    CReportTypeBase* GetSelectedReport(std::uint16_t n) const;

    CReportListBase& GetReportList() { return m_reportList; }
    const CReportListBase& GetReportList() const { return m_reportList; }
    // The document part that holds these options (a sample's report-options
    // part), or null for options of their own file: the way from a report
    // type to the sample whose points its dialogs show.
    CCoordSubset* GetOwnerPart() const { return m_ownerPart; }
    void SetOwnerPart(CCoordSubset* part) { m_ownerPart = part; }
    OverlayList& GetOverlayList() { return m_overlays; }
    const OverlayList& GetOverlayList() const { return m_overlays; }
    // Overlay file name n of the 25; empty for any other n.
    CStr GetOverlayName(int n) const { return n >= 0 && n < OverlayList::kSlots ? m_overlays.GetName(n) : CStr(); }
    // Whether the report type at that position of the list is selected.
    bool IsReportSelectedAt(std::uint16_t position) const;
    // Lets the user tick the reports in the report selection dialog over the
    // main window (the chooser the program's windows install); true when
    // confirmed. Without windows nothing is asked: false.
    bool ChooseReports();
    using ReportChooser = std::function<bool(CReportOptionsBase&)>;
    static void SetReportChooser(ReportChooser chooser);

    // The options listing: a table of the description, header and logo
    // settings and overlay names below the last item, then one line per
    // report type of the list (selected or not), each selected one followed
    // by its own listing. Gives the last item added.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions,
                                         CReportDataItemBase* lastTable) override;
    // Rows a subclass adds to the listing's table.
    virtual void AddSubclassListingRows(CReportOptionsTable& table) const {}

    const CStr& GetDescription() const { return m_description; }
    void SetDescription(const CStr& text) { m_description = text; }
    const CStr& GetHeaderText() const { return m_headerText; }
    void SetHeaderText(const CStr& text) { m_headerText = text; }
    std::uint16_t GetIsothermSmoothing() const { return m_smoothing; }
    void SetIsothermSmoothing(std::uint16_t value) { m_smoothing = value; }
    std::uint16_t GetHeaderTextShown() const { return m_headerShown; }
    void SetHeaderTextShown(std::uint16_t value) { m_headerShown = value; }
    std::uint16_t GetLogoShown() const { return m_logoShown; }
    const CStr& GetLogoFile() const { return m_logoFile; }
    double GetLogoHeight() const { return m_logoHeight; }
    double GetLogoWidth() const { return m_logoWidth; }
    void SetLogo(std::uint16_t shown, const CStr& file, double height, double width);
    // The members themselves, for the fields of the options editor.
    // Read-only references for the reflection table.
    const std::uint16_t& GetSelectedIdCountRef() const { return m_selectedCount; }
    const std::array<std::uint16_t, kMaxSelected>& GetSelectedIdsRef() const { return m_selected; }
    const std::uint16_t& GetIsothermSmoothingRef() const { return m_smoothing; }
    const std::uint16_t& GetHeaderTextShownRef() const { return m_headerShown; }
    const std::uint16_t& GetLogoShownRef() const { return m_logoShown; }
    const double& GetLogoHeightRef() const { return m_logoHeight; }
    const double& GetLogoWidthRef() const { return m_logoWidth; }
    std::uint16_t& HeaderTextShownRef() { return m_headerShown; }
    CStr& HeaderTextRef() { return m_headerText; }
    std::uint16_t& LogoShownRef() { return m_logoShown; }
    CStr& LogoFileRef() { return m_logoFile; }
    double& LogoHeightRef() { return m_logoHeight; }
    double& LogoWidthRef() { return m_logoWidth; }

protected:
    // The record's 16-bit sub-version, written as 3.
    static constexpr std::uint16_t kSubVersion = 3;
    // Drops the selected ids the report list does not hold.
    void DropUnknownSelections();
    // Reads and drops the report block of records before sub-version 3.
    static bool SkipOldReportBlock(std::istream& is);

private:
    CCoordSubset* m_ownerPart = nullptr;
    CReportListBase m_reportList;
    std::uint16_t m_selectedCount = 0;
    std::array<std::uint16_t, kMaxSelected> m_selected{};
    CStr m_description;
    CStr m_headerText;
    std::uint16_t m_smoothing = 0;
    std::uint16_t m_headerShown = 1;
    std::uint16_t m_logoShown = 1;
    CStr m_logoFile;
    double m_logoHeight = kDefaultLogoHeight;
    double m_logoWidth = kDefaultLogoWidth;
    OverlayList m_overlays;
};

class CReportOptionsSubset : public CReportOptionsBase {
public:
    static constexpr std::uint16_t kSubsetType = 304;

    explicit CReportOptionsSubset(const CReportListBase* prototypes = nullptr);

    std::uint16_t GetSubsetType() const { return kSubsetType; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 4; }

    double GetTubeInsideDiameter() const { return m_tubeDiameter; }
    // Stores only 1.0 to 12.0 (millimetres); gives whether it stored.
    bool SetTubeInsideDiameter(double value);
    std::uint16_t GetUseThermTransCorrection() const { return m_thermTrans; }
    // The members themselves, for the fields of the options editor (the
    // diameter field keeps to 1.0 to 12.0 by its limits).
    std::uint16_t& ThermTransRef() { return m_thermTrans; }
    const std::uint16_t& GetUseThermTransCorrectionRef() const { return m_thermTrans; }
    const double& GetTubeInsideDiameterRef() const { return m_tubeDiameter; }
    double& TubeDiameterRef() { return m_tubeDiameter; }
    void SetUseThermTransCorrection(std::uint16_t value) { m_thermTrans = value; }
    CImportedPoreDataSetList& GetImportedPoreDataSets() { return m_imported; }
    const CImportedPoreDataSetList& GetImportedPoreDataSets() const { return m_imported; }

    // The overlay file dialog offers the sample's file groups (kind 2) with
    // the selector flags the main frame keeps for samples (0 when it keeps
    // none), or 7 without a main frame (nullopt).
    void InitOverlaySelection(std::optional<std::int32_t> mainFrameFlags)
    {
        GetOverlayList().SetSelectorOptions(2, mainFrameFlags.value_or(7));
    }

private:
    bool ReadOldBody(std::istream& is);

    double m_tubeDiameter = 9.53;
    std::uint16_t m_thermTrans = 0;
    CImportedPoreDataSetList m_imported;
};

// The gas-adsorption report options.
class CGasAdsReportOpt : public CReportOptionsSubset {
public:
    using CReportOptionsSubset::CReportOptionsSubset;
    // The listing's thermal-transpiration rows (6842, and 6840 with the tube
    // diameter in mm when the switch is on), for models whose subset
    // options set flag 8207.
    void AddSubclassListingRows(CReportOptionsTable& table) const override;

    static constexpr int kThermTransFlag = 8207;
    static constexpr int kTextThermTransRow = 6842, kTextTubeDiameterRow = 6840, kTextMillimetres = 11162;
};
