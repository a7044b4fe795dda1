/*
 * Lets the user pick which report types a sample prints, and writes each tick straight into the
 * options object it was given. The constructor fills the check list from the report list, and
 * OnReportChecked maps a row back to its type by index. Widening for long names runs later as a
 * posted task, because it needs the laid-out list.
 */
#include "reports/viewer_ui/CReportSelectDlg.h"

#include <algorithm>

#include "datafiles/CReportListBase.h"
#include "forms/CKVCheckListBoxField.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "reports/framework/CReportOptions.h"

// A widest name of 400 in a list of 250 asks for 180 more; a name of 900 would need 680 and gets
// 600; a name of 200 gives -20 and so 0.
int ReportSelectExtraWidth(int widestName, int listWidth)
{
    const int a = widestName + 30 - listWidth;
    return a > 0 ? std::min(a, 600) : 0;
}

CReportSelectDlg::CReportSelectDlg(ui::IWindow* parent, CReportOptionsBase& options)
    : CKVFormDialog(parent, kTemplate), m_options(options), m_list(new CKVCheckListBoxField(kList))
{
    RegisterTemplate();
    AddField(m_list);
    const CReportListBase& list = options.GetReportList();
    // A null type still gets a row, with an empty name, so that row numbers stay equal to report
    // list indexes.
    for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
        const CReportTypeBase* type = list.GetAt(i);
        const CStr name = type ? type->GetDisplayName() : CStr();
        m_list->AddItem(name, i, type && options.IsReportSelected(type->GetReportId()));
        m_names.push_back(name);
    }
    m_list->AddHandler(evItemChecked, this, &CReportSelectDlg::OnReportChecked);
}

void CReportSelectDlg::RegisterTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ui::CTemplateBuilder b(kTemplate, 0, u"Select Reports"_s);
    b.Add(ui::EControlKind::CheckList, kList).Ok().Cancel().Register();
}

bool CReportSelectDlg::InitializeFields()
{
    const bool ok = CKVFormDialog::InitializeFields();
    // The list's width is known only once the dialog's layout has placed
    // it: measured now, before the dialog is shown, the list still had the
    // width of an unplaced window and long names were never given room.
    ui::PostTask([this, alive = std::weak_ptr<bool>(m_alive)]() {
        // The task holds a bare this and may run after the dialog is gone. m_alive dies with the
        // dialog, so a failed lock means this must not be used.
        if (alive.lock())
            WidenForNames();
    });
    return ok;
}

void CReportSelectDlg::WidenForNames()
{
    ui::IWindow* w = GetWnd();
    ui::IControl* list = w ? w->FindControl(kList) : nullptr;
    if (!list)
        return;
    int widest = 0;
    for (const CStr& name : m_names)
        widest = std::max(widest, list->MeasureText(name));
    const int a = ReportSelectExtraWidth(widest, list->GetRect().Width());
    if (a <= 0)
        return;
    // The list stands in the dialog's layout: it grows with the dialog.
    const ui::SRect client = w->GetClientRect();
    w->Resize(client.Width() + a, client.Height());
}

int CReportSelectDlg::OnReportChecked(zEvent* event)
{
    const int index = event ? event->param : -1;
    const CReportListBase& list = m_options.GetReportList();
    if (index < 0 || index >= list.GetCount())
        return 1;
    const CReportTypeBase* type = list.GetAt(static_cast<std::uint16_t>(index));
    if (!type)
        return 1;
    const bool checked = m_list->IsItemChecked(index);
    // Only a real difference is written, so a repeated event cannot add a report a second time.
    if (m_options.IsReportSelected(type->GetReportId()) == checked)
        return 1;
    if (checked)
        m_options.AddSelectedReport(type->GetReportId());
    else
        m_options.RemoveSelectedReport(type->GetReportId());
    return 1;
}

bool RunReportSelectDialog(ui::IWindow* parent, CReportOptionsBase& options)
{
    CReportSelectDlg dialog(parent, options);
    return dialog.RunModal();
}
