/*
 * Edits a list of adsorbed quantities in a modal dialog, with the caller's vector as the single
 * working list that dialog and grid share. A typed value is parsed to base units, checked against
 * the list and then stored in its row. Row buttons, ranges and opened files work the other way
 * round: they change the list first, and the grid's rows are then rebuilt from it. Templates have
 * to be registered before a dialog is constructed on them, and the grid's column has to exist
 * before rows can be filled.
 */
#include "reports/isotherm_ui/CHOAVolumeEditor.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <QWidget>

#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "forms/CKVButtonField.h"
#include "forms/Editor.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "platform/os/Files.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/isotherm/HOAQuantityList.h"
#include "reports/isotherm/HOAStateText.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"

namespace {

// The titles of the quantity list's file dialogs.
constexpr int kTextLoadQuantities = 47300, kTextSaveQuantities = 47301;
// Why a quantity of 0 is refused.
constexpr int kTextZeroQuantity = 59000;

// One formatter supplies units, limits and default to the grid, the range fields and the starting
// range, so they all agree on what a quantity may be.
const TFormatter<double>& HOAQuantityFormat() { return DVolumeAds::GetStaticFormatter(); }

// The range dialog: start, end (held in order) and the number of points.
class CHOAVolumeRangeDialog : public CMessageFormDlg {
public:
    // The fields are bound to the caller's three variables and edit them in place, so the caller
    // passes copies if a cancelled dialog must leave its own values alone.
    CHOAVolumeRangeDialog(ui::IWindow* parent, double& start, double& end, unsigned short& points)
        : CMessageFormDlg(parent, CHOAVolumeEditor::kRangeTemplate)
    {
        const TFormatter<double>& q = HOAQuantityFormat();
        auto* from = new isoeditors::CBoundedField(CHOAVolumeEditor::kRangeStart, &start, 10, 4, q.GetMinimum(),
                                                   q.GetMaximum(), 0, 173, q.GetUnit());
        auto* to = new isoeditors::CBoundedField(CHOAVolumeEditor::kRangeEnd, &end, 10, 4, q.GetMinimum(),
                                                 q.GetMaximum(), 0, 174, q.GetUnit());
        AddField(from);
        AddField(to);
        new CKVMinMaxSubEditor<double>(this, from, to, 0.0);
        auto* n = new CKVNumericEditField<unsigned short>(CHOAVolumeEditor::kRangePoints, &points, 4, 0);
        n->SetLimits(2, 1000);
        AddField(n);
    }
};

} // namespace

void RegisterHOAVolumeTemplates()
{
    // Each template is looked up by itself first, so repeated calls register nothing twice.
    if (!ui::FindDialogTemplate(CHOAVolumeEditor::kTemplate)) {
        ui::CTemplateBuilder b(CHOAVolumeEditor::kTemplate, 7151);
        b.Add(ui::EControlKind::Grid, CHOAVolumeGrid::kGridId);
        b.Button(CHOAVolumeEditor::kInsert, 0, u"&Insert"_s)
            .Add(ui::EControlKind::PushButton, CHOAVolumeEditor::kDelete, 0, u"&Delete"_s, true)
            .Add(ui::EControlKind::PushButton, CHOAVolumeEditor::kAppend, 0, u"&Append"_s, true)
            .Add(ui::EControlKind::PushButton, CHOAVolumeEditor::kClear, 0, u"C&lear"_s, true);
        b.Button(CHOAVolumeEditor::kRange, 0, u"&Range..."_s)
            .Add(ui::EControlKind::PushButton, CHOAVolumeEditor::kLoad, 0, u"&Open..."_s, true)
            .Add(ui::EControlKind::PushButton, CHOAVolumeEditor::kSave, 0, u"&Save..."_s, true);
        b.Ok().Cancel().Register();
    }
    if (!ui::FindDialogTemplate(CHOAVolumeEditor::kRangeTemplate)) {
        ui::CTemplateBuilder b(CHOAVolumeEditor::kRangeTemplate, 7151);
        // The unit ids 173 and 174 are the same numbers the range dialog's constructor hands to
        // its two bounded fields; change them together.
        b.Static(0, 0, u"From:"_s).Edit(CHOAVolumeEditor::kRangeStart).Unit(173);
        b.Static(0, 0, u"To:"_s).Edit(CHOAVolumeEditor::kRangeEnd).Unit(174);
        b.Static(0, 0, u"Points:"_s).Edit(CHOAVolumeEditor::kRangePoints);
        b.Ok().Cancel().Register();
    }
}

// ---------------------------------------------------------------- grid

CHOAVolumeGrid::CHOAVolumeGrid(CKVBaseView* view, std::vector<double>* list)
    : CKVGridSubEditor(view, kGridId), m_list(list)
{
}

void CHOAVolumeGrid::FillGrid()
{
    // A negative m_column means the column has not been built. Limits, caption and column are set
    // up on the first call only; later calls just refill the rows.
    if (m_column < 0) {
        SetMaxRows(static_cast<int>(hoaquantities::kMaxCount));
        SetMinRows(1);
        CStr caption(7151);
        caption.Append(u"\n"_s);
        caption.Append((CFormat(CStr(7153)) % HOAQuantityFormat().GetUnitsText()).Str());
        m_column = AddNumericColumn(caption, 18, HOAQuantityFormat(), CStr());
    }
    FillRows();
}

void CHOAVolumeGrid::FillRows()
{
    // Refresh leads straight here and may come before FillGrid has added the column.
    if (m_column < 0)
        return;
    // The grid keeps at least one row, so an empty list is reset first. This changes the caller's
    // list, not just the display.
    if (m_list->empty())
        hoaquantities::Reset(*m_list);
    m_grid->DeleteAllRows();
    AddRows(static_cast<int>(m_list->size()));
    for (std::size_t i = 0; i < m_list->size(); ++i) {
        // The value goes in first and the shown text over it, so the text has the last word.
        SetCellValue(static_cast<int>(i), m_column, (*m_list)[i]);
        // A quantity above 0 never reads 0: the starting 0.0001 cm3/g STP
        // read 0.00000 in mmol/g, and taken back from the cell it became 0.
        m_grid->SetCellText(static_cast<int>(i), m_column, hoaquantities::ShownText((*m_list)[i]));
        SetRowHeader(static_cast<int>(i));
    }
}

double CHOAVolumeGrid::Parse(const CStr& text) const
{
    // The default stands unless parsing succeeds; the result is read into a separate variable, so
    // a failed parse cannot disturb it.
    double v = HOAQuantityFormat().GetDefault();
    CStr trimmed(text);
    trimmed.Trim();
    // The formatter reads the text in the user's unit and gives the base
    // value (converted again, 1 mmol/g was kept as 22.4 mmol/g).
    if (double base = 0.0; HOAQuantityFormat().ParseText(trimmed, base))
        v = base;
    // A number outside the limits is not rejected here but becomes the nearest limit.
    return std::clamp(v, HOAQuantityFormat().GetMinimum(), HOAQuantityFormat().GetMaximum());
}

CStr CHOAVolumeGrid::RefusalText(int row, int column, const CStr& text) const
{
    CStr why = CKVGridSubEditor::RefusalText(row, column, text);
    // A reason found by the base class takes precedence; the zero check only applies to the
    // quantity column when there is none.
    if (!why.IsEmpty() || column != m_column || row < 0)
        return why;
    if (Parse(text) <= 0.0)
        return FormatRefusal(kTextZeroQuantity, row, column, {});
    return why;
}

bool CHOAVolumeGrid::ValidateText(int row, int column, const CStr& text)
{
    if (column != m_column || row < 0)
        return true;
    // The candidate is judged at its row while the list still holds the old value. OnCellEdited
    // parses the text the same way, so the number stored is the number checked.
    return hoaquantities::IsValidAt(*m_list, static_cast<std::size_t>(row), Parse(text));
}

void CHOAVolumeGrid::OnCellEdited(int row, int column, const CStr& text)
{
    if (column == m_column && row >= 0 && static_cast<std::size_t>(row) < m_list->size())
        (*m_list)[static_cast<std::size_t>(row)] = Parse(text);
}

bool CHOAVolumeGrid::InsertRow(int row)
{
    // The sign is tested before the cast, because -1 as std::size_t would be a huge index. When
    // the insertion is refused, the rows stay as they are.
    if (row < 0 || !hoaquantities::InsertAt(*m_list, static_cast<std::size_t>(row)))
        return false;
    FillRows();
    return true;
}

bool CHOAVolumeGrid::AppendRow()
{
    if (!hoaquantities::Append(*m_list))
        return false;
    FillRows();
    return true;
}

bool CHOAVolumeGrid::DeleteRow(int row)
{
    if (row < 0)
        return false;
    const bool deleted = hoaquantities::DeleteAt(*m_list, static_cast<std::size_t>(row));
    // The rows are rebuilt even when the deletion was refused, so the grid matches the list either
    // way.
    FillRows();
    return deleted;
}

void CHOAVolumeGrid::ClearRows()
{
    hoaquantities::Reset(*m_list);
    FillRows();
}

// ---------------------------------------------------------------- dialog

std::function<bool(double&, double&, unsigned short&)>& CHOAVolumeEditor::RangeRunner()
{
    // One runner is shared by all editors. It is empty until someone assigns it through the
    // returned reference, and while empty the real dialog runs.
    static std::function<bool(double&, double&, unsigned short&)> runner;
    return runner;
}

// The comma expression registers the templates before the base class is constructed with one of
// them. m_list refers to the caller's vector, which must outlive the dialog, and m_copy is the
// snapshot for Cancel. Later loads and restores assign to the vector's contents, so the pointer
// given to the grid stays valid.
CHOAVolumeEditor::CHOAVolumeEditor(ui::IWindow* parent, std::vector<double>& list)
    : CMessageFormDlg((RegisterHOAVolumeTemplates(), parent), kTemplate), m_list(list), m_copy(list),
      m_rangeStart(HOAQuantityFormat().GetDefault()), m_rangeEnd(HOAQuantityFormat().GetDefault())
{
    SetMinimumSize(ui::SSize{420, 520});
    m_grid = new CHOAVolumeGrid(this, &m_list);
}

CHOAVolumeEditor::~CHOAVolumeEditor() = default;

bool CHOAVolumeEditor::InitializeFields()
{
    auto* range = new CKVButtonField(kRange);
    AddField(range);
    m_grid->MakeRowButtons(kInsert, kDelete, kAppend, kClear);
    auto* save = new CKVButtonField(kSave);
    auto* load = new CKVButtonField(kLoad);
    AddField(save);
    AddField(load);
    range->AddCallback(evClicked, this, [this](zEvent*) { return OnRange(); });
    save->AddCallback(evClicked, this, [this](zEvent*) { return OnSaveQuantities(); });
    load->AddCallback(evClicked, this, [this](zEvent*) { return OnLoadQuantities(); });
    // The base result is kept and returned at the end, since the grid still has to be filled after
    // the base class has set up the fields.
    const bool ok = CMessageFormDlg::InitializeFields();
    m_grid->FillGrid();
    if (auto* table = static_cast<QWidget*>(m_grid->GetGrid()->GetNativeTable()))
        table->setMinimumHeight(260);
    return ok;
}

bool CHOAVolumeEditor::CanAccept()
{
    // Edits are already in the list, so OK has nothing to copy; it only refuses to close while a
    // cell is in error.
    if (m_grid->GetGrid()->HasError()) {
        CUserMessage::ShowErrorId(kTextEditorHasErrors);
        return false;
    }
    return CMessageFormDlg::CanAccept();
}

bool CHOAVolumeEditor::CanCancel()
{
    // The grid edited the caller's list itself: Cancel gives it back.
    m_list = m_copy;
    return CMessageFormDlg::CanCancel();
}

int CHOAVolumeEditor::OnRange()
{
    // The dialog works on local copies, so cancelling it leaves the remembered range untouched.
    // After OK the values are kept as the next dialog's starting point; the first one starts with
    // 10 points.
    double start = m_rangeStart, end = m_rangeEnd;
    unsigned short points = m_rangePoints;
    bool ok = false;
    if (RangeRunner()) {
        ok = RangeRunner()(start, end, points);
    } else {
        CHOAVolumeRangeDialog dialog(GetWnd(), start, end, points);
        ok = dialog.RunModal();
    }
    if (ok) {
        m_rangeStart = start;
        m_rangeEnd = end;
        m_rangePoints = points;
        AddRange(start, end, points);
    }
    return 1;
}

void CHOAVolumeEditor::AddRange(double start, double end, unsigned points)
{
    hoaquantities::AddRange(m_list, start, end, points);
    m_grid->FillRows();
}

bool CHOAVolumeEditor::SaveQuantities(const CStr& path) const
{
    // Failure is only returned, not shown; OnSaveQuantities tells the user.
    return os::WriteFileAtomic(path.ToUtf8(), WriteQuantityText(m_list));
}

// False has two meanings. If the file cannot be opened, list and title stay unchanged. If the text
// has a read error, the title is changed and whatever values the reader returned still replace the
// list, after passing through FromFileValues.
bool CHOAVolumeEditor::LoadQuantities(const CStr& path)
{
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    if (!in) {
        CUserMessage::ShowError((CFormat(CStr(kTextHOAOpenError)) % path).Str());
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool readError = false;
    const std::vector<double> values = ReadQuantityText(text, readError);
    SetTitle(path);
    m_list = hoaquantities::FromFileValues(values);
    if (readError)
        CUserMessage::ShowError((CFormat(CStr(kTextQNTReadError)) % path).Str());
    m_grid->FillRows();
    return !readError;
}

int CHOAVolumeEditor::OnSaveQuantities()
{
    const std::vector<CStr> chosen = isoeditors::ChooseFiles(2, 7, kTextSaveQuantities, u"*.QNT"_s, false, false);
    // An empty choice means there is no path to write, so nothing happens and no message appears.
    if (!chosen.empty() && !SaveQuantities(chosen.front()))
        CUserMessage::ShowError((CFormat(CStr(kTextHOAOpenError)) % chosen.front()).Str());
    return 1;
}

int CHOAVolumeEditor::OnLoadQuantities()
{
    const std::vector<CStr> chosen = isoeditors::ChooseFiles(1, 7, kTextLoadQuantities, u"*.QNT"_s);
    // The result can be ignored because LoadQuantities shows its own error messages.
    if (!chosen.empty())
        LoadQuantities(chosen.front());
    return 1;
}
