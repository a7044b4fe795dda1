#include "degas_ui/CPrendaluxStart.h"

#include "datafiles/CFileSubsystem.h"
#include "degas/PrendaluxStart.h"
#include "degas_ui/CDialogEnd.h"
#include "forms/CFileSelector.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "sample/CDegasCond.h"
#include "sample/CPrendaluxSampleGas.h"

namespace {
constexpr int kUnitStartTextPort = 30085, kUnitStartTextBrowse = 39032, kUnitStartTextClear = 39033, kUnitStartTextFiles = 1613;
constexpr std::int32_t kStartSampleKind = 1;
constexpr std::size_t kStartPathChars = 54;

CStr StartShortPath(const CStr& path)
{
    const std::u16string& s = path.Str();
    if (s.size() <= kStartPathChars)
        return path;
    return CStr(u"..." + s.substr(s.size() - (kStartPathChars - 3)));
}
} // namespace

class CPrendaluxStart::CButtons {
public:
    struct CListener : ui::IControlListener {
        CListener(CPrendaluxStart& d, int port, bool browse) : dialog(d), port(port), browse(browse) {}
        void OnControlClicked() override
        {
            if (browse)
                dialog.Browse(port);
            else
                dialog.Clear(port);
        }
        CPrendaluxStart& dialog;
        int port;
        bool browse;
    };
    std::vector<std::unique_ptr<CListener>> listeners;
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
        b.Add(ui::EControlKind::Static, base + 4, 0, CStr(), true);
    }
    b.Ok().Cancel();
    // The file and the conditions take up to 54 characters.
    ui::SDialogTemplate t = b.Get();
    for (ui::SControlTemplate& c : t.controls)
        if (c.id >= Base(0) && c.id < Base(6) && (c.id % 10 == 2 || c.id % 10 == 4))
            c.widthChars = 54;
    ui::RegisterDialogTemplate(t);
}

CPrendaluxStart::CPrendaluxStart(const CStr& title, PrendaluxStartEntries& entries, std::array<bool, 6>& chosen)
    : m_entries(entries), m_chosen(chosen), m_buttons(std::make_unique<CButtons>())
{
    RegisterTemplate();
    m_window = ui::CreateDialogWindow(kTemplate, nullptr);
    if (!m_window)
        return;
    if (!title.IsEmpty())
        m_window->SetTitle(title);
    for (int p = 0; p < 6; ++p) {
        for (const bool browse : {true, false}) {
            if (ui::IControl* c = m_window->FindControl(Base(p) + (browse ? 5u : 6u))) {
                m_buttons->listeners.push_back(std::make_unique<CButtons::CListener>(*this, p, browse));
                c->SetListener(m_buttons->listeners.back().get());
            }
        }
    }
    Refresh();
}

CPrendaluxStart::~CPrendaluxStart()
{
    if (m_window)
        for (ui::IControl* c : m_window->GetControls())
            c->SetListener(nullptr);
}

void CPrendaluxStart::Refresh()
{
    if (!m_window)
        return;
    bool any = false;
    for (int p = 0; p < 6; ++p) {
        const SPrendaluxStartEntry& e = m_entries[static_cast<std::size_t>(p)];
        // An entry without a link or conditions offers nothing, as a busy one.
        const bool busy = e.busy || !e.link || !e.conditions;
        CStr file;
        if (e.link && e.link->HasSample()) {
            CFileSpec path;
            e.link->GetPath(path);
            file = StartShortPath(path.GetFullPath());
        }
        auto set = [this](unsigned id, const CStr& text, bool enabled) {
            if (ui::IControl* c = m_window->FindControl(id)) {
                c->SetText(text);
                c->Enable(enabled);
            }
        };
        const unsigned base = Base(p);
        set(base + 2, file, true);
        set(base + 4, e.conditions ? e.conditions->GetDescription() : CStr(), !busy);
        for (const unsigned button : {base + 5, base + 6})
            if (ui::IControl* c = m_window->FindControl(button))
                c->Enable(!busy);
        any = any || m_chosen[static_cast<std::size_t>(p)];
    }
    if (ui::IControl* ok = m_window->FindControl(ui::kIdOk))
        ok->Enable(any);
}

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
    if (!ChooseFiles(port, port == 0, files))
        return;
    AssignStartFiles(m_entries, m_chosen, port, files);
    Refresh();
}

void CPrendaluxStart::Clear(int port)
{
    if (ClearStartPort(m_entries, m_chosen, port))
        Refresh();
}

bool CPrendaluxStart::Run()
{
    if (!m_window)
        return false;
    CDialogEnd end(*m_window);
    return m_window->RunModal() == static_cast<int>(ui::kIdOk);
}

CStr CPrendaluxStart::GetControlText(unsigned id) const
{
    ui::IControl* c = m_window ? m_window->FindControl(id) : nullptr;
    return c ? c->GetText() : CStr();
}

bool CPrendaluxStart::IsControlEnabled(unsigned id) const
{
    ui::IControl* c = m_window ? m_window->FindControl(id) : nullptr;
    return c && c->IsEnabled();
}
