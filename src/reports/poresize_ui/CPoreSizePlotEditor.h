#pragma once
// The form of one pore-size plot, shared by the BJH, Horvath-Kawazoe and
// MP plot editors (control ids as every plot form has them): the two
// display switches 11030 and 11031 (one always stays on), the x-axis
// choice 11055/11056 where the report has one, the plot kind 11063, the
// overlay 11050 (never the plot's own kind; the restricted overlay only
// for kinds up to its limit; an overlay equal to the kind becomes none),
// automatic x 11032 with the x range 11034/11035, automatic y 11033 with
// the y range 11036/11037 in the unit of the kind's quantity, held in
// order. A kind change refills the overlays, retitles the form, moves the
// y range into the new unit and has the opening options editor refill its
// output list; Undo puts the plot back as it was on opening and does the
// same.

#include <functional>
#include <utility>
#include <vector>

#include "foundation/CCompositeUnit.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/TFormattedNumeric.h"
#include "foundation/TFormatter.h"
#include "reports/poresize_ui/CPoreSizeEditor.h"

class CKVCheckField;
class CPlotData;
template <typename T>
class CKVComboBoxTypedField;
template <typename T>
class CKVNumericEditField;

struct SPlotFormSpec {
    int templateId = 0;
    int identity = 0;
    // The plot kinds offered, with their names (called again on unit changes).
    std::function<std::vector<std::pair<std::uint32_t, CStr>>()> kinds;
    // The overlay candidates in list order and their names.
    std::vector<std::uint32_t> overlayOrder;
    std::function<CStr(std::uint32_t)> overlayName;
    // The overlay offered only while the kind is at most restrictedUpTo.
    std::uint32_t restrictedOverlay = 0;
    std::uint32_t restrictedUpTo = 0;
    // The plot data set's kind and overlay.
    std::function<std::uint32_t()> getKind;
    std::function<void(std::uint32_t)> setKind;
    std::function<std::uint32_t()> getOverlay;
    std::function<void(std::uint32_t)> setOverlay;
    // The four above on the plot record's own kind and overlay members.
    template <class TKind, class TOverlay>
    void BindKindAndOverlay(TKind& kind, TOverlay& overlay)
    {
        getKind = [&kind]() { return static_cast<std::uint32_t>(kind); };
        setKind = [&kind](std::uint32_t k) { kind = static_cast<TKind>(k); };
        getOverlay = [&overlay]() { return static_cast<std::uint32_t>(overlay); };
        setOverlay = [&overlay](std::uint32_t k) { overlay = static_cast<TOverlay>(k); };
    }
    // The x-axis choice (radio 11055/11056); none without.
    std::uint16_t* xAxisChoice = nullptr;
    CCompositeUnit xUnit;
    int xMinWidth = 5, xMaxWidth = 5;
    double xLow = 10.0, xHigh = 10000.0;
    int yWidth = 5;
    double yLimit = 99999.0;
    // The y unit and the form's title of a kind (an empty title keeps the
    // one shown).
    std::function<CCompositeUnit(std::uint32_t)> yUnit;
    std::function<CStr(std::uint32_t)> title;
    // Clearing the last display switch: true sets the other one, false
    // sets the cleared one again.
    bool keepOtherCurve = true;
};

class CPoreSizePlotEditor : public CPoreSizeEditor, public CUnitSelectionChangeNotify {
public:
    enum : unsigned {
        kFirstCurve = 11030,
        kSecondCurve = 11031,
        kXAuto = 11032,
        kYAuto = 11033,
        kXMin = 11034,
        kXMax = 11035,
        kYMin = 11036,
        kYMax = 11037,
        kOverlay = 11050,
        kXUnit = 11051,
        kYUnit = 11052,
        kXLinear = 11055,
        kXLogarithmic = 11056,
        kXLabel = 11057,
        kYLabel = 11060,
        kKind = 11063
    };

    // The plot form's template (the BJH plot form has the x-axis choice).
    static void RegisterTemplate(int templateId, bool withXAxisChoice);

    CPoreSizePlotEditor(CContainer* host, CPlotData* plot, const CReportType* type, SPlotFormSpec spec,
                        std::function<void()> onListChanged);
    ~CPoreSizePlotEditor() override;

    void Undo() override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;

    // The overlay kinds offered now, in list order.
    std::vector<std::uint16_t> GetOfferedOverlays() const;
    // Picks a plot kind as the user would.
    bool ChooseKind(std::uint32_t kind);
    const CStr& GetFormTitle() const { return m_title; }
    CStr GetYUnitText() const { return m_yFormat.GetUnitsText(); }

private:
    void FillKinds();
    void FillOverlays();
    void UpdateTitleAndUnit();
    void OnKindChanged();
    void OnCurveSwitch(unsigned changed);
    void LoadMirrors();
    void StoreY();
    TFormatter<double> MakeYFormat() const;

    CPlotData* m_plot;
    SPlotFormSpec m_spec;
    std::function<void()> m_onListChanged;
    CKVCheckField* m_first = nullptr;
    CKVCheckField* m_second = nullptr;
    CKVComboBoxTypedField<int>* m_kind = nullptr;
    CKVComboBoxTypedField<int>* m_overlay = nullptr;
    // The combos edit mirrors of the kind and overlay (the plot data sets
    // keep them in members of different widths).
    int m_kindValue = 0;
    int m_overlayValue = 0;
    // The y range is edited through the form's own formatter, whose unit
    // follows the plot kind.
    TFormatter<double> m_yFormat;
    TFormattedNumeric<double> m_yMin;
    TFormattedNumeric<double> m_yMax;
    CStr m_title;
    bool m_filling = false;
};
