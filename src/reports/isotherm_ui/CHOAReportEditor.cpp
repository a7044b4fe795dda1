#include "reports/isotherm_ui/CHOAReportEditor.h"

#include <cerrno>
#include <fstream>

#include <QFontMetrics>
#include <QGridLayout>
#include <QTableView>
#include <QWidget>
#include <iterator>

#include "datafiles/CFileSpec.h"
#include "datafiles/CSampleBase.h"
#include "forms/CFileSelector.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "foundation/zMenu.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/WaitCursor.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/framework/GAD.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "reports/isotherm/HOAQuantityList.h"
#include "reports/isotherm_ui/CFrozenColumns.h"
#include "reports/isotherm_ui/CHOAVolumeEditor.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"
#include "collected/CGasAdsCollectedData.h"
#include "sample/CGasAdsSample.h"

namespace {

constexpr unsigned kHOAHiddenControls[] = {145, 146};
constexpr int kTextHOAQuantityUnit = 7155, kTextHOAClear = 7166, kTextHOAAddTitle = 7152;
constexpr int kTextHOAOpenTitle = 7203, kTextHOASaveTitle = 7204, kTextHOASampleHeading = 7149,
              kTextHOATemperatureHeading = 7150;

CStr HOADefaultLogoPath() { return CStr::FromUtf8(os::GetDataRoot() + "/") + CStr(kHOADefaultLogo); }

std::string ReadHOAFileBytes(const std::string& path, bool& opened)
{
    std::ifstream in(path, std::ios::binary);
    opened = static_cast<bool>(in);
    return opened ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())
                  : std::string();
}

// Writes the state text to a file; a failure is told with the file and the
// cause, since the settings written there are otherwise lost unnoticed.
bool WriteHOAFileOrTell(const std::string& path, const std::string& text)
{
    errno = 0;
    if (os::WriteFileAtomic(path, text))
        return true;
    const int error = errno != 0 ? errno : EIO;
    CUserMessage::ShowError(CUserMessage::ErrnoReportText(error, CStr::FromUtf8(path)) + u"\n"_s +
                            CStr(CHOAReportEditor::kTextNotSaved));
    return false;
}

// The editor's menu handler (command 1178) lives as long as the program.
int g_hoaMenuToken = 0;

} // namespace

// ---------------------------------------------------------------- grid

CHOAGrid::CHOAGrid(CKVBaseView* view, SHOAState* state) : CKVGridSubEditor(view, kGridId), m_state(state) {}

CStr CHOAGrid::ShownName(const CStr& path)
{
    std::u16string name = CFileSpec(path).GetBaseName().Str();
    if (name.size() > 40)
        name = name.substr(0, 30) + u"...";
    return CStr(name.c_str());
}

void CHOAGrid::FillGrid()
{
    // Rebuilt from the state every time: the columns follow the quantities.
    m_grid->DeleteAllRows();
    TruncateColumns(-1);
    SetMaxRows(100);
    SetMinRows(1);
    AddTextColumn(CStr(kTextHOASampleHeading), 12, CStr());
    AddNumericColumn(CStr(kTextHOATemperatureHeading), 16, DBathTemp::GetStaticFormatter(), CStr());
    for (double q : m_state->quantities)
        AddTextColumn(hoaquantities::ShownText(q), 6, CStr());
    const auto samples = static_cast<int>(m_state->sampleFiles.size());
    AddRows(samples);
    for (int i = 0; i < samples; ++i) {
        const auto s = static_cast<std::size_t>(i);
        m_grid->SetCellText(i, 0, ShownName(m_state->sampleFiles[s]));
        SetCellValue(i, 1, m_state->temperatures[s]);
        SetCellReadOnly(i, 0);
        SetCellReadOnly(i, 1);
        for (std::size_t j = 0; j < m_state->quantities.size(); ++j)
            SetCellCheck(i, kFirstQuantityColumn + static_cast<int>(j), m_state->IsSelected(s, j));
        SetRowHeader(i);
    }
    // A sample's name is how the user tells the rows apart: shown whole.
    m_grid->FitColumnToCells(0);
    // The grid keeps the width it opened with and scrolls its quantity
    // columns, the names and temperatures staying in view: grown to fit many
    // quantities it reached past the dialog's edge, its scroll bar and last
    // columns out of reach and the fields beside it pushed aside.
    if (auto* table = static_cast<QWidget*>(m_grid->GetNativeTable()))
        table->setMinimumWidth(QFontMetrics(table->font()).averageCharWidth() * kWidthChars);
}

void CHOAGrid::OnCellEdited(int row, int column, const CStr& text)
{
    (void)text;
    // A tick goes into the sample's selection at once: the next rebuild of
    // the grid shows it again.
    if (row < 0 || column < kFirstQuantityColumn)
        return;
    const int state = m_grid->GetCellCheckState(row, column);
    if (state >= 0)
        m_state->SetSelected(static_cast<std::size_t>(row), static_cast<std::size_t>(column - kFirstQuantityColumn),
                             state == 1);
}

// ---------------------------------------------------------------- template

void RegisterHOAReportTemplate()
{
    if (ui::FindDialogTemplate(CHOAReportEditor::kTemplate))
        return;
    using E = CHOAReportEditor;
    ui::CTemplateBuilder b(E::kTemplate, kTextHOADefaultTitle);
    b.Static(E::kQuantityUnit, 0, u" "_s);
    b.Add(ui::EControlKind::Grid, CHOAGrid::kGridId);
    b.Button(E::kAdd, 0, u"&Add Samples..."_s)
        .Add(ui::EControlKind::PushButton, E::kRemove, 0, u"&Remove"_s, true)
        .Add(ui::EControlKind::PushButton, E::kClear, 0, u"C&lear"_s, true)
        .Add(ui::EControlKind::PushButton, E::kQuantities, 0, u"&Quantities..."_s, true);
    b.Check(E::kOutput1, 7160).Check(E::kOutput2, 7180).Check(E::kOutput3, 7183);
    b.Check(E::kTitleOn, 0, u"Title:"_s).Edit(E::kTitle);
    b.Check(E::kLogoOn, 0, u"Logo:"_s).Edit(E::kLogoPath).Add(ui::EControlKind::PushButton, E::kBrowseLogo, 0,
                                                             u"..."_s, true);
    b.Static(135, 0, u"Logo height:"_s).Edit(E::kLogoHeight).Unit(137);
    b.Static(140, 0, u"Logo width:"_s).Edit(E::kLogoWidth).Unit(142);
    b.Static(145, 0, u" "_s).Static(146, 0, u" "_s);
    CReportDestSubEditor::AddControls(b, true, false, true, false);
    b.Button(E::kOpenFile, 0, u"&Open..."_s)
        .Add(ui::EControlKind::PushButton, E::kSaveFile, 0, u"&Save..."_s, true)
        .Add(ui::EControlKind::PushButton, E::kCalculate, 0, u"&Calculate"_s, true);
    // Calculate makes the report: in the row at the foot beside OK, in
    // reach however far the fields scroll on a small screen.
    b.Foot();
    b.Ok().Cancel();
    ui::SDialogTemplate t = b.Get();
    // The grid sets the width of the labels' column, the title and logo
    // that of the fields' column: with the buttons beside them the dialog
    // stays well inside a 1024-px screen, with room for the vertical scroll
    // bar when the fields scroll (90 and 50 characters made it scroll
    // sideways too). The grid scrolls its own columns; the logo field keeps
    // room for a logo path in the data root under a home folder.
    for (ui::SControlTemplate& c : t.controls) {
        if (c.id == CHOAGrid::kGridId)
            c.widthChars = CHOAGrid::kWidthChars;
        else if (c.id == E::kTitle || c.id == E::kLogoPath)
            c.widthChars = 56;
    }
    ui::RegisterDialogTemplate(t);
}

// ---------------------------------------------------------------- editor

std::function<bool(CHOAReportEditor&, std::vector<double>&)>& CHOAReportEditor::QuantityRunner()
{
    static std::function<bool(CHOAReportEditor&, std::vector<double>&)> runner;
    return runner;
}

std::function<bool(const CStr&)>& CHOAReportEditor::Confirm()
{
    static std::function<bool(const CStr&)> confirm;
    return confirm;
}

std::string CHOAReportEditor::StateFilePath() { return os::GetDataRoot() + "/hoastate"; }

CHOAReportEditor::CHOAReportEditor(ui::IWindow* parent, int templateId)
    : CMessageFormDlg((RegisterHOAReportTemplate(), parent), templateId)
{
    m_destination.SetDefaults();
    // Room for the sample grid: a few samples and quantities in view.
    SetMinimumSize(ui::SSize{820, 820});
}

CHOAReportEditor::~CHOAReportEditor() = default;

void CHOAReportEditor::ReadText(const std::string& text)
{
    switch (ReadHOAText(text, m_state)) {
    case EHOARead::kOk:
        m_destination.SetCopies(static_cast<std::int16_t>(m_state.copies));
        m_destination.SetDestination(m_state.destinationKind);
        break;
    case EHOARead::kUnreadable:
        // Nothing usable: Calculate stays off for this run.
        m_readFailure = true;
        CUserMessage::ShowErrorId(kTextHOAReadError);
        m_state.titleText = CStr(kTextHOADefaultTitle);
        m_state.logoPath = HOADefaultLogoPath();
        if (m_state.quantities.empty())
            hoaquantities::Reset(m_state.quantities);
        break;
    case EHOARead::kReadError:
        CUserMessage::ShowErrorId(kTextHOAReadError);
        if (m_state.quantities.empty())
            hoaquantities::Reset(m_state.quantities);
        break;
    }
}

void CHOAReportEditor::LoadState()
{
    bool opened = false;
    const std::string text = ReadHOAFileBytes(StateFilePath(), opened);
    if (opened) {
        ReadText(text);
    } else {
        hoaquantities::Reset(m_state.quantities);
        m_state.titleText = CStr(kTextHOADefaultTitle);
        m_state.logoPath = HOADefaultLogoPath();
    }
    if (m_grid == nullptr)
        m_grid = new CHOAGrid(this, &m_state);
}

bool CHOAReportEditor::InitializeFields()
{
    if (m_grid == nullptr)
        LoadState();
    for (unsigned id : std::initializer_list<unsigned>{kAdd, kRemove, kClear, kQuantities})
        AddField(new CKVButtonField(id));
    auto* titleOn = new CKVCheckField(kTitleOn, isoeditors::Switch(m_state.titleSwitch));
    auto* title = new CKVTextEditField(kTitle, &m_state.titleText, 51);
    AddField(titleOn);
    AddField(title);
    titleOn->EnableWhenChecked(title);

    m_savedDestination = m_destination;
    if (m_destination.GetFileSpec().HasWildcards()) {
        CFileSpec path = m_destination.GetFileSpec();
        path.SetBaseName(u"HOAReport.*"_s);
        m_destination.SetFileSpec(path);
    }
    m_destEditor = new CReportDestSubEditor(this, &m_destination, true);
    m_destEditor->AddFileNameField(false);

    for (unsigned k = 0; k < 3; ++k)
        AddField(new CKVCheckField(kOutput1 + k, isoeditors::Switch(m_state.outputs[k])));
    auto* logoOn = new CKVCheckField(kLogoOn, isoeditors::Switch(m_state.logoSwitch));
    AddField(logoOn);
    m_logoField = new CKVTextEditField(kLogoPath, &m_state.logoPath, 256);
    AddField(m_logoField);
    auto* browse = new CKVButtonField(kBrowseLogo);
    AddField(browse);
    const TFormatter<double>& h = DBitmapHeight::GetStaticFormatter();
    const TFormatter<double>& w = DBitmapWidth::GetStaticFormatter();
    auto* height = new isoeditors::CBoundedField(kLogoHeight, &m_state.logoHeight, 5, 3, h.GetMinimum(),
                                                 h.GetMaximum(), 135, 137, h.GetUnit());
    auto* width = new isoeditors::CBoundedField(kLogoWidth, &m_state.logoWidth, 5, 3, w.GetMinimum(), w.GetMaximum(),
                                                140, 142, w.GetUnit());
    AddField(height);
    AddField(width);
    for (CKVField* f : std::initializer_list<CKVField*>{m_logoField, browse, width, height})
        logoOn->EnableWhenChecked(f);

    auto* calculate = new CKVButtonField(kCalculate);
    auto* save = new CKVButtonField(kSaveFile);
    auto* open = new CKVButtonField(kOpenFile);
    AddField(calculate);
    AddField(save);
    AddField(open);
    auto bind = [this](unsigned id, int (CHOAReportEditor::*method)()) {
        if (CKVField* f = FindField(id))
            f->AddCallback(evClicked, this, [this, method](zEvent*) { return (this->*method)(); });
    };
    bind(kAdd, &CHOAReportEditor::OnAddSamples);
    bind(kRemove, &CHOAReportEditor::OnRemoveSample);
    bind(kClear, &CHOAReportEditor::OnClearSamples);
    bind(kQuantities, &CHOAReportEditor::OnEditQuantities);
    // A state file unreadable from its start leaves Calculate unbound.
    if (!m_readFailure)
        bind(kCalculate, &CHOAReportEditor::OnCalculate);
    bind(kBrowseLogo, &CHOAReportEditor::OnBrowseLogo);
    bind(kSaveFile, &CHOAReportEditor::OnSaveHoaFile);
    bind(kOpenFile, &CHOAReportEditor::OnOpenHoaFile);

    const bool ok = CMessageFormDlg::InitializeFields();
    m_grid->FillGrid();
    // A few samples in view at once; scrolled sideways through many
    // quantities, each row keeps its sample's name and temperature.
    if (auto* table = static_cast<QWidget*>(m_grid->GetGrid()->GetNativeTable())) {
        table->setMinimumHeight(200);
        SpanFormWidth(table);
        if (auto* view = qobject_cast<QTableView*>(table);
            view && !view->findChild<QTableView*>(QStringLiteral("frozenColumns")))
            new CFrozenColumns(view, CHOAGrid::kFirstQuantityColumn);
    }
    ShowQuantityUnit();
    for (unsigned id : kHOAHiddenControls)
        ShowControl(id, false);
    SaveState(false);
    return ok;
}

void CHOAReportEditor::SpanFormWidth(QWidget* table)
{
    // The grid takes the form's width rather than the labels' column, so
    // the quantity columns it scrolls have room beside the names.
    auto* top = GetWnd() != nullptr ? static_cast<QWidget*>(GetWnd()->GetNativeHandle()) : nullptr;
    if (top == nullptr)
        return;
    for (QGridLayout* grid : top->findChildren<QGridLayout*>()) {
        const int index = grid->indexOf(table);
        if (index < 0)
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        grid->removeWidget(table);
        grid->addWidget(table, row, column, rows, grid->columnCount() - column);
        return;
    }
}

void CHOAReportEditor::ShowQuantityUnit()
{
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kQuantityUnit))
            c->SetText((CFormat(CStr(kTextHOAQuantityUnit)) % units::GasAdsorbed.GetUnitText()).Str());
}

void CHOAReportEditor::OnUnitChanged(const CUnitCategory&, std::int16_t) { OnUnitsReset(); }

void CHOAReportEditor::OnUnitsReset()
{
    ShowQuantityUnit();
    RefreshAll();
}

void CHOAReportEditor::RefreshAll()
{
    UpdateAllFields();
    if (m_grid != nullptr && GetWnd() != nullptr)
        m_grid->FillGrid();
}

bool CHOAReportEditor::SaveState(bool closeAfter)
{
    m_state.copies = static_cast<std::uint16_t>(m_destination.GetCopies());
    m_state.destinationKind = m_destination.GetDestination();
    const bool saved = WriteHOAFileOrTell(StateFilePath(),
                                          WriteHOAText(m_state, CStr(kTextHOADefaultTitle), HOADefaultLogoPath()));
    if (closeAfter) {
        if (ui::IWindow* w = GetWnd(); w != nullptr && w->IsModal())
            w->EndModal(1);
    } else {
        EnableControls(true);
    }
    return saved;
}

void CHOAReportEditor::EnableControls(bool on)
{
    // OK makes the report too, so it is one of the working controls: off
    // with Calculate while a report is made and its boxes are up.
    for (unsigned id : std::initializer_list<unsigned>{kCalculate, ui::kIdOk, ui::kIdCancel, CHOAGrid::kGridId, kAdd,
                                                       kRemove, kClear, kQuantities, kOutput1, kOutput2, kOutput3})
        EnableControl(id, on);
    if (m_destEditor != nullptr) {
        if (on)
            m_destEditor->EnableAll();
        else
            m_destEditor->DisableAll();
    }
}

bool CHOAReportEditor::CanAccept()
{
    if (m_destEditor != nullptr && m_destEditor->HasAnyError())
        return false;
    if (!CMessageFormDlg::CanAccept())
        return false;
    // The settings are kept first, also a list still too short for a
    // report: the user may gather the samples over several runs, and a
    // Cancel after a refused OK loses nothing. A state that could not be
    // written keeps the dialog open (the message said why): the settings
    // may still go to a file of the user's choice.
    if (!SaveState(false))
        return false;
    // OK makes the report, as Calculate does: closing without one looked
    // like OK doing nothing. When none can be made, the message names what
    // is missing and the dialog stays open for it.
    const bool made = MakeReport();
    EnableControls(true);
    return made;
}

bool CHOAReportEditor::MakeReport()
{
    EnableControls(false);
    CHOAReport report(*this);
    const bool ok = report.Calculate();
    if (ok) {
        // Making and delivering the document takes a while with many
        // isosteres; the cursor says so until it is done.
        const ui::CWaitCursor busy;
        report.Generate();
    }
    return ok;
}

bool CHOAReportEditor::CanCancel()
{
    m_destination = m_savedDestination;
    return CMessageFormDlg::CanCancel();
}

void CHOAReportEditor::AddSampleFiles(const std::vector<CStr>& paths)
{
    for (const CStr& path : paths) {
        const std::string selection(m_state.quantities.size(), '1');
        if (AddHOASample(m_state, path, ReadBathTemperature(path), selection) >= 0 && m_grid != nullptr &&
            GetWnd() != nullptr)
            m_grid->FillGrid();
    }
}

int CHOAReportEditor::OnAddSamples()
{
    AddSampleFiles(isoeditors::ChooseFiles(3, 1, kTextHOAAddTitle, u"*.SMP"_s, true, true));
    return 1;
}

int CHOAReportEditor::OnRemoveSample()
{
    if (m_grid == nullptr || m_state.sampleFiles.empty())
        return 0;
    const int row = m_grid->GetGrid()->GetFocusRow();
    const int column = m_grid->GetGrid()->GetFocusColumn();
    // Without a focus cell nothing is removed.
    if (row < 0 || static_cast<std::size_t>(row) >= m_state.sampleFiles.size())
        return 0;
    const auto at = static_cast<std::ptrdiff_t>(row);
    m_state.sampleFiles.erase(m_state.sampleFiles.begin() + at);
    m_state.temperatures.erase(m_state.temperatures.begin() + at);
    m_state.selections.erase(m_state.selections.begin() + at);
    m_grid->FillGrid();
    if (row < m_grid->GetRowCount())
        m_grid->GetGrid()->SetFocusCellAt(row, column);
    return 0;
}

int CHOAReportEditor::OnClearSamples()
{
    bool yes = false;
    if (Confirm()) {
        yes = Confirm()(CStr(kTextHOAClear));
    } else {
        CUserMessage question;
        question.AskYesNoId(kTextHOAClear);
        yes = question.IsYes();
    }
    if (yes) {
        m_state.sampleFiles.clear();
        m_state.temperatures.clear();
        m_state.selections.clear();
    }
    RefreshAll();
    return 0;
}

int CHOAReportEditor::OnEditQuantities()
{
    const std::size_t before = m_state.quantities.size();
    bool ok = false;
    if (QuantityRunner()) {
        ok = QuantityRunner()(*this, m_state.quantities);
    } else {
        CHOAVolumeEditor editor(GetWnd(), m_state.quantities);
        ok = editor.RunModal();
    }
    if (!ok)
        return 1;
    // Samples selected for the whole old list are selected for the added
    // quantities; after a shrink the ticks keep their indices.
    if (m_state.quantities.size() > before)
        for (std::string& s : m_state.selections)
            if (s.size() < m_state.quantities.size())
                s.resize(m_state.quantities.size(), '1');
    if (m_grid != nullptr && GetWnd() != nullptr)
        m_grid->FillGrid();
    return 1;
}

int CHOAReportEditor::OnCalculate()
{
    if (m_destEditor != nullptr && m_destEditor->HasAnyError())
        return 1;
    SaveState(MakeReport());
    return 1;
}

int CHOAReportEditor::OnBrowseLogo()
{
    const CFileSpec chosen = SelectImageFile();
    if (!chosen.IsEmpty()) {
        m_state.logoPath = chosen.GetFullPath();
        if (m_logoField != nullptr)
            m_logoField->UpdateControl();
    }
    return 1;
}

bool CHOAReportEditor::OpenHoaFile(const CStr& path)
{
    bool opened = false;
    const std::string text = ReadHOAFileBytes(path.ToUtf8(), opened);
    if (!opened) {
        CUserMessage::ShowError((CFormat(CStr(kTextHOAOpenError)) % path).Str());
        return false;
    }
    SetTitle(path);
    ReadText(text);
    RefreshAll();
    return true;
}

bool CHOAReportEditor::SaveHoaFile(const CStr& path)
{
    SetTitle(path);
    m_state.copies = static_cast<std::uint16_t>(m_destination.GetCopies());
    m_state.destinationKind = m_destination.GetDestination();
    return WriteHOAFileOrTell(path.ToUtf8(), WriteHOAText(m_state, CStr(kTextHOADefaultTitle), HOADefaultLogoPath()));
}

int CHOAReportEditor::OnOpenHoaFile()
{
    const std::vector<CStr> chosen = isoeditors::ChooseFiles(1, 7, kTextHOAOpenTitle, u"*.HOA"_s);
    if (!chosen.empty())
        OpenHoaFile(chosen.front());
    return 1;
}

int CHOAReportEditor::OnSaveHoaFile()
{
    const std::vector<CStr> chosen = isoeditors::ChooseFiles(2, 7, kTextHOASaveTitle, u"*.HOA"_s, false, false);
    if (!chosen.empty())
        SaveHoaFile(chosen.front());
    return 1;
}

// ---------------------------------------------------------------- report data

CFileSpec CHOAReportEditor::GetSampleFile(std::size_t i) const
{
    return i < m_state.sampleFiles.size() ? CFileSpec(m_state.sampleFiles[i]) : CFileSpec();
}

double CHOAReportEditor::GetBathTemperature(std::size_t i) const
{
    return i < m_state.temperatures.size() ? m_state.temperatures[i] : DBathTemp::GetStaticFormatter().GetDefault();
}

double CHOAReportEditor::GetQuantity(std::size_t j) const
{
    return j < m_state.quantities.size() ? m_state.quantities[j] : DVolumeAds::GetStaticFormatter().GetDefault();
}

bool CHOAReportEditor::GetOutputSwitch(int k) const
{
    return k >= 0 && k < 3 && m_state.outputs[static_cast<std::size_t>(k)] != 0;
}

SHOAHeaderSettings CHOAReportEditor::GetHeaderSettings() const
{
    SHOAHeaderSettings h;
    h.titleShown = m_state.titleSwitch != 0;
    h.title = m_state.titleText.IsEmpty() ? CStr(kTextHOADefaultTitle) : m_state.titleText;
    h.pictureShown = m_state.logoSwitch != 0;
    h.pictureFile = m_state.logoPath;
    h.pictureWidth = m_state.logoWidth;
    h.pictureHeight = m_state.logoHeight;
    // The moment the report is made, as the sample reports' headers give it.
    h.creationTime = CTimeStamp().GetLocaleText();
    return h;
}

IHOAEditor::ELoad CHOAReportEditor::LoadDataSet(const CFileSpec& file, GAD& set, CStr& detail)
{
    (void)detail;
    if (!os::FileExists(file.GetFullPath().ToUtf8()))
        return kMissing;
    // The stored file is read; a frame holding edits not yet saved would
    // give a report of other points than the user sees there.
    if (const CSampleFrameQueries* queries = GetSampleFrameQueries(); queries && queries->IsDocumentFrameModified(file))
        return kUnsaved;
    std::unique_ptr<CGasAdsSample> sample = NewGasAdsSample(file, accessvalue::kRead);
    if (!sample || !sample->IsAttached())
        return kNotLoaded;
    const auto* collected = dynamic_cast<const CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
    if (collected == nullptr || collected->GetAdsorptionPointCount() < 2)
        return kTooFewPoints;
    CGasAdsReportSample reportSample(std::move(sample));
    // Points that cannot be reduced (no usable saturation pressure, no
    // sample mass) would give isostere pressures of another isotherm than
    // the user measured: the sample is left out and the reason named.
    if (reportSample.BuildDataSet(set) == 1) {
        detail = reportSample.GetDataProblemText(1);
        return kFillFailed;
    }
    return set.GetIsothermPoints().GetAdsorptionCount() < 2 ? kTooFewPoints : kLoaded;
}

void CHOAReportEditor::ShowError(const CStr& text, bool ownerEditor)
{
    CUserMessage::ShowError(text, ownerEditor && GetWnd() != nullptr ? ui::NativeWidget(GetWnd()) : nullptr);
}

double CHOAReportEditor::ReadBathTemperature(const CStr& path)
{
    std::unique_ptr<CGasAdsSample> sample = NewGasAdsSample(CFileSpec(path), accessvalue::kRead);
    if (!sample || !sample->IsAttached())
        return 0.0;
    CGasAdsReportSample reportSample(std::move(sample));
    GAD set;
    reportSample.BuildDataSet(set);
    return set.GetAnalysisTemperature();
}

// ---------------------------------------------------------------- opening

bool RunHOAReportEditor(ui::IWindow* parent)
{
    CHOAReportEditor editor(parent);
    editor.LoadState();
    return editor.RunModal();
}

void SetupHOAReportMenu(bool install)
{
    zMenu& menu = GetProgramMenu();
    menu.RemoveObserverOf(&g_hoaMenuToken, evCommand);
    if (install)
        menu.AddCallback(
            evCommand, &g_hoaMenuToken,
            [](zEvent*) {
                RunHOAReportEditor(nullptr);
                return 1;
            },
            CHOAReportEditor::kMenuCommand);
}
