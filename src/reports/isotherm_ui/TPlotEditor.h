#pragma once
// TPlotEditor: the options form of the t-plot report (template 5149; the
// interactive editor builds it on template 5450). It edits the
// CTPlotReportType in place: the statistical-thickness equation (and opens
// that equation's editor, button 11010), where the total surface area comes
// from, the thickness window of the line fit, the surface-area correction
// factor, the outputs and the t-plot's axis scaling. Fields whose control
// the template does not hold are not made.
//
// The thickness window (11244 lower, 11243 upper; base unit ångström) keeps
// at least 0.1 between its bounds inside 0 to 999 (ThicknessRangeRule): a
// typed bound that would empty or invert it moves the other one. A click in
// either radio group and a stored area or correction factor recalculate
// (Recalculate: nothing in the plain form). With the restricted-user switch
// on every field is disabled.

#include <functional>

#include "forms/Editor.h"

class CTPlotReportType;

class TPlotEditor : public CKVIEditor {
public:
    static constexpr int kTemplate = 5149;
    static constexpr int kInteractiveTemplate = 5450;
    enum : unsigned {
        kEquationFirst = 11140,
        kEquationLast = 11145,
        kEditEquation = 11010,
        kAreaSourceFirst = 11257,
        kAreaEntered = 11259,
        kEnteredArea = 11250,
        kLowerThickness = 11244,
        kUpperThickness = 11243,
        kCorrection = 11242,
        kTabular = 11016,
        kPlot = 11014,
        kOverlay = 11046,
        kXAuto = 11032,
        kYAuto = 11033,
        kXMin = 11034,
        kXMax = 11035,
        kYMin = 11036,
        kYMax = 11037,
    };
    // The template of each equation type's editor (0 Halsey to 5
    // Kruk-Jaroniec-Sayari).
    static constexpr int kEquationTemplates[6] = {5153, 5154, 5156, 5275, 5274, 5155};

    TPlotEditor(int templateId, CTPlotReportType* type, CContainer* host, const CFileSpec& file);
    ~TPlotEditor() override;

    void UpdateEnabling();
    void Undo() override;
    void SetModified(bool modified) override;
    void Recalculate() override
    {
        if (onRecalculate)
            onRecalculate();
    }
    // Opens the selected equation's editor in a child window (or shows the
    // one open); false when it could not be shown.
    bool EditEquation();
    CTPlotReportType* GetReportType() const { return m_type; }

    // The interactive editor's hooks: its recalculation and its modified flag.
    std::function<void()> onRecalculate;
    std::function<void()> onModified;

    static void RegisterTemplates();

private:
    bool Has(unsigned controlId) const;

    CTPlotReportType* m_type;
    CStr m_windowTitle;
};
