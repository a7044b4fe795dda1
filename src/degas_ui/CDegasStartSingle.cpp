/*
 * Takes one file, its degas conditions and one free position for a single start. The sample and
 * the conditions belong to the caller and are changed while the dialog is open, whereas the
 * position is stored in m_position only when OK is accepted. Browse fills sample and conditions
 * together, and Remove and Cancel release the sample. The conditions area and OK are enabled and
 * disabled together, depending on whether there is a file. Position 12, one past the last, stands
 * for no position.
 */
#include "degas_ui/CDegasStartSingle.h"

#include "degas/CDegasSample.h"
#include "degas/DegasTexts.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "sample/CDegasCond.h"
#include "sample_ui/CNoviceDegasCondEditor.h"

namespace {
constexpr int kPositionCount = 12;
constexpr int kTextPosition = 30213;
constexpr int kTextBrowse = 30215;
constexpr int kTextRemove = 30216;
constexpr int kTextNoFile = 30217;
constexpr int kSingleCompactPath = 54;
constexpr int kTextConditions = 8323;
} // namespace

// Carries a click to the stored function. The dialog owns it in m_listeners, while the control
// only gets a plain pointer.
class CDegasStartSingle::CListener : public ui::IControlListener {
public:
    CListener(std::function<void()> action) : m_action(std::move(action)) {}
    void OnControlClicked() override { m_action(); }

private:
    std::function<void()> m_action;
};

class CDegasStartSingle::CBusyObserver : public CPortNotify {
public:
    CBusyObserver(std::shared_ptr<CInstConfig5130> config, CDegasStartSingle& dialog)
        : CPortNotify(std::move(config)), m_dialog(dialog)
    {
        Attach();
    }
    // Detach belongs in this destructor: afterwards the override and m_dialog are gone, and a busy
    // change would have nowhere to go.
    ~CBusyObserver() override { Detach(); }
    void OnPortChanged(int index) override { m_dialog.OnPositionBusyChanged(index); }

private:
    CDegasStartSingle& m_dialog;
};

void CDegasStartSingle::RegisterTemplate()
{
    ui::CTemplateBuilder b(kTemplate, kCaption);
    b.Static(kFile, kTextNoFile).Button(kBrowse, kTextBrowse).Button(kRemove, kTextRemove);
    b.Static(kConditionsLabel, kTextConditions);
    b.Add(ui::EControlKind::ComboBox, kConditions, 0, CStr(), true);
    for (unsigned n = 0; n < kPositionCount; ++n)
        b.Radio(kFirstRadio + n, 0, (FormatFromResource(kTextPosition) % static_cast<int>(n + 1)).Str());
    b.Ok().Cancel();
    // The file and the conditions take up to 54 characters.
    ui::SDialogTemplate t = b.Get();
    // The template builder sets no widths here, so they are put into a copy of its result before
    // that is registered.
    for (ui::SControlTemplate& c : t.controls)
        if (c.id == kFile || c.id == kConditions)
            c.widthChars = kSingleCompactPath;
    ui::RegisterDialogTemplate(t);
}

CDegasStartSingle::CDegasStartSingle(ui::IWindow* parent, std::shared_ptr<CInstConfig5130> config,
                                     CDegasCond& conditions, CDegasSample& sample, FileChooser choose)
    : CMessageFormDlg(parent, kTemplate, false,
                      config ? config->GetTitle() : CStr(), true),
      m_config(std::move(config)),
      m_conditions(conditions),
      m_sample(sample),
      m_choose(std::move(choose))
{
    // The editor works on the caller's conditions object itself, so a change made to it elsewhere
    // in the dialog has to be followed by Refresh.
    m_editor = NewNoviceDegasCondEditor(this, &m_conditions, kConditions, kConditionsLabel);
    // Preselects the lowest free position; the loop ends as soon as m_position leaves 12. With
    // positions 0 and 1 busy it becomes 2, with all twelve busy it stays 12 and no radio button
    // gets checked. Without a configuration it is 0.
    for (int n = 0; n < kPositionCount && m_position == 12; ++n)
        if (!(m_config && m_config->IsPortBusy(n)))
            m_position = static_cast<std::uint16_t>(n);
    if (m_config)
        m_busy = std::make_unique<CBusyObserver>(m_config, *this);
}

// The controls must forget the listeners before m_listeners deletes them.
CDegasStartSingle::~CDegasStartSingle()
{
    if (ui::IWindow* w = GetWnd())
        for (unsigned id : {kBrowse, kRemove})
            if (ui::IControl* c = w->FindControl(id))
                c->SetListener(nullptr);
}

bool CDegasStartSingle::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    ui::IWindow* w = GetWnd();
    if (!w)
        return ok;
    m_listeners.push_back(std::make_unique<CListener>([this] { OnBrowse(); }));
    if (ui::IControl* c = w->FindControl(kBrowse))
        c->SetListener(m_listeners.back().get());
    m_listeners.push_back(std::make_unique<CListener>([this] { OnRemove(); }));
    if (ui::IControl* c = w->FindControl(kRemove))
        c->SetListener(m_listeners.back().get());
    // Catches up with the busy state, since changes reported before there was a window had no
    // button to reach.
    for (int n = 0; n < kPositionCount; ++n)
        OnPositionBusyChanged(n);
    if (m_position < kPositionCount)
        if (ui::IControl* c = w->FindControl(kFirstRadio + m_position))
            c->SetCheck(1);
    // The caller may hand in a sample that already has a document; the dialog can then be accepted
    // without a Browse.
    EnableConditions(m_sample.HasDocument());
    return ok;
}

void CDegasStartSingle::EnableConditions(bool enable)
{
    UpdateAllFields();
    ui::IWindow* w = GetWnd();
    if (!w)
        return;
    // OK is in the list, so without a file the dialog can't be confirmed by its button.
    for (unsigned id : {kConditionsLabel, kConditions, static_cast<unsigned>(ui::kIdOk)})
        if (ui::IControl* c = w->FindControl(id))
            c->Enable(enable);
}

void CDegasStartSingle::OnPositionBusyChanged(int position)
{
    ui::IWindow* w = GetWnd();
    if (!w || position < 0 || position >= kPositionCount)
        return;
    // Only enables or disables the button. A position that becomes busy after it was picked stays
    // checked, which is why CanAccept asks again.
    if (ui::IControl* c = w->FindControl(kFirstRadio + static_cast<unsigned>(position)))
        c->Enable(!(m_config && m_config->IsPortBusy(position)));
}

void CDegasStartSingle::OnBrowse()
{
    if (!m_choose)
        return;
    const std::vector<CStr> files = m_choose(false);
    // A cancelled selection or a refused file leaves the conditions, the shown path and the
    // buttons as they were.
    if (files.empty() || !m_sample.ChooseFile(CFileSpec(files.front())))
        return;
    // The degas then runs with the file's own conditions, shown in the
    // conditions area, where the user may still take another file's.
    // A file without readable conditions shows the defaults, never the
    // conditions of the file chosen before.
    if (!m_conditions.LoadFrom(m_sample.GetFileSpec(), accessvalue::kRead))
        m_conditions.SetDefaults();
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kFile))
            c->SetText(m_sample.GetFileSpec().GetCompactPath(kSingleCompactPath));
    // Comes after the conditions were loaded or reset, otherwise the editor would go on showing
    // the earlier ones.
    if (m_editor)
        m_editor->Refresh();
    EnableConditions(true);
}

void CDegasStartSingle::OnRemove()
{
    // The conditions keep their values; they are only disabled until the next file brings its own.
    m_sample.Release();
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kFile))
            c->SetText(CStr(kTextNoFile));
    EnableConditions(false);
}

// Reads the choice from the radio buttons, as m_position still holds the preselection until OK.
// Answers 12 when none is checked or there is no window.
int CDegasStartSingle::CheckedPosition() const
{
    ui::IWindow* w = GetWnd();
    for (int n = 0; w && n < kPositionCount; ++n)
        if (ui::IControl* c = w->FindControl(kFirstRadio + static_cast<unsigned>(n)))
            if (c->GetCheck() != 0)
                return n;
    return 12;
}

bool CDegasStartSingle::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    const int p = CheckedPosition();
    // The range test has to come first, so that 12 is never used to ask for a port's busy state.
    if (p >= kPositionCount || (m_config && m_config->IsPortBusy(p))) {
        CUserMessage::ShowErrorId(degastext::kNoFreePosition);
        return false;
    }
    if (!m_sample.HasDocument()) {
        CUserMessage::ShowErrorId(kTextNoFile);
        return false;
    }
    m_position = static_cast<std::uint16_t>(p);
    return true;
}

void CDegasStartSingle::OnCancel()
{
    // The sample is the caller's and outlives the dialog, so a file taken here has to be given
    // back explicitly.
    m_sample.Release();
    CMessageFormDlg::OnCancel();
}
