/*
 * Runs a form as a modal or modeless dialog window. CreateWindowOn makes the window from a
 * template and calls OnInitDialog, which adds the OK and Cancel fields, initialises the fields and
 * sets title and focus. OnOK and OnCancel then either end the modal loop, after which RunModal
 * tears the window down, or close a modeless window. A modeless dialog deletes itself after its
 * window reports its end, and CModelessOwner learns of this as an observer. The dialogs at the end
 * add a full status line with a read-only mode, and a message with one or two buttons.
 */
#include "forms/CKVFormDialog.h"

#include "forms/CKVButtonField.h"
#include "forms/CKVTextEditField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Windows.h"

#include <algorithm>

namespace {
// The application's name, the caption of message dialogs.
const CStr kAppName = u"Porosa"_s;
} // namespace

void RegisterFormTemplates()
{
    // The initialiser of a local static runs once, so CreateWindowOn can call this before each
    // window without registering the templates again.
    static const bool done = [] {
        ui::CTemplateBuilder(CKVPostErrorDlg::kFullTemplate, 0, kAppName)
            .Add(ui::EControlKind::MultiLineEdit, CKVPostErrorDlg::kMessageId)
            .Ok()
            .Cancel()
            .Register();
        // The confirmation form: the same list of lines (warnings run over
        // several lines; one edit line showed the last of them, cut).
        ui::CTemplateBuilder(CKVPostErrorDlg::kShortTemplate, 0, kAppName)
            .Add(ui::EControlKind::MultiLineEdit, CKVPostErrorDlg::kMessageId)
            .Ok()
            .Cancel()
            .Register();
        return true;
    }();
    (void)done;
}

CKVFormDialog::CKVFormDialog(ui::IWindow* parent, int templateId, const CStr& caption)
    : CKVBaseView(templateId), m_caption(caption), m_parent(parent)
{
}

CKVFormDialog::~CKVFormDialog()
{
    // m_window is destroyed before the base class part. Fields are therefore released while their
    // controls still exist, because a field that still holds a control calls it in its own
    // destructor. The listener goes first so that the closing window cannot call into a
    // half-destroyed dialog.
    if (m_window) {
        m_window->SetListener(nullptr);
        UnsubclassFields();
    }
}

ui::IWindow* CKVFormDialog::GetWnd() const
{
    // The window object can outlive the window on screen, so a non-null m_window alone does not
    // mean that there is a window to work with.
    return m_window && m_window->Exists() ? m_window.get() : nullptr;
}

bool CKVFormDialog::CreateWindowOn(ui::IWindow* parent, int templateId)
{
    RegisterFormTemplates();
    m_window = ui::CreateDialogWindow(templateId, parent);
    if (!m_window)
        return false;
    // Cleared for each new window, or OnWindowDestroyed would ignore the end of a second one.
    m_windowGone = false;
    m_window->SetListener(this);
    if (m_minSize.cx != 0 || m_minSize.cy != 0)
        m_window->SetMinimumTrackSize(m_minSize);
    OnInitDialog();
    return true;
}

bool CKVFormDialog::RunModal()
{
    m_modeless = false;
    bool ok = false;
    if (!CreateWindowOn(m_parent, GetTemplateId())) {
        CUserMessage::ShowError(CFormat(CStr(kTextDialogOpenFailed)) % GetTemplateId());
    } else {
        // Blocks until OnOK or OnCancel calls EndModal. A negative result is reported like a
        // window that could not be made, and only kIdOk counts as success.
        const int r = m_window->RunModal();
        if (r < 0)
            CUserMessage::ShowError(CFormat(CStr(kTextDialogOpenFailed)) % GetTemplateId());
        ok = r == ui::kIdOk;
        // The window goes once the modal run ended.
        OnDestroyHook();
        UnsubclassFields();
        // With the listener gone, Close does not reach OnWindowDestroyed, so OnDestroyHook is not
        // run a second time.
        m_window->SetListener(nullptr);
        m_window->Close();
        m_window.reset();
    }
    m_cancelled = !ok;
    return ok;
}

bool CKVFormDialog::CreateModeless(ui::IWindow* parent)
{
    return CreateModelessFromTemplate(parent, GetTemplateId());
}

bool CKVFormDialog::CreateModelessFromTemplate(ui::IWindow* parent, int templateId)
{
    m_modeless = true;
    if (!CreateWindowOn(parent, templateId))
        return false;
    m_window->Show(true);
    return true;
}

void CKVFormDialog::DestroyWindow()
{
    if (GetWnd())
        m_window->Close(); // reports OnWindowDestroyed
}

void CKVFormDialog::FillMinMaxInfo(ui::SSize& minSize)
{
    // A zero extent sets no limit and leaves the caller's value alone.
    if (m_minSize.cx != 0)
        minSize.cx = m_minSize.cx;
    if (m_minSize.cy != 0)
        minSize.cy = m_minSize.cy;
}

bool CKVFormDialog::OnInitDialog()
{
    ui::IWindow* w = GetWnd();
    if (!w)
        return false;
    if (!m_title.IsEmpty())
        w->SetTitle(m_title);
    // Assumed cancelled until OnOK says otherwise, so a window closed in some other way counts as
    // cancelled.
    m_cancelled = true;
    if (!m_okField) {
        // The alternative OK button wins when the template has both; with neither, id 0 means that
        // the dialog gets no OK field.
        const unsigned id = w->FindControl(kAltOkId) ? kAltOkId : (w->FindControl(ui::kIdOk) ? ui::kIdOk : 0);
        if (id != 0) {
            auto* f = new CKVButtonField(id);
            // AddField can return a different field from the one passed in. The new one is then
            // not owned by the form and is deleted here, and the listed one serves as OK field if
            // it is a button field.
            CKVField* listed = AddField(f);
            if (listed != f)
                delete f;
            m_okField = dynamic_cast<CKVButtonField*>(listed);
        }
    }
    if (!m_cancelField && w->FindControl(ui::kIdCancel)) {
        auto* f = new CKVButtonField(ui::kIdCancel);
        CKVField* listed = AddField(f);
        if (listed != f)
            delete f;
        m_cancelField = dynamic_cast<CKVButtonField*>(listed);
    }
    const bool result = InitializeFields();
    if (!m_caption.IsEmpty()) {
        // The window's title acts as a format with the caption as its argument; if that yields
        // nothing, the bare caption becomes the title.
        CStr formatted = CFormat(w->GetTitle()) % m_caption;
        SetTitle(formatted.IsEmpty() ? m_caption : formatted);
    }
    if (result)
        SetInitialFocus();
    return result;
}

void CKVFormDialog::OnOK()
{
    // The focused field may not have lost the focus yet, so OnKillFocus has not checked or stored
    // its text. Both are done here, and the commit comes before CanAccept, so CanAccept sees the
    // stored value.
    CKVField* focused = m_focusedField;
    if ((focused && focused->Validate() != 0) || HasErrors())
        return;
    if (focused && focused->IsModified())
        focused->CommitChange();
    if (!CanAccept())
        return;
    m_cancelled = false;
    if (!GetWnd())
        return;
    if (m_modeless)
        m_window->Close();
    else
        m_window->EndModal(ui::kIdOk);
}

void CKVFormDialog::OnCancel()
{
    if (!CanCancel())
        return;
    m_cancelled = true;
    // Must come before the window closes: a field that loses the focus on the way would otherwise
    // commit its text from OnKillFocus.
    EnableCommitAll(false);
    if (!GetWnd())
        return;
    if (m_modeless)
        m_window->Close();
    else
        m_window->EndModal(ui::kIdCancel);
}

void CKVFormDialog::OnFieldError(CKVField* field)
{
    if (m_okField)
        m_okField->Disable();
}

void CKVFormDialog::OnFieldErrorCleared(CKVField* field)
{
    // The field resets its error kind before it reports here, so it no longer counts itself. With
    // two faulty fields, correcting the first leaves OK disabled and correcting the second enables
    // it.
    if (m_okField && !HasErrors())
        m_okField->Enable(true);
}

void CKVFormDialog::SetStatusText(const CStr& text)
{
    CKVBaseView::SetStatusText(text);
    const CKVField* focused = GetFocusedField();
    if (ui::IWindow* w = GetWnd())
        w->SetStatusText(focused && focused->HasError() ? text : CStr());
}

void CKVFormDialog::AddDialogObserver(IObserver* observer)
{
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CKVFormDialog::RemoveDialogObserver(IObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void CKVFormDialog::OnWindowDestroyed()
{
    // A repeated report must stop here, since it would post a second deletion of the same dialog.
    if (m_windowGone)
        return;
    m_windowGone = true;
    OnDestroyHook();
    UnsubclassFields();
    // Walks a copy, so an observer may add or remove entries in m_observers while it is being
    // told.
    for (IObserver* o : std::vector<IObserver*>(m_observers))
        o->OnDialogGone();
    m_observers.clear();
    if (m_modeless) {
        // Deleted once the current event is done (the window is still on the stack).
        ui::PostTask([this]() { delete this; });
    }
}

CModelessOwner::CModelessOwner(CKVFormDialog* dialog) : m_dialog(dialog)
{
    if (dialog)
        dialog->AddDialogObserver(this);
}

CModelessOwner::~CModelessOwner()
{
    Close();
}

bool CModelessOwner::Open(ui::IWindow* parent)
{
    return m_dialog && m_dialog->CreateModeless(parent);
}

void CModelessOwner::Close()
{
    // Emptied before anything else, so a nested or second Close finds nothing to do.
    CKVFormDialog* d = m_dialog;
    m_dialog = nullptr;
    if (!d)
        return;
    d->RemoveDialogObserver(this);
    // An open modeless dialog is only closed, because it deletes itself afterwards. One without a
    // window would never get that far and is deleted here; if its window had already gone,
    // OnDialogGone would have cleared m_dialog.
    if (d->IsModeless() && d->GetWnd())
        d->DestroyWindow();
    else if (!d->GetWnd())
        delete d; // never opened: nobody else owns it
}

std::unique_ptr<CModelessOwner> MakeModelessOwner(CKVFormDialog* dialog, ui::IWindow* parent)
{
    auto owner = std::make_unique<CModelessOwner>(dialog);
    if (dialog && !dialog->GetWnd())
        owner->Open(parent);
    return owner;
}

CMessageFormDlg::CMessageFormDlg(ui::IWindow* parent, int templateId, bool readOnly, const CStr& caption,
                                 bool showAtOnce)
    : CKVFormDialog(parent, templateId, caption), m_readOnly(readOnly), m_showAtOnce(showAtOnce)
{
}

bool CMessageFormDlg::InitializeFields()
{
    if (ui::IWindow* w = GetWnd())
        w->SetStatusText(CStr());
    const bool result = CKVFormDialog::InitializeFields();
    if (m_readOnly && m_okField)
        m_okField->Disable();
    // The focus enters where the user's Tab key would start: the first
    // tab-stop control that is an active field, whatever order the fields
    // were handed to the form in.
    ui::IWindow* w = GetWnd();
    if (result && w && !m_focusedField) {
        // Only records the field; OnInitDialog calls SetInitialFocus after this returns. The walk
        // ends when the tab order comes round to its first control, so a form without an active
        // field does not loop forever.
        ui::IControl* first = w->GetNextTabControl(nullptr, false);
        ui::IControl* c = first;
        while (c && !m_focusedField) {
            for (const auto& e : GetFields())
                if (e.field && e.field->GetWnd() == c && e.field->IsActive()) {
                    m_focusedField = e.field;
                    break;
                }
            c = w->GetNextTabControl(c, false);
            if (c == first)
                break;
        }
    }
    return result;
}

void CMessageFormDlg::SetStatusText(const CStr& text)
{
    // The base version blanks the line unless the focused field has an error; the write after it
    // puts hints back as well, so the order matters.
    CKVFormDialog::SetStatusText(text);
    if (ui::IWindow* w = GetWnd())
        w->SetStatusText(text);
}

void CMessageFormDlg::OnFieldErrorCleared(CKVField* field)
{
    if (!HasErrors() && !m_readOnly) {
        if (m_okField)
            m_okField->Enable(true);
        SetStatusText(CStr());
    }
}

bool CMessageFormDlg::CanAccept()
{
    // OnOK has already tested for errors, but it has since committed the focused field, so they
    // are looked at again.
    if (HasErrors()) {
        if (m_okField)
            m_okField->Disable();
        return false;
    }
    return true;
}

CKVPostErrorDlg::CKVPostErrorDlg(ui::IWindow* parent, const CStr& message, bool fullLayout, bool twoButtons,
                                 const CStr& okText, const CStr& cancelText)
    : CKVFormDialog(parent, fullLayout ? kFullTemplate : kShortTemplate), m_message(message), m_okText(okText),
      m_cancelText(cancelText), m_twoButtons(twoButtons)
{
    SetTitle(kAppName);
    AddField(new CKVTextEditField(kMessageId, &m_message, 0, 0, 0, 0u));
}

void CKVPostErrorDlg::SetButtonTexts(const CStr& okText, const CStr& cancelText)
{
    // Read when OnInitDialog runs, so new texts have no effect on a window already open.
    m_okText = okText;
    m_cancelText = cancelText;
}

bool CKVPostErrorDlg::OnInitDialog()
{
    const bool result = CKVFormDialog::OnInitDialog();
    ui::IWindow* w = GetWnd();
    if (!w)
        return result;
    // An empty text keeps the caption from the template.
    ui::IControl* ok = w->FindControl(ui::kIdOk);
    ui::IControl* cancel = w->FindControl(ui::kIdCancel);
    if (ok && !m_okText.IsEmpty())
        ok->SetText(m_okText);
    if (cancel && !m_cancelText.IsEmpty())
        cancel->SetText(m_cancelText);
    // One button: the window's button row puts a lone button in its middle.
    if (!m_twoButtons && cancel)
        cancel->Show(false);
    return result;
}
