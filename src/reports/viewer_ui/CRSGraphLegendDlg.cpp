/*
 * Lets the user choose a graph's legend position and font. The constructor copies both from the
 * graph, the radio buttons and the font button change only those copies, and Apply writes them
 * back after a successful run in RunGraphLegendDialog.
 */
#include "reports/viewer_ui/CRSGraphLegendDlg.h"
#include "reports/viewer_ui/CModalDlgManager.h"
#include "reports/viewer_ui/CRptFontDialog.h"

#include "forms/CKVButtonField.h"
#include "forms/CKVRadioField.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/viewer_ui/CRSHeaderDialog.h"

void CRSGraphLegendDlg::RegisterTemplate()
{
    if (ui::FindDialogTemplate(kTemplate))
        return;
    // As the layout places them: 1 and 2 above the plot (stacked, in
    // columns), 3 left, 4 right, 5 below; 6 and 7 in one row inside the plot,
    // at its upper left and upper right.
    static const char16_t* const kCaptions[kPositions] = {
        u"None",  u"Above, stacked", u"Above, in columns", u"Left",
        u"Right", u"Below",          u"In the plot, left", u"In the plot, right"};
    ui::CTemplateBuilder b(kTemplate, 0, u"Legend"_s);
    b.Group(1500, 0, u"Position"_s);
    // The caption's index is the legend style number, with ids running on from kFirstPosition, so
    // Left at index 3 is style 3.
    for (int i = 0; i < kPositions; ++i)
        b.Radio(kFirstPosition + static_cast<unsigned>(i), 0, CStr(kCaptions[i])).InGroup(1500);
    b.Button(kFont, 0, u"Font..."_s);
    b.Ok().Cancel().Register();
}

CRSGraphLegendDlg::CRSGraphLegendDlg(ui::IWindow* parent, const CReportGraphData& graph)
    : CKVFormDialog(parent, kTemplate), m_position(graph.GetLegendStyle()), m_font(graph.GetLegendFont())
{
    RegisterTemplate();
    // A style past the last caption has no button and falls back to None; OK then stores 0 in the
    // graph.
    if (m_position >= kPositions)
        m_position = 0;
    AddField(new CKVRadioField(kFirstPosition, kLastPosition, &m_position));
    CKVField* font = AddField(new CKVButtonField(kFont));
    // The legend's colour is not the font's: no colour choice here.
    editFont = [](CReportFont& f) { return EditReportFont(f, nullptr, CRptFontDialog::kWithoutEffects); };
    font->AddCallback(evClicked, this, [this](zEvent*) {
        // Edited as a copy, so a cancelled font dialog keeps the previous choice.
        CReportFont f = m_font;
        if (editFont && editFont(f))
            m_font = f;
        return 0;
    });
}

void CRSGraphLegendDlg::Apply(CReportGraphData& graph) const
{
    graph.SetLegendStyle(static_cast<std::uint8_t>(m_position));
    graph.LegendFont() = m_font;
}

bool RunGraphLegendDialog(CReportGraphData& graph, CModalDlgManager* manager)
{
    CRSGraphLegendDlg dialog(nullptr, graph);
    const CModalDlgManager::CScope shown(manager, dialog);
    // Cancelling leaves the graph untouched, since nothing before Apply writes to it.
    if (!dialog.RunModal() || shown.IsWindowGone())
        return false;
    dialog.Apply(graph);
    return true;
}
