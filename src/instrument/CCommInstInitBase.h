#pragma once
// CCommInstInitBase: the base of a unit's start-up object. It keeps the
// reference to the start-up progress view (the analyzer's name in its title,
// two information fields for the boot block and application versions, and a
// status line), puts texts into it, supplies the update question of the
// start-up exchange and decides when repeated link time-outs end the start-up.
//
// The progress view is the window layer's (a modeless dialog); it is made
// through the installed factory. Headless there is none and the texts are
// only kept, so the last status can still be read.

#include "foundation/CStr.h"
#include "foundation/CLogUI.h"
#include "instrument/CInstrumentSystemBase.h"

#include <functional>
#include <memory>

class CCommInstInitBase;
class CInstInitStartup;
namespace ui {
class IWindow;
}

// The progress dialog as the start-up object sees it.
class IInitProgressView {
public:
    static constexpr int kFirstInfo = 1016;
    static constexpr int kSecondInfo = 1032;
    static constexpr int kStatus = 1044;
    // The analyzer's controls: its address text and the two buttons.
    static constexpr int kAddressText = 502;
    static constexpr int kSetAddress = 500;
    static constexpr int kBoardReport = 501;
    virtual ~IInitProgressView() = default;
    // False once the user closed the dialog.
    virtual bool IsOpen() const = 0;
    virtual void SetFieldText(int controlId, const CStr& text) = 0;
    // Enables or greys a button of the dialog (nothing where there is none).
    virtual void EnableField(int controlId, bool enable) {}
    // The dialog's window, and its widget as the owner of the boxes the
    // start-up shows over it; null once the window is gone.
    virtual ui::IWindow* GetWindow() const = 0;
    virtual WindowHandle GetBoxOwner() const = 0;
};

class CCommInstInitBase : public CInstrumentComBase {
public:
    static constexpr int kTitleText = 1997;
    static constexpr int kConnectingText = 2370;
    static constexpr int kUpdateQuestion = 2361;
    static constexpr int kLinkTroubleLimit = 12;
    using ViewFactory = std::function<std::unique_ptr<IInitProgressView>(CCommInstInitBase& owner)>;

    // What the progress dialog's analyzer controls show: the analyzer's
    // address ("TCPAddr") and whether the set-address and board-report
    // buttons work (neither does for a simulated unit).
    struct SDialogBinding {
        CStr address;
        bool canSetAddress = false;
        bool canShowBoardReport = false;
    };

    CCommInstInitBase() = default;
    ~CCommInstInitBase() override;

    // A weak handle that dies with this object. The progress dialog's
    // buttons hold it: a button pressed (or a dialog it opened, still open)
    // after the start-up ended finds nothing instead of a freed object.
    std::weak_ptr<CCommInstInitBase*> GetAliveToken() const { return m_alive; }
    // The start-up exchange on channel 0 while it exists (not before the
    // connection is up).
    virtual CInstInitStartup* GetStartupExchange() const { return nullptr; }
    virtual SDialogBinding GetDialogBinding() const { return {}; }

    virtual CStr GetUnitName() const = 0;
    // The start-up exchange finished (with success or failure).
    virtual void OnStartupDone(bool success) = 0;
    // The dialog's button: give the start-up up.
    virtual void Abandon() = 0;
    // count consecutive link time-outs; true when the start-up is given up.
    virtual bool OnLinkTrouble(int count);
    // Shows the numbered error with the analyzer's name.
    virtual void ShowNotice(int textNumber) = 0;
    virtual int GetUpdateQuestion() const { return kUpdateQuestion; }

    // The window layer's progress dialog (none installed: headless).
    static void SetViewFactory(ViewFactory factory);
    void ShowProgressDialog();
    void CloseProgressDialog();
    void SetStatusText(int textNumber);
    void SetStatusText(const CStr& text);
    void SetFirstInfo(const CStr& text);
    void SetSecondInfo(const CStr& text);
    ui::IWindow* GetDialogWindow() const;
    WindowHandle GetDialogBoxOwner() const;
    // Enables or greys a button of the progress dialog while it is open.
    void EnableField(int controlId, bool enable);

    const CStr& GetStatusText() const { return m_status; }
    const CStr& GetFirstInfo() const { return m_first; }
    const CStr& GetSecondInfo() const { return m_second; }

protected:
    // Derived start-up objects end the handle first thing in their
    // destructor, before their own parts go.
    void ReleaseAliveToken() { m_alive.reset(); }

private:
    void SetField(int controlId, const CStr& text);

    std::shared_ptr<CCommInstInitBase*> m_alive = std::make_shared<CCommInstInitBase*>(this);

    std::unique_ptr<IInitProgressView> m_view;
    CStr m_status;
    CStr m_first;
    CStr m_second;
};
