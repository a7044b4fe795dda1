/*
 * Edits a graph title's text and font on copies held by the dialog. The constructor loads them
 * from the graph's title item, the fields change the copies, and Apply writes them back.
 * RunGraphTitleDialog keeps that order.
 */
#include "reports/viewer_ui/CRSGraphTitleDlg.h"

#include "reports/viewer_ui/CModalDlgManager.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVEditField.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/viewer_ui/CRSHeaderDialog.h"

void CRSGraphTitleDlg::RegisterTemplate()
{
    // The table title dialog registers this template too, so whichever comes second finds it and
    // leaves.
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, 0, u"Title"_s);
    b.Static(0, 0, u"Title:"_s).Edit(kTitle, true);
    b.Button(kFont, 0, u"Font..."_s);
    b.Ok().Cancel().Register();
}

CRSGraphTitleDlg::CRSGraphTitleDlg(ui::IWindow* parent, const CReportGraphData& graph)
    : CKVFormDialog(parent, kTemplate)
{
    RegisterTemplate();
    if (const CReportTextData* title = graph.GetTitleItem()) {
        m_title = title->GetText();
        m_font = title->GetFont();
    }
    AddField(new CKVTextEditField(kTitle, &m_title, 255));
    CKVField* font = AddField(new CKVButtonField(kFont));
    editFont = [](CReportFont& f) { return EditReportFont(f); };
    font->AddCallback(evClicked, this, [this](zEvent*) {
        // The font is edited on a copy, so a cancelled font dialog leaves m_font as it was.
        CReportFont f = m_font;
        if (editFont && editFont(f))
            m_font = f;
        return 0;
    });
}

void CRSGraphTitleDlg::Apply(CReportGraphData& graph) const
{
    if (CReportTextData* title = graph.GetTitleItem()) {
        title->SetText(m_title);
        title->SetFont(m_font);
    }
}

bool RunGraphTitleDialog(CReportGraphData& graph, CModalDlgManager* manager)
{
    CRSGraphTitleDlg dialog(nullptr, graph);
    const CModalDlgManager::CScope shown(manager, dialog);
    // The window may go while the modal loop runs; the graph is then not touched, even after OK.
    if (!dialog.RunModal() || shown.IsWindowGone())
        return false;
    dialog.Apply(graph);
    return true;
}
