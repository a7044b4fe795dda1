#pragma once
// CInstrumentSystemFrame: the child frame of an instrument window: a header
// view at the top, the wizard page in the middle (the page rectangle) and
// the wizard button view at the bottom. Asked to close, it clicks wizard
// button 2, or else 3, when that button is active; otherwise it closes.

#include "forms/CKVViewFrame.h"
#include "platform/ui/UiTypes.h"

class CKVFrameInterface;
class CWizzardButtonView;
class CWizzardView;

class CInstrumentSystemFrame : public CKVViewFrame {
public:
    CInstrumentSystemFrame(const CStr& title, int width = 720, int height = 520);
    ~CInstrumentSystemFrame() override;

    void SetHeader(CKVFrameInterface* header) { m_header = header; }
    CKVFrameInterface* GetHeader() const { return m_header; }
    void SetWizardView(CKVFrameInterface* view) { m_wizardView = view; }
    CKVFrameInterface* GetWizardView() const { return m_wizardView; }
    void SetButtonView(CWizzardButtonView* view) { m_buttonView = view; }
    CWizzardButtonView* GetButtonView() const { return m_buttonView; }

    // The rectangle of the middle view in client coordinates.
    ui::SRect GetPageRect() const;
    int GetHeaderHeight() const;
    int GetButtonBarHeight() const;
    bool CanClose() override;
    void RecalcLayout() override;
    virtual int QuerySize1() const { return 0; }
    virtual int QuerySize2() const { return 0; }

protected:
    CKVFrameInterface* m_header = nullptr;
    CKVFrameInterface* m_wizardView = nullptr;
    CWizzardButtonView* m_buttonView = nullptr;
};
