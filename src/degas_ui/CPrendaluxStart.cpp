/*
 * Lets the user choose a sample file and degas conditions for up to six ports before a start. The
 * choices are kept in the caller's entries and chosen flags, which the dialog holds by reference,
 * so both must outlive it. Browse and Clear change them through AssignStartFiles and
 * ClearStartPort, and Refresh then fills the fields from them. Refresh also decides what is
 * enabled, so a change to the entries or flags needs a call to it afterwards. Controls are found
 * by Base(port) plus a fixed offset.
 */
#include "degas_ui/CPrendaluxStart.h"

#include "datafiles/CFileSubsystem.h"
#include "degas/PrendaluxStart.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CFileSelector.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "sample/CDegasCond.h"
#include "sample/CPrendaluxSampleGas.h"
#include "sample_ui/CNoviceDegasCondEditor.h"

namespace {
constexpr int kUnitStartTextPort = 30085, kUnitStartTextBrowse = 39032, kUnitStartTextClear = 39033, kUnitStartTextFiles = 1613,
              kUnitStartTextConditions = 8323;
constexpr std::int32_t kStartSampleKind = 1;
constexpr std::size_t kStartPathChars = 54;
} // namespace

// The middle of a long path gives way ("/data/...t/SAMPLE.SMP"), so that
// the root and the file name both stay in sight; the field's tooltip holds
// the whole path. Measured in the field's font against the field's width
// (54 average characters unless the dialog grew): 54 characters of a path
// are wider than that, which clipped the path beside the Browse button.
CStr CPrendaluxStart::FitPath(const ui::IControl& field, const CStr& path)
{
    // A field that hasn't been laid out yet has no width; the measure of 54 x characters stands in
    // for it.
    int room = field.GetRect().Width();
    if (room <= 0)
        room = field.MeasureText(CStr(std::u16string(kStartPathChars, u'x')));
    const std::u16string& s = path.Str();
    if (field.MeasureText(path) <= room)
        return path;
    // Keep as much of both ends as fits, the end (the file name) first.
    std::size_t head = s.size() / 3, tail = s.size() - head - 1;
    auto text = [&] { return CStr(s.substr(0, head) + u"..." + s.substr(s.size() - tail)); };
    // The tail is kept about twice as long as the head. For 60 characters head starts at 20 and
    // tail at 39; while the text is too wide, head goes to 19 and 18, then tail to 38 and 37, then
    // head to 17. Each pass shortens one end, so the loop ends at the latest with both at 0 and
    // just the dots left.
    while ((head > 0 || tail > 0) && field.MeasureText(text()) > room) {
        if (head > 0 && (head >= tail / 2 || tail == 0))
            --head;
        else
            --tail;
    }
    return text();
}

class CPrendaluxStart::CListener : public ui::IControlListener {
public:
    explicit CListener(std::function<void()> action) : m_action(std::move(action)) {}
    void OnControlClicked() override { m_action(); }

private:
    std::function<void()> m_action;
};

void CPrendaluxStart::RegisterTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ui::CTemplateBuilder b(kTemplate);
    for (int p = 0; p < 6; ++p) {
        const unsigned base = Base(p);
        b.Static(base + 1, 0, (FormatFromResource(kUnitStartTextPort) % (p + 1)).Str());
        b.Add(ui::EControlKind::Static, base + 2, 0, CStr(), true);
        b.Add(ui::EControlKind::PushButton, base + 5, kUnitStartTextBrowse, CStr(), true);
        b.Add(ui::EControlKind::PushButton, base + 6, kUnitStartTextClear, CStr(), true);
        b.Static(base + 7, 0, CStr());
        b.Add(ui::EControlKind::Static, base + 3, kUnitStartTextConditions, CStr(), true);
        b.Add(ui::EControlKind::ComboBox, base + 4, 0, CStr(), true);
    }
    b.Ok().Cancel();
    // The file and the conditions take up to 54 characters.
    ui::SDialogTemplate t = b.Get();
    // Offsets 2 and 4 are the file field and the conditions box: ids 302 and 304 up to 352 and
    // 354. The range check keeps controls outside the port blocks from matching by their last
    // digit.
    for (ui::SControlTemplate& c : t.controls)
        if (c.id >= Base(0) && c.id < Base(6) && (c.id % 10 == 2 || c.id % 10 == 4))
            c.widthChars = 54;
    ui::RegisterDialogTemplate(t);
}

CPrendaluxStart::CPrendaluxStart(ui::IWindow* parent, const CStr& title, PrendaluxStartEntries& entries,
                                 std::array<bool, 6>& chosen)
    : CMessageFormDlg(parent, kTemplate, false, title, true), m_entries(entries), m_chosen(chosen)
{
    RegisterTemplate();
    for (int p = 0; p < 6; ++p) {
        // Nothing is chosen at first, whatever the caller passed in.
        m_chosen[static_cast<std::size_t>(p)] = false;
        // A port that offers nothing gets no editor.
        if (!OffersNothing(p))
            m_editors[static_cast<std::size_t>(p)] = NewNoviceDegasCondEditor(
                this, m_entries[static_cast<std::size_t>(p)].conditions.get(), Base(p) + 4, Base(p) + 3);
    }
}

// The controls point to listeners owned by this class, which are destroyed before the base part of
// the dialog.
CPrendaluxStart::~CPrendaluxStart()
{
    if (ui::IWindow* w = GetWnd())
        for (ui::IControl* c : w->GetControls())
            c->SetListener(nullptr);
}

bool CPrendaluxStart::OffersNothing(int port) const
{
    // An entry without a link or conditions offers nothing, as a busy one.
    const SPrendaluxStartEntry& e = m_entries[static_cast<std::size_t>(port)];
    return e.busy || !e.link || !e.conditions;
}

// An out-of-range port gives null too, which Clear relies on as its range check.
CNoviceDegasCondEditor* CPrendaluxStart::GetConditionsEditor(int port) const
{
    return port >= 0 && port < 6 ? m_editors[static_cast<std::size_t>(port)] : nullptr;
}

bool CPrendaluxStart::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    ui::IWindow* w = GetWnd();
    if (!w)
        return ok;
    for (int p = 0; p < 6; ++p) {
        for (const bool browse : {true, false}) {
            // p and browse are captured by value, as the listener is called after the loop has
            // ended. It also holds this dialog's pointer, so the destructor has to take it off the
            // control.
            m_listeners.push_back(std::make_unique<CListener>([this, p, browse] {
                if (browse)
                    Browse(p);
                else
                    Clear(p);
            }));
            if (ui::IControl* c = w->FindControl(Base(p) + (browse ? 5u : 6u)))
                c->SetListener(m_listeners.back().get());
        }
    }
    Refresh();
    return ok;
}

void CPrendaluxStart::Refresh()
{
    ui::IWindow* w = GetWnd();
    if (!w)
        return;
    UpdateAllFields();
    // The file fields' widths, as the paths are fitted to them.
    w->Relayout();
    bool any = false;
    for (int p = 0; p < 6; ++p) {
        const SPrendaluxStartEntry& e = m_entries[static_cast<std::size_t>(p)];
        const bool nothing = OffersNothing(p);
        const bool chosen = m_chosen[static_cast<std::size_t>(p)];
        CStr file;
        // The path is taken from the link whether or not the port is chosen, so a busy port shows
        // its sample as well.
        if (e.link && e.link->HasSample()) {
            CFileSpec path;
            e.link->GetPath(path);
            file = path.GetFullPath();
        }
        const unsigned base = Base(p);
        if (ui::IControl* c = w->FindControl(base + 2)) {
            // The field holds the shortened path; code that needs the whole one must read it from
            // the link, not from the control's text.
            c->SetText(FitPath(*c, file));
            c->SetToolTip(file);
        }
        // The conditions can be changed once the port has its sample; a
        // port that offers nothing shows its own conditions' description.
        if (CNoviceDegasCondEditor* editor = m_editors[static_cast<std::size_t>(p)]) {
            editor->Refresh();
            if (CFileSelectComboField* combo = editor->GetCombo())
                combo->Enable(chosen);
        } else if (ui::IControl* c = w->FindControl(base + 4)) {
            c->SetText(e.conditions ? e.conditions->GetDescription() : CStr());
            c->Enable(false);
        }
        if (ui::IControl* c = w->FindControl(base + 3))
            c->Enable(!nothing && chosen);
        for (const unsigned button : {base + 5, base + 6})
            if (ui::IControl* c = w->FindControl(button))
                c->Enable(!nothing);
        any = any || chosen;
    }
    if (ui::IControl* ok = w->FindControl(ui::kIdOk))
        ok->Enable(any);
}

// False means that nothing is to be changed: the user cancelled or the selector gave no file. The
// selector's results are appended, so files has to come in empty. A set chooser replaces the
// selector entirely.
bool CPrendaluxStart::ChooseFiles(int port, bool several, std::vector<CFileSpec>& files)
{
    if (m_choose)
        return m_choose(port, several, files);
    SFileSelectParams params(3);
    params.title = CStr(kUnitStartTextFiles);
    params.multiSelect = several;
    params.mustExist = false;
    CFileSpec start;
    CFileSelectorInfo* info = nullptr;
    // Without the file subsystem the selector starts from an empty path and gets no folder info.
    if (CFileSubsystem* fs = GetFileSubsystem()) {
        info = &fs->GetSelectorInfo(kStartSampleKind);
        start = CFileSpec(info->GetFolder() + u"/*.SMP"_s);
    }
    CFileSelector selector(params, start, info);
    selector.AddFileTypeFilter(kStartSampleKind);
    if (!selector.Run())
        return false;
    for (const CStr& path : selector.GetResults())
        files.emplace_back(path);
    return !files.empty();
}

void CPrendaluxStart::Browse(int port)
{
    if (port < 0 || port >= 6 || m_entries[static_cast<std::size_t>(port)].busy)
        return;
    std::vector<CFileSpec> files;
    // Only port 0 may take several files. On a false return the entries, flags and fields stay as
    // they were.
    if (!ChooseFiles(port, port == 0, files))
        return;
    // A false result ends here, without marking the dialog as modified.
    if (!AssignStartFiles(m_entries, m_chosen, port, files))
        return;
    SetModified(true);
    Refresh();
}

void CPrendaluxStart::Clear(int port)
{
    // A port that offers nothing has no editor and nothing to clear.
    if (!GetConditionsEditor(port))
        return;
    if (ClearStartPort(m_entries, m_chosen, port))
        Refresh();
}

// An unknown id, or a missing window, gives an empty text rather than an error.
CStr CPrendaluxStart::GetControlText(unsigned id) const
{
    ui::IControl* c = GetWnd() ? GetWnd()->FindControl(id) : nullptr;
    return c ? c->GetText() : CStr();
}

bool CPrendaluxStart::IsControlEnabled(unsigned id) const
{
    ui::IControl* c = GetWnd() ? GetWnd()->FindControl(id) : nullptr;
    return c && c->IsEnabled();
}
