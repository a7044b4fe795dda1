#pragma once
// IsothermEditor: the options form of the isotherm report (template 5159).
// It edits the CIsothermReportType in place: the tabular report and its
// three extra columns, the five plots, the branches they show, the overlay
// samples (one check that sets the switch of all five plots), and what the
// quantities are given per (gram, the BET area, an entered area).
//
// Enabling, after the fields are filled and after every change of a plot
// check or the basis: the branch checks and the overlay check while any plot
// is on; plot button 11300 + i while plot i + 1 is on; the entered area
// while the basis is "per entered area". A plot button opens that plot's
// options form (templates 5160 to 5164) in a child window of the sample's
// frame, or shows the one already open.

#include "forms/Editor.h"

class CIsothermReportType;

class IsothermEditor : public CKVIEditor {
public:
    static constexpr int kTemplate = 5159;
    enum : unsigned {
        kTabular = 11016,
        kPlot1 = 11014,
        kPlot2 = 11310,
        kPlot3 = 11311,
        kPlot4 = 11312,
        kPlot5 = 11313,
        kAdsorption = 11200,
        kDesorption = 11201,
        kOverlay = 11202,
        kColumn1 = 11203,
        kColumn2 = 11204,
        kColumn3 = 11205,
        kBasisFirst = 11330,
        kBasisEntered = 11332,
        kEnteredArea = 11325,
        kEnteredAreaLabel = 11326,
        kPlotButton1 = 11300,
    };
    static constexpr unsigned kPlotChecks[5] = {kPlot1, kPlot2, kPlot3, kPlot4, kPlot5};

    IsothermEditor(CIsothermReportType* type, CContainer* host, const CFileSpec& file);
    ~IsothermEditor() override;

    void UpdateEnabling();
    void Undo() override;
    // Opens (or shows) the options form of plot i (0 to 4); false when it
    // could not be shown.
    bool OpenPlotOptions(int plot);
    CIsothermReportType* GetReportType() const { return m_type; }

    static void RegisterTemplate();

private:
    CIsothermReportType* m_type;
};
