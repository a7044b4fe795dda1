/*
 * Asks for the start date and the destination of a log report. The sub-editor works directly on
 * the caller's destination, so the constructor keeps a snapshot that OnCancel restores.
 * OnInitDialog puts a date field in place of a template placeholder and presets it from the unit's
 * settings. CanAccept turns the chosen day into local midnight and keeps it in m_time, which
 * therefore holds the user's choice only after an accepted dialog.
 */
#include "instlog_ui/CReportLogDlg.h"

#include "foundation/CUserMessage.h"
#include "instrument/CInstConfigBase.h"
#include "platform/os/Clock.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework_ui/CReportDestSubEditor.h"

#include <QDate>
#include <QDateEdit>
#include <QLayout>
#include <QWidget>

#include <ctime>
#include <string>

namespace {

constexpr unsigned kDateLabelId = 1001;
// The unit setting holds seconds since 1970 as decimal text; OnInitDialog reads it and CanAccept
// writes it.
constexpr char kStartKey[] = "LogStartDate";

} // namespace

void RegisterReportLogTemplate()
{
    if (ui::FindDialogTemplate(CReportLogDlg::kTemplate))
        return;
    ui::CTemplateBuilder b(CReportLogDlg::kTemplate, CReportLogDlg::kTextCaption);
    b.Static(kDateLabelId, CReportLogDlg::kTextStartDate);
    // Only a placeholder that reserves the spot; OnInitDialog replaces it with the date field.
    b.Add(ui::EControlKind::Static, CReportLogDlg::kDateId, 0, CStr(u"          "), true);
    CReportDestSubEditor::AddControls(b, true, false, false, false);
    b.Ok().Cancel().Register();
}

// Converts a calendar day to the time it starts in the local zone, or gives nothing for a day that
// does not exist. February 30 passes the range check, but mktime turns it into March 1 or 2, so
// the day no longer matches and it is refused.
std::optional<std::int64_t> CReportLogDlg::LocalMidnight(int year, int month, int day)
{
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // A negative value lets mktime work out whether daylight saving time applies on that day.
    tm.tm_isdst = -1;
    // A date before 1970 is a time below 0, not a failure (mktime may well
    // return -1 for a valid time): a conversion that fails leaves the
    // weekday as it was.
    tm.tm_wday = -1;
    const std::time_t t = std::mktime(&tm);
    if (tm.tm_wday < 0)
        return std::nullopt;
    // A day past the month's end comes back normalised into the next month.
    if (tm.tm_mday != day || tm.tm_mon != month - 1)
        return std::nullopt;
    return static_cast<std::int64_t>(t);
}

CReportLogDlg::CReportLogDlg(ui::IWindow* parent, int templateId, CReportDest& destination,
                             std::shared_ptr<CInstConfigBase> config, int captionText)
    : CMessageFormDlg(parent, (RegisterReportLogTemplate(), templateId)), m_destination(destination),
      m_snapshot(destination), m_config(std::move(config)), m_captionText(captionText)
{
    // Created after the snapshot was taken, since the editor changes the caller's destination
    // itself.
    m_subEditor = std::make_unique<CReportDestSubEditor>(this, &m_destination, true);
}

CReportLogDlg::~CReportLogDlg() = default;

bool CReportLogDlg::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    ui::IWindow* w = GetWnd();
    if (!w)
        return ok;
    if (m_captionText != 0)
        w->SetTitle(CStr(m_captionText));
    // Without the placeholder or its parent there is no date field, and CanAccept then refuses to
    // close the dialog with a result.
    ui::IControl* placeholder = w->FindControl(kDateId);
    auto* widget = placeholder ? static_cast<QWidget*>(placeholder->GetNativeHandle()) : nullptr;
    if (!widget || !widget->parentWidget())
        return ok;
    m_date = new QDateEdit(widget->parentWidget());
    m_date->setObjectName(QStringLiteral("date-1000"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    // The layout hands back the placeholder's item, which is ours to delete.
    if (widget->parentWidget()->layout())
        delete widget->parentWidget()->layout()->replaceWidget(widget, m_date);
    else
        m_date->setGeometry(widget->geometry());
    // Replacing a widget in a layout does not hide it, so the placeholder would otherwise stay
    // visible.
    widget->hide();
    m_date->show();
    const std::int64_t now = os::GetClock().NowUnix();
    // Without a configuration the field shows today. Otherwise it shows the stored start, or
    // kDefaultBackSeconds before now when none is stored; text that is no number reads as 0 and
    // also leaves today.
    std::int64_t start = now;
    if (m_config) {
        CStr stored;
        const std::string fallback = std::to_string(now - kDefaultBackSeconds);
        m_config->ReadUnitSetting(kStartKey, stored, CStr::FromUtf8(fallback));
        const long long value = std::atoll(stored.ToUtf8().c_str());
        if (value > 0)
            start = value;
    }
    std::tm local{};
    if (os::ToLocalTime(start, local))
        m_date->setDate(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    return ok;
}

// Sets m_time and stores the date only after all checks pass, so a refused attempt leaves both as
// they were. An invalid date is reported and keeps the dialog open.
bool CReportLogDlg::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    if (!m_date)
        return false;
    const QDate date = m_date->date();
    const std::optional<std::int64_t> start = date.isValid() ? LocalMidnight(date.year(), date.month(), date.day())
                                                             : std::nullopt;
    if (!start) {
        ui::IWindow* w = GetWnd();
        CUserMessage::ShowErrorId(kTextBadDate, ui::NativeWidget(w));
        return false;
    }
    m_time = *start;
    // A start before 1970 is taken for this report but not kept: the next
    // report offers the default again.
    if (m_config && m_time >= 0)
        m_config->WriteUnitSetting(kStartKey, CStr::FromUtf8(std::to_string(m_time)));
    return true;
}

void CReportLogDlg::OnCancel()
{
    // Undoes the sub-editor's changes before the base class handles the cancel.
    m_destination = m_snapshot;
    CMessageFormDlg::OnCancel();
}
