#pragma once
// The legend dialog of a shown graph (template 1050): the legend position
// (radio buttons from 1501: 0 hides the legend, 1 to 7 place it) and the
// legend font (colour not offered: the legend draws in the curves' colours).

#include <functional>

#include "forms/CKVFormDialog.h"
#include "reports/framework/ReportBasics.h"

class CReportGraphData;

class CRSGraphLegendDlg : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1050;
    static constexpr unsigned kFirstPosition = 1501, kLastPosition = 1508, kFont = 1530;
    static constexpr int kPositions = 8;

    CRSGraphLegendDlg(ui::IWindow* parent, const CReportGraphData& graph);
    static void RegisterTemplate();
    void Apply(CReportGraphData& graph) const;
    std::uint16_t& Position() { return m_position; }
    std::function<bool(CReportFont&)> editFont;

private:
    std::uint16_t m_position = 0;
    CReportFont m_font;
};

class CModalDlgManager;

// Runs the dialog on behalf of the manager's window (null: none); true
// when it ended with OK and the settings were written back.
bool RunGraphLegendDialog(CReportGraphData& graph, CModalDlgManager* manager);
