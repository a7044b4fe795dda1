/*
 * Lets the user give a file to each of twelve positions and reports which ones to start. Clicks
 * arrive through listeners and busy changes through an observer, and both end in methods that take
 * a position from 0. Two parallel arrays carry the state: the caller's sample slots and the marks
 * in m_chosen. The marks decide whether OK is enabled, so each handler that changes them finishes
 * with UpdateOk. The window may be missing at any time, and the methods then still keep slots and
 * marks in step.
 */
#include "degas_ui/CDegasStart.h"

#include "degas/CDegasSample.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"

#include <string>

namespace {
enum : int {
    kStartTextPosition = 30213, kStartTextBrowse = 30215, kStartTextRemove = 30216,
    kTextBecameBusy = 30208,   // positions from 1, joined
    kTextChooseFile = 30217,
    kStartCompactPath = 54,
};
} // namespace

// Turns a control's click into a call of the stored function. Controls get a plain pointer to it,
// so it has to stay alive until they are told to forget it.
class CDegasStart::CListener : public ui::IControlListener {
public:
    CListener(std::function<void()> action) : m_action(std::move(action)) {}
    void OnControlClicked() override { m_action(); }

private:
    std::function<void()> m_action;
};

// Passes busy changes on to the dialog. Attaching last in the constructor and detaching in this
// class's own destructor keeps callbacks within the time in which m_dialog and the override exist.
class CDegasStart::CBusyObserver : public CPortNotify {
public:
    CBusyObserver(std::shared_ptr<CInstConfig5130> config, CDegasStart& dialog)
        : CPortNotify(std::move(config)), m_dialog(dialog)
    {
        Attach();
    }
    ~CBusyObserver() override { Detach(); }
    void OnPortChanged(int index) override { m_dialog.OnPositionBusyChanged(index); }

private:
    CDegasStart& m_dialog;
};

void CDegasStart::RegisterTemplate()
{
    using K = ui::EControlKind;
    ui::CTemplateBuilder b(kTemplate, kCaption);
    for (unsigned k = 0; k < kPositions; ++k) {
        b.Static(kFirstName + kStep * k, 0, (FormatFromResource(kStartTextPosition) % static_cast<int>(k + 1)).Str());
        b.Add(K::PushButton, kFirstBrowse + kStep * k, kStartTextBrowse, CStr(), true);
        b.Add(K::PushButton, kFirstRemove + kStep * k, kStartTextRemove, CStr(), true);
        b.Add(K::Static, kFirstFile + kStep * k, 0, CStr(), true);
    }
    b.Ok().Cancel();
    // The path column is as wide as the longest path shown.
    ui::SDialogTemplate t = b.Get();
    // Only the path controls are widened, to 54 + 6 = 60 characters: 309 is 302 + 7, and (309 -
    // 300) % 7 = 2 equals 302 - 300. The Browse control 310 gives 3 and keeps its width.
    for (ui::SControlTemplate& c : t.controls)
        if (PositionOf(c.id) >= 0 && (c.id - kFirstName) % kStep == kFirstFile - kFirstName)
            c.widthChars = kStartCompactPath + 6;
    ui::RegisterDialogTemplate(t);
}

int CDegasStart::PositionOf(unsigned controlId)
{
    // The ids are unsigned, so a smaller one would wrap round to a huge number in the subtraction.
    // Examples: 317 gives 17 / 7 = 2, and 384 gives 84 / 7 = 12, which is past the last position
    // and answers -1.
    if (controlId < kFirstName)
        return -1;
    const unsigned k = (controlId - kFirstName) / kStep;
    return k < kPositions ? static_cast<int>(k) : -1;
}

// The base class is initialized first, so config can still be asked for its title there before
// m_config takes it over by move.
CDegasStart::CDegasStart(ui::IWindow* parent, std::shared_ptr<CInstConfig5130> config,
                         CDegasSystemHost::SampleSlots& samples, FileChooser choose)
    : CMessageFormDlg(parent, kTemplate, false, config ? config->GetTitle() : CStr(), true),
      m_config(std::move(config)),
      m_samples(samples),
      m_choose(std::move(choose))
{
    // Attached last: from here on a busy change reaches the buttons.
    if (m_config)
        m_busy = std::make_unique<CBusyObserver>(m_config, *this);
}

CDegasStart::~CDegasStart()
{
    // The observer goes first, so that no busy change arrives while the dialog is being taken
    // apart. The controls then drop their pointers to the listeners, which die with m_listeners.
    m_busy.reset();
    if (ui::IWindow* w = GetWnd())
        for (unsigned k = 0; k < kPositions; ++k)
            for (unsigned id : {kFirstBrowse + kStep * k, kFirstRemove + kStep * k})
                if (ui::IControl* c = w->FindControl(id))
                    c->SetListener(nullptr);
}

bool CDegasStart::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    ui::IWindow* w = GetWnd();
    if (!w)
        return ok;
    for (int k = 0; k < kPositions; ++k) {
        const unsigned step = kStep * static_cast<unsigned>(k);
        // k is captured by value because the loop variable moves on. The listener sits behind a
        // unique_ptr, so its address stays the same when the vector grows.
        m_listeners.push_back(std::make_unique<CListener>([this, k] { OnBrowse(k); }));
        if (ui::IControl* c = w->FindControl(kFirstBrowse + step))
            c->SetListener(m_listeners.back().get());
        m_listeners.push_back(std::make_unique<CListener>([this, k] { OnRemove(k); }));
        if (ui::IControl* c = w->FindControl(kFirstRemove + step))
            c->SetListener(m_listeners.back().get());
        // Sets the buttons to the present state; a change reported before the window existed was
        // dropped by the window check.
        OnPositionBusyChanged(k);
    }
    UpdateOk();
    return ok;
}

void CDegasStart::OnPositionBusyChanged(int position)
{
    ui::IWindow* w = GetWnd();
    if (!w || position < 0 || position >= kPositions)
        return;
    // Without a configuration every position counts as free.
    const bool free = !(m_config && m_config->IsPortBusy(position));
    const unsigned step = kStep * static_cast<unsigned>(position);
    for (unsigned id : {kFirstBrowse + step, kFirstRemove + step})
        if (ui::IControl* c = w->FindControl(id))
            c->Enable(free);
}

void CDegasStart::UpdateOk()
{
    bool any = false;
    for (const std::uint16_t c : m_chosen)
        any = any || c != 0;
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* ok = w->FindControl(ui::kIdOk))
            ok->Enable(any);
}

// Empties a position but leaves the sample object in its slot, so a non-null slot does not mean
// that a file is chosen; m_chosen tells that. The caller must pass a position from 0 to 11 and
// call UpdateOk afterwards.
void CDegasStart::ReleasePosition(int position)
{
    const auto k = static_cast<std::size_t>(position);
    if (m_samples[k])
        m_samples[k]->Release();
    m_chosen[k] = 0;
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kFirstFile + kStep * static_cast<unsigned>(position)))
            c->SetText(CStr());
}

void CDegasStart::OnBrowse(int position)
{
    if (position < 0 || position >= kPositions || (m_config && m_config->IsPortBusy(position)))
        return;
    const auto k = static_cast<std::size_t>(position);
    const std::vector<CStr> files = m_choose ? m_choose(false) : std::vector<CStr>{};
    if (files.empty())
        return;   // the file dialog was cancelled: the position keeps its file
    // The old sample goes without saving; a failed choice leaves the
    // position empty and unmarked.
    m_samples[k] = std::make_unique<CDegasSample>();
    m_chosen[k] = 0;
    CStr shown;
    if (m_samples[k]->ChooseFileUnique(CFileSpec(files.front()), m_samples)) {
        m_chosen[k] = 1;
        shown = m_samples[k]->GetFileSpec().GetCompactPath(kStartCompactPath);
    }
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kFirstFile + kStep * static_cast<unsigned>(position)))
            c->SetText(shown);
    UpdateOk();
}

void CDegasStart::OnRemove(int position)
{
    if (position < 0 || position >= kPositions)
        return;
    if (m_samples[static_cast<std::size_t>(position)])
        ReleasePosition(position);
    UpdateOk();
}

bool CDegasStart::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    // A position may have become busy (a calibration, another start) since
    // its file was chosen: it is not started, and the user chooses again.
    std::u16string lost;
    bool any = false;
    for (int k = 0; k < kPositions; ++k) {
        // Unmarked positions are skipped even when busy, so the error names just those the user
        // had chosen.
        if (!m_chosen[static_cast<std::size_t>(k)])
            continue;
        if (m_config && m_config->IsPortBusy(k)) {
            ReleasePosition(k);
            lost += (lost.empty() ? u"" : u", ") + CStr::FromUtf8(std::to_string(k + 1)).Str();
            continue;
        }
        any = true;
    }
    UpdateOk();
    // One lost position keeps the dialog open even if others remain. With positions 1 and 4 marked
    // and 4 now busy, the message names 5, position 1 keeps its file, and a second OK can accept
    // it.
    if (!lost.empty()) {
        CUserMessage::ShowError((FormatFromResource(kTextBecameBusy) % CStr(lost)).Str());
        return false;
    }
    if (!any) {
        CUserMessage::ShowErrorId(kTextChooseFile);
        return false;
    }
    return true;
}

void CDegasStart::OnCancel()
{
    // Goes by the slots and not by the marks, so a sample whose file choice failed is released as
    // well.
    for (int k = 0; k < kPositions; ++k)
        if (m_samples[static_cast<std::size_t>(k)])
            ReleasePosition(k);
    CMessageFormDlg::OnCancel();
}
