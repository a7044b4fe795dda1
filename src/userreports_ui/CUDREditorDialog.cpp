/*
 * Runs two modal dialogs: one that manages the script library of a report type and assigns its
 * scripts to slots, and one that edits a single script's name and text. The first works on its own
 * copy of the state: handlers change the copy, and after a change to the library Refresh rebuilds
 * the list and the slots' combos from it. OK writes the copy back, Cancel drops it. Controls hold
 * raw pointers to the listeners, so both Run functions attach them before the modal loop and
 * detach them after it.
 */
#include "userreports_ui/CUDREditorDialog.h"

#include "datafiles/CFileSubsystem.h"
#include "forms/CFileSelector.h"
#include "forms/FileDialogColumns.h"
#include "forms/SFileSelectParams.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "userreports/CUDRType.h"
#include "userreports/UDRTrust.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

constexpr int kTemplate = 5550;
constexpr int kScriptTemplate = 1350;
// The slot controls are numbered base + slot, so slot 2's combo is 2567. The bases must stay
// further apart than the number of slots; the closest pair, kCombo and kPressures, leaves room for
// five.
constexpr unsigned kTitleEdit = 2550, kCombo = 2565, kPressures = 2570, kOverlays = 2580;
constexpr unsigned kAdd = 2591, kReplace = 2593, kEdit = 2596, kRemove = 2594, kList = 2597;
constexpr unsigned kSlotLabel = 2600, kLibraryGroup = 2610, kUndo = 2611;
constexpr unsigned kScriptName = 2592, kScriptText = 2595, kScriptNameLabel = 2598, kScriptTextLabel = 2599;
constexpr int kTextEdit = 39620, kTextPressures = 39621, kTextScriptTitle = 39622, kTextName = 39623,
              kTextScript = 39624, kTextUndo = 39625;
// The script import's file dialog opens with "Open" on its OK button.
constexpr int kTextOpen = 2432;
constexpr std::int32_t kScriptsFolderKind = 16;
// The title of the file dialog's extra columns ("Script").
constexpr int kTextScriptColumns = 55780;

UDRScriptFileChooser g_chooser;

// The first family of the font database that resolves to a fixed-pitch
// face (empty when none does). A family the database calls fixed pitch may
// be an alias that resolves to another face: the face decides.
QString FixedPitchFamily()
{
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family) && QFontInfo(QFont(family)).fixedPitch())
            return family;
    return QString();
}

std::function<void(ui::IWindow&)> g_shown;
std::function<void(ui::IWindow&)> g_scriptShown;

// Runs the hook with the window once it is shown (tests take pictures and
// press buttons there).
void AfterShown(const std::function<void(ui::IWindow&)>& hook, ui::IWindow* window)
{
    if (!hook)
        return;
    // A zero timer fires once the event loop runs, which here is inside RunModal. The hook must
    // therefore be queued before that call, since RunModal returns only when the dialog has
    // closed. The lambda holds its own copy of the hook but only a pointer to the window.
    QTimer::singleShot(0, [hook, window] { hook(*window); });
}

std::vector<std::string> ChooseWithFileDialog(int captionText, bool several)
{
    SFileSelectParams params(1);
    params.title = CStr(captionText);
    params.LoadOkLabel(kTextOpen);
    params.SetFilePattern(CStr(u"*.PY"));
    params.SetMultiSelect(several);
    params.SetMustExist(true);
    // Stays null when there is no file subsystem or it lacks the scripts folder kind; the selector
    // then runs without stored settings.
    CFileSelectorInfo* settings = nullptr;
    if (CFileSubsystem* files = GetFileSubsystem(); files && files->HasDirectoryKind(kScriptsFolderKind))
        settings = &files->GetSelectorInfo(kScriptsFolderKind);
    CFileSelector selector(params, CFileSpec(), settings);
    selector.AddFileTypeFilter(kScriptsFolderKind);
    // What each listed script says of itself and how it is encoded (an
    // encoding the import refuses is seen before it is chosen).
    selector.ShowExtraColumns({kFileColumnDescription, kFileColumnEncoding}, CStr(kTextScriptColumns));
    std::vector<std::string> paths;
    // A cancelled dialog gives an empty list, which the callers take as "do nothing".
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
        // Slots count from 0 in the code and from 1 on the screen.
        b.Static(kSlotLabel + i, 0, FormatFromResource(3095) % static_cast<int>(i + 1));
        // Room for a script's name (the names of imported files).
        b.Add(ui::EControlKind::ComboBox, kCombo + i, 0, CStr(), true).Width(24);
        b.Add(ui::EControlKind::PushButton, kPressures + i, kTextPressures, CStr(), true).Width(20);
        b.Add(ui::EControlKind::Edit, kTitleEdit + i, 0, CStr(), true);
        b.Add(ui::EControlKind::CheckBox, kOverlays + i, 3091, CStr(), true);
    }
    b.Group(kLibraryGroup, 3092);
    b.Add(ui::EControlKind::ListBox, kList).InGroup(kLibraryGroup);
    b.Button(kAdd, 3088).InGroup(kLibraryGroup);
    b.Add(ui::EControlKind::PushButton, kReplace, 39603, CStr(), true).InGroup(kLibraryGroup);
    b.Add(ui::EControlKind::PushButton, kEdit, kTextEdit, CStr(), true).InGroup(kLibraryGroup);
    b.Add(ui::EControlKind::PushButton, kRemove, 3090, CStr(), true).InGroup(kLibraryGroup);
    b.Button(kUndo, kTextUndo);
    b.Ok().Cancel();
    b.Register();
}

void RegisterScriptTemplate()
{
    ui::CTemplateBuilder b(kScriptTemplate, kTextScriptTitle);
    // Each on a row of its own, the text the width of the dialog.
    b.Static(kScriptNameLabel, kTextName);
    b.Edit(kScriptName, false).Width(60);
    b.Static(kScriptTextLabel, kTextScript);
    b.Add(ui::EControlKind::MultiLineEdit, kScriptText).Width(96);
    b.Ok().Cancel();
    b.Register();
}

// The script editor: OK only while the name is not blank.
class CScriptEditor : public ui::IWindowListener, public ui::IControlListener {
public:
    // Name and text are references to the caller's strings. They are written in OnWindowOk alone,
    // so Cancel leaves them untouched.
    CScriptEditor(ui::IWindow& window, CStr& name, CStr& text) : m_window(window), m_name(name), m_text(text) {}
    void Attach()
    {
        m_window.SetListener(this);
        if (ui::IControl* name = m_window.FindControl(kScriptName)) {
            // The text is set before the listener, so filling the field does not reach
            // OnControlTextEdited.
            name->SetText(m_name);
            name->SetListener(this);
        }
        if (ui::IControl* text = m_window.FindControl(kScriptText)) {
            text->SetText(m_text);
            UseFixedPitch(*text);
        }
        // Sets the button's first state, as the listener reports later edits only.
        UpdateOk();
    }
    void Detach()
    {
        if (ui::IControl* name = m_window.FindControl(kScriptName))
            name->SetListener(nullptr);
        m_window.SetListener(nullptr);
    }
    void OnControlTextEdited() override { UpdateOk(); }
    void OnWindowOk() override
    {
        // Tested here too, so that an OK that does not come from the button cannot store a blank
        // name.
        if (!NameGiven())
            return;
        // The control exists here, because NameGiven counts a missing one as blank. The name is
        // stored as typed, outer blanks included: NameGiven trims only its own copy.
        m_name = m_window.FindControl(kScriptName)->GetText();
        if (ui::IControl* text = m_window.FindControl(kScriptText))
            m_text = text->GetText();
        m_window.EndModal(ui::kIdOk);
    }
    void OnWindowCancel() override { m_window.EndModal(ui::kIdCancel); }

private:
    // Python's indentation is read by column: the script shows in a
    // fixed-pitch font as tall as the dialog's, and Tab writes a tab.
    static void UseFixedPitch(ui::IControl& text)
    {
        auto* widget = static_cast<QWidget*>(text.GetNativeHandle());
        if (!widget)
            return;
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setStyleHint(QFont::TypeWriter);
        fixed.setFixedPitch(true);
        // A platform without a font configuration (the offscreen one, a
        // minimal desktop) may resolve its fixed font to a proportional
        // face: a fixed-pitch family the font database holds takes its place.
        if (!QFontInfo(fixed).fixedPitch())
            if (const QString family = FixedPitchFamily(); !family.isEmpty())
                fixed.setFamily(family);
        // A Qt font is sized either in pixels or in points, and the unit not in use reads as -1.
        // The size is copied in the unit the dialog's font uses.
        const QFont current = widget->font();
        if (current.pixelSize() > 0)
            fixed.setPixelSize(current.pixelSize());
        else
            fixed.setPointSizeF(current.pointSizeF());
        widget->setFont(fixed);
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
            edit->setTabChangesFocus(false);
    }
    bool NameGiven() const
    {
        ui::IControl* name = m_window.FindControl(kScriptName);
        CStr given = name ? name->GetText() : CStr();
        return !given.Trim().IsEmpty();
    }
    void UpdateOk()
    {
        if (ui::IControl* ok = m_window.FindControl(ui::kIdOk))
            ok->Enable(NameGiven());
    }

    ui::IWindow& m_window;
    CStr& m_name;
    CStr& m_text;
};

// The library and slot editor. The list shows the scripts in library order and each combo shows
// the same order after "None", so a row number is enough to find a script again; sorting either
// control would break that.
class CEditor : public ui::IWindowListener {
public:
    // The edit lock is read once here and holds for the dialog's life, even if the account's
    // restriction changes meanwhile.
    CEditor(SUDRState& edited, ui::IWindow& window, UDRSlotRangeEditor editRange)
        : m_edited(edited), m_window(window), m_editRange(std::move(editRange)), m_readOnly(EditLocked())
    {
        // A working copy: Cancel leaves the report type as it was.
        CopyFromEdited();
    }

    void Attach()
    {
        m_window.SetListener(this);
        for (unsigned i = 0; i < SUDRState::kSlots; ++i) {
            Listen(kCombo + i, [this, i](int) { OnScriptSelected(i); });
            Listen(kPressures + i, [this, i](int) { OnEditPressures(i); });
        }
        // Title and overlay fields are filled here and by Undo, not by Refresh.
        ShowSlotFields();
        Listen(kAdd, [this](int) { OnAdd(); });
        Listen(kReplace, [this](int) { OnReplace(); });
        Listen(kEdit, [this](int) { OnEditScript(); });
        Listen(kRemove, [this](int) { OnRemove(); });
        // A change of selection arrives here too, with its row; only the double-click's own index
        // opens the editor.
        Listen(kList, [this](int index) {
            if (index == kDoubleClick)
                OnEditScript();
        });
        Listen(kUndo, [this](int) { OnUndo(); });
        Refresh();
    }

    bool IsReadOnly() const { return m_readOnly; }

    void Detach()
    {
        // The listeners die with this object while the window lives on a little longer, so the
        // controls must let go of them first.
        for (auto& l : m_listeners)
            if (ui::IControl* c = m_window.FindControl(l->id))
                c->SetListener(nullptr);
        m_window.SetListener(nullptr);
    }

    void OnWindowOk() override
    {
        if (m_readOnly) {
            m_window.EndModal(ui::kIdCancel);
            return;
        }
        // Titles and overlay boxes have no listener: what the user typed lives in the controls
        // until now. It must be read into the copy before the copy is written back. A missing
        // control leaves its field as it was.
        for (unsigned i = 0; i < SUDRState::kSlots; ++i) {
            NGasAds::SUDRConfig& config = *m_copy.configs[i];
            if (ui::IControl* title = m_window.FindControl(kTitleEdit + i))
                config.title = title->GetText();
            if (ui::IControl* check = m_window.FindControl(kOverlays + i))
                config.overlays = static_cast<std::int16_t>(check->GetCheck() != 0 ? 1 : 0);
        }
        *m_edited.scripts = *m_copy.scripts;
        // Assigns into the caller's existing objects instead of swapping pointers, so pointers
        // held to those objects stay valid.
        for (std::size_t i = 0; i < SUDRState::kSlots; ++i)
            *m_edited.configs[i] = *m_copy.configs[i];
        m_window.EndModal(ui::kIdOk);
    }
    void OnWindowCancel() override { m_window.EndModal(ui::kIdCancel); }

private:
    // The list's double-click reaches its action as this index.
    static constexpr int kDoubleClick = -2;
    // Turns three control events into one call: a click gives -1, a change of selection its row,
    // and a double-click -2.
    struct SListener : ui::IControlListener {
        unsigned id = 0;
        std::function<void(int)> act;
        void OnControlClicked() override { act(-1); }
        void OnControlSelChanged(int index) override { act(index); }
        void OnControlDoubleClicked(int) override { act(kDoubleClick); }
    };

    // Copies the objects behind the pointers, not the pointers, so that edits to the working copy
    // do not reach the edited state.
    void CopyFromEdited()
    {
        *m_copy.scripts = *m_edited.scripts;
        for (std::size_t i = 0; i < SUDRState::kSlots; ++i)
            *m_copy.configs[i] = *m_edited.configs[i];
    }

    // Kept apart from Refresh on purpose: Refresh also runs after an import or a removal, when it
    // would overwrite titles typed but not yet stored.
    void ShowSlotFields()
    {
        for (unsigned i = 0; i < SUDRState::kSlots; ++i) {
            if (ui::IControl* title = m_window.FindControl(kTitleEdit + i))
                title->SetText(m_copy.configs[i]->title);
            if (ui::IControl* check = m_window.FindControl(kOverlays + i))
                check->SetCheck(m_copy.configs[i]->overlays ? 1 : 0);
        }
    }

    // Undo: everything back as it was when the editor opened.
    void OnUndo()
    {
        if (m_readOnly)
            return;
        // The edited state is untouched until OK, so it still holds what the editor opened with,
        // and no separate backup is needed.
        CopyFromEdited();
        ShowSlotFields();
        Refresh();
    }

    void OnEditPressures(unsigned i)
    {
        if (m_readOnly)
            return;
        // The range handed over belongs to the working copy, so a change made to it takes effect
        // only with OK. A slot without a script has nothing to edit.
        if (m_editRange && m_copy.configs[i]->scriptId != 0)
            m_editRange(m_copy.configs[i]->range, &m_window);
    }

    void OnEditScript()
    {
        if (m_readOnly)
            return;
        const std::uint32_t id = SelectedScript();
        if (id == 0)
            return;
        // The script dialog works on these two local strings, which are then compared with the
        // library, so that OK without a change updates nothing.
        CStr name = m_copy.scripts->GetName(id);
        CStr text = m_copy.scripts->GetText(id);
        if (!RunUDRScriptEditorDialog(name, text, &m_window))
            return;
        bool changed = false;
        if (name != m_copy.scripts->GetName(id)) {
            m_copy.scripts->SetName(id, name);
            changed = true;
        }
        // Only a changed text is trusted. Opening a script that came with a file and pressing OK
        // on it unaltered grants it nothing.
        if (text != m_copy.scripts->GetText(id)) {
            m_copy.scripts->SetText(id, text);
            // The user wrote it: it runs without a question, as an
            // imported script does.
            TrustUDRScript(text);
            changed = true;
        }
        if (changed)
            Refresh();
    }

    // The control gets a raw pointer, and m_listeners owns the object. Each listener is allocated
    // on its own, so its address stays the same when the vector grows.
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
        // This is also how a removal reaches the slots: if slot 1 uses script 7 and script 7 is
        // removed, the next Refresh finds the id unknown, sets enabled and scriptId to 0 and
        // selects "None".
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
        // Row 0 is "None", so a slot whose script matched no entry falls back to it.
        combo->SetCurSel(selected);
        UpdateSlotRow(i);
    }

    void UpdateSlotRow(unsigned i)
    {
        const bool on = m_copy.configs[i]->scriptId != 0;
        for (unsigned id : {kTitleEdit + i, kOverlays + i})
            if (ui::IControl* c = m_window.FindControl(id))
                c->Enable(on);
        // The range button also needs a range editor from the caller; without one it stays off in
        // every slot.
        if (ui::IControl* c = m_window.FindControl(kPressures + i))
            c->Enable(on && m_editRange != nullptr);
    }

    void Refresh()
    {
        if (ui::IControl* list = m_window.FindControl(kList)) {
            // Read before the list is cleared, which would lose it.
            const int selected = list->GetCurSel();
            list->ClearItems();
            for (const CUDRScripts::SEntry& e : m_copy.scripts->GetScripts())
                list->AddItem(e.name);
            const int count = list->GetItemCount();
            // Keeps the row, not the script. When the last of four rows (row 3) is removed, three
            // remain and min(3, 2) selects row 2; with nothing selected, -1 becomes row 0.
            if (count > 0)
                list->SetCurSel(std::min(std::max(selected, 0), count - 1));
            for (unsigned id : {kReplace, kEdit, kRemove})
                if (ui::IControl* c = m_window.FindControl(id))
                    c->Enable(count > 0);
        }
        if (ui::IControl* add = m_window.FindControl(kAdd))
            add->Enable(!m_copy.scripts->IsFull());
        for (unsigned i = 0; i < SUDRState::kSlots; ++i)
            RefillCombo(i);
        // Must come last, since the steps above switch controls on again.
        if (m_readOnly)
            DisableAll();
    }

    static bool EditLocked()
    {
        const CFileSubsystem* files = GetFileSubsystem();
        // Without a file subsystem there is no lock, and the editor is writable.
        return files != nullptr && files->IsRestricted();
    }

    void DisableAll()
    {
        std::vector<unsigned> ids{kList, kAdd, kReplace, kEdit, kRemove, kUndo};
        for (unsigned i = 0; i < SUDRState::kSlots; ++i)
            for (unsigned id : {kCombo + i, kPressures + i, kTitleEdit + i, kOverlays + i})
                ids.push_back(id);
        for (unsigned id : ids)
            if (ui::IControl* c = m_window.FindControl(id))
                c->Enable(false);
        // OK would store nothing: only the way out stays.
        if (ui::IControl* ok = m_window.FindControl(ui::kIdOk))
            ok->Enable(false);
    }

    // Gives 0 when no row is selected or the row lies beyond the library; callers take 0 as "no
    // script".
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
        if (m_readOnly)
            return;
        ui::IControl* combo = m_window.FindControl(kCombo + i);
        const int index = combo ? combo->GetCurSel() : 0;
        const auto& scripts = m_copy.scripts->GetScripts();
        NGasAds::SUDRConfig& config = *m_copy.configs[i];
        // Combo rows are one ahead of the library because of "None": with three scripts, row 3 is
        // scripts[2] and still valid, hence > and not >=. A row out of range switches the slot
        // off, as "None" does.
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
        // Text that is not ASCII brings a message but does not count as a failure, unlike the
        // three cases below.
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
        if (m_readOnly)
            return;
        if (m_copy.scripts->IsFull())
            return;
        const std::vector<std::string> paths = Chooser()(3055, true);
        if (paths.empty())
            return;
        std::int32_t code = 0;
        // The id 0 and false mark a plain addition; OnReplace passes the selected script's id and
        // true.
        ImportUDRScripts(m_copy, paths, 0, false, code);
        Report(code);
        // Runs whatever the code was, so the list shows what the import left in the working copy.
        Refresh();
    }

    void OnReplace()
    {
        if (m_readOnly)
            return;
        const std::uint32_t id = SelectedScript();
        if (id == 0)
            return;
        const std::vector<std::string> paths = Chooser()(3056, false);
        if (paths.empty())
            return;
        std::int32_t code = 0;
        // A replacement takes one file, so just the first path is used even if an installed
        // chooser returns more.
        ImportUDRScripts(m_copy, {paths.front()}, id, true, code);
        Report(code);
        Refresh();
    }

    void OnRemove()
    {
        if (m_readOnly)
            return;
        // Slots that used the script need no handling here: Refresh clears them through
        // RefillCombo.
        if (RemoveUDRScript(m_copy, SelectedScript()))
            Refresh();
    }

    // Returned by value, so the chooser being run is a copy that a later SetUDRScriptFileChooser
    // does not touch. An empty g_chooser means the file dialog.
    static UDRScriptFileChooser Chooser() { return g_chooser ? g_chooser : UDRScriptFileChooser(&ChooseWithFileDialog); }

    SUDRState& m_edited;
    ui::IWindow& m_window;
    UDRSlotRangeEditor m_editRange;
    SUDRState m_copy;
    std::vector<std::unique_ptr<SListener>> m_listeners;
    // A restricted account (the program-wide edit lock) sees the slots and
    // the library but can change neither: every control but Cancel is off,
    // and the handlers refuse too, so no path adds, replaces or edits a
    // script.
    bool m_readOnly = false;
};

} // namespace

void SetUDRScriptFileChooser(UDRScriptFileChooser chooser) { g_chooser = std::move(chooser); }
void SetUDREditorShownHook(std::function<void(ui::IWindow&)> hook) { g_shown = std::move(hook); }
void SetUDRScriptEditorShownHook(std::function<void(ui::IWindow&)> hook)
{
    g_scriptShown = std::move(hook);
}

// Returns true only when OK has written the changes into state; without an application or a window
// it returns false and state stays as it was.
bool RunUDREditorDialog(SUDRState& state, ui::IWindow* parent, UDRSlotRangeEditor editRange)
{
    if (!ui::HasApplication())
        return false;
    // The template must be registered before the window is created from its number.
    RegisterTemplate();
    std::unique_ptr<ui::IWindow> window = ui::CreateDialogWindow(kTemplate, parent);
    if (!window)
        return false;
    // Declared after the window and so destroyed before it, which keeps the editor's window
    // reference valid throughout.
    CEditor editor(state, *window, std::move(editRange));
    editor.Attach();
    window->Resize(860, 560);
    AfterShown(g_shown, window.get());
    const int result = window->RunModal();
    editor.Detach();
    // Under the edit lock nothing was written back, whatever closed it.
    return result == static_cast<int>(ui::kIdOk) && !editor.IsReadOnly();
}

bool RunUDRScriptEditorDialog(CStr& name, CStr& text, ui::IWindow* parent)
{
    if (!ui::HasApplication())
        return false;
    RegisterScriptTemplate();
    std::unique_ptr<ui::IWindow> window = ui::CreateDialogWindow(kScriptTemplate, parent);
    if (!window)
        return false;
    CScriptEditor editor(*window, name, text);
    editor.Attach();
    window->Resize(640, 480);
    AfterShown(g_scriptShown, window.get());
    const int result = window->RunModal();
    editor.Detach();
    // True means that name and text were assigned from the fields, not that they differ from
    // before; OnEditScript makes that comparison itself.
    return result == static_cast<int>(ui::kIdOk);
}
