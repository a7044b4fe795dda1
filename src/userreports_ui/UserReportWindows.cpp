#include "userreports_ui/UserReportWindows.h"

#include "forms/CKVFormDialog.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "userreports/CPyManager.h"
#include "userreports/CUDRType.h"
#include "userreports_ui/CUDREditorDialog.h"
#include "userreports_ui/CUDRInteractiveEdit.h"
#include "reports/editors_ui/CWidgetEditorView.h"

#include "forms/CContainer.h"
#include "reports/framework/GAD.h"
#include "reports/framework/InteractiveEditorRegistry.h"
#include "reports/isotherm/CIsothermReportType.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The progress dialog's text while a report script runs.
constexpr int kTextRunningScript = 39600;

constexpr int kConsentTemplate = 3078;
// The form of a slot's interactive editor in a sample's frame.
constexpr int kInteractiveTemplate = 1352;
constexpr unsigned kIdMessage = 3101;
constexpr unsigned kIdScript = 3102;
constexpr unsigned kIdWarning = 3103;
constexpr unsigned kIdAdvice = 3104;
constexpr unsigned kIdRunOnce = 3081;
constexpr unsigned kIdAlwaysTrust = 3082;
// The message for a trusted script asked about only because it would run
// unconfined, and the warning then.
constexpr int kTextTrustedScript = 39604;
constexpr int kTextUnconfined = 39606;

void RegisterConsentTemplate()
{
    ui::CTemplateBuilder builder(kConsentTemplate, 3078);
    // The message quotes a file's path and a script's name, both from the
    // file: it wraps (a long name must not push the rest out of sight) and,
    // as every static, shows its text as it stands.
    builder.Static(kIdMessage, 0, CStr(u" "))
        .Wrap()
        .Static(kIdWarning, 39601)
        .Wrap()
        .Static(kIdAdvice, 39602)
        .Wrap()
        .Add(ui::EControlKind::MultiLineEdit, kIdScript)
        .Button(kIdRunOnce, 3081)
        .Button(kIdAlwaysTrust, 3082)
        .Add(ui::EControlKind::DefPushButton, ui::kIdCancel, 3080);
    builder.Register();
}

class CConsentListener : public ui::IWindowListener, public ui::IControlListener {
public:
    CConsentListener(ui::IWindow& window, unsigned id) : m_window(window), m_id(id) {}
    void OnWindowOk() override { m_window.EndModal(ui::kIdCancel); }
    void OnWindowCancel() override { m_window.EndModal(ui::kIdCancel); }
    void OnControlClicked() override { m_window.EndModal(static_cast<int>(m_id)); }

private:
    ui::IWindow& m_window;
    unsigned m_id;
};

} // namespace

EUDRConsent RunUDRConsentDialog(const SUDRConsentRequest& request, ui::IWindow* parent)
{
    if (!ui::HasApplication())
        return EUDRConsent::kDontRun;
    RegisterConsentTemplate();
    std::unique_ptr<ui::IWindow> window = ui::CreateDialogWindow(kConsentTemplate, parent);
    if (!window)
        return EUDRConsent::kDontRun;
    CConsentListener closing(*window, ui::kIdCancel);
    CConsentListener once(*window, kIdRunOnce);
    CConsentListener always(*window, kIdAlwaysTrust);
    window->SetListener(&closing);
    if (ui::IControl* message = window->FindControl(kIdMessage))
        message->SetText(FormatFromResource(request.trusted ? kTextTrustedScript : 3079) %
                         UDRVisibleText(request.sourceFile, true) % UDRVisibleText(request.scriptName, true) %
                         CStr::FromUtf8(std::to_string(request.size)));
    // Where no sandbox can be made the user is told so: the script would
    // run unconfined, and only this answer lets it.
    if (!request.unconfined.IsEmpty())
        if (ui::IControl* warning = window->FindControl(kIdWarning))
            warning->SetText(FormatFromResource(kTextUnconfined) % request.unconfined);
    if (request.trusted)
        if (ui::IControl* button = window->FindControl(kIdAlwaysTrust))
            button->Show(false);
    // The script as it runs: a direction override in it would show its
    // lines in another order than the interpreter reads them.
    if (ui::IControl* script = window->FindControl(kIdScript)) {
        script->SetText(UDRVisibleText(request.text, false));
        script->SetReadOnly(true);
    }
    if (ui::IControl* button = window->FindControl(kIdRunOnce))
        button->SetListener(&once);
    if (ui::IControl* button = window->FindControl(kIdAlwaysTrust))
        button->SetListener(&always);
    window->Resize(720, 520);
    const int result = window->RunModal();
    for (unsigned id : {kIdRunOnce, kIdAlwaysTrust})
        if (ui::IControl* button = window->FindControl(id))
            button->SetListener(nullptr);
    window->SetListener(nullptr);
    if (result == static_cast<int>(kIdRunOnce))
        return EUDRConsent::kRunOnce;
    if (result == static_cast<int>(kIdAlwaysTrust))
        return EUDRConsent::kAlwaysTrust;
    return EUDRConsent::kDontRun;
}

namespace {

// Serves timers and sockets while the script runs, but no user input; once
// the script has run for a second a modal progress dialog offers Cancel.
void WaitWithProgress(const std::function<bool()>& done, const std::function<void()>& cancel)
{
    QElapsedTimer elapsed;
    elapsed.start();
    std::unique_ptr<QProgressDialog> progress;
    bool cancelled = false;
    while (!done()) {
        if (!progress && elapsed.elapsed() >= 1000) {
            progress = std::make_unique<QProgressDialog>(QString::fromStdU16String(std::u16string(CStr(kTextRunningScript).GetWide())),
                                                         QCoreApplication::translate("porosa", "Cancel"), 0, 0,
                                                         QApplication::activeWindow());
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(0);
            progress->show();
        }
        QCoreApplication::processEvents(progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, 10);
        // However the dialog was cancelled (its button, Escape, closing).
        if (progress && progress->wasCanceled() && !cancelled) {
            cancelled = true;
            cancel();
        }
        if (!done())
            QThread::msleep(5);
    }
}

} // namespace

namespace {
UDRPressureRangeDialog& RangeDialog()
{
    static UDRPressureRangeDialog dialog;
    return dialog;
}
} // namespace

void ShowUDRRunErrors(const CStr& errors)
{
    // Modeless over the main window (a dialog without a parent is owned by
    // it): the report is made while the texts are read.
    auto* dialog = new CKVPostErrorDlg(nullptr, errors, true, false);
    if (!dialog->CreateModeless(nullptr))
        delete dialog;
}

void SetUDRPressureRangeDialog(UDRPressureRangeDialog dialog)
{
    RangeDialog() = std::move(dialog);
}

void InstallUserReportWindows()
{
    CWidgetEditorView::RegisterTemplate(kInteractiveTemplate, 3043);
    SetUDRConsentAsker([](const SUDRConsentRequest& request) { return RunUDRConsentDialog(request, nullptr); });
    SetPyJobWaiter(&WaitWithProgress);
    SetUDRRunErrorShower(&ShowUDRRunErrors);
    NGasAds::CUDRType::SetEditorOpener([](NGasAds::CUDRType& type) {
        UDRSlotRangeEditor editRange;
        if (RangeDialog())
            editRange = [&type](CPressureRange& range, ui::IWindow* parent) {
                return RangeDialog()(type, range, parent);
            };
        return RunUDREditorDialog(*type.GetState(), nullptr, std::move(editRange));
    });
    RegisterInteractiveEditorOf<NGasAds::CUDRType>(
        NGasAds::CUDRType::kReportId,
        [](NGasAds::CUDRType& type, unsigned slot, CContainer* parent, std::shared_ptr<GADList> data) {
            const GAD* main = data ? data->GetAt(0) : nullptr;
            auto* isotherm = main != nullptr ? main->FindReportTypeAs<CIsothermReportType>() : nullptr;
            // In a document frame the editor is one of the frame's views: it
            // goes when the frame rebuilds its views or closes, before the
            // sample whose data sets it holds. Without such a frame it is a
            // window of its own.
            if (parent != nullptr && parent->OwnsEditors()) {
                auto* view = new CWidgetEditorView(kInteractiveTemplate, parent, &type, ui::SRect{0, 0, 900, 620});
                auto* editor = new CUDRInteractiveEdit(&type, isotherm, static_cast<int>(slot), std::move(data));
                if (view->Adopt(editor))
                    return true;
                delete editor;
                delete view;
                return false;
            }
            auto* editor = new CUDRInteractiveEdit(&type, isotherm, static_cast<int>(slot), std::move(data), nullptr);
            editor->setWindowFlag(Qt::Window);
            editor->setAttribute(Qt::WA_DeleteOnClose);
            editor->show();
            return true;
        });
}

void RemoveUserReportWindows()
{
    SetUDRConsentAsker({});
    SetPyJobWaiter({});
    SetUDRRunErrorShower({});
    NGasAds::CUDRType::SetEditorOpener({});
    RegisterInteractiveEditor(NGasAds::CUDRType::kReportId, {});
}
