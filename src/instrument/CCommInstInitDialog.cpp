/*
 * Supplies the start-up progress window and the adapter through which the start-up object drives
 * it. The start-up object owns the adapter, while the dialog deletes itself on closing, so the
 * adapter observes the dialog and drops its pointer when told that it is gone. Texts travel from
 * the start-up object through the adapter to the static fields; the cancel button travels back as
 * a call to Abandon.
 */
#include "instrument/CCommInstInitDialog.h"

#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"

namespace {

// The dialog as a start-up object's progress view; it notices when the user
// closed the dialog (which then deletes itself).
class CDialogView : public IInitProgressView, public CKVFormDialog::IObserver {
public:
    CDialogView(CCommInstInitBase& owner, ui::IWindow* parent) : m_dialog(new CCommInstInitDialog(&owner, parent))
    {
        m_dialog->AddDialogObserver(this);
        // A dialog whose window was not created will not delete itself by closing, so the view
        // deletes it here and then reads as not open.
        if (!m_dialog->CreateModeless(parent)) {
            m_dialog->RemoveDialogObserver(this);
            delete m_dialog;
            m_dialog = nullptr;
        }
    }
    ~CDialogView() override
    {
        if (m_dialog) {
            // Unhooked first, so that destroying the window does not call OnDialogGone on a view
            // that is itself being destroyed.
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
    WindowHandle GetWindow() const override { return m_dialog ? m_dialog->GetWnd() : nullptr; }
    void OnDialogGone() override { m_dialog = nullptr; }

private:
    CCommInstInitDialog* m_dialog;
};

} // namespace

CCommInstInitDialog::CCommInstInitDialog(CCommInstInitBase* owner, ui::IWindow* parent)
    : CKVFormDialog(parent, kTemplate), m_owner(owner)
{
    RegisterTemplate();
    // GetUnitName is pure virtual in the base, so the dialog can only be made once the derived
    // start-up object is constructed.
    SetTitle((FormatFromResource(CCommInstInitBase::kTitleText) % (owner ? owner->GetUnitName() : CStr())).Str());
    for (unsigned id : {IInitProgressView::kFirstInfo, IInitProgressView::kSecondInfo, IInitProgressView::kStatus})
        AddField(new CKVStaticField(id));
}

bool CCommInstInitDialog::CanCancel()
{
    if (m_owner)
        m_owner->Abandon();
    // Closing is never refused, with or without an owner.
    return true;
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
        .Cancel()
        .Register();
}

void InstallInitProgressDialog(ui::IWindow* parent)
{
    // Each view made later uses this same parent pointer, so the parent must live as long as views
    // can still be made.
    CCommInstInitBase::SetViewFactory([parent](CCommInstInitBase& owner) -> std::unique_ptr<IInitProgressView> {
        return std::make_unique<CDialogView>(owner, parent);
    });
}
