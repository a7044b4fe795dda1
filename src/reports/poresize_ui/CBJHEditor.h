#pragma once
// The options form of a BJH or Dollimore-Heal report (templates 5114 and
// 5220; window identity the report's resource id, 5115, 5116, 5361 or
// 5362): thickness curve (11140 to 11145, its parameters by 11010), the
// pore-size range 11151/11154 in the user's pore-size unit (captions
// following the radius, diameter or width choice), the pore fraction 11160
// (BJH adsorption only; hidden for BJH desorption), derivative smoothing
// 11164, the correction 11165 to 11167 (BJH only), the cumulative
// direction 11168/11169, the adsorbate parameters (11162) and the output
// list 11007 (tabular report, then the six plots by their kind's name),
// whose selected entry opens its editor (11011 or a double-click). Every
// field is bound to the report type's options; an option that changes the
// result recalculates (Recalculate, which the interactive form overrides).

#include <functional>

#include "foundation/CUnitSelectionChangeNotify.h"
#include "reports/poresize_ui/CPoreSizeEditor.h"

class CBJHBaseReportType;
class CKVRadioField;

class CBJHEditor : public CPoreSizeEditor, public CUnitSelectionChangeNotify {
public:
    static constexpr int kTemplateBJH = 5114, kTemplateDH = 5220;
    // The same form inside the interactive editor.
    static constexpr int kInteractiveBJH = 5451, kInteractiveDH = 5460;
    static constexpr int kTabularIdentity = 5129;
    enum : unsigned {
        kCurveParameters = 11010, kOpenOutput = 11011, kPressures = 11020, kOutputList = 11007,
        kFirstCurve = 11140, kLastCurve = 11145, kLower = 11151, kLowerUnit = 11152, kLowerLabel = 11153,
        kUpper = 11154, kUpperUnit = 11155, kUpperLabel = 11156, kFraction = 11160, kAdsorbates = 11162,
        kFractionLabel = 11163, kSmooth = 11164, kFirstCorrection = 11165, kLastCorrection = 11167,
        kFromLarge = 11168, kFromSmall = 11169
    };

    CBJHEditor(int templateId, CContainer* host, CBJHBaseReportType* type);
    ~CBJHEditor() override;
    static void RegisterTemplates();
    static int TemplateFor(const CBJHBaseReportType& type);

    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;

    // The output list: entry 0 the tabular report, 1 to 6 the plots.
    void FillOutputList();
    // Opens the editor of output entry n (0 tabular, 1 to 6 plot n); the
    // editor shown or made, null for none.
    Editor* OpenOutputEditor(int n);
    Editor* OpenThicknessCurveEditor();
    Editor* OpenAdsorbateParameters();

    CBJHBaseReportType* GetReportType() const { return m_type; }
    // An option that changes the result was stored: the interactive editor
    // that embeds this form recalculates and redraws (onRecalculate).
    void Recalculate() override;
    std::function<void()> onRecalculate;

protected:
    // Rewrites the pore-size captions for the current pore-dimension unit.
    void UpdatePoreSizeLabels();

    CBJHBaseReportType* m_type;
    CKVRadioField* m_curve = nullptr;
    CStr m_frameTitle;
};
