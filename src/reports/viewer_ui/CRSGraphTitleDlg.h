#pragma once
// The title dialog of a shown graph (template 1053): the text and font of
// the graph's title item (the subtitle is not edited here).

#include <functional>

#include "forms/CKVFormDialog.h"
#include "reports/framework/ReportBasics.h"

class CReportGraphData;
class QWidget;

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

bool RunGraphTitleDialog(CReportGraphData& graph, QWidget* parent);
