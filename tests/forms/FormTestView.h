#pragma once
// A form over a real dialog window built from a template in code, for the
// field tests (offscreen Qt).
#include "forms/CKVBaseView.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Windows.h"
#include "support/QtTestApp.h"

#include <memory>

namespace test {

class CFormTestView : public CKVBaseView {
public:
    CFormTestView() : CKVBaseView(0) { EnsureQtApp(); }
    ~CFormTestView() override
    {
        UnsubclassFields();
    }
    // Creates the window from the template; the fields attach with InitializeFields.
    bool Open(const ui::SDialogTemplate& t)
    {
        m_window = ui::CreateDialogWindowFrom(t, nullptr);
        return m_window != nullptr;
    }
    ui::IWindow* GetWnd() const override { return m_window.get(); }
    void OnFieldError(CKVField*) override { ++errors; }
    void OnFieldErrorCleared(CKVField*) override { ++cleared; }

    int errors = 0;
    int cleared = 0;

private:
    std::unique_ptr<ui::IWindow> m_window;
};

} // namespace test
