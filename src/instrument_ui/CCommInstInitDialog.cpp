/*
 * Shows the progress of an analyzer's start-up in a modeless dialog and connects that dialog to
 * the start-up object as its view. InstallInitProgressDialog registers a factory that makes a
 * CDialogView for a start-up object; the view creates the dialog, forwards texts and enable states
 * to its fields, and drops its pointer once the dialog has gone. In the other direction, Cancel
 * and the two buttons reach the start-up object through a weak token that is locked again at each
 * use. The button actions are posted to the event loop, so they carry the token and the parent
 * window instead of the dialog.
 */
#include "instrument_ui/CCommInstInitDialog.h"

#include "forms/CKVButtonField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "instrument/CInstInitStartup.h"
#include "instrument_ui/CAnalyzerAddressDlg.h"
#include "instrument_ui/CConfigBoardID.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"

#include <functional>

namespace {

// A button of the progress dialog that runs its action on a click.
class CInitProgressButton : public CKVButtonField {
public:
    CInitProgressButton(unsigned id, std::function<void()> action) : CKVButtonField(id), m_action(std::move(action)) {}
    void OnClicked() override
    {
        if (m_action)
            m_action();
    }

private:
    std::function<void()> m_action;
};

CInstInitStartup* InitDialogExchange(const std::weak_ptr<CCommInstInitBase*>& owner)
{
    // The token owns a cell holding a pointer, not the start-up object itself, so locking it does
    // not keep that object alive. Both the lock and the pointer inside are tested before use.
    const std::shared_ptr<CCommInstInitBase*> alive = owner.lock();
    return alive && *alive ? (*alive)->GetStartupExchange() : nullptr;
}

// The dialog as a start-up object's progress view; it notices when the user
// closed the dialog (which then deletes itself).
class CDialogView : public IInitProgressView, public CKVFormDialog::IObserver {
public:
    CDialogView(CCommInstInitBase& owner, ui::IWindow* parent) : m_dialog(new CCommInstInitDialog(&owner, parent))
    {
        m_dialog->AddDialogObserver(this);
        // When the window cannot be created, the view deletes the dialog itself and keeps a null
        // pointer. IsOpen then returns false and the setters do nothing.
        if (!m_dialog->CreateModeless(parent)) {
            m_dialog->RemoveDialogObserver(this);
            delete m_dialog;
            m_dialog = nullptr;
        }
    }
    ~CDialogView() override
    {
        if (m_dialog) {
            // The observer is removed before the window is destroyed, so that closing it cannot
            // call OnDialogGone on a view already in its destructor. There is no delete here,
            // because the dialog deletes itself with its window.
            m_dialog->RemoveDialogObserver(this);
            m_dialog->DestroyWindow();
        }
    }
    bool IsOpen() const override { return m_dialog != nullptr; }
    void SetFieldText(int controlId, const CStr& text) override
    {
        if (m_dialog)
            if (CKVField* field = m_dialog->FindField(static_cast<unsigned>(controlId)))
                field->SetText(text);
    }
    void EnableField(int controlId, bool enable) override
    {
        if (m_dialog)
            if (CKVField* field = m_dialog->FindField(static_cast<unsigned>(controlId)))
                field->Enable(enable);
    }
    ui::IWindow* GetWindow() const override { return m_dialog ? m_dialog->GetWnd() : nullptr; }
    WindowHandle GetBoxOwner() const override { return ui::NativeWidget(GetWindow()); }
    void OnDialogGone() override { m_dialog = nullptr; }

private:
    CCommInstInitDialog* m_dialog;
};

} // namespace

CCommInstInitDialog::CCommInstInitDialog(CCommInstInitBase* owner, ui::IWindow* parent)
    : CKVFormDialog(parent, kTemplate)
{
    RegisterTemplate();
    // A null owner is allowed: the token stays empty, the binding keeps its defaults and the title
    // is formatted with an empty name.
    if (owner) {
        m_owner = owner->GetAliveToken();
        m_binding = owner->GetDialogBinding();
    }
    SetTitle((FormatFromResource(CCommInstInitBase::kTitleText) % (owner ? owner->GetUnitName() : CStr())).Str());
    for (int id : {IInitProgressView::kFirstInfo, IInitProgressView::kSecondInfo, IInitProgressView::kStatus,
                   IInitProgressView::kAddressText})
        AddField(new CKVStaticField(static_cast<unsigned>(id)));
    // The button actions capture a copy of the token, not the dialog's this pointer, since the
    // posted work may run after the dialog has been deleted.
    const std::weak_ptr<CCommInstInitBase*> token = m_owner;
    AddField(new CInitProgressButton(IInitProgressView::kSetAddress,
                                     [token, parent]() { PostSetAddress(token, parent); }));
    AddField(new CInitProgressButton(IInitProgressView::kBoardReport,
                                     [token, parent]() { PostBoardReport(token, parent); }));
}

bool CCommInstInitDialog::OnInitDialog()
{
    // The address and button states come from the binding copied in the constructor, so opening
    // the window does not need the start-up object to be alive still.
    const bool ok = CKVFormDialog::OnInitDialog();
    if (CKVField* address = FindField(IInitProgressView::kAddressText))
        address->SetText(m_binding.address);
    if (CKVField* button = FindField(IInitProgressView::kSetAddress))
        button->Enable(m_binding.canSetAddress);
    if (CKVField* button = FindField(IInitProgressView::kBoardReport))
        button->Enable(m_binding.canShowBoardReport);
    return ok;
}

bool CCommInstInitDialog::CanCancel()
{
    // Abandon is skipped when the start-up object has gone; the dialog may close in either case.
    if (const std::shared_ptr<CCommInstInitBase*> alive = m_owner.lock(); alive && *alive)
        (*alive)->Abandon();
    return true;
}

void CCommInstInitDialog::PostSetAddress(std::weak_ptr<CCommInstInitBase*> owner, ui::IWindow* parent)
{
    ui::PostTask([owner = std::move(owner), parent]() { RunAnalyzerAddressDialog(parent, owner); });
}

void CCommInstInitDialog::PostBoardReport(std::weak_ptr<CCommInstInitBase*> owner, ui::IWindow* parent)
{
    ui::PostTask([owner = std::move(owner), parent]() {
        // The exchange is looked up when the task runs, not at the click, and is asked again
        // whether there is a report to show.
        const CInstInitStartup* startup = InitDialogExchange(owner);
        if (startup && startup->CanShowBoardReport())
            ShowBoardReport(parent, *startup); // the dialog keeps a copy of the report
    });
}

void CCommInstInitDialog::RegisterTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ui::CTemplateBuilder(kTemplate, CCommInstInitBase::kTitleText)
        .Static(IInitProgressView::kFirstInfo)
        .Static(IInitProgressView::kSecondInfo)
        .Static(IInitProgressView::kStatus)
        .Static(kAddressLabel, CAnalyzerAddressDlg::kAddressText)
        .Add(ui::EControlKind::Static, IInitProgressView::kAddressText, 0, CStr(), true)
        .Button(IInitProgressView::kSetAddress, kSetAddressText)
        .Button(IInitProgressView::kBoardReport, kBoardReportText)
        .Cancel()
        .Register();
}

void InstallInitProgressDialog(ui::IWindow* parent)
{
    if (!ui::HasApplication())
        return; // headless: the texts are only kept
    // The factory keeps the raw parent pointer for as long as it is installed, so that window must
    // outlive every dialog made through it.
    CCommInstInitBase::SetViewFactory([parent](CCommInstInitBase& owner) -> std::unique_ptr<IInitProgressView> {
        return std::make_unique<CDialogView>(owner, parent);
    });
}
