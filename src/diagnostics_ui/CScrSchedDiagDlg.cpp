/*
 * Edits a schedule of script tests that has one entry for each of four frequencies and shows one
 * entry at a time. The controls always stand for the entry of m_shownFreq: LoadShownEntry fills
 * them from the data, and changes to the tests and the prompt option go back into the data at
 * once. The time window is different, as StoreTimes reads it only when the frequency changes or
 * the dialog is accepted. EditDiagnosticSchedule supplies the script folder, the file pattern and
 * a file chooser, then returns the dialog's result. The caller's data object is edited in place
 * and is not saved here, so the caller decides what a false result means for it.
 */
#include "diagnostics_ui/CScrSchedDiagDlg.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/SScriptFlavour.h"
#include "diagnostics/CScrScheduleDiagnosticData.h"
#include "forms/CFileSelector.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfigBase.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "sample/CScrSample.h"
#include "sample/CScrSampleInfo.h"
#include "platform/ui/QtText.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolTip>

#include <algorithm>
#include <filesystem>

namespace {
// Two runs are used by offset: kTextMonthly + 0 to 3 caption the frequency buttons (39751 to
// 39754), and kTextFirstWeekday + 0 to 6 name the weekdays (2784 to 2790). Other texts must not be
// put inside them.
enum : int {
    kTextCaption = 39750, kTextMonthly = 39751, kTextWeekday = 39755, kTextDayOfMonth = 39756,
    kTextStart = 39757, kTextEnd = 39758, kTextScript = 39759, kTextAdd = 39760, kTextRemove = 39761,
    kTextClear = 39762, kTextAskFirst = 39763, kTextMinutes = 39764, kTextTests = 39765,
    kTextFirstWeekday = 2784, kTextDescription = 1674, kTextNumber = 2791, kTextConfirm = 2792,
};
enum : unsigned { kSchedLabelWeekday = 2350, kSchedLabelDay, kSchedLabelStart, kSchedLabelEnd, kSchedLabelScript, kSchedLabelMinutes, kSchedLabelTests };
// A row of the minutes combo is an index into this table. The code that reads the combo back
// checks the row against a literal 4, so a longer or shorter table needs those checks changed as
// well.
constexpr std::uint16_t kMinuteChoices[] = {15, 30, 45, 60};
constexpr std::uint16_t kDescriptionAttribute = 4;

// Relies on the four radio button ids being consecutive from kMonthly on, in the order of the
// frequency numbers.
unsigned RadioOf(int frequency) { return CScrSchedDiagDlg::kMonthly + static_cast<unsigned>(frequency); }

// A cell's text that its column cuts (shown ending in "..."), or an empty
// text when it fits: the room is the cell less the margins the view's
// items keep on both sides of their text.
QString CutCellText(const QAbstractItemView& view, const QModelIndex& index)
{
    // The index is invalid when the pointer is beside the cells, for example below the last row.
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    // This is the text margin Qt's common style gives an item. With a frame margin of 2 it is 3 on
    // each side, so a column of 100 pixels has room for 94: a text of 94 fits, one of 95 is cut.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const int room = view.visualRect(index).width() - 2 * margin;
    return view.fontMetrics().horizontalAdvance(text) > room ? text : QString();
}

// Label tips: resting the pointer on a cell whose text is cut shows the
// whole text (above the cell's own tip, the file's path on a description);
// a cell that fits shows only its own tip.
class CCutTextTips : public QObject {
public:
    // The view becomes the parent and deletes the filter, so m_view stays valid as long as the
    // filter lives.
    explicit CCutTextTips(QAbstractItemView& view) : QObject(&view), m_view(view) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Item views get their tool tip events on the viewport, so the filter is installed there
        // and lets everything else pass.
        if (event->type() != QEvent::ToolTip || watched != m_view.viewport())
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_view.indexAt(help->pos());
        const QString cut = CutCellText(m_view, index);
        if (cut.isEmpty())
            return false; // the view shows the cell's own tip, if any
        QString tip = cut;
        if (const QString own = index.data(Qt::ToolTipRole).toString(); !own.isEmpty())
            tip += QLatin1Char('\n') + own;
        // Given the cell's rectangle, Qt hides the tip once the pointer leaves the cell.
        QToolTip::showText(help->globalPos(), ui::PlainToolTip(tip), m_view.viewport(), m_view.visualRect(index));
        // Ends the event here; otherwise the view would go on to show the cell's own tip in place
        // of this one.
        return true;
    }

private:
    QAbstractItemView& m_view;
};

// What the list shows of a scheduled test file: a file that cannot be
// opened as a script-test sample keeps its row with empty columns.
struct SRow {
    CStr description;
    CStr number;
    bool confirm = false;
};

// Gathers what can be read in steps and returns early with the columns found so far: nothing for
// an absent file or one without the sample subset, the description alone when the sample gives no
// info, and all three otherwise.
SRow DescribeTest(const CStr& path, std::int32_t flavour)
{
    SRow row;
    CFileSubsystem* fs = GetFileSubsystem();
    CFileManager* manager = fs ? fs->GetFileManager() : nullptr;
    if (!manager || !CFileSpec(path).FileExists())
        return row;
    // Looked at quietly first: a file that is no script-test sample (moved,
    // replaced, damaged) keeps its row without an error box per refresh.
    {
        // The surrounding braces end the probe's life before the same file is opened again as a
        // sample below.
        CSubsetFile probe(nullptr, CFileSpec(path), SHubKey(), CFileManager::kOpenReadOnly);
        if (!probe.IsLoaded() || !probe.HasSubset(CScrSampleInfo::kSubsetType))
            return row;
        row.description = probe.GetAttribute(kDescriptionAttribute);
    }
    CScrSample sample(flavour, manager, CFileSpec(path), accessvalue::kRead, false);
    if (const CScrSampleInfo* info = sample.GetInfo()) {
        row.number = CStr::FromUtf8(std::to_string(info->GetInformationNumber()));
        row.confirm = info->NeedsConfirmation();
    }
    return row;
}
} // namespace

void CScrSchedDiagDlg::RegisterTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    // Registered once per program run, although each dialog's constructor asks for it.
    registered = true;
    using K = ui::EControlKind;
    ui::CTemplateBuilder b(kTemplate, kTextCaption);
    b.Radio(kMonthly, kTextMonthly);
    // Frequencies 1 to 3 follow the monthly button, so button id, caption and frequency number all
    // advance together.
    for (int f = 1; f < 4; ++f)
        b.Add(K::RadioButton, RadioOf(f), kTextMonthly + f, CStr(), true);
    b.Static(kSchedLabelWeekday, kTextWeekday).Add(K::ComboBox, kWeekday, 0, CStr(), true);
    b.Static(kSchedLabelDay, kTextDayOfMonth).Add(K::ComboBox, kDayOfMonth, 0, CStr(), true);
    b.Static(kSchedLabelStart, kTextStart).Edit(kStart);
    b.Static(kSchedLabelEnd, kTextEnd).Edit(kEnd);
    b.Static(kSchedLabelScript, kTextScript).Add(K::ComboBox, kScript, 0, CStr(), true);
    b.Button(kAdd, kTextAdd).Add(K::PushButton, kRemove, kTextRemove, CStr(), true);
    b.Add(K::PushButton, kClear, kTextClear, CStr(), true);
    b.Static(kSchedLabelTests, kTextTests).Add(K::ListView, kList, 0, CStr(), true);
    b.Check(kAskFirst, kTextAskFirst);
    b.Static(kSchedLabelMinutes, kTextMinutes).Add(K::ComboBox, kMinutes, 0, CStr(), true);
    b.Ok().Cancel();
    ui::SDialogTemplate t = b.Get();
    for (ui::SControlTemplate& c : t.controls)
        if (c.id == kScript || c.id == kList)
            c.widthChars = 60;
    ui::RegisterDialogTemplate(t);
}

// The dialog opens on the frequency that is set in the data. The data is held by reference and
// must outlive the dialog.
CScrSchedDiagDlg::CScrSchedDiagDlg(ui::IWindow* parent, CScrScheduleDiagnosticData& data, const CStr& templateFolder,
                                   const CStr& scriptPattern)
    : CKVFormDialog(parent, kTemplate),
      m_data(data),
      m_templateFolder(templateFolder),
      m_pattern(scriptPattern),
      m_shownFreq(data.GetFrequency())
{
    RegisterTemplate();
}

CScrSchedDiagDlg::~CScrSchedDiagDlg()
{
    // The listeners in m_listeners are destroyed after this body, so the controls have to let go
    // of them first. The time fields and the list are not named because they are never passed to
    // Listen.
    if (ui::IWindow* w = GetWnd())
        for (unsigned id : {kMonthly, kWeekly, kDaily, kOnce, kWeekday, kDayOfMonth, kScript, kAdd, kRemove, kClear,
                            kMinutes, kAskFirst})
            if (ui::IControl* c = w->FindControl(id))
                c->SetListener(nullptr);
}

ui::IControl* CScrSchedDiagDlg::Control(unsigned id) const
{
    ui::IWindow* w = GetWnd();
    return w ? w->FindControl(id) : nullptr;
}

void CScrSchedDiagDlg::Listen(unsigned id, std::function<void()> click, std::function<void(int)> select)
{
    m_listeners.push_back(std::make_unique<CListener>(std::move(click), std::move(select)));
    if (ui::IControl* c = Control(id))
        c->SetListener(m_listeners.back().get());
}

// Gives the seconds since midnight, or -1 for a text that is refused. Hours end at 23, so 24:00 is
// refused.
int CScrSchedDiagDlg::ParseTimeOfDay(const CStr& text)
{
    const std::string s = text.ToUtf8();
    int h = -1, m = -1, sec = 0;
    char tail = 0;
    // The count tells the forms apart: 2 for 7:30, where the seconds stay 0, 3 for 7:30:15, and 4
    // when something still follows the seconds. Only 2 and 3 pass, and 7:30 gives 7 * 3600 + 30 *
    // 60 = 27000.
    const int n = std::sscanf(s.c_str(), " %d:%d:%d %c", &h, &m, &sec, &tail);
    if (n < 2 || n > 3 || h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59)
        return -1;
    return h * 3600 + m * 60 + sec;
}

// Drops the date of the time stamp and keeps its time of day, in the form that ParseTimeOfDay
// reads and the pickers write.
CStr CScrSchedDiagDlg::FormatTimeOfDay(std::int64_t time)
{
    const std::tm tm = CTimeStamp(time).ToTm();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return CStr::FromUtf8(text);
}

bool CScrSchedDiagDlg::OnInitDialog()
{
    const bool ok = CKVFormDialog::OnInitDialog();
    if (!GetWnd())
        return ok;
    if (ui::IControl* c = Control(kWeekday))
        for (int d = 0; d < 7; ++d)
            c->AddItem(CStr(kTextFirstWeekday + d));
    // Row 0 shows day 1. The row, not the day shown, is what GetMonthDay supplies and
    // SetDayOfMonth receives, so the 31st travels as 30.
    if (ui::IControl* c = Control(kDayOfMonth))
        for (int d = 1; d <= 31; ++d)
            c->AddItem(CStr::FromUtf8(std::to_string(d)));
    if (ui::IControl* c = Control(kMinutes))
        for (std::uint16_t m : kMinuteChoices)
            c->AddItem(CStr::FromUtf8(std::to_string(m)));
    if (ui::IControl* c = Control(kWeekday))
        c->SetCurSel(m_data.GetWeekday());
    if (ui::IControl* c = Control(kDayOfMonth))
        c->SetCurSel(m_data.GetMonthDay());
    if (ui::IControl* c = Control(RadioOf(m_shownFreq)))
        c->SetCheck(1);
    // The cast is unchecked: it relies on the list view control being built on a QTableWidget.
    if (ui::IControl* list = Control(kList))
        if (auto* table = static_cast<QTableWidget*>(list->GetNativeHandle())) {
            table->setColumnCount(3);
            table->setHorizontalHeaderLabels({QString::fromStdU16String(CStr(kTextDescription).Str()),
                                              QString::fromStdU16String(CStr(kTextNumber).Str()),
                                              QString::fromStdU16String(CStr(kTextConfirm).Str())});
            // Fixed shares of the list's width: three fifths for the
            // description, a fifth for the number and a little less for the
            // mark; the user does not resize the columns. A share narrower
            // than its heading widens to the heading, so no heading is cut.
            const int fifth = table->contentsRect().width() / 5;
            // For a list 500 pixels wide a fifth is 100, and the columns get 300, 100 and 71
            // pixels before the headings are considered.
            const int shares[] = {3 * fifth, fifth, static_cast<int>(fifth / 1.4)};
            QHeaderView* header = table->horizontalHeader();
            // The header items exist only because the labels were set above; before that
            // horizontalHeaderItem returns null.
            table->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            for (int column : {1, 2})
                table->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignCenter);
            header->setSectionResizeMode(QHeaderView::Fixed);
            header->setStretchLastSection(false);
            // The columns keep their widths but may be dragged into another order.
            header->setSectionsMovable(true);
            for (int column = 0; column < 3; ++column)
                table->setColumnWidth(column, std::max(shares[column], header->sectionSizeHint(column)));
            table->horizontalHeader()->setSortIndicatorShown(false);
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->setSelectionMode(QAbstractItemView::SingleSelection);
            table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            table->setShowGrid(true);
            // A text wider than its column stays on one line and ends in
            // "..." (a wrapped one showed only its first line, cut without a
            // sign); columns that do not fit the list scroll sideways; and a
            // cut text shows whole as the cell's tip.
            table->setWordWrap(false);
            table->setTextElideMode(Qt::ElideRight);
            table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            // The table owns the filter through its parent link, so nothing here deletes it.
            table->viewport()->installEventFilter(new CCutTextTips(*table));
            // Tab goes from Add to the list it adds to.
            if (ui::IControl* add = Control(kAdd))
                QWidget::setTabOrder(static_cast<QWidget*>(add->GetNativeHandle()), table);
            // The list has no listener of its own; the table's signal reports row changes by mouse
            // and by keyboard alike. With the table as context the connection ends together with
            // it.
            QObject::connect(table, &QTableWidget::currentCellChanged, table,
                             [this](int, int, int, int) { UpdateButtons(); });
        }
    // The listeners come after the weekday and day combos were filled and preset, so presetting
    // cannot write a selection back into the data.
    for (int f = 0; f < 4; ++f)
        Listen(RadioOf(f), [this, f] { OnFrequencyChanged(f); });
    Listen(kWeekday, {}, [this](int i) { m_data.SetWeekday(i); });
    Listen(kDayOfMonth, {}, [this](int i) { m_data.SetDayOfMonth(i); });
    Listen(kAdd, [this] { AddTest(); });
    Listen(kRemove, [this] { RemoveTest(); });
    Listen(kClear, [this] { ClearTests(); });
    Listen(kAskFirst, [this] { OnAskFirstChanged(); });
    Listen(kMinutes, {}, [this](int) { OnPromptMinutesChanged(); });
    FillScriptCombo();
    // Must run before LoadShownEntry, which puts the times into the pickers as well as into the
    // fields.
    MakeTimePickers();
    LoadShownEntry();
    // Comes last because LoadShownEntry rebuilds the list, and a row can be selected only in the
    // finished one.
    SelectRow(0);
    return ok;
}

// 0 is the start of the window and 1 its end; any other number gives null.
QTimeEdit* CScrSchedDiagDlg::GetTimePicker(int which) const
{
    return which == 0 || which == 1 ? m_pickers[which] : nullptr;
}

void CScrSchedDiagDlg::MakeTimePickers()
{
    // The window's ends are picked as times of day with up and down buttons,
    // in the places of fields 2340 and 2341. The fields stay, hidden, as the
    // values the dialog reads and writes: a picker writes each time it shows
    // into its field, and shows each time put into the field.
    ui::IControl* day = Control(kDayOfMonth);
    // Start of the tab chain: the day combo leads to the start picker, and that one to the end
    // picker.
    QWidget* before = day ? static_cast<QWidget*>(day->GetNativeHandle()) : nullptr;
    const unsigned ids[] = {kStart, kEnd};
    for (int i = 0; i < 2; ++i) {
        ui::IControl* field = Control(ids[i]);
        auto* edit = field ? static_cast<QLineEdit*>(field->GetNativeHandle()) : nullptr;
        // Without a usable native field no picker is made, and the field stays visible for typing.
        if (!edit || !edit->parentWidget())
            continue;
        auto* picker = new QTimeEdit(edit->parentWidget());
        picker->setObjectName(QStringLiteral("time-%1").arg(ids[i]));
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        picker->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // Up from 23 goes on to 0, as a clock does.
        picker->setWrapping(true);
        // The layout hands back the field's item, which is ours to delete.
        if (QLayout* layout = edit->parentWidget()->layout())
            delete layout->replaceWidget(edit, picker);
        else
            picker->setGeometry(edit->geometry());
        edit->hide();
        picker->show();
        // Picker and field write to each other, and two guards keep that from going round: the
        // field is set only when its text differs, and the picker is set with its signals blocked.
        // Each connection names the receiving widget as context, so it ends when either widget is
        // destroyed.
        QObject::connect(picker, &QTimeEdit::timeChanged, edit, [edit](const QTime& time) {
            const QString text = time.toString(QStringLiteral("HH:mm:ss"));
            if (edit->text() != text)
                edit->setText(text);
        });
        QObject::connect(edit, &QLineEdit::textChanged, picker, [picker](const QString& text) {
            // A text that is no time of day leaves the picker at its last time.
            const int seconds = ParseTimeOfDay(ui::FromQ(text));
            if (seconds < 0)
                return;
            const QSignalBlocker quiet(picker);
            // Splits the seconds since midnight: 45015 gives hour 12, minute 750 % 60 = 30 and
            // second 15.
            picker->setTime(QTime(seconds / 3600, seconds / 60 % 60, seconds % 60));
        });
        if (before)
            QWidget::setTabOrder(before, picker);
        before = picker;
        m_pickers[i] = picker;
    }
}

void CScrSchedDiagDlg::FillScriptCombo()
{
    // m_scripts runs parallel to the combo: row i shows the file name of the full path
    // m_scripts[i]. Both are emptied and filled together, and AddTest relies on it.
    m_scripts.clear();
    ui::IControl* combo = Control(kScript);
    if (!combo)
        return;
    combo->ClearItems();
    // Only the part from the last dot on is compared, so *.abc looks for .abc; a pattern without a
    // dot is taken whole.
    std::string extension = m_pattern.ToUtf8();
    if (const auto dot = extension.rfind('.'); dot != std::string::npos)
        extension = extension.substr(dot);
    // With the error code a folder that is absent or unreadable ends the loop instead of throwing,
    // and the combo then stays empty.
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(m_templateFolder.ToUtf8(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        // The lengths are compared first because std::equal reads as many characters from the
        // pattern's extension as the file's has. The comparison ignores case, and the cast to
        // unsigned char is needed since toupper is undefined for negative values.
        if (it->is_regular_file(ec) && ext.size() == extension.size() &&
            std::equal(ext.begin(), ext.end(), extension.begin(),
                       [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) ==
                                                   std::toupper(static_cast<unsigned char>(b)); }))
            files.push_back(it->path());
    }
    // A directory is read in no set order; sorting gives the combo the same order each time.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        m_scripts.push_back(CStr::FromUtf8(f.string()));
        combo->AddItem(CStr::FromUtf8(f.filename().string()));
    }
    if (!m_scripts.empty())
        combo->SetCurSel(0);
}

void CScrSchedDiagDlg::LoadShownEntry()
{
    const auto& e = m_data.GetEntry(m_shownFreq);
    // The order matters: index 0 and 1 also pick the matching entry of m_pickers.
    const std::pair<unsigned, std::int64_t> times[] = {{kStart, e.windowStart}, {kEnd, e.windowEnd}};
    for (int i = 0; i < 2; ++i) {
        const CStr text = FormatTimeOfDay(times[i].second);
        if (ui::IControl* c = Control(times[i].first))
            c->SetText(text);
        // Setting a field tells no one; its picker is shown the time here.
        if (QTimeEdit* picker = m_pickers[i]; picker && ParseTimeOfDay(text) >= 0) {
            const int seconds = ParseTimeOfDay(text);
            // Blocked so that showing the stored time does not come back as a change by the user.
            const QSignalBlocker quiet(picker);
            picker->setTime(QTime(seconds / 3600, seconds / 60 % 60, seconds % 60));
        }
    }
    if (ui::IControl* c = Control(kAskFirst))
        c->SetCheck(e.optionFlag ? 1 : 0);
    if (ui::IControl* c = Control(kMinutes)) {
        // A stored 45 selects row 2. A value outside the table shows as the first choice, 15, and
        // accepting the dialog then stores 15.
        const auto* at = std::find(std::begin(kMinuteChoices), std::end(kMinuteChoices), e.optionValue);
        c->SetCurSel(at == std::end(kMinuteChoices) ? 0 : static_cast<int>(at - std::begin(kMinuteChoices)));
        c->Enable(e.optionFlag);
    }
    // The weekday matters only to the weekly schedule and the day of the month only to the monthly
    // one; the other combo is greyed but keeps its selection.
    if (ui::IControl* c = Control(kWeekday))
        c->Enable(m_shownFreq == CScrScheduleDiagnosticData::Weekly);
    if (ui::IControl* c = Control(kDayOfMonth))
        c->Enable(m_shownFreq == CScrScheduleDiagnosticData::Monthly);
    RefreshList();
}

// Stores each end of the window that can be read and leaves the old value where one cannot, so one
// bad field does not stop the other. The result is false if either was bad: CanAccept then
// refuses, while OnFrequencyChanged goes on with the old value.
bool CScrSchedDiagDlg::StoreTimes()
{
    auto& e = m_data.Schedule(m_shownFreq);
    bool valid = true;
    for (auto [id, field] : {std::pair{kStart, &e.windowStart}, std::pair{kEnd, &e.windowEnd}}) {
        ui::IControl* c = Control(id);
        if (!c)
            continue;
        const int seconds = ParseTimeOfDay(c->GetText());
        if (seconds < 0)
            valid = false;
        else
            *field = CScrScheduleDiagnosticData::TimeOfDay(seconds);
    }
    return valid;
}

void CScrSchedDiagDlg::OnFrequencyChanged(int frequency)
{
    m_data.SetFrequency(frequency);
    // A click on the frequency already shown must not reload the entry, which would throw away
    // times typed but not yet stored.
    if (frequency == m_shownFreq)
        return;
    // The previous frequency keeps its edits in memory.
    StoreTimes();
    auto& previous = m_data.Schedule(m_shownFreq);
    if (ui::IControl* c = Control(kAskFirst))
        previous.optionFlag = c->GetCheck() != 0;
    if (ui::IControl* c = Control(kMinutes); c && c->GetCurSel() >= 0 && c->GetCurSel() < 4)
        previous.optionValue = kMinuteChoices[c->GetCurSel()];
    // Changes only here: the lines above still write to the old entry through m_shownFreq, and
    // LoadShownEntry below reads the new one.
    m_shownFreq = frequency;
    if (ui::IControl* c = Control(RadioOf(frequency)); c && c->GetCheck() == 0)
        c->SetCheck(1);
    // The other buttons are cleared by hand, so exactly one is checked even if this was called
    // without a click.
    for (int f = 0; f < 4; ++f)
        if (f != frequency)
            if (ui::IControl* c = Control(RadioOf(f)))
                c->SetCheck(0);
    LoadShownEntry();
    SelectRow(0);
}

// No selection counts as row 0, so Add then inserts at the top and Remove takes the first test.
int CScrSchedDiagDlg::SelectedRow() const
{
    ui::IControl* list = Control(kList);
    const int row = list ? list->GetCurSel() : -1;
    return row < 0 ? 0 : row;
}

void CScrSchedDiagDlg::SelectRow(int row)
{
    if (ui::IControl* list = Control(kList)) {
        list->SetCurSel(row);
        // The row may lie behind the last one, where the table has no item to scroll to.
        if (auto* table = static_cast<QTableWidget*>(list->GetNativeHandle()); table && table->item(row, 0))
            table->scrollToItem(table->item(row, 0));
    }
    UpdateButtons();
}

void CScrSchedDiagDlg::RefreshList()
{
    ui::IControl* list = Control(kList);
    if (!list)
        return;
    list->ClearItems();
    auto* table = static_cast<QTableWidget*>(list->GetNativeHandle());
    // Without a configuration flavour 0 is used, as in EditDiagnosticSchedule.
    const std::int32_t flavour = m_data.GetConfig() ? m_data.GetConfig()->GetScriptFlavourIndex() : 0;
    const auto& tests = m_data.GetEntry(m_shownFreq).tests;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        // This opens each scheduled file again on every refresh, so the columns follow changes on
        // disk at the price of reading all files.
        const SRow row = DescribeTest(tests[i], flavour);
        const int r = list->AddItem(row.description.IsEmpty() ? CFileSpec(tests[i]).GetFileName() : row.description);
        if (table) {
            // The table takes ownership of the new items. They must be in place before the
            // alignment loop, which uses item(r, col) without a check.
            table->setItem(r, 1, new QTableWidgetItem(QString::fromStdU16String(row.number.Str())));
            table->setItem(r, 2, new QTableWidgetItem(row.confirm ? QStringLiteral("\u2714") : QString()));
            for (int col : {1, 2})
                table->item(r, col)->setTextAlignment(Qt::AlignCenter);
            // The full path becomes the cell's own tip, which CCutTextTips puts below a
            // description that is cut.
            table->item(r, 0)->setToolTip(ui::PlainToolTip(QString::fromStdU16String(tests[i].Str())));
        }
    }
    list->AddItem(CStr()); // the list always ends with a blank row
    UpdateButtons();
}

void CScrSchedDiagDlg::UpdateButtons()
{
    const int n = m_data.GetTestCount(m_shownFreq);
    const int s = SelectedRow();
    // The blank row's index equals the count, so Remove is greyed there; Clear needs only one
    // test, whatever row is selected.
    if (ui::IControl* c = Control(kRemove))
        c->Enable(s < n);
    if (ui::IControl* c = Control(kClear))
        c->Enable(n > 0);
}

void CScrSchedDiagDlg::AddTest()
{
    auto& tests = m_data.Schedule(m_shownFreq).tests;
    // On the blank row this is the number of tests, so the new one is appended; the limit keeps
    // the insert position inside the vector.
    const int s = std::min(SelectedRow(), static_cast<int>(tests.size()));
    CStr chosen;
    ui::IControl* combo = Control(kScript);
    // The combo's choice goes first. The file chooser is asked only when the combo offers no valid
    // row, as with an empty script folder.
    const int pick = combo ? combo->GetCurSel() : -1;
    if (pick >= 0 && pick < static_cast<int>(m_scripts.size()))
        chosen = m_scripts[static_cast<std::size_t>(pick)];
    else if (m_chooser)
        chosen = m_chooser();
    // A cancelled chooser arrives as an empty path and changes nothing.
    if (chosen.IsEmpty())
        return;
    // No check for duplicates: the same script may stand in the list more than once.
    tests.insert(tests.begin() + s, chosen);
    RefreshList();
    // Moves behind the new test, so repeated adding keeps the order. With A and B listed and B
    // selected, adding C and then D gives A, C, D, B.
    SelectRow(s + 1);
}

void CScrSchedDiagDlg::RemoveTest()
{
    auto& tests = m_data.Schedule(m_shownFreq).tests;
    if (tests.empty())
        return;
    const int s = SelectedRow();
    // On the blank row nothing is erased; the list is only drawn again.
    if (s < static_cast<int>(tests.size()))
        tests.erase(tests.begin() + s);
    RefreshList();
    // The same row now holds the next test, or the blank row after the last test was removed.
    SelectRow(s);
}

void CScrSchedDiagDlg::ClearTests()
{
    auto& tests = m_data.Schedule(m_shownFreq).tests;
    if (tests.empty())
        return;
    CUserMessage question;
    question.AskYesNoId(kTextClearQuestion);
    // The question comes up only when there are tests to lose, and a No leaves them untouched.
    if (question.IsNo())
        return;
    tests.clear();
    RefreshList();
    SelectRow(0);
}

// Writes the choice into the shown entry at once and lets the minutes be picked only while asking
// first is on. The minutes keep their value while greyed.
void CScrSchedDiagDlg::OnAskFirstChanged()
{
    const bool on = Control(kAskFirst) && Control(kAskFirst)->GetCheck() != 0;
    m_data.Schedule(m_shownFreq).optionFlag = on;
    if (ui::IControl* c = Control(kMinutes))
        c->Enable(on);
}

void CScrSchedDiagDlg::OnPromptMinutesChanged()
{
    // Without a selected row the stored minutes stay as they are.
    if (ui::IControl* c = Control(kMinutes); c && c->GetCurSel() >= 0 && c->GetCurSel() < 4)
        m_data.Schedule(m_shownFreq).optionValue = kMinuteChoices[c->GetCurSel()];
}

bool CScrSchedDiagDlg::CanAccept()
{
    if (!StoreTimes()) {
        // A window that is not a time of day would silently keep the old
        // one; the user is told and the dialog stays.
        ui::IControl* start = Control(kStart);
        // If both ends are bad, the start is the one named; if the start can be read, the bad one
        // must be the end.
        const CStr bad = start && ParseTimeOfDay(start->GetText()) < 0 ? start->GetText()
                                                                       : (Control(kEnd) ? Control(kEnd)->GetText() : CStr());
        CUserMessage::ShowError((FormatFromResource(kTextBadTime) % bad).Str());
        return false;
    }
    // The prompt controls are read once more, so the entry matches what is shown when the dialog
    // closes.
    OnAskFirstChanged();
    OnPromptMinutesChanged();
    // Accepting takes back the handled mark of all four frequencies, not just the shown one, and
    // does so even when nothing was changed.
    for (int f = 0; f < 4; ++f)
        m_data.SetHandled(f, false);
    return true;
}

bool EditDiagnosticSchedule(CScrScheduleDiagnosticData& data)
{
    CStr folder;
    if (CFileSubsystem* fs = GetFileSubsystem(); fs && fs->HasDirectoryKind(5))
        folder = fs->GetSelectorInfo(5).GetFolder();
    // The flavour decides the pattern that both the combo's file search and the chooser use.
    const SScriptFlavour flavour(data.GetConfig() ? data.GetConfig()->GetScriptFlavourIndex() : 0);
    const CStr pattern = flavour.ServiceScriptPattern();
    CScrSchedDiagDlg dialog(nullptr, data, folder, pattern);
    // Without a script in the template folder, Add lets the user browse for one.
    dialog.SetFileChooser([pattern]() {
        // The pattern is captured by value, and the file subsystem is looked up afresh at each
        // call, so the chooser depends on no local of this function.
        SFileSelectParams params(3);
        params.SetFilePattern(pattern);
        params.SetMustExist(true);
        CFileSelectorInfo* settings = nullptr;
        if (CFileSubsystem* fs = GetFileSubsystem(); fs && fs->HasDirectoryKind(5))
            settings = &fs->GetSelectorInfo(5);
        CFileSelector selector(params, CFileSpec(), settings);
        selector.AddAllFilesFilter();
        // A cancel returns an empty path, which AddTest takes as nothing chosen.
        return selector.Run() ? selector.GetSelectedFile() : CStr();
    });
    return dialog.RunModal();
}
