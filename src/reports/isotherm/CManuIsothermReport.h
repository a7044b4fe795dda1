#pragma once
// The reference isotherm report type (report id 111): the isotherms of the
// sample and its overlays drawn against fixed reference curves (tolerance
// bands around a reference isotherm) in up to four graphs. Relative
// pressure is unfolded: the adsorption branch runs from 0 to 1 and the
// desorption branch is mirrored from 1 to 2 (x = 2.000001 - p/p0).
//
// The reference curves are rebuilt at every calculation from the analyzer
// model's subset-option flags of the sample; the stored options only choose
// the blocks, whether the data sets are drawn, and the scale value.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/CKVPoint.h"
#include "reports/framework/ReportBasics.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/CShownReportItems.h"
#include "reports/framework/ReportTypeDeclaration.h"

class CManuIsothermReport : public TDeclaredReportType<CManuIsothermReport, CReportType> {
public:
    static constexpr std::uint16_t kReportId = 111;
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(kReportId);
    static std::span<const TOptionField<CManuIsothermReport>> Fields();
    static constexpr std::size_t kMaxCurves = 8;
    static constexpr std::size_t kMaxPoints = 5;

    struct SReferenceCurve {
        std::size_t count = 0;
        std::array<CKVPoint, kMaxPoints> points{};
        ReportColor colour = MakeReportColor(0, 0, 255);
        int label = 0; // text number; 0 none
    };
    struct SBlock {
        int title = 0;
        int subtitle = 0; // format text fed with the scale value; 0 none
        bool scaled = false;
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        std::vector<SReferenceCurve> curves;
    };
    struct SPointRecord {
        std::size_t adsorptionCount = 0;
        bool hasPoints = false;
        std::vector<CKVPoint> relative; // x relative pressure, y quantity adsorbed
        std::vector<CKVPoint> absolute; // x corrected pressure, y quantity adsorbed
    };

    explicit CManuIsothermReport(CBaseDataContainer* parent = nullptr);
    ~CManuIsothermReport() override;

    bool WantsOverlaySamples() const override { return true; }
    bool CheckWarnings(const GADList& list) const override
    {
        (void)list;
        return false;
    }
    bool DoInitReport(GADList& list, unsigned n) override;
    unsigned GetItemCount() const override;
    CStr GetItemName(unsigned k) const override;
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;

    bool ReadBody(std::istream& is) override;

    // Appends a reference curve to block b, its points ending at the first
    // x that is the largest finite double; false when the block is full.
    bool AddReferenceCurve(std::size_t b, std::initializer_list<CKVPoint> points, ReportColor colour, int label);
    // Fills the blocks from the flags of the first data set's sample.
    void BuildReferenceBlocks(const GADList& list);
    // Quantity at k times 760 over the absolute pressure at k; 0 past the
    // end or for a pressure of 0.
    static double GetPressureNormalizedQuantity(const SPointRecord& record, std::size_t k);

    const SBlock& GetBlock(std::size_t b) const { return m_blocks.at(b); }
    bool HasErrors() const { return m_errorsPresent; }

    std::array<std::int16_t, 4> blocks{};
    std::int16_t drawDataSets = 1;
    double scale = 400.0;

private:
    // The items in their order, each shown or not by its switch.
    CShownReportItems ShownItems() const;
    std::array<SBlock, 4> m_blocks;
    std::vector<std::unique_ptr<SPointRecord>> m_records;
    std::array<bool, 26> m_skip{};
    bool m_errorsPresent = false;
};
