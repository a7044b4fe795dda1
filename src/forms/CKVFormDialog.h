#pragma once
// CKVFormDialog: the dialog base, a form base over a dialog window.
//
// OK and Cancel are button fields; OK is disabled while any field holds an
// error, OK commits the field being edited and asks CanAccept, Cancel
// switches committing off so nothing typed is stored. Runs modal (RunModal)
// or modeless (CreateModeless, with CModelessOwner as the opener's handle).

#include "forms/CKVBaseView.h"
#include "platform/ui/IWindow.h"

#include <memory>
#include <vector>

class CKVButtonField;

// Text number of "the dialog could not be opened" (takes the template id).
constexpr int kTextDialogOpenFailed = 1403;

class CKVFormDialog : public CKVBaseView, public ui::IWindowListener {
public:
    class IObserver {
    public:
        virtual void OnDialogGone() = 0;
        virtual ~IObserver() = default;
    };

    CKVFormDialog(ui::IWindow* parent, int templateId, const CStr& caption = CStr());
    ~CKVFormDialog() override;

    // Runs the dialog modally; true when it ended with OK. A template that
    // cannot be opened shows message 1403 and gives false.
    bool RunModal();
    // Creates the dialog modeless under the parent; true when created. A
    // modeless dialog deletes itself once its window is gone.
    bool CreateModeless(ui::IWindow* parent);
    bool CreateModelessFromTemplate(ui::IWindow* parent, int templateId);
    // Destroys the window of a modeless dialog (as the user's close would).
    void DestroyWindow();

    virtual bool CanAccept() { return true; }
    virtual bool CanCancel() { return true; }
    virtual void FillMinMaxInfo(ui::SSize& minSize);
    virtual void OnActivateHook(int state) {}
    virtual void OnDestroyHook() {}
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    ui::IWindow* GetWnd() const override;
    void OnFieldError(CKVField* field) override;
    void OnFieldErrorCleared(CKVField* field) override;
    // A dialog without a status line of its own shows a field's error (not
    // its range hint) in a strip under the buttons, so that a refused value
    // says why; the strip goes with the error.
    void SetStatusText(const CStr& text) override;

    void AddDialogObserver(IObserver* observer);
    void RemoveDialogObserver(IObserver* observer);
    bool IsCancelled() const { return m_cancelled; }
    bool IsModeless() const { return m_modeless; }
    CKVButtonField* GetOkField() const { return m_okField; }
    CKVButtonField* GetCancelField() const { return m_cancelField; }
    const CStr& GetCaption() const { return m_caption; }
    // The smallest client size the user may drag the dialog to; set before
    // its window is made (a size beyond the screen is cut to it).
    void SetMinimumSize(const ui::SSize& size) { m_minSize = size; }

    // ui::IWindowListener
    void OnWindowOk() override { OnOK(); }
    void OnWindowCancel() override { OnCancel(); }
    void OnWindowDestroyed() override;

protected:
    bool CreateWindowOn(ui::IWindow* parent, int templateId);

    bool m_cancelled = false;
    CKVButtonField* m_okField = nullptr;
    CKVButtonField* m_cancelField = nullptr;
    std::vector<IObserver*> m_observers;
    ui::SSize m_minSize;
    bool m_modeless = false;
    CStr m_caption;
    ui::IWindow* m_parent;
    std::unique_ptr<ui::IWindow> m_window;
    bool m_windowGone = false;
};

// The opener's handle on a modeless dialog: forgets the dialog when its
// window goes; Close (and the destructor) closes a dialog still open.
class CModelessOwner : public CKVFormDialog::IObserver {
public:
    explicit CModelessOwner(CKVFormDialog* dialog);
    ~CModelessOwner() override;
    CModelessOwner(const CModelessOwner&) = delete;
    CModelessOwner& operator=(const CModelessOwner&) = delete;

    bool Open(ui::IWindow* parent);
    void Close();
    void OnDialogGone() override { m_dialog = nullptr; }
    CKVFormDialog* GetDialog() const { return m_dialog; }

private:
    CKVFormDialog* m_dialog;
};

// Wraps a newly constructed dialog; opens it when it has no window yet.
std::unique_ptr<CModelessOwner> MakeModelessOwner(CKVFormDialog* dialog, ui::IWindow* parent);

// A dialog with a status line under it (range hints and errors) and a
// read-only mode.
class CMessageFormDlg : public CKVFormDialog {
public:
    CMessageFormDlg(ui::IWindow* parent, int templateId, bool readOnly = false, const CStr& caption = CStr(),
                    bool showAtOnce = true);
    bool InitializeFields() override;
    void SetStatusText(const CStr& text) override;
    void OnFieldErrorCleared(CKVField* field) override;
    bool CanAccept() override;
    bool IsReadOnly() const { return m_readOnly; }

private:
    bool m_readOnly;
    bool m_showAtOnce;
};

// Shows an error text with one or two buttons.
class CKVPostErrorDlg : public CKVFormDialog {
public:
    static constexpr int kFullTemplate = 1259;
    static constexpr int kShortTemplate = 1263;
    static constexpr unsigned kMessageId = 1007;

    CKVPostErrorDlg(ui::IWindow* parent, const CStr& message, bool fullLayout = true, bool twoButtons = true,
                    const CStr& okText = CStr(), const CStr& cancelText = CStr());
    void SetButtonTexts(const CStr& okText, const CStr& cancelText);
    bool OnInitDialog() override;

private:
    CStr m_message;
    CStr m_okText;
    CStr m_cancelText;
    bool m_twoButtons;
};

// Registers the framework's own dialog templates (once).
void RegisterFormTemplates();
