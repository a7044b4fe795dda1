/*
 * Shows a unit's log as a filtered list and turns the user's input into settings, comments and
 * reports. The constructor loads the settings, builds the fields and registers with the log;
 * OnInitialUpdate then prepares the controls, sizes the frame and fills the list. Refill derives
 * m_filter from the settings, and both OnEntry and ReportLog reuse it, so live rows and reports
 * follow the filter of the last refill. Small field classes pass control events to the view as
 * callbacks. The factory at the end makes such views and is installed as the log's view maker.
 */
#include "instlog_ui/CInstLogView.h"

#include "app/CBaseApp.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVListBoxField.h"
#include "forms/CKVViewFrame.h"
#include "foundation/CFormat.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "instlog/LogReports.h"
#include "instlog_ui/CReportLogDlg.h"
#include "instlog_ui/LogCommands.h"
#include "instrument/CInstConfigBase.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/ui/ControlOptions.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Windows.h"

#include <QAbstractItemView>

#include <algorithm>
#include <functional>

namespace {

constexpr unsigned kCommentLabelId = 113;
constexpr int kReportTemplate = 1267;

class CCallbackCheck : public CKVCheckField {
public:
    CCallbackCheck(unsigned id, std::uint16_t* member, std::function<void()> changed)
        : CKVCheckField(id, member), m_changed(std::move(changed))
    {
    }
    void OnClicked() override
    {
        // The base handler runs first, so the callback sees the state it leaves behind.
        CKVCheckField::OnClicked();
        if (m_changed)
            m_changed();
    }

private:
    std::function<void()> m_changed;
};

class CCallbackText : public CKVTextEditField {
public:
    CCallbackText(unsigned id, CStr* member, int maxLength, std::function<void()> edited)
        : CKVTextEditField(id, member, maxLength), m_edited(std::move(edited))
    {
    }
    void OnControlTextEdited() override
    {
        CKVTextEditField::OnControlTextEdited();
        if (m_edited)
            m_edited();
    }

private:
    std::function<void()> m_edited;
};

// Unlike the two fields above, the callback here takes the place of the base OnClicked, which is
// not called.
class CCallbackButton : public CKVButtonField {
public:
    CCallbackButton(CKVBaseView* owner, unsigned id, std::function<void()> clicked)
        : CKVButtonField(owner, id), m_clicked(std::move(clicked))
    {
    }
    void OnClicked() override
    {
        if (m_clicked)
            m_clicked();
    }

private:
    std::function<void()> m_clicked;
};

} // namespace

void RegisterInstLogViewTemplate()
{
    // The view's constructor calls this for each new view, so a template that is already there
    // must end the call.
    if (ui::FindDialogTemplate(CInstLogView::kTemplate))
        return;
    ui::CTemplateBuilder b(CInstLogView::kTemplate, 0, CStr());
    // Box and caption ids run in step: category 0 gets control 100 and text 2232, category 5 gets
    // control 105 and text 2237, just below the report button's 2238. A further category would
    // collide with neighbouring text ids.
    for (unsigned c = 0; c < NInstLogView::kCategoryCount; ++c)
        b.Add(ui::EControlKind::CheckBox, CInstLogView::kFirstCheck + c,
              CInstLogView::kTextCheckFirst + static_cast<int>(c), CStr(), c > 0);
    b.Add(ui::EControlKind::Edit, CInstLogView::kPattern, 0, CStr(), true);
    b.Add(ui::EControlKind::ListBox, CInstLogView::kList);
    b.Static(kCommentLabelId, CInstLogView::kTextCommentLabel);
    b.Add(ui::EControlKind::Edit, CInstLogView::kComment, 0, CStr(), true);
    b.Add(ui::EControlKind::PushButton, CInstLogView::kAddComment, CInstLogView::kTextAddComment, CStr(), true);
    b.Add(ui::EControlKind::PushButton, CInstLogView::kReportButton, CInstLogView::kTextReport, CStr(), true);
    ui::SDialogTemplate t = b.Get();
    // The flag is changed on the copy that Get returned, so this has to come before that copy is
    // registered.
    t.buttonRow = false;
    ui::RegisterDialogTemplate(t);
}

// The comma expression registers the template before the base class receives its id. The fields
// are given addresses of m_settings and m_comment, which are members and so live as long as the
// view's own body.
CInstLogView::CInstLogView(CKVViewFrame* frame, std::shared_ptr<NInstLog::CInstLogBase> log,
                           std::shared_ptr<CInstConfigBase> config,
                           const std::array<bool, NInstLogView::kCategoryCount>& offered, bool wideColumns)
    : CKVFormView(frame, (RegisterInstLogViewTemplate(), kTemplate)), m_log(log), m_config(std::move(config)),
      m_offered(offered), m_wide(wideColumns)
{
    m_settings.LoadFrom(m_config ? m_config->GetSetupFileSpec() : std::string());
    // Stored checks of categories that are not offered go before the fields are bound to these
    // values.
    ApplyOfferRule();
    for (unsigned c = 0; c < NInstLogView::kCategoryCount; ++c)
        AddField(new CCallbackCheck(kFirstCheck + c, &m_settings.checked[c], [this]() { OnCheckChanged(); }));
    m_patternField = new CCallbackText(kPattern, &m_settings.pattern, kMaxText, [this]() { OnPatternChanged(); });
    AddField(m_patternField);
    m_list = new CKVListBoxField(kList, 0x1000);
    AddField(m_list);
    m_commentField = new CCallbackText(kComment, &m_comment, kMaxText, [this]() { OnCommentEdited(); });
    AddField(m_commentField);
    AddField(new CCallbackButton(this, kAddComment, [this]() { AddComment(); }));
    AddField(new CCallbackButton(this, kReportButton, [this]() { OnReportButton(); }));
    // Registered last, because OnEntry adds rows through m_list, which has to exist by then.
    if (log)
        log->AddObserver(this);
}

CInstLogView::~CInstLogView()
{
    // The log keeps a plain pointer to this view, so a log that still lives must drop it here; a
    // lock that fails means the log went first and nothing is left to undo.
    if (auto log = m_log.lock())
        log->RemoveObserver(this);
}

// Only clears checks, never sets one. With categories 0 to 2 offered, stored checks 1,0,1,1,0,0
// become 1,0,1,0,0,0. Callers run it before building a filter or saving, so a category that is not
// offered takes part in neither.
void CInstLogView::ApplyOfferRule()
{
    for (std::size_t c = 0; c < m_offered.size(); ++c)
        if (!m_offered[c])
            m_settings.checked[c] = 0;
}

void CInstLogView::OnInitialUpdate()
{
    // The factory calls this method directly; once m_initialised is set, a further call must not
    // size the frame and refill the list again.
    if (m_initialised)
        return;
    CKVFormView::OnInitialUpdate();
    if (ui::IWindow* w = GetWnd()) {
        for (unsigned c = 0; c < NInstLogView::kCategoryCount; ++c)
            if (ui::IControl* box = w->FindControl(kFirstCheck + c))
                box->Enable(m_offered[c]);
        // The pattern belongs to category 5: OnPatternChanged acts on the list only while that
        // category is checked, so the field is usable only when it is offered.
        if (ui::IControl* pattern = w->FindControl(kPattern))
            pattern->Enable(m_offered[5]);
        if (ui::IControl* add = w->FindControl(kAddComment))
            add->Enable(false);
        // Time, category and text in straight columns whatever the font.
        if (ui::IControl* list = w->FindControl(kList))
            ui::SetListTabStops(list, {0, 96, 160});
        // Has to follow the enabling above, since NeededSize counts the pattern field only while
        // it is enabled. Layout is then called explicitly because a frame that is already large
        // enough is not resized.
        GrowFrameToFit();
        Layout(w->GetClientRect().Width(), w->GetClientRect().Height());
    }
    Refill();
}

namespace {

struct SLogLayoutMetrics {
    int line, charWidth, boxHeight, buttonHeight;
};

// Derives the control sizes from the dialog font, with floors of 12 and 4 for very small or
// missing metrics. A text height of 13 without leading gives lines of 13, boxes of 21 and buttons
// of 23.
SLogLayoutMetrics LogLayoutMetrics()
{
    const ui::STextMetrics metrics = ui::GetDialogTextMetrics();
    const int line = std::max(12, metrics.height + metrics.externalLeading);
    return {line, std::max(4, metrics.aveCharWidth), line + 8, line + 10};
}

constexpr int kLogMargin = 10;

// A category's box: its caption's extent plus room for the box and a gap
// (the last category's box sits beside the pattern field and needs less).
int CheckBoxWidth(const ui::IControl& box, unsigned category)
{
    // NeededSize and Layout both use this, so the width asked for matches the width laid out. A
    // caption measuring 60 gives 108, or 93 for the last category.
    return box.MeasureText(box.GetText()) + (category + 1 == NInstLogView::kCategoryCount ? 33 : 48);
}

} // namespace

// Adds up the same margins and widths that Layout uses; a change to the arrangement there has to
// be made here too. Without a window the size is zero, which makes GrowFrameToFit leave the frame
// alone.
ui::SSize CInstLogView::NeededSize() const
{
    ui::IWindow* w = GetWnd();
    if (!w)
        return ui::SSize{};
    const SLogLayoutMetrics m = LogLayoutMetrics();
    int width = kLogMargin;
    for (unsigned c = 0; c < NInstLogView::kCategoryCount; ++c)
        if (const ui::IControl* box = w->FindControl(kFirstCheck + c))
            width += CheckBoxWidth(*box, c) + m.charWidth;
    // Eight average characters is also the least width Layout gives the pattern field.
    if (const ui::IControl* pattern = w->FindControl(kPattern); pattern && pattern->IsEnabled())
        width += 8 * m.charWidth;
    width += kLogMargin;
    // The five margins are two above the boxes, one on each side of the list and one below the
    // bottom row; the four lines are for the list. With a line of 13 this is 50 + 21 + 52 + 23 =
    // 146, and Layout then puts the list from 51 to 103, which is four lines.
    const int height = 5 * kLogMargin + m.boxHeight + 4 * m.line + m.buttonHeight;
    // The view's window cannot be made smaller than its form allows.
    const ui::SSize least = w->GetMinimumSize();
    return ui::SSize{std::max(width, least.cx), std::max(height, least.cy)};
}

// Treats width and height separately and never shrinks either: a client area of 700 by 120 with a
// need of 620 by 146 asks for 700 by 146.
void CInstLogView::GrowFrameToFit()
{
    CKVViewFrame* frame = GetFrame();
    ui::IWindow* fw = frame ? frame->GetWindow() : nullptr;
    if (!fw)
        return;
    const ui::SSize need = NeededSize();
    const ui::SRect client = fw->GetClientRect();
    if (client.Width() < need.cx || client.Height() < need.cy)
        fw->Resize(std::max(client.Width(), need.cx), std::max(client.Height(), need.cy));
}

void CInstLogView::OnFormSize(int, int width, int height)
{
    Layout(width, height);
}

// Places the top row from the left, then the bottom row from both ends, and gives the list what
// remains between them. The running x, left and right are moved on only by controls that exist, so
// an absent one leaves its room to its neighbours.
void CInstLogView::Layout(int width, int height)
{
    ui::IWindow* w = GetWnd();
    if (!w || width <= 0 || height <= 0)
        return;
    const SLogLayoutMetrics m = LogLayoutMetrics();
    const int charWidth = m.charWidth;
    const int margin = kLogMargin;
    // The check boxes in a row at the top, spread over the width, with
    // room above them as in the unit's other windows.
    int x = margin;
    const int top = 2 * margin;
    const int boxHeight = m.boxHeight;
    for (unsigned c = 0; c < NInstLogView::kCategoryCount; ++c) {
        ui::IControl* box = w->FindControl(kFirstCheck + c);
        if (!box)
            continue;
        const int boxWidth = CheckBoxWidth(*box, c);
        box->SetRect(ui::SRect{x, top, x + boxWidth, top + boxHeight});
        x += boxWidth + charWidth;
    }
    // Takes the rest of the row up to the right margin, but stays eight characters wide when the
    // boxes leave less.
    if (ui::IControl* pattern = w->FindControl(kPattern))
        pattern->SetRect(ui::SRect{x, top, std::max(x + 8 * charWidth, width - margin), top + boxHeight});
    // The bottom row: comment label and field, add-comment and report buttons.
    const int buttonHeight = m.buttonHeight;
    const int bottomTop = height - margin - buttonHeight;
    const int buttonWidth = 16 * charWidth;
    // Buttons are placed from the right edge inwards. At width 600 and character width 6 the
    // report button spans 494 to 590, the add button 392 to 488, and the comment field may reach
    // 386.
    int right = width - margin;
    if (ui::IControl* report = w->FindControl(kReportButton)) {
        report->SetRect(ui::SRect{right - buttonWidth, bottomTop, right, bottomTop + buttonHeight});
        right -= buttonWidth + charWidth;
    }
    if (ui::IControl* add = w->FindControl(kAddComment)) {
        add->SetRect(ui::SRect{right - buttonWidth, bottomTop, right, bottomTop + buttonHeight});
        right -= buttonWidth + charWidth;
    }
    int left = margin;
    if (ui::IControl* label = w->FindControl(kCommentLabelId)) {
        const int labelWidth = label->MeasureText(label->GetText()) + charWidth;
        label->SetRect(ui::SRect{left, bottomTop, left + labelWidth, bottomTop + buttonHeight});
        left += labelWidth;
    }
    // The lower bound keeps the field's width positive when label and buttons meet in a narrow
    // window.
    if (ui::IControl* comment = w->FindControl(kComment))
        comment->SetRect(ui::SRect{left, bottomTop, std::max(left + 8 * charWidth, right), bottomTop + buttonHeight});
    if (ui::IControl* list = w->FindControl(kList))
        list->SetRect(ui::SRect{margin, top + boxHeight + margin, width - margin, bottomTop - margin});
}

// Reads all boxes again instead of only the clicked one, and stores any state other than 0 as 1.
// The offer rule has to run before the refill and the save, so that both see the corrected checks.
void CInstLogView::OnCheckChanged()
{
    if (ui::IWindow* w = GetWnd())
        for (unsigned c = 0; c < NInstLogView::kCategoryCount; ++c)
            if (ui::IControl* box = w->FindControl(kFirstCheck + c))
                m_settings.checked[c] = static_cast<std::uint16_t>(box->GetCheck() != 0 ? 1 : 0);
    ApplyOfferRule();
    Refill();
    m_settings.Save();
}

// Takes the pattern over, cut to kMaxText characters, on each edit. While category 5 is unchecked
// the list and the stored settings stay as they are; the text waits in m_settings and is used and
// saved by the next check box change.
void CInstLogView::OnPatternChanged()
{
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* pattern = w->FindControl(kPattern))
            m_settings.pattern = pattern->GetText().Left(kMaxText);
    if (m_settings.checked[5] != 0) {
        Refill();
        m_settings.Save();
    }
}

void CInstLogView::OnCommentEdited()
{
    ui::IWindow* w = GetWnd();
    if (!w)
        return;
    ui::IControl* comment = w->FindControl(kComment);
    if (comment)
        m_comment = comment->GetText();
    if (ui::IControl* add = w->FindControl(kAddComment))
        add->Enable(!m_comment.IsEmpty());
}

void CInstLogView::AddComment()
{
    ui::IWindow* w = GetWnd();
    // The field is read again because this method is public and may be called without a preceding
    // edit event.
    if (w)
        if (ui::IControl* comment = w->FindControl(kComment))
            m_comment = comment->GetText();
    if (m_comment.IsEmpty())
        return;
    // The text is copied out because member and field are cleared before it is logged. No row is
    // added here: the view leaves that to OnEntry, which the log calls for new entries.
    const CStr text = m_comment;
    m_comment = CStr();
    if (w) {
        if (ui::IControl* comment = w->FindControl(kComment))
            comment->SetText(CStr());
        if (ui::IControl* add = w->FindControl(kAddComment))
            add->Enable(false);
    }
    if (auto log = m_log.lock())
        log->LogText(NInstLog::kCategoryMessage, CTimeStamp(), text, 1);
}

// Rebuilds the list and m_filter from the current settings. When the log is gone the rows already
// shown stay. The m_refilling flag turns a nested call into a no-op, so any new early return below
// must reset it first.
void CInstLogView::Refill()
{
    const std::shared_ptr<NInstLog::CInstLogBase> log = m_log.lock();
    if (m_refilling || !m_list || !log)
        return;
    m_refilling = true;
    // Up to a thousand rows read from the log file: the user sees the wait
    // and not a list that grows row by row.
    ui::CWaitCursor wait;
    m_list->ResetContent();
    NInstLogView::SSelection selection;
    selection.checked = m_settings.checked;
    selection.offered = m_offered;
    selection.pattern = m_settings.pattern;
    std::vector<NInstLog::EventDescPtr> descs;
    log->GetEventDescs(descs);
    CStr error;
    // A pattern error is shown to the user but does not stop the refill: the filter that came back
    // is used for the rows and kept for live entries and reports.
    m_filter = NInstLogView::BuildFilter(selection, descs, error);
    if (!error.IsEmpty())
        CUserMessage::ShowError((FormatFromResource(NInstLogView::kTextBadPattern) % error).Str());
    // Rows are appended in the order the iterator gives them, so newest at the top depends on it
    // starting with the newest entry. A null iterator counts as an empty log.
    NInstLog::IteratorPtr it = log->CreateIterator(NInstLogView::kMaxRows, m_filter);
    for (; it && !it->AtEnd(); it->Next())
        AddRow(NInstLogView::FormatRow(it->Current(), m_wide), true);
    m_refilling = false;
}

namespace {

// The newest entries are at the top, and the list shows from there after
// every row it takes: a live entry arriving while the user had scrolled
// down, and a refill, whose appended rows each become the current row (a
// shown list follows its current row down to the oldest), both used to
// leave the newest rows out of sight.
void ScrollListToTop(ui::IWindow* w)
{
    // A missing window, control or native widget passes through as null, and qobject_cast also
    // gives null for a widget of another kind; in each case nothing is scrolled.
    ui::IControl* list = w ? w->FindControl(CInstLogView::kList) : nullptr;
    auto* widget = list ? static_cast<QWidget*>(list->GetNativeHandle()) : nullptr;
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        view->scrollToTop();
}

} // namespace

// Keeps the list at kMaxRows or fewer. In a full list an appended row is older than those shown
// and is dropped, while a live row pushes out the last one: with 1000 rows, row 999 is deleted and
// the new row becomes row 0.
void CInstLogView::AddRow(const CStr& row, bool append)
{
    const int count = m_list->GetItemCount();
    if (count >= static_cast<int>(NInstLogView::kMaxRows)) {
        if (append)
            return;
        m_list->DeleteString(count - 1);
    }
    if (append)
        m_list->AddString(row);
    else
        m_list->InsertString(0, row);
    ScrollListToTop(GetWnd());
}

// Tests the entry against the filter of the last Refill, so a pattern typed but not yet applied
// has no effect on live rows.
void CInstLogView::OnEntry(const NInstLog::SEntry& entry, std::int32_t)
{
    if (NInstLogView::AcceptsLiveEntry(m_filter, entry))
        AddRow(NInstLogView::FormatRow(entry, m_wide), false);
}

int CInstLogView::GetRowCount() const
{
    return m_list ? m_list->GetItemCount() : 0;
}

CStr CInstLogView::GetRow(int index) const
{
    return m_list ? m_list->GetItemText(index) : CStr();
}

void CInstLogView::OnReportButton()
{
    // The path is set before the dialog opens, so the dialog starts from the settings file's
    // location. The dialog edits this destination in place and puts the earlier one back on
    // cancel; its time is read only after it was accepted.
    m_settings.destination.SetFileSpec(CFileSpec(CStr::FromUtf8(m_settings.GetPath())));
    CReportLogDlg dialog(GetWnd(), kReportTemplate, m_settings.destination, m_config);
    if (dialog.RunModal())
        ReportLog(dialog.GetTime());
}

namespace {

// The report belongs to the file group of the file its settings live in:
// the group name that file carries, as for any data file.
CStr StoredGroupName(const CFileSpec& path)
{
    if (path.IsEmpty() || !os::FileExists(path.GetFullPath().ToUtf8()))
        return CStr();
    // Opened read-only, as only the name is wanted. A file that does not load gives an empty name,
    // like a missing one.
    const CSubsetFile file(nullptr, path, SHubKey(), CFileManager::kOpenReadOnly);
    if (!file.IsLoaded())
        return CStr();
    // Attribute 8 is asked only when attribute 0 is empty, and the result may still be empty.
    const CStr group = file.GetAttribute(0);
    return group.IsEmpty() ? file.GetAttribute(8) : group;
}

} // namespace

void CInstLogView::ReportLog(std::int64_t start)
{
    const std::shared_ptr<NInstLog::CInstLogBase> log = m_log.lock();
    if (!log)
        return;
    ui::CWaitCursor wait;
    const NInstLog::SFilter& filter = m_filter;
    // Truncation implies that at least one entry was listed, so the back() calls below have an
    // element to return. As the lists run newest first, that element is the oldest entry the
    // report holds, and the notice shows its date and time beside the start asked for.
    const NLogReports::SLogLists lists = NLogReports::CollectLogEntries(
        *log, filter, start, m_settings.destination.GetDestination(), m_wide);
    // A report of a period must not pass for the whole period when it is not.
    if (lists.truncated)
        CUserMessage::PostNotice((FormatFromResource(kTextReportTruncated) % static_cast<int>(lists.texts.size()) %
                                  CTimeStamp(start).GetLocaleDate() % lists.dates.back() % lists.times.back())
                                     .Str());
    // The settings file's path serves twice: it names the report's file output and is where the
    // group name is looked up.
    const CFileSpec source(CStr::FromUtf8(m_settings.GetPath()));
    NLogReports::BuildLogListReport(lists, source, m_settings.destination, StoredGroupName(source),
                                    GetReportProgramName(), m_config ? m_config->GetSerial() : CStr(),
                                    m_config ? m_config->GetUnitNumber() : 0, m_wide);
}

CInstLogViewFactory::CInstLogViewFactory(std::shared_ptr<CInstConfigBase> config) : m_config(std::move(config))
{
    // The built-in configuration offers categories 0, 1 and 2.
    m_offered[0] = m_offered[1] = m_offered[2] = true;
}

void CInstLogViewFactory::SetCategory(int category, bool on)
{
    // A category out of range is ignored. Views copy the offered set when they are made, so a
    // change reaches only views created afterwards.
    if (category >= 0 && category < NInstLogView::kCategoryCount)
        m_offered[static_cast<std::size_t>(category)] = on;
}

CKVFrameInterface* CInstLogViewFactory::CreateView(const std::shared_ptr<NInstLog::CInstLogBase>& log,
                                                   CKVViewFrame* parentFrame)
{
    auto* view = new CInstLogView(parentFrame, log, m_config, m_offered, m_wideColumns);
    // Called here so that the caller receives a view whose list is already filled.
    view->OnInitialUpdate();
    return view;
}

// The maker builds a new factory per configuration, so a SetCategory call on one unit's factory
// does not touch another's.
void InstallInstLogWindow()
{
    NInstLog::SetViewFactoryMaker(
        [](const std::shared_ptr<CInstConfigBase>& config) { return std::make_shared<CInstLogViewFactory>(config); });
}
