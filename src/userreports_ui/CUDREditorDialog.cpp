#include "userreports_ui/CUDREditorDialog.h"

#include "datafiles/CFileSubsystem.h"
#include "forms/CFileSelector.h"
#include "forms/SFileSelectParams.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "userreports/CUDRType.h"

#include <QTimer>

#include <memory>

namespace {

constexpr int kTemplate = 5550;
constexpr unsigned kTitleEdit = 2550, kCombo = 2565, kOverlays = 2580;
constexpr unsigned kAdd = 2591, kReplace = 2593, kRemove = 2594, kList = 2597;
constexpr unsigned kSlotLabel = 2600, kLibraryGroup = 2610;
constexpr std::int32_t kScriptsFolderKind = 16;

UDRScriptFileChooser g_chooser;
std::function<void(ui::IWindow&)> g_shown;

std::vector<std::string> ChooseWithFileDialog(int captionText, bool several)
{
    SFileSelectParams params(1);
    params.title = CStr(captionText);
    params.SetFilePattern(CStr(u"*.PY"));
    params.SetMultiSelect(several);
    params.SetMustExist(true);
    CFileSelectorInfo* settings = nullptr;
    if (CFileSubsystem* files = GetFileSubsystem(); files && files->HasDirectoryKind(kScriptsFolderKind))
        settings = &files->GetSelectorInfo(kScriptsFolderKind);
    CFileSelector selector(params, CFileSpec(), settings);
    selector.AddFileTypeFilter(kScriptsFolderKind);
    std::vector<std::string> paths;
    if (!selector.Run())
        return paths;
    for (const CStr& chosen : selector.GetResults())
        paths.push_back(CFileSpec(chosen).NativePath());
    return paths;
}

void RegisterTemplate()
{
    ui::CTemplateBuilder b(kTemplate, 3043);
    for (unsigned i = 0; i < SUDRState::kSlots; ++i) {
        b.Static(kSlotLabel + i, 0, FormatFromResource(3095) % static_cast<int>(i + 1));
        b.Add(ui::EControlKind::ComboBox, kCombo + i, 0, CStr(), true);
        b.Add(ui::EControlKind::Edit, kTitleEdit + i, 0, CStr(), true);
        b.Add(ui::EControlKind::CheckBox, kOverlays + i, 3091, CStr(), true);
    }
    b.Group(kLibraryGroup, 3092);
    b.Add(ui::EControlKind::ListBox, kList).InGroup(kLibraryGroup);
    b.Button(kAdd, 3088).InGroup(kLibraryGroup);
    b.Add(ui::EControlKind::PushButton, kReplace, 39603, CStr(), true).InGroup(kLibraryGroup);
    b.Add(ui::EControlKind::PushButton, kRemove, 3090, CStr(), true).InGroup(kLibraryGroup);
    b.Ok().Cancel();
    b.Register();
}

class CEditor : public ui::IWindowListener {
public:
    CEditor(SUDRState& edited, ui::IWindow& window) : m_edited(edited), m_window(window)
    {
        // A working copy: Cancel leaves the report type as it was.
        *m_copy.scripts = *edited.scripts;
        for (std::size_t i = 0; i < SUDRState::kSlots; ++i)
            *m_copy.configs[i] = *edited.configs[i];
    }

    void Attach()
    {
        m_window.SetListener(this);
        for (unsigned i = 0; i < SUDRState::kSlots; ++i) {
            Listen(kCombo + i, [this, i](int) { OnScriptSelected(i); });
            if (ui::IControl* title = m_window.FindControl(kTitleEdit + i))
                title->SetText(m_copy.configs[i]->title);
            if (ui::IControl* check = m_window.FindControl(kOverlays + i))
                check->SetCheck(m_copy.configs[i]->overlays ? 1 : 0);
        }
        Listen(kAdd, [this](int) { OnAdd(); });
        Listen(kReplace, [this](int) { OnReplace(); });
        Listen(kRemove, [this](int) { OnRemove(); });
        Refresh();
    }

    void Detach()
    {
        for (auto& l : m_listeners)
            if (ui::IControl* c = m_window.FindControl(l->id))
                c->SetListener(nullptr);
        m_window.SetListener(nullptr);
    }

    void OnWindowOk() override
    {
        for (unsigned i = 0; i < SUDRState::kSlots; ++i) {
            NGasAds::SUDRConfig& config = *m_copy.configs[i];
            if (ui::IControl* title = m_window.FindControl(kTitleEdit + i))
                config.title = title->GetText();
            if (ui::IControl* check = m_window.FindControl(kOverlays + i))
                config.overlays = static_cast<std::int16_t>(check->GetCheck() != 0 ? 1 : 0);
        }
        *m_edited.scripts = *m_copy.scripts;
        for (std::size_t i = 0; i < SUDRState::kSlots; ++i)
            *m_edited.configs[i] = *m_copy.configs[i];
        m_window.EndModal(ui::kIdOk);
    }
    void OnWindowCancel() override { m_window.EndModal(ui::kIdCancel); }

private:
    struct SListener : ui::IControlListener {
        unsigned id = 0;
        std::function<void(int)> act;
        void OnControlClicked() override { act(-1); }
        void OnControlSelChanged(int index) override { act(index); }
    };

    void Listen(unsigned id, std::function<void(int)> act)
    {
        auto l = std::make_unique<SListener>();
        l->id = id;
        l->act = std::move(act);
        if (ui::IControl* c = m_window.FindControl(id))
            c->SetListener(l.get());
        m_listeners.push_back(std::move(l));
    }

    // The combo of a slot: "None", then the library in order; a slot that
    // is on without its script, or off with one, is cleared first.
    void RefillCombo(unsigned i)
    {
        NGasAds::SUDRConfig& config = *m_copy.configs[i];
        const bool known = m_copy.scripts->Contains(config.scriptId);
        if ((config.enabled && !known) || (!config.enabled && known)) {
            config.enabled = 0;
            config.scriptId = 0;
        }
        ui::IControl* combo = m_window.FindControl(kCombo + i);
        if (!combo)
            return;
        combo->ClearItems();
        combo->AddItem(CStr(2841));
        int selected = 0;
        for (const CUDRScripts::SEntry& e : m_copy.scripts->GetScripts()) {
            const int index = combo->AddItem(e.name);
            if (e.id == config.scriptId)
                selected = index;
        }
        combo->SetCurSel(selected);
        UpdateSlotRow(i);
    }

    void UpdateSlotRow(unsigned i)
    {
        const bool on = m_copy.configs[i]->scriptId != 0;
        for (unsigned id : {kTitleEdit + i, kOverlays + i})
            if (ui::IControl* c = m_window.FindControl(id))
                c->Enable(on);
    }

    void Refresh()
    {
        if (ui::IControl* list = m_window.FindControl(kList)) {
            const int selected = list->GetCurSel();
            list->ClearItems();
            for (const CUDRScripts::SEntry& e : m_copy.scripts->GetScripts())
                list->AddItem(e.name);
            const int count = list->GetItemCount();
            if (count > 0)
                list->SetCurSel(std::min(std::max(selected, 0), count - 1));
            for (unsigned id : {kReplace, kRemove})
                if (ui::IControl* c = m_window.FindControl(id))
                    c->Enable(count > 0);
        }
        if (ui::IControl* add = m_window.FindControl(kAdd))
            add->Enable(!m_copy.scripts->IsFull());
        for (unsigned i = 0; i < SUDRState::kSlots; ++i)
            RefillCombo(i);
    }

    std::uint32_t SelectedScript() const
    {
        ui::IControl* list = m_window.FindControl(kList);
        const int index = list ? list->GetCurSel() : -1;
        const auto& scripts = m_copy.scripts->GetScripts();
        return index >= 0 && static_cast<std::size_t>(index) < scripts.size()
                   ? scripts[static_cast<std::size_t>(index)].id
                   : 0;
    }

    void OnScriptSelected(unsigned i)
    {
        ui::IControl* combo = m_window.FindControl(kCombo + i);
        const int index = combo ? combo->GetCurSel() : 0;
        const auto& scripts = m_copy.scripts->GetScripts();
        NGasAds::SUDRConfig& config = *m_copy.configs[i];
        if (index <= 0 || static_cast<std::size_t>(index) > scripts.size()) {
            config.enabled = 0;
            config.scriptId = 0;
        } else {
            config.enabled = 1;
            config.scriptId = scripts[static_cast<std::size_t>(index - 1)].id;
        }
        UpdateSlotRow(i);
    }

    // Shows what an import said; true when it may go on.
    static bool Report(std::int32_t code)
    {
        switch (code) {
        case kUDRImportNotAscii:
            CUserMessage::ShowErrorId(3051);
            return true;
        case kUDRImportBadUtf8:
            CUserMessage::ShowErrorId(3050);
            return false;
        case kUDRImportUnsupported:
            CUserMessage::ShowErrorId(3052);
            return false;
        case kUDRImportTooLarge:
            CUserMessage::ShowErrorId(3053);
            return false;
        default:
            return true;
        }
    }

    void OnAdd()
    {
        if (m_copy.scripts->IsFull())
            return;
        const std::vector<std::string> paths = Chooser()(3055, true);
        if (paths.empty())
            return;
        std::int32_t code = 0;
        ImportUDRScripts(m_copy, paths, 0, false, code);
        Report(code);
        Refresh();
    }

    void OnReplace()
    {
        const std::uint32_t id = SelectedScript();
        if (id == 0)
            return;
        const std::vector<std::string> paths = Chooser()(3056, false);
        if (paths.empty())
            return;
        std::int32_t code = 0;
        ImportUDRScripts(m_copy, {paths.front()}, id, true, code);
        Report(code);
        Refresh();
    }

    void OnRemove()
    {
        if (RemoveUDRScript(m_copy, SelectedScript()))
            Refresh();
    }

    static UDRScriptFileChooser Chooser() { return g_chooser ? g_chooser : UDRScriptFileChooser(&ChooseWithFileDialog); }

    SUDRState& m_edited;
    ui::IWindow& m_window;
    SUDRState m_copy;
    std::vector<std::unique_ptr<SListener>> m_listeners;
};

} // namespace

void SetUDRScriptFileChooser(UDRScriptFileChooser chooser) { g_chooser = std::move(chooser); }
void SetUDREditorShownHook(std::function<void(ui::IWindow&)> hook) { g_shown = std::move(hook); }

bool RunUDREditorDialog(SUDRState& state, ui::IWindow* parent)
{
    if (!ui::HasApplication())
        return false;
    RegisterTemplate();
    std::unique_ptr<ui::IWindow> window = ui::CreateDialogWindow(kTemplate, parent);
    if (!window)
        return false;
    CEditor editor(state, *window);
    editor.Attach();
    window->Resize(760, 560);
    if (g_shown) {
        ui::IWindow* shown = window.get();
        QTimer::singleShot(0, [shown] {
            if (g_shown)
                g_shown(*shown);
        });
    }
    const int result = window->RunModal();
    editor.Detach();
    return result == static_cast<int>(ui::kIdOk);
}
