/*
 * Shows the report items as a check list and copies the check marks back when the dialog is
 * accepted. OnInitDialog fills the list in item order, and CanAccept relies on that order, because
 * it looks up each check by the item's own position.
 */
#include "scripttest/CScrReportOptionsDlg.h"

#include "forms/CKVCheckListBoxField.h"
#include "platform/ui/DialogTemplate.h"
#include "scripttest/CScrReportOpt.h"
#include "scripttest/ScrTextIds.h"

CScrReportOptionsDlg::CScrReportOptionsDlg(ui::IWindow* parent, CScrReportOpt& options)
    : CKVFormDialog(parent, kTemplate), m_options(options)
{
    RegisterScrReportOptionsTemplate();
    m_list = new CKVCheckListBoxField(kItemList);
    AddField(m_list);
}

bool CScrReportOptionsDlg::OnInitDialog()
{
    const bool ok = CKVFormDialog::OnInitDialog();
    m_list->ResetContent();
    const auto& items = m_options.GetItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int index = m_list->AddItem(items[i].GetName(), static_cast<std::int32_t>(i), false);
        m_list->MarkItem(index, items[i].IsEnabled());
    }
    return ok;
}

bool CScrReportOptionsDlg::CanAccept()
{
    auto& items = m_options.GetItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::uint16_t enabled = m_list->IsItemChecked(static_cast<int>(i)) ? 1 : 0;
        // Once set, the flag stays set: enabled values 1, 0 with only the second box checked
        // become 0, 1, and the first item already marks the change.
        m_changed = m_changed || enabled != items[i].enabled;
        items[i].enabled = enabled;
    }
    return true;
}

void RegisterScrReportOptionsTemplate()
{
    // The static initializer runs once, so each dialog constructor may call this function.
    static const bool registered = [] {
        ui::CTemplateBuilder b(CScrReportOptionsDlg::kTemplate, scrtext::kReportsLabel);
        b.Static(1684, scrtext::kReportsLabel).Add(ui::EControlKind::CheckList, CScrReportOptionsDlg::kItemList);
        b.Ok().Cancel().Register();
        return true;
    }();
    (void)registered;
}

void InstallScrReportOptionsDialog()
{
    CScrReportOpt::SetOptionsDialog([](CScrReportOpt& options) {
        CScrReportOptionsDlg dialog(nullptr, options); // top-level, over the main window
        // OK without a changed check also gives false.
        return dialog.RunModal() && dialog.HasChanged();
    });
}
