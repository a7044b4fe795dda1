#pragma once
// The common frame of the report types that fit a straight line through a
// transform of the isotherm (Freundlich: log Q against log P; Temkin: Q
// against ln P) and show three items, each behind its own switch: the
// results tables, the plot of the transform with its fit line, and the
// isotherm with the fitted quantities. Further samples overlay the plots
// when a plot asks for them.
//
// The type answers the items it shows, computes a data set's result (a
// value: Compute(options, data set) writes no member), writes its results
// and describes its plots and curves; the frame runs the computation once
// per data set, keeps one result per data set, records a result's failure
// as error rows, and builds the report run, the graphs and the curves from
// the kept results, the same way for every such type.
//
// A line-fit type is declared by TLineFitReportType<Itself, Result> below:
// its row (ReportTypeDeclaration.h), its option fields with the item
// switches and plots marked by their roles, its result (derived from
// SLineFitResult) and Compute, and its checks of a result's value against a
// bound.
// The frame shows the items, lists the options, reads the stored records
// of every version and runs the checks from those; the type writes the
// fit, its results and its plots, and says which older stored values are
// plausible.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "calc/SLinearFit.h"
#include "foundation/BinaryIO.h"
#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CShownReportItems.h"
#include "reports/framework/OptionFieldList.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/isotherm/SurfaceAreaReflection.h"

class CExportOptions;
class CReportGraphData;
class CReportOptionsTable;
class CReportTableData;
class CRSGraphCurveData;
template <typename T>
class TFormatter;

// What a line fit gives for one data set: the report points the type
// keeps, their transform, the fitted quantities at the points, the line,
// and the error rows of a data set that cannot be fitted. A type's result
// derives from it and adds its constants.
struct SLineFitResult {
    std::vector<CKVPoint> points;
    std::vector<CKVPoint> transformed;
    std::vector<CKVPoint> fitted;
    SLinearFit fit;
    std::vector<CStr> errors;
    // A result to report: a valid line through more than one kept point.
    bool Reportable() const { return fit.valid && points.size() > 1; }
};

class CLineFitReportType : public CReportType {
public:
    // The item kinds in their order (the shown items' numbers).
    enum ELineFitItem : int { kErrorItem = 0, kResultsItem = 1, kTransformPlotItem = 2, kIsothermItem = 3 };

    // The parts of the stored options the frame knows (TOptionField::role).
    enum ELineFitRole : int {
        kNoRole = 0,
        kResultsSwitch,
        kTransformSwitch,
        kIsothermSwitch,
        kTransformPlot,
        kIsothermPlot,
    };
    // The stored layout of the current versions: an older record says its
    // own (the fields' since).
    static constexpr std::uint8_t kCurrentLayout = 3;

    explicit CLineFitReportType(CBaseDataContainer* parent = nullptr) : CReportType(parent, 0) {}

    unsigned GetItemCount() const override;
    int GetItemKind(unsigned k) const;
    // The display name followed by the item's own name.
    CStr GetItemName(unsigned k) const override;
    // The error, the results tables or a plot of the main sample, with the
    // overlays the plot asks for; the kept fit is the main sample's after.
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;
    bool IsDataSetFailed(unsigned n) const { return n < m_failed.size() && m_failed[n] != 0; }
    // The calculation over the first n data sets, each computed once and
    // its result kept, its error rows recorded; a data set is one to report
    // when its result is (SLineFitResult::Reportable).
    bool DoInitReport(GADList& list, unsigned n) final;
    // The main sample's line (none before a calculation).
    const SLinearFit& GetFit() const;

    // A plot is overlaid with the further samples when it is shown and
    // asks for them.
    bool WantsOverlaySamples() const override;
    // The options listing: a label/value table below lastTable with the
    // type's listed options, the item switches, then the plots' settings.
    using CReportType::AddOptionsTable;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;
    // Any check of a value against its bound warns.
    bool CheckWarnings(const GADList& list) const override;
    // The checks' table, one row each in their order.
    CReportDataItemBase* DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                         CReportDataItemBase* previous) override;
    // Check i: true when it warns; its row goes into table when given.
    bool CheckBound(std::size_t i, CReportOptionsTable* table) const;

    // The item switches and plots every line-fit type stores (an item is
    // shown when its switch holds 1), and the three further switches of its
    // results table: the constants, the residuals and the statistics.
    std::uint16_t& ResultsSwitch() { return m_items.results; }
    std::uint16_t& TransformSwitch() { return m_items.transform; }
    std::uint16_t& IsothermSwitch() { return m_items.isotherm; }
    CPlotData& TransformPlot() { return m_items.transformPlot; }
    CPlotData& IsothermPlot() { return m_items.isothermPlot; }
    std::array<std::uint16_t, 3>& ExtraSwitches() { return m_items.extra; }

protected:
    struct SLineFitItems {
        std::uint16_t results = 1;
        std::uint16_t transform = 1;
        std::uint16_t isotherm = 0;
        CPlotData transformPlot;
        CPlotData isothermPlot;
        std::array<std::uint16_t, 3> extra{1, 0, 0};
    };
    // One option the listing shows: a switch (no text) as yes or no, a
    // number with its text, shown when the switch before it is on.
    struct SListedOption {
        unsigned label = 0;
        double value = 0.0;
        CStr (*text)(double value) = nullptr;
    };
    // What the frame reads of the type's options.
    struct SLineFitParts {
        std::uint16_t results = 0;
        std::uint16_t transform = 0;
        std::uint16_t isotherm = 0;
        const CPlotData* transformPlot = nullptr;
        const CPlotData* isothermPlot = nullptr;
        std::vector<SListedOption> listed;
    };
    // A value of the fit checked against its bound: below it warns, with
    // the warning text and the note under it; else the row says "OK".
    struct SBoundCheck {
        unsigned label = 0;
        double value = 0.0;
        double bound = 0.0;
        int warning = 0;
        int note = 0;
    };

    // One plot's look: its title, the axis titles, the stored axis choices
    // and the formatters that bring them to display units.
    struct SPlotLook {
        CStr title;
        CStr xTitle;
        CStr yTitle;
        const CPlotData* plot = nullptr;
        const TFormatter<double>* xFormatter = nullptr;
        const TFormatter<double>* yFormatter = nullptr;
    };
    // One data set's curve, in display units: its points and, on the
    // transform plot, the fit line; on the isotherm plot, the fitted
    // quantities chained behind the points.
    struct SFitCurve {
        int xName = 0;
        int yName = 0;
        std::vector<double> x;
        std::vector<double> y;
        std::optional<std::pair<double, double>> line; // slope, intercept
        bool chainFitted = false;
        CStr fittedTitle;
        int fittedYName = 0;
        std::vector<double> fittedX;
        std::vector<double> fittedY;
    };

    virtual SLineFitParts Parts() const = 0;
    virtual std::vector<SBoundCheck> BoundChecks() const = 0;
    // Whether the values read up to the transform plot are ones an older
    // program could have written; when not, every option is put back to
    // its default before the rest is read.
    virtual bool StoredValuesPlausible() const { return true; }
    // Computes data set n's result and keeps it in place of any kept one.
    virtual const SLineFitResult& KeepResult(unsigned n, const GAD& set) = 0;
    // Data set n's kept result; null when none is kept.
    virtual const SLineFitResult* KeptResult(unsigned n) const = 0;
    // Forgets the kept results and makes room for count.
    virtual void ForgetResults(std::size_t count) = 0;
    // The items in their order, each shown or not by its switch (an item
    // switch is on only when it holds 1, as the editor writes it: the count
    // and the item at each position agree for any stored value).
    CShownReportItems ShownItems() const;
    // The results tables of the main sample's kept result.
    virtual CReportDataItemBase* AddResultsTables(CReportTypeData& report, CReportModel& model,
                                                  CReportDataItemBase* previous) const = 0;
    virtual SPlotLook PlotLook(bool isotherm) const = 0;
    // The curve of data set n's kept result.
    virtual SFitCurve FitCurve(unsigned n, bool isotherm) const = 0;
    // The legend label of overlay data set n.
    virtual CStr OverlayLabel(const GAD& set, unsigned n) const = 0;

    // The listing's text of an entered quantity of kind Q: the value in
    // display units with its unit.
    template <typename Q>
    static CStr EnteredQuantityText(double value)
    {
        const Q quantity(value);
        return quantity.GetDisplayText() + u" " + quantity.GetUnitsText();
    }

    // What a type's results table says in its own words: its title, the
    // label of the fit quality, and the unit of the transformed y with its
    // factor from base units, for the scatter of the statistics.
    struct SFitResultsText {
        unsigned title = 0;
        unsigned qualityLabel = 0;
        double yScale = 1.0;
        CStr yUnit;
    };
    // The results table of result, placed below previous (which may be a
    // note rather than a table): the rows of the entered quantities
    // (entered), the constants when their switch is on (without errors when
    // the line leaves no degree of freedom), the pressure range, the fit
    // quality, and the fit statistics of the transformed points when their
    // switch is on.
    CReportTableData* AddFitResultsTable(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous,
                                         const SLineFitResult& result, const SFitResultsText& text,
                                         const std::function<void(CReportOptionsTable&)>& entered,
                                         const std::function<void(CReportOptionsTable&)>& constants) const;
    // The residuals switch of the results: the points table adds a column.
    bool ShowsResiduals() const { return m_items.extra[1] != 0; }
    // A data set of the last calculation gave no usable fit.
    bool IsNotGenerated() const { return m_notGenerated; }
    // The options listing's rows of the three item switches below the
    // type's own rows in table, then the settings of each plot shown;
    // returns the last table.
    CReportTableData* AddItemAndPlotOptions(CReportOptionsTable& table, CReportTypeData& report, CReportModel& context,
                                            bool labels, std::uint16_t results, std::uint16_t transform,
                                            std::uint16_t isotherm, const CPlotData& transformPlot,
                                            const CPlotData& isothermPlot) const;
    // The stored options after the version byte: before the type's
    // version, the older report header and the layout byte; the fields the
    // layout holds; the plausibility of the values up to the transform
    // plot; the range, as a record from rangeRecordSince and as two numbers
    // before.
    template <typename T>
    bool ReadLineFitBody(T& self, std::span<const TOptionField<T>> fields, std::uint8_t rangeRecordSince,
                         std::istream& is);

private:
    // Data set n's kept result; computed and kept when the results kept are
    // another list's or do not reach n (items asked for without a
    // calculation on the list).
    const SLineFitResult& ResultOn(const GADList& list, unsigned n);
    // Item kind (not the error item) below result, the item above it, from
    // the kept results.
    CReportDataItemBase* DoFitItem(int kind, CReportModel& model, CReportTypeData& report, GADList& list,
                                   CReportDataItemBase* result);
    CReportGraphData* AddPlot(CReportTypeData& report, CReportDataItemBase* previous, bool isotherm) const;
    CRSGraphCurveData* AddCurve(CReportGraphData& graph, CReportModel& model, unsigned n, bool isotherm,
                                const CStr& label) const;

    std::array<std::uint8_t, 26> m_failed{};
    bool m_notGenerated = false;
    // The list the kept results are of (its serial; 0: none).
    std::uint64_t m_resultsList = 0;

protected:
    SLineFitItems m_items;
};

template <typename T>
bool CLineFitReportType::ReadLineFitBody(T& self, std::span<const TOptionField<T>> fields,
                                         std::uint8_t rangeRecordSince, std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    std::uint8_t layout = kCurrentLayout;
    if (v < GetVersion()) {
        if (!SkipLegacyReportHeader(is))
            return false;
        layout = bin::Read<std::uint8_t>(is);
    }
    // The range is the last field, read on its own below.
    const std::size_t range = fields.size() - 1;
    std::size_t checked = 0;
    while (checked < range && fields[checked].role != kTransformPlot)
        ++checked;
    ++checked;
    bool ok = optionfields::ReadFields(self, fields, 0, checked, layout, is);
    if (!StoredValuesPlausible())
        SetDefaults();
    // A switch the record's layout does not hold takes its default; a plot
    // it does not hold stays as it was.
    for (std::size_t i = checked; i < range; ++i)
        if (fields[i].since > layout && fields[i].kind == EOptionKind::kSwitch)
            optionfields::At<T, std::uint16_t>(self, fields[i]) = static_cast<std::uint16_t>(fields[i].value);
    ok = optionfields::ReadFields(self, fields, checked, range, layout, is) && ok;
    if (!ok || !is)
        return false;
    if (v >= rangeRecordSince) {
        if (!GetPressureRange().Read(is))
            return false;
    } else {
        const double lower = bin::Read<double>(is);
        const double upper = bin::Read<double>(is);
        GetPressureRange().Set(lower, upper, 0);
    }
    return static_cast<bool>(is);
}

// A check of a value of the main sample's result against its bound: the
// row's label, the result's member, the bound, the warning text and the
// note under it.
template <typename Result>
struct TBoundCheck {
    unsigned label;
    double Result::*value;
    double bound;
    int warning;
    int note;
};

// A line-fit type declared: its identity from Itself::kRow, its stored
// options from Itself::Fields() (the range last), the frame's parts from
// the fields' roles and listing labels, its result from
//   static Result Compute(const Itself& options, const GAD& set);
// (Result derived from SLineFitResult), its checks of the main sample's
// result from Itself::kBoundChecks, older records with the range as a
// record from Itself::kRangeRecordSince.
template <typename Itself, typename Result>
class TLineFitReportType : public TDeclaredReportType<Itself, CLineFitReportType> {
public:
    using TDeclaredReportType<Itself, CLineFitReportType>::TDeclaredReportType;

    bool ReadBody(std::istream& is) override
    {
        return this->ReadLineFitBody(this->Self(), Itself::Fields(), Itself::kRangeRecordSince, is);
    }

    // Data set n's result of the last calculation (0: the main sample's);
    // an empty result when none is kept.
    const Result& ResultOf(unsigned n) const
    {
        static const Result kNone{};
        return n < m_results.size() && m_results[n] ? *m_results[n] : kNone;
    }
    const Result& MainResult() const { return ResultOf(0); }

protected:
    // An entered quantity of kind Q the results may be expressed by: its
    // switch (default off) and its value (default 1), both described under
    // label, listed under useListing and valueListing.
    template <typename Q>
    static void AddEnteredQuantity(TOptionFieldList<Itself>& list, void* (*use)(Itself&), void* (*value)(Itself&),
                                   int label, unsigned useListing, unsigned valueListing)
    {
        list.Add({.kind = EOptionKind::kSwitch, .at = use, .label = label, .qualifier = 3460, .listing = useListing})
            .Add({.kind = EOptionKind::kNumber,
                  .at = value,
                  .value = 1.0,
                  .label = label,
                  .describe = &surfacearea::QuantityOfDouble<Q>,
                  .listing = valueListing,
                  .listingText = &CLineFitReportType::EnteredQuantityText<Q>});
    }

    // The rows of the item switches and plots, in the order every line-fit
    // type stores them after its own options and before the range: the
    // results and transform switches, the transform plot (its defaults
    // from transformPlotDefaults, made by RecordDefaults<&F>; null: the
    // plot record's own), the isotherm switch and plot (layout 2 on), the
    // three further switches (layout 3 on).
    static void AddItemFields(TOptionFieldList<Itself>& list, void (*transformPlotDefaults)(void* plot) = nullptr)
    {
        using K = EOptionKind;
        using I = CLineFitReportType::SLineFitItems;
        using L = CLineFitReportType;
        static const TOptionField<Itself> rows[] = {
            {.kind = K::kSwitch, .at = &ItemAt<&I::results>, .value = 1, .label = 3567, .role = L::kResultsSwitch},
            {.kind = K::kSwitch, .at = &ItemAt<&I::transform>, .value = 1, .label = 3568, .role = L::kTransformSwitch},
            {.kind = K::kPlot,
             .at = &ItemAt<&I::transformPlot>,
             .label = 3569,
             .qualifier = 3568,
             .role = L::kTransformPlot},
            {.kind = K::kSwitch, .at = &ItemAt<&I::isotherm>, .since = 2, .label = 3580, .role = L::kIsothermSwitch},
            {.kind = K::kPlot,
             .at = &ItemAt<&I::isothermPlot>,
             .since = 2,
             .label = 3569,
             .qualifier = 3523,
             .role = L::kIsothermPlot},
            {.kind = K::kSwitch, .at = &ExtraAt<0>, .since = 3, .value = 1, .label = 3552, .qualifier = 3610},
            {.kind = K::kSwitch, .at = &ExtraAt<1>, .since = 3, .label = 3552, .qualifier = 3611},
            {.kind = K::kSwitch, .at = &ExtraAt<2>, .since = 3, .label = 3552, .qualifier = 3612},
        };
        for (TOptionField<Itself> row : rows) {
            if (row.role == L::kTransformPlot)
                row.recordDefaults = transformPlotDefaults;
            list.Add(row);
        }
    }

    CLineFitReportType::SLineFitParts Parts() const override
    {
        Itself& self = const_cast<Itself&>(this->Self());
        CLineFitReportType::SLineFitParts parts;
        for (const TOptionField<Itself>& f : Itself::Fields()) {
            switch (f.role) {
            case CLineFitReportType::kResultsSwitch:
                parts.results = optionfields::At<Itself, std::uint16_t>(self, f);
                break;
            case CLineFitReportType::kTransformSwitch:
                parts.transform = optionfields::At<Itself, std::uint16_t>(self, f);
                break;
            case CLineFitReportType::kIsothermSwitch:
                parts.isotherm = optionfields::At<Itself, std::uint16_t>(self, f);
                break;
            case CLineFitReportType::kTransformPlot:
                parts.transformPlot = &optionfields::At<Itself, CPlotData>(self, f);
                break;
            case CLineFitReportType::kIsothermPlot:
                parts.isothermPlot = &optionfields::At<Itself, CPlotData>(self, f);
                break;
            default: break;
            }
            if (f.listing == 0)
                continue;
            const double value = f.kind == EOptionKind::kSwitch ? optionfields::At<Itself, std::uint16_t>(self, f)
                                                                : optionfields::At<Itself, double>(self, f);
            parts.listed.push_back({f.listing, value, f.listingText});
        }
        return parts;
    }
    std::vector<CLineFitReportType::SBoundCheck> BoundChecks() const override
    {
        std::vector<CLineFitReportType::SBoundCheck> checks;
        for (const TBoundCheck<Result>& c : Itself::kBoundChecks)
            checks.push_back({c.label, MainResult().*c.value, c.bound, c.warning, c.note});
        return checks;
    }

    const SLineFitResult& KeepResult(unsigned n, const GAD& set) override
    {
        if (n >= m_results.size())
            m_results.resize(n + 1);
        return m_results[n].emplace(Itself::Compute(this->Self(), set));
    }
    const SLineFitResult* KeptResult(unsigned n) const override
    {
        return n < m_results.size() && m_results[n] ? &*m_results[n] : nullptr;
    }
    void ForgetResults(std::size_t count) override { m_results.assign(count, std::nullopt); }

private:
    std::vector<std::optional<Result>> m_results;

    template <auto Part>
    static void* ItemAt(Itself& object)
    {
        return &(object.m_items.*Part);
    }
    template <std::size_t Index>
    static void* ExtraAt(Itself& object)
    {
        return &object.m_items.extra[Index];
    }
};
