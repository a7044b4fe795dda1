#pragma once
// The options form of the Horvath-Kawazoe report (template 5140; window
// identity the report's resource id): the interaction parameter calculated
// (11204, shown in 11206) or entered (11205, value 11213), enabled unless
// the sphere geometry (11223) is chosen; pore geometry 11221 to 11223; the
// Chen-Yang correction 11224; derivative smoothing 11225; the physical
// parameters (11032, a modal dialog); the output list
// 11007 (tabular report, then each plot by its kind) whose selected entry
// opens its editor (11011 or a double-click): the column dialog for the
// tabular report, the plot form for a plot. Fields are bound to the report
// type's options.

#include <functional>

#include "reports/poresize_ui/CPoreSizeEditor.h"

class CHKReportType;

class CHKEditor : public CPoreSizeEditor {
public:
    static constexpr int kTemplate = 5140;
    // The same form inside the interactive editor.
    static constexpr int kInteractiveTemplate = 5454;
    enum : unsigned {
        kOutputList = 11007, kOpenOutput = 11011, kPhysicalParameters = 11032, kCalculated = 11204,
        kEntered = 11205, kCalculatedValue = 11206, kCalculatedLabel = 11207, kEnteredValue = 11213,
        kEnteredLabel = 11214, kSlit = 11221, kSphere = 11223, kChenYang = 11224, kSmooth = 11225
    };

    CHKEditor(CContainer* host, CHKReportType* type, int templateId = kTemplate);
    ~CHKEditor() override;
    static void RegisterTemplate();
    static void RegisterTemplate(int id);

    void Recalculate() override;
    std::function<void()> onRecalculate;

    // Entry 0 the tabular report, then the plots whose kind is 2 or 3.
    void FillOutputList();
    // Opens the editor of output position n; null for none (the column
    // dialog answers null too; ran tells whether it was accepted).
    Editor* OpenOutputEditor(int n, bool* accepted = nullptr);
    // The calculated interaction parameter as shown ("%8.2e").
    CStr CalculatedParameterText() const;
    void ShowCalculatedParameter();
    // The physical-parameter dialog (button 11032); after OK the calculated
    // parameter is shown again and the report recalculates.
    bool EditPhysicalParameters();

    CHKReportType* GetReportType() const { return m_type; }
    // The plot each list position stands for (0 for the tabular report).
    const std::vector<unsigned>& GetListPlots() const { return m_listPlots; }

private:
    CHKReportType* m_type;
    std::vector<unsigned> m_listPlots;
};
