#include "forms/CUnitSelDlg.h"

#include "forms/CKVRadioField.h"
#include "foundation/CFormat.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/CUserMessage.h"
#include "platform/os/CIniFile.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"

#include <memory>
#include <vector>

namespace {

// Group captions of the layout, by first button id.
int GroupCaptionText(std::uint16_t firstId)
{
    switch (firstId) {
    case 600: return 5376;
    case 610: return 5377;
    case 620: return 5378;
    case 630: return 5379;
    case 640: return 5380;
    case 650: return 5381;
    case 661: return 5382;
    default: return 0;
    }
}

int IndexOf(const SUnitDialogEntry& entry, std::int16_t code)
{
    for (std::size_t i = 0; i < entry.codes.size(); ++i)
        if (entry.codes[i] == code)
            return static_cast<int>(i);
    return 0;
}

// The handler object behind the menu command.
struct SUnitsCommandHandler {
    ui::IWindow* mainWindow = nullptr;
    std::vector<std::unique_ptr<CModelessOwner>> open;
    int OnCommand(zEvent*)
    {
        // One dialog at a time: a second one would start from the first
        // one's unapplied state, and either one's Cancel would undo the
        // other's choices while it still shows them.
        for (const auto& owner : open)
            if (CKVFormDialog* dialog = owner->GetDialog(); dialog && dialog->GetWnd()) {
                dialog->GetWnd()->Show(true);
                dialog->GetWnd()->SetFocus();
                return 1;
            }
        auto* dlg = new CUnitSelDlg(mainWindow, false);
        open.push_back(MakeModelessOwner(dlg, mainWindow));
        return 1;
    }
};

SUnitsCommandHandler& Handler()
{
    static SUnitsCommandHandler handler;
    return handler;
}

} // namespace

void RegisterUnitDialogTemplate()
{
    const int id = GetUnitDialogTemplateId();
    ui::CTemplateBuilder b(id, 5375);
    unsigned groupId = 590;
    for (const auto& entry : GetUnitDialogLayout()) {
        ++groupId;
        const int caption = GroupCaptionText(entry.firstId);
        b.Group(groupId, caption, caption == 0 && entry.category ? entry.category->GetName() : CStr());
        // A group's units stand side by side on one row: stacked, the seven
        // groups are taller than the dialog may grow, and the lower groups
        // would scroll out of sight.
        for (std::size_t i = 0; i < entry.codes.size(); ++i) {
            const CStr name = entry.category ? entry.category->GetUnitName(entry.codes[i], false) : CStr();
            b.Add(ui::EControlKind::RadioButton, entry.firstId + static_cast<unsigned>(i), 0, name, i > 0)
                .InGroup(groupId);
        }
    }
    b.Ok().Cancel().Register();
}

CUnitSelDlg::CUnitSelDlg(ui::IWindow* parent, bool open)
    : CMessageFormDlg(parent, GetUnitDialogTemplateId(), false, CStr(), true)
{
    const auto& layout = GetUnitDialogLayout();
    m_states.resize(layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const SUnitDialogEntry& e = layout[i];
        SGroupState& s = m_states[i];
        s.originalCode = e.category ? e.category->GetActiveUnit() : 0;
        s.chosenIndex = IndexOf(e, s.originalCode);
        s.initialIndex = s.appliedIndex = s.chosenIndex;
        const unsigned last = e.firstId + static_cast<unsigned>(e.codes.empty() ? 0 : e.codes.size() - 1);
        auto* field = new CKVRadioField(e.firstId, last, &s.chosenIndex);
        AddField(field);
        field->AddHandler(evClicked, this, &CUnitSelDlg::OnChange);
        m_groups.push_back(field);
    }
    if (open && ui::HasApplication()) {
        if (!ui::FindDialogTemplate(GetUnitDialogTemplateId()))
            RegisterUnitDialogTemplate();
        CreateModeless(parent);
    }
}

CUnitSelDlg::~CUnitSelDlg() = default;

CKVRadioField* CUnitSelDlg::GetGroupField(std::size_t entry) const
{
    return entry < m_groups.size() ? m_groups[entry] : nullptr;
}

int CUnitSelDlg::OnChange(zEvent*)
{
    const auto& layout = GetUnitDialogLayout();
    bool changed = false;
    for (std::size_t i = 0; i < layout.size() && i < m_states.size(); ++i) {
        SGroupState& s = m_states[i];
        const SUnitDialogEntry& e = layout[i];
        if (s.chosenIndex != s.appliedIndex && e.category && s.chosenIndex >= 0 &&
            s.chosenIndex < static_cast<int>(e.codes.size())) {
            e.category->SetActiveUnit(e.codes[static_cast<std::size_t>(s.chosenIndex)]);
            changed = true;
        }
        s.appliedIndex = s.chosenIndex;
    }
    if (changed)
        NotifyUnitsReset();
    return 1;
}

bool CUnitSelDlg::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    // Every write stores the file at once. When it cannot be stored the
    // units stay in use for this run, and the user learns that the next
    // start will not have them rather than finding out then.
    os::CIniFile& settings = os::GetSettingsFile();
    if (!SaveUnitChoices(settings))
        CUserMessage::ShowError((FormatFromResource(kMsgUnitsNotStored) % CStr::FromUtf8(settings.Path())).Str());
    return true;
}

bool CUnitSelDlg::CanCancel()
{
    // The codes remembered at opening, not the codes at the initial button:
    // a category whose unit has no button keeps that unit.
    const auto& layout = GetUnitDialogLayout();
    for (std::size_t i = 0; i < layout.size() && i < m_states.size(); ++i)
        if (layout[i].category)
            layout[i].category->SetActiveUnit(m_states[i].originalCode);
    NotifyUnitsReset();
    return true;
}

void CancelOpenUnitDialogs()
{
    auto& open = Handler().open;
    // Cancelling closes the window, which makes its owner forget the dialog.
    for (const auto& owner : open)
        if (CKVFormDialog* dialog = owner->GetDialog())
            dialog->OnCancel();
    std::erase_if(open, [](const std::unique_ptr<CModelessOwner>& owner) { return owner->GetDialog() == nullptr; });
}

void InstallUnitsMenuCommand(CEventServer& menu, int templateId, std::size_t count, const SUnitDialogEntry* entries,
                             ui::IWindow* mainWindow)
{
    SetUnitDialogTemplateId(templateId);
    // Groups installed by a program started again in the same process
    // replace the earlier ones (appended, each group would show twice and
    // the second set of its fields would never be freed).
    if (entries && count > 0)
        GetUnitDialogLayout().clear();
    AddUnitDialogEntries(count, entries);
    Handler().mainWindow = mainWindow;
    menu.AddCommandHandler(&Handler(), &SUnitsCommandHandler::OnCommand, kUnitsMenuCommand);
    if (ui::HasApplication())
        RegisterUnitDialogTemplate();
}
