/*
 * Builds the first page of a service-test window in one of two layouts, picked once in the
 * constructor from the controller's test kind. Choices made on the page go straight into the
 * wizard, its samples, its report destination or its select state, and Refresh then copies the
 * result back to the controls. The page itself keeps little beyond the list of templates, so
 * another page made later can show the same state. RegisterTemplates has to run before the first
 * page is built, because the form is created from those templates.
 */
#include "servicetests_ui/CServiceTestSelectView.h"

#include "forms/CKVButtonField.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "reports/framework_ui/CReportDestDlg.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "sample/CScrSample.h"
#include "servicetests/CServiceTestController.h"
#include "servicetests/CServiceTestSamplesData.h"
#include "servicetests/CServiceTestSelectSamplesState.h"

namespace {

enum : int {
    kTextTitle = 39801, kTextSampleFile = 39802, kTextBrowse = 39803, kTextDestinations = 39804,
    kTextTemplate = 39805, kTextNewFile = 39806, kTextDescription = 39807, kTextNoSampleYet = 39808,
    kTextNumber = 39809, kTextComment = 39810, kTextReportAtEnd = 39816,
};

// Adds the four wizard buttons to either layout, under consecutive ids. The captions given here
// are only placeholders: Refresh sets the text, visibility and enabling of all four from the
// wizard.
void AddServiceWizardButtons(ui::CTemplateBuilder& b)
{
    using K = ui::EControlKind;
    b.Button(CServiceTestSelectView::kFirstButton + 0, 2191);
    for (unsigned n = 1; n < 4; ++n)
        b.Add(K::PushButton, CServiceTestSelectView::kFirstButton + n, 0, CStr(), true);
}

} // namespace

// Both layouts share ids on purpose, but kDestination is a push button in the sample layout and a
// check box in the diagnostic one. That is why the constructor makes a button field for it only in
// the sample layout. Labels that the code never looks up have the id 0.
void CServiceTestSelectView::RegisterTemplates()
{
    using K = ui::EControlKind;
    {
        ui::CTemplateBuilder b(kTemplateSample, kTextTitle);
        b.Static(0, kTextSampleFile);
        b.Add(K::Static, kSampleFile, 0, CStr(), true);
        b.Button(kBrowse, kTextBrowse);
        b.Button(kDestination, kTextDestinations);
        b.Static(kTemplateText);
        b.Static(kNumber);
        AddServiceWizardButtons(b);
        b.Register();
    }
    {
        ui::CTemplateBuilder b(kTemplateDiagnostic, kTextTitle);
        b.Static(0, kTextTemplate);
        b.Add(K::ComboBox, kTemplateList, 0, CStr(), true);
        b.Static(0, kTextComment);
        b.Add(K::Static, kTemplateText, 0, CStr(), true);
        b.Static(0, kTextNumber);
        b.Add(K::Static, kNumber, 0, CStr(), true);
        b.Static(kConfirm);
        b.Static(0, kTextNewFile);
        b.Add(K::Static, kNewFile, 0, CStr(), true);
        b.Static(kDescriptionLabel, kTextDescription);
        b.Edit(kDescription);
        b.Check(kDestination, kTextReportAtEnd);
        // These are the destination's fields that the constructor later binds through
        // CreateReportDestSubEditor, so both calls must stay together in the diagnostic layout.
        CReportDestSubEditor::AddControls(b, true, false, false, false);
        AddServiceWizardButtons(b);
        b.Register();
    }
}

// The test kind is examined twice because the base class needs its template id before m_diagnostic
// is initialized. Both conditions must name the same kinds, or the page would look for controls
// that its layout does not have.
CServiceTestSelectView::CServiceTestSelectView(CKVViewFrame* frame, CServiceTestController& controller)
    : CKVFormView(frame, controller.GetKind() == EServiceTestKind::UserDiagnostics ||
                                 controller.GetKind() == EServiceTestKind::ScheduledDiagnostics
                             ? kTemplateDiagnostic
                             : kTemplateSample),
      m_controller(controller),
      m_diagnostic(controller.GetKind() == EServiceTestKind::UserDiagnostics ||
                   controller.GetKind() == EServiceTestKind::ScheduledDiagnostics)
{
    // Button n gets the id kFirstButton + n, and OnWizardButton subtracts it again to find n.
    for (unsigned n = 0; n < 4; ++n) {
        m_buttons[n] = new CKVButtonField(kFirstButton + n);
        AddField(m_buttons[n]);
        m_buttons[n]->AddHandler(evClicked, this, &CServiceTestSelectView::OnWizardButton);
    }
    ui::IWindow* w = GetWnd();
    if (!m_diagnostic) {
        m_browse = new CKVButtonField(kBrowse);
        AddField(m_browse);
        m_browse->AddHandler(evClicked, this, &CServiceTestSelectView::OnBrowse);
        m_destination = new CKVButtonField(kDestination);
        AddField(m_destination);
        m_destination->AddHandler(evClicked, this, &CServiceTestSelectView::OnDestination);
    } else if (w) {
        if (ui::IControl* list = w->FindControl(kTemplateList)) {
            if (CServiceTestSelectSamplesState* state = State())
                m_templates = state->ListTemplates();
            // The rows are added in the order of m_templates, so a combo index is also an index
            // into that vector. ChooseTemplate depends on this; sorting or filtering just one of
            // the two would select the wrong file.
            for (const CFileSpec& t : m_templates)
                list->AddItem(t.GetFileName());
            // Listening starts after the list is filled, so adding rows cannot call ChooseTemplate
            // while the page is still being built.
            list->SetListener(this);
        }
        if (ui::IControl* description = w->FindControl(kDescription)) {
            description->SetTextLimit(static_cast<int>(CServiceTestSelectSamplesState::kDescriptionLength));
            description->SetListener(this);
        }
        // The report of the finished test: the check box and the
        // destination's fields, bound to the wizard's destination. A file
        // is named after the sample ("*" takes the sample's name).
        CReportDest& dest = controller.GetWizard().GetDest();
        CFileSpec target = dest.GetFileSpec();
        target.SetBaseName(u"*"_s);
        dest.SetFileSpec(target);
        m_destEditor = CreateReportDestSubEditor(dest, this);
        m_destEditor->AddReportCheck();
    }
    // They only show the template's information.
    if (w) {
        for (unsigned id : {static_cast<unsigned>(kTemplateText), static_cast<unsigned>(kNumber)})
            if (ui::IControl* c = w->FindControl(id))
                c->Enable(false);
    }
    // The first template is chosen at once, so the page opens with its details filled in. The
    // Refresh that follows is still needed for the sample layout and for an empty template list.
    if (m_diagnostic && !m_templates.empty())
        ChooseTemplate(0);
    Refresh();
}

// Detaches the page from the controls it listens to, so that they cannot call a destroyed object.
// A control that meanwhile has another listener keeps it, and in the sample layout neither id
// exists, so nothing happens.
CServiceTestSelectView::~CServiceTestSelectView()
{
    if (ui::IWindow* w = GetWnd()) {
        for (unsigned id : {static_cast<unsigned>(kTemplateList), static_cast<unsigned>(kDescription)})
            if (ui::IControl* c = w->FindControl(id); c && c->GetListener() == this)
                c->SetListener(nullptr);
    }
}

// Asks the wizard anew on each call instead of keeping the pointer. The result can be null, and
// callers test it before use.
CServiceTestSelectSamplesState* CServiceTestSelectView::State() const
{
    return m_controller.GetWizard().GetSelectState();
}

// Brings the page in line with the wizard. The buttons come first because they are updated even
// without a window; the rest needs one. The tabs view also calls this when the wizard's buttons
// change.
void CServiceTestSelectView::Refresh()
{
    CServiceTestWizard& wizard = m_controller.GetWizard();
    for (int n = 0; n < 4; ++n) {
        CKVButtonField* b = m_buttons[static_cast<std::size_t>(n)];
        b->SetText(wizard.GetButtonText(n));
        b->Show(wizard.IsButtonVisible(n));
        b->Enable(wizard.IsButtonEnabled(n));
    }
    ui::IWindow* w = GetWnd();
    if (!w)
        return;
    CServiceTestSelectSamplesState* state = State();
    if (!m_diagnostic) {
        if (ui::IControl* file = w->FindControl(kSampleFile)) {
            const CFileSpec path = wizard.GetSamples()->GetPortFile(0);
            file->SetText(path.GetFullPath().IsEmpty() ? CStr(kTextNoSampleYet) : path.GetFullPath());
        }
        if (std::shared_ptr<CScrSample> sample = wizard.GetSamples()->GetScrSample()) {
            if (ui::IControl* text = w->FindControl(kTemplateText))
                text->SetText(sample->GetInfo()->GetDescription());
        }
        // The sample layout ends here, as it takes nothing from the select state.
        return;
    }
    if (!state)
        return;
    if (ui::IControl* c = w->FindControl(kTemplateText))
        c->SetText(state->GetTemplateText());
    // The number stays blank until a template is chosen, so that a number belonging to no template
    // is not shown. The confirmation text below follows the same rule.
    if (ui::IControl* c = w->FindControl(kNumber))
        c->SetText(state->GetTemplatePath().GetFullPath().IsEmpty() ? CStr()
                                                                    : CStr(CFormat(u"%u"_s) % state->GetTemplateNumber()));
    if (ui::IControl* c = w->FindControl(kConfirm))
        c->SetText(state->GetTemplatePath().GetFullPath().IsEmpty() ? CStr() : state->GetConfirmationText());
    if (ui::IControl* c = w->FindControl(kNewFile))
        c->SetText(state->GetNewSamplePath().GetFileName());
    // The field is written only when its text differs. What the user types is already stored by
    // OnControlTextEdited, so a Refresh during typing finds both equal and leaves the field alone.
    if (ui::IControl* c = w->FindControl(kDescription); c && c->GetText() != state->GetDescription())
        c->SetText(state->GetDescription());
}

// Shared by the combo's handler, the constructor and outside callers. An index outside the list is
// ignored: with three templates 0 to 2 are accepted, while -1 and 3 change nothing.
void CServiceTestSelectView::ChooseTemplate(int index)
{
    CServiceTestSelectSamplesState* state = State();
    if (!state || index < 0 || index >= static_cast<int>(m_templates.size()))
        return;
    state->ChooseTemplate(m_templates[static_cast<std::size_t>(index)]);
    // A choice made in the combo finds its row already current; the combo is moved only when the
    // call came from code.
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* list = w->FindControl(kTemplateList); list && list->GetCurSel() != index)
            list->SetCurSel(index);
    Refresh();
}

void CServiceTestSelectView::OnControlSelChanged(int index)
{
    ChooseTemplate(index);
}

void CServiceTestSelectView::OnControlClicked()
{
    OnControlTextEdited();
}

// Stores the description in the select state with each edit, so no later step has to collect it
// from the control.
void CServiceTestSelectView::OnControlTextEdited()
{
    ui::IWindow* w = GetWnd();
    if (!w)
        return;
    if (CServiceTestSelectSamplesState* state = State())
        if (ui::IControl* c = w->FindControl(kDescription))
            state->SetDescription(c->GetText());
}

// The destination's fields are refreshed after the base class has initialized its own. The editor
// exists only in the diagnostic layout, and the result is the base class's alone.
bool CServiceTestSelectView::InitializeFields()
{
    const bool ok = CKVFormView::InitializeFields();
    if (m_destEditor)
        m_destEditor->Refresh();
    return ok;
}

// The buttons are set again before Refresh, which copies their state to the page. This happens
// whatever the outcome of the browsing.
int CServiceTestSelectView::OnBrowse(zEvent*)
{
    m_controller.GetWizard().GetSamples()->BrowsePortSample();
    m_controller.GetWizard().SetButtonsForState(CServiceTestWizard::kStateSelect);
    Refresh();
    return 1;
}

// The dialog gets a pointer to the wizard's own destination, so nothing is copied back here. No
// Refresh follows because this layout shows nothing of the destination.
int CServiceTestSelectView::OnDestination(zEvent*)
{
    CReportDest& dest = m_controller.GetWizard().GetDest();
    // With the report check box: whether the finished test is reported.
    CReportDestDlg dialog(nullptr, &dest, true, false);
    dialog.Run(); // restores the destination itself when cancelled
    return 1;
}

int CServiceTestSelectView::OnWizardButton(zEvent* event)
{
    // The id 2022 gives button 2; a call without an event passes -1 to the wizard.
    const int n = event ? static_cast<int>(event->id) - static_cast<int>(kFirstButton) : -1;
    m_controller.GetWizard().OnButton(n);
    if (m_controller.GetWizard().GetStateId() == CServiceTestWizard::kStateSelect)
        Refresh();
    return 1;
}
