#pragma once
// The title dialog of a shown graph (template 1053): the text and font of
// the graph's title item (the subtitle is not edited here).

#include <functional>

#include "forms/CKVFormDialog.h"
#include "reports/framework/ReportBasics.h"

class CReportGraphData;

class CRSGraphTitleDlg : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1053;
    static constexpr unsigned kTitle = 1513, kFont = 1523;

    CRSGraphTitleDlg(ui::IWindow* parent, const CReportGraphData& graph);
    static void RegisterTemplate();
    void Apply(CReportGraphData& graph) const;
    CStr& Title() { return m_title; }
    std::function<bool(CReportFont&)> editFont;

private:
    CStr m_title;
    CReportFont m_font;
};

class CModalDlgManager;

// Runs the dialog on behalf of the manager's window (null: none); true
// when it ended with OK and the settings were written back.
bool RunGraphTitleDialog(CReportGraphData& graph, CModalDlgManager* manager);
