/*
 * Shows a unit's calibration report as read-only text in a dialog whose template is registered
 * here. The constructor takes the whole text from the calibration service at once and OnInitDialog
 * puts that copy into the control, so an open dialog does not follow later changes to the record.
 */
#include "calibration_ui/CCalReportDlg.h"

#include "calibration/CCalSystem.h"
#include "foundation/CFormat.h"
#include "instrument/CInstConfig5130.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

namespace {
constexpr int kCaption = 39728;
}

void CCalReportDlg::RegisterTemplate()
{
    ui::SDialogTemplate t;
    t.id = kTemplate;
    ui::SControlTemplate text;
    text.id = kReportText;
    text.kind = ui::EControlKind::MultiLineEdit;
    // The report's lines are 80 characters wide.
    text.widthChars = 96;
    t.controls.push_back(text);
    ui::SControlTemplate ok;
    ok.id = ui::kIdOk;
    ok.kind = ui::EControlKind::DefPushButton;
    ok.caption = u"OK"_s;
    t.controls.push_back(ok);
    ui::RegisterDialogTemplate(t);
}

CCalReportDlg::CCalReportDlg(ui::IWindow* parent, const CCalSystem& service)
    : CKVFormDialog(parent, kTemplate,
                    CStr(CFormat(CStr(kCaption)) % (service.GetConfig() ? service.GetConfig()->GetTitle() : CStr()))),
      m_text(service.BuildReport())
{
}

bool CCalReportDlg::OnInitDialog()
{
    // The base result is returned unchanged, even when the window or the text control is missing
    // and no report can be put in.
    const bool ok = CKVFormDialog::OnInitDialog();
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* text = w->FindControl(kReportText)) {
            text->SetText(m_text);
            text->SetReadOnly(true);
            // The report is laid out in columns: a fixed-pitch font, wide
            // enough for its 80-character lines and tall enough for a page.
            if (auto* widget = static_cast<QWidget*>(text->GetNativeHandle())) {
                widget->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
                // Measured after setFont, so the size follows the fixed font: an M of 8 pixels and
                // lines of 16 give at least 720 by 544.
                const QFontMetrics metrics(widget->font());
                widget->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('M')) * 90, metrics.lineSpacing() * 34);
                if (auto* top = widget->window())
                    top->adjustSize();
            }
        }
    return ok;
}
