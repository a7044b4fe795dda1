/*
 * Shows the identification records of an analyzer's backplane and slots, one at a time, in a modal
 * dialog. The constructor copies the text fields of every record out of the start-up exchange and
 * fills a list whose entry numbers match the positions in that copy. OnInitDialog shows entry 0,
 * and a change in the list leads through OnListChanged to OnSelect, which writes the chosen record
 * into the static fields. After construction the exchange is no longer used.
 */
#include "instrument_ui/CConfigBoardID.h"

#include "forms/CKVComboBoxField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"

namespace {
constexpr int kTextBackplane = 2345;
constexpr int kTextSlot = 2344;
constexpr int kTextTitle = 2603;
constexpr int kTextVersion = 2335;
constexpr int kTextDate = 2336;
constexpr int kTextPart = 2337;
constexpr int kTextRevision = 2338;
constexpr int kTextAppInfo = 2339;
// The labels of the fixed rows (their own ids, next to the values').
constexpr unsigned kVersionLabel = 1301;
constexpr unsigned kDateLabel = 1305;
constexpr unsigned kPartLabel = 1308;
constexpr unsigned kRevisionLabel = 1309;
constexpr unsigned kAppInfoLabel = 1317;
} // namespace

CConfigBoardID::CConfigBoardID(ui::IWindow* parent, const CInstInitStartup& startup)
    : CKVFormDialog(parent, kTemplate)
{
    RegisterTemplate();
    // The array has kSlots + 1 elements: index 0 takes the backplane and index n takes slot n.
    for (std::size_t entry = 0; entry < m_fields.size(); ++entry)
        startup.GetBoardFields(static_cast<int>(entry), m_fields[entry]);
    auto* list = new CKVComboBoxTypedField<std::int32_t>(kList, &m_entry);
    // Items must be added in this order, because the position in the list is later used as the
    // record index: the backplane at 0, slot 1 at 1, and so on.
    list->AddItem(CStr(kTextBackplane), 0, true);
    for (int slot = 1; slot <= CInstInitStartup::kSlots; ++slot)
        list->AddItem((FormatFromResource(kTextSlot) % slot).Str(), slot, false);
    list->AddHandler(evSelChanged, this, &CConfigBoardID::OnListChanged, kList);
    AddField(list);
    for (unsigned id : {kVersion, kDate, kPart, kRevision, kLabel1, kValue1, kLabel2, kValue2, kAppInfo})
        AddField(new CKVStaticField(id));
}

void CConfigBoardID::RegisterTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Each value sits on the row of its label.
    const auto value = ui::EControlKind::Static;
    ui::CTemplateBuilder(kTemplate, kTextTitle)
        .Add(ui::EControlKind::ComboBox, kList)
        .Static(kVersionLabel, kTextVersion)
        .Add(value, kVersion, 0, CStr(), true)
        .Static(kDateLabel, kTextDate)
        .Add(value, kDate, 0, CStr(), true)
        .Static(kPartLabel, kTextPart)
        .Add(value, kPart, 0, CStr(), true)
        .Static(kRevisionLabel, kTextRevision)
        .Add(value, kRevision, 0, CStr(), true)
        .Static(kLabel1)
        .Add(value, kValue1, 0, CStr(), true)
        .Static(kLabel2)
        .Add(value, kValue2, 0, CStr(), true)
        .Static(kAppInfoLabel, kTextAppInfo)
        .Add(value, kAppInfo, 0, CStr(), true)
        .Ok()
        .Register();
}

bool CConfigBoardID::OnInitDialog()
{
    const bool ok = CKVFormDialog::OnInitDialog();
    // The first record is written out here because no list change has yet called OnSelect.
    OnSelect(0);
    return ok;
}

int CConfigBoardID::OnListChanged(zEvent*)
{
    auto* list = dynamic_cast<CKVComboBoxField*>(FindField(kList));
    // If the field is not found as a combo box, the bound m_entry is used, which starts at 0.
    OnSelect(list ? list->GetSelection() : m_entry);
    return 1;
}

void CConfigBoardID::Show(unsigned id, const CStr& text)
{
    if (CKVField* field = FindField(id))
        field->SetText(text);
}

void CConfigBoardID::OnSelect(int entry)
{
    // A negative entry, as from a list without a choice, leaves the record shown so far in place.
    if (entry < 0 || entry >= static_cast<int>(m_fields.size()))
        return;
    const CInstInitStartup::SBoardFields& f = m_fields[static_cast<std::size_t>(entry)];
    Show(kVersion, f.version);
    Show(kDate, f.date);
    Show(kPart, f.partNumber);
    Show(kRevision, f.revision);
    // The two labels are part of the record, since what these rows mean differs between the
    // backplane and a slot; label and value must be written together.
    Show(kLabel1, f.label1);
    Show(kValue1, f.value1);
    Show(kLabel2, f.label2);
    Show(kValue2, f.value2);
    Show(kAppInfo, f.appInfo);
}

void ShowBoardReport(ui::IWindow* parent, const CInstInitStartup& startup)
{
    // The dialog lives on the stack, and RunModal returns only after it has closed.
    CConfigBoardID dialog(parent, startup);
    dialog.RunModal();
}
