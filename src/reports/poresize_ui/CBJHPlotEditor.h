#pragma once
// The form of one BJH or Dollimore-Heal plot (template 5152; window identity
// 5129 + plot number 1 to 6): display switches 11030 and 11031 (one always
// stays on), the x-axis choice 11055/11056, the plot kind 11063 (kinds 2 to
// 7), the overlay 11050 (none, overlay samples, imported pore data for the
// volume kinds up to 4, or another kind on a right-hand axis; never the
// plot's own kind), automatic x 11032 with the x range 11034/11035 in the
// user's pore-size unit, automatic y 11033 with the y range 11036/11037 in
// the unit of the kind's quantity, held in order. A kind change refills the
// overlays, retitles the form, moves the y range into the new unit and has
// the opening options editor refill its output list (the plot's name
// changed); so does Undo.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/TFormattedNumeric.h"
#include "foundation/TFormatter.h"
#include "reports/poresize_ui/CPoreSizeEditor.h"

class CBJHBaseReportType;
class CBJHPlotData;
class CKVCheckField;
template <typename T>
class CKVComboBoxTypedField;
template <typename T>
class CKVNumericEditField;

class CBJHPlotEditor : public CPoreSizeEditor, public CUnitSelectionChangeNotify {
public:
    static constexpr int kTemplate = 5152;
    static constexpr int kFirstIdentity = 5129; // + plot number
    enum : unsigned {
        kFirstCurve = 11030, kSecondCurve = 11031, kXAuto = 11032, kYAuto = 11033, kXMin = 11034, kXMax = 11035,
        kYMin = 11036, kYMax = 11037, kOverlay = 11050, kXUnit = 11051, kYUnit = 11052, kXLinear = 11055,
        kXFromZero = 11056, kXLabel = 11057, kYLabel = 11060, kKind = 11063
    };

    // plot: 1 to 6. onListChanged: the opening editor's output-list refill.
    CBJHPlotEditor(CContainer* host, CBJHBaseReportType* type, unsigned plot, std::function<void()> onListChanged);
    ~CBJHPlotEditor() override;
    static void RegisterTemplate();

    void Undo() override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;

    // The overlay kinds offered now, in list order.
    std::vector<std::uint16_t> GetOfferedOverlays() const;
    // Picks a plot kind as the user would.
    bool ChooseKind(std::uint16_t kind);
    CBJHPlotData& GetPlot() const { return *m_plot; }
    // The title the form has now and the y unit label.
    const CStr& GetFormTitle() const { return m_title; }
    CStr GetYUnitText() const;

private:
    void FillKinds();
    void FillOverlays();
    void UpdateTitleAndUnit();
    void OnKindChanged();
    void OnCurveSwitch(unsigned changed);
    void LoadY();
    void StoreY();

    CBJHBaseReportType* m_type;
    CBJHPlotData* m_plot;
    unsigned m_number;
    std::function<void()> m_onListChanged;
    CKVCheckField* m_first = nullptr;
    CKVCheckField* m_second = nullptr;
    CKVComboBoxTypedField<std::uint16_t>* m_kind = nullptr;
    CKVComboBoxTypedField<std::uint16_t>* m_overlay = nullptr;
    CKVNumericEditField<double>* m_yMinField = nullptr;
    CKVNumericEditField<double>* m_yMaxField = nullptr;
    // The y range is edited through the form's own formatter, whose unit
    // follows the plot kind.
    TFormatter<double> m_yFormat;
    TFormattedNumeric<double> m_yMin;
    TFormattedNumeric<double> m_yMax;
    CStr m_title;
    bool m_filling = false;
};
