#include "reports/isotherm_ui/CIsothermInteractiveEditor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "collected/IsothermReduction.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CFileSelector.h"
#include "forms/CKVField.h"
#include "forms/SFileSelectParams.h"
#include "foundation/CFormat.h"
#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/isotherm_ui/CIsothermFreeSpaceForm.h"
#include "sample/CSampleMass.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/IsothermPickRules.h"
#include "platform/os/Files.h"
#include "platform/ui/QtText.h"

namespace {

constexpr int kAxisRelative = 12200;
constexpr int kTextPaste = 12206;
constexpr int kTextImport = 39950;
constexpr int kTextSave = 46900, kTextNoPoints = 46901, kTextNotSaved = 46902;
// "%s and T...": the button of the collected Po and temperature editor,
// named with the user's saturation-pressure symbol.
constexpr int kTextPoAndT = 6803;
constexpr int kTextSampleMass = 6872;
// Title of the entered-points file choice; samples' folder kind.
constexpr int kTextSelectFile = 1613;
constexpr std::int32_t kSampleFolderKind = 1;
// "Calculating the sample:", the heading of a calculation's notes.
constexpr int kTextCalculatingNote = 5422;
// Share of the summary table's label column: at less than half, labels
// such as "Adsorption total pore volume" break over two lines.
constexpr double kIsothermTableLabelShare = 0.5;

// The pressure the user set for a summary item (0: none of its own).
double ItemPressureSetting(const CSummaryReportType& summary, int item)
{
    return item == CSummaryReportType::kSinglePointArea ? summary.GetSinglePointPressureSetting()
                                                        : summary.GetTotalPoreVolumePressureSetting(item);
}

// Where an item's line stands: at the pressure the item's row of the table
// quotes, which is the point the summary took for the pressure set (the
// nearest measured one when none lies there, as after Po changed and every
// relative pressure with it); else, with no value, at the pressure set.
double ItemMarkerPressure(const CSummaryReportType& summary, int item, double defaultPressure)
{
    const double setting = ItemPressureSetting(summary, item);
    if (setting > 0.0) {
        if (item == CSummaryReportType::kSinglePointArea) {
            if (summary.IsSinglePointValid())
                return summary.GetSinglePointLabelPressure();
        } else {
            const int branch = item == CSummaryReportType::kSinglePointDesorption ? CSummaryReportType::kDesorption
                                                                                  : CSummaryReportType::kAdsorption;
            if (summary.IsTotalPoreVolumeFound(branch))
                return summary.GetTotalPoreVolumePressure(branch);
        }
    }
    return IsothermMarkerPressure(setting, defaultPressure);
}

QString IsothermEditorText(int id) { return QString::fromStdU16String(std::u16string(CStr(id).Str())); }

CStr TrimmedText(CStr text) { return text.Trim(); }

// The range message of a mass outside the formatter's limits.
void ShowMassRangeError()
{
    const TFormatter<double>& f = DSampleMass::GetStaticFormatter();
    CUserMessage::ShowError(CFormat(CStr(kTextFieldRangeLimits)) % TrimmedText(f.FormatEdit(f.GetMinimum())) %
                            TrimmedText(f.FormatEdit(f.GetMaximum())));
}

} // namespace

CIsothermInteractiveEditor::CIsothermInteractiveEditor(CIsothermReportType* isotherm, CSummaryReportType* summary,
                                                       std::shared_ptr<GADList> dataSets, QWidget* parent)
    : QWidget(parent), CInteractiveReport(isotherm, isotherm, dataSets, this, this), m_isotherm(isotherm),
      m_summary(summary)
{
    setWindowTitle(IsothermEditorText(kTitleText));

    // The form: the pressure axis and the summary item.
    // It scrolls: the collected data's free-space form joins it when the
    // editor is attached to its sample.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget(scroll);
    scroll->setWidget(form);
    auto* column = new QVBoxLayout(form);
    // No side margins: the pane (the right column's 450 px, less the
    // vertical scroll bar) already stands apart from the graphs, and the
    // free-space form that joins it needs nearly all of that width; with
    // the margins the form scrolled sideways by a few pixels.
    column->setContentsMargins(0, column->contentsMargins().top(), 0, column->contentsMargins().bottom());
    m_column = column;
    auto* axisBox = new QGroupBox(form);
    auto* axisLayout = new QVBoxLayout(axisBox);
    auto* itemBox = new QGroupBox(form);
    auto* itemLayout = new QVBoxLayout(itemBox);
    column->addWidget(axisBox);
    column->addWidget(itemBox);
    auto* buttons = new QHBoxLayout();
    column->addLayout(buttons);
    m_poButton = new QPushButton(form);
    m_poButton->setObjectName(QString::number(kPoButton));
    m_poButton->hide();
    buttons->addWidget(m_poButton);
    connect(m_poButton, &QPushButton::clicked, this, [this] { OpenPoEditor(); });
    m_saveButton = new QPushButton(IsothermEditorText(kTextSave), form);
    m_saveButton->setObjectName(QString::number(kSaveButton));
    buttons->addWidget(m_saveButton);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { SavePointsToFile(); });
    m_importButton = new QPushButton(IsothermEditorText(kTextImport), form);
    m_importButton->setObjectName(QString::number(kImportButton));
    m_importButton->hide();
    buttons->addWidget(m_importButton);
    connect(m_importButton, &QPushButton::clicked, this, [this] { ImportEnteredPointsFromFile(); });
    m_paste = new QPushButton(IsothermEditorText(kTextPaste), form);
    m_paste->setObjectName(QString::number(kPasteButton));
    m_paste->hide();
    buttons->addWidget(m_paste);
    buttons->addStretch(1);
    connect(m_paste, &QPushButton::clicked, this, [this] { PasteEnteredPoints(); });
    m_massRow = new QWidget(form);
    auto* massLayout = new QHBoxLayout(m_massRow);
    massLayout->setContentsMargins(0, 0, 0, 0);
    massLayout->addWidget(ui::NewPlainLabel(IsothermEditorText(kTextSampleMass), m_massRow));
    m_massEdit = new QLineEdit(m_massRow);
    m_massEdit->setObjectName(QString::number(kMassField));
    m_massEdit->setMaximumWidth(120);
    massLayout->addWidget(m_massEdit);
    m_massUnit = ui::NewPlainLabel(QString(), m_massRow);
    massLayout->addWidget(m_massUnit);
    massLayout->addStretch(1);
    m_massRow->hide();
    column->addWidget(m_massRow);
    connect(m_massEdit, &QLineEdit::editingFinished, this, [this] { CommitMassText(); });
    m_axisGroup = new QButtonGroup(this);
    m_itemGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(IsothermEditorText(kAxisRelative + i), i < 2 ? axisBox : itemBox);
        radio->setObjectName(QString::number(kAxisRelative + i));
        m_radios[static_cast<std::size_t>(i)] = radio;
        if (i < 2) {
            axisLayout->addWidget(radio);
            m_axisGroup->addButton(radio, i);
        } else {
            itemLayout->addWidget(radio);
            m_itemGroup->addButton(radio, i - 2);
        }
    }
    // The axis the user left the editor on is kept with the isotherm's
    // options; any kind but absolute shows relative pressures.
    m_axis = m_isotherm != nullptr && m_isotherm->interPlotType == CIsothermReportType::kInterAbsolute ? 1 : 0;
    m_radios[static_cast<std::size_t>(m_axis)]->setChecked(true);
    m_radios[2]->setChecked(true);
    connect(m_axisGroup, &QButtonGroup::idClicked, this, [this](int id) { SetPressureAxis(id); });
    connect(m_itemGroup, &QButtonGroup::idClicked, this, [this](int id) { SetSummaryItem(id); });
    GetLayout().SetTemplateSize(kFormWidth, kFormHeight);

    // The marker of an item without a pressure: 2/pi of the first measured
    // relative pressure (0 when the sample has no points yet).
    if (const GAD* main = GetMainDataSet()) {
        std::vector<CKVPoint> relative, absolute;
        main->GetAllPoints(relative, absolute);
        if (!relative.empty())
            m_defaultPressure = IsothermDefaultPickPressure(relative.front().x);
    }

    // Both report types calculate once before the graphs are built.
    GADList& sets = GetDataSets();
    if (m_isotherm != nullptr)
        m_isotherm->Recalculate(sets);
    if (m_summary != nullptr)
        m_summary->Recalculate(sets);

    m_model = std::make_unique<CReportModel>();
    const bool mouse = MouseAllowed();
    for (std::size_t i = 0; i < m_graphs.size(); ++i) {
        m_graphs[i] = std::make_unique<CReportGraphData>();
        m_graphs[i]->SetFlagBits(CReportGraphPointWin::kMouseFlag, mouse);
        if (m_isotherm != nullptr)
            m_isotherm->BuildEditorGraph(*m_model, *m_graphs[i], sets, PlotKind(), i == 0);
        auto* window = new CReportGraphPointWin(this);
        window->AttachGraph(m_graphs[i].get(), &m_model->GetColumns());
        window->show();
        m_windows[i] = window;
        // The graph's own error pane: shown in its place while the isotherm
        // cannot be calculated, so no stale curve stands for the sample.
        CreateErrorPane(i == 0 ? kLinearPane : kLogPane, CStr(kTextError));
    }

    CreateTablePane(kTablePane, kIsothermTableLabelShare, CStr(kTitleText));
    ResizeToInitialSize(*this);
    Initialize(true);
    // Both graphs show the isotherm already: the form takes the top right
    // quadrant instead of the base's isotherm range window.
    if (CReportGraphRangeWin* range = GetRangeWindow())
        range->hide();
    SetOverrideWindow(kFormPane, scroll);
    Layout();
}

CIsothermInteractiveEditor::~CIsothermInteractiveEditor()
{
    if (m_collected != nullptr)
        m_collected->RemoveObserver(this);
    // The form's window lives in this one: the form goes first.
    m_freeSpace.reset();
    // The windows watch the graphs: they go first.
    for (QPointer<CReportGraphPointWin>& window : m_windows)
        delete window.data();
}

QRadioButton* CIsothermInteractiveEditor::GetRadio(int control) const
{
    const int i = control - kAxisRelative;
    return i >= 0 && i < 5 ? m_radios[static_cast<std::size_t>(i)] : nullptr;
}

void CIsothermInteractiveEditor::EnableEnteredPoints(FEnteredPointsImport import, std::function<void()> rebuild)
{
    m_import = std::move(import);
    if (rebuild)
        m_rebuild = std::move(rebuild);
    m_paste->setVisible(static_cast<bool>(m_import));
    m_importButton->setVisible(static_cast<bool>(m_import));
}

void CIsothermInteractiveEditor::OnPointsLoaded()
{
    SetModified();
    RebuildMainDataSet();
    Recalculate();
}

bool CIsothermInteractiveEditor::ImportEnteredPointsFromFile()
{
    if (!m_import)
        return false;
    SFileSelectParams params(3);
    params.LoadTitle(kTextSelectFile);
    params.SetFilePattern(u"*.TXT"_s);
    params.SetMultiSelect(false);
    params.SetMustExist(true);
    CFileSubsystem* files = GetFileSubsystem();
    CFileSelector selector(params, files ? files->GetSelectorInfo(kSampleFolderKind).GetFolder() : CFileSpec(),
                           files ? &files->GetSelectorInfo(kSampleFolderKind) : nullptr);
    if (!selector.Run())
        return false;
    return ImportEnteredPointsFrom(CFileSpec(selector.GetSelectedFile()));
}

bool CIsothermInteractiveEditor::ImportEnteredPointsFrom(const CFileSpec& path)
{
    if (!m_import)
        return false;
    // Binary: the import finds its header by position and strips line ends
    // itself (CR LF or LF alone).
    std::ifstream stream(path.GetFullPath().ToUtf8(), std::ios::binary);
    if (!stream) {
        const int why = errno != 0 ? errno : ENOENT;
        CUserMessage::ReportErrno(why, path.GetFullPath());
        return false;
    }
    if (m_import(stream, &path) == 0)
        return false;
    OnPointsLoaded();
    return true;
}

bool CIsothermInteractiveEditor::SavePointsToFile()
{
    SFileSelectParams params(2);
    params.SetFilePattern(u"*.TXT"_s);
    CFileSubsystem* files = GetFileSubsystem();
    CFileSelector selector(params, files ? files->GetSelectorInfo(kSampleFolderKind).GetFolder() : CFileSpec(),
                           files ? &files->GetSelectorInfo(kSampleFolderKind) : nullptr);
    if (!selector.Run())
        return false;
    return SavePointsTo(CFileSpec(selector.GetSelectedFile()));
}

bool CIsothermInteractiveEditor::SavePointsTo(const CFileSpec& path)
{
    std::vector<CKVPoint> relative, pressure;
    if (const GAD* main = GetMainDataSet())
        main->GetAllPoints(relative, pressure);
    if (relative.empty()) {
        CUserMessage::ShowErrorId(kTextNoPoints);
        return false;
    }
    // Relative pressure and cm3/g STP (the quantity's stored unit): the
    // two header words the entered-points import recognises.
    std::ostringstream text;
    text << "Relative Pressure (P/Po)\tQuantity Adsorbed (cm3/g STP)\r\n";
    char line[64];
    for (const CKVPoint& point : relative) {
        std::snprintf(line, sizeof line, "%.10f\t%.6f\r\n", point.x, point.y);
        text << line;
    }
    std::string error;
    if (!os::WriteFileAtomic(path.NativePath(), text.str(), &error)) {
        CUserMessage::ShowError((FormatFromResource(kTextNotSaved) % path.GetFullPath() % CStr::FromUtf8(error)).Str());
        return false;
    }
    return true;
}

bool CIsothermInteractiveEditor::PasteEnteredPoints()
{
    if (!m_import)
        return false;
    // The import reads single bytes in Latin-1 ("cm\xB3/g"), as a narrow
    // clipboard text holds them. An unavailable clipboard gives no text:
    // the import then finds no header and nothing changes (it is never
    // counted as points read).
    const QClipboard* clipboard = QApplication::clipboard();
    const std::string text = clipboard != nullptr ? clipboard->text().toLatin1().toStdString() : std::string();
    std::istringstream stream(text);
    if (m_import(stream, nullptr) == 0)
        return false;
    OnPointsLoaded();
    return true;
}

void CIsothermInteractiveEditor::AttachSample(SIsothermEditorSample sample)
{
    if (sample.rebuild)
        m_rebuild = std::move(sample.rebuild);
    m_openPoEditor = std::move(sample.openPoEditor);
    m_mass = sample.mass;
    if (m_mass != nullptr) {
        ShowMass();
        m_massRow->show();
    }
    if (m_openPoEditor) {
        UpdatePoCaption();
        m_poButton->show();
    }
    if (sample.collected != nullptr && m_collected == nullptr)
        JoinCollectedData(*sample.collected);
    // The main data set is reduced again from the collected data as they
    // stand now, so a sample whose points cannot be reduced shows why from
    // the start (not only after its first change). Nothing is modified.
    if (m_rebuild) {
        RebuildMainDataSet();
        Recalculate();
    }
}

void CIsothermInteractiveEditor::JoinCollectedData(CGasAdsCollectedData& collected)
{
    m_collected = &collected;
    m_collected->AddObserver(this);
    m_freeSpace = std::make_unique<CIsothermFreeSpaceForm>(*m_collected);
    // The change is announced as the collected data's own: this editor
    // reduces again and redraws as their observer, and the sample's open
    // report windows follow.
    m_freeSpace->onChanged = [this] {
        SetModified();
        m_collected->Notify();
    };
    if (ui::IWindow* window = m_freeSpace->GetWnd())
        if (auto* widget = static_cast<QWidget*>(window->GetNativeHandle())) {
            widget->setParent(m_column->parentWidget());
            widget->setWindowFlags(Qt::Widget);
            m_column->addWidget(widget);
            widget->show();
        }
    m_column->addStretch(1);
}

int CIsothermInteractiveEditor::OnCollectedDataChanged(CGasAdsCollectedData&)
{
    RebuildMainDataSet();
    Recalculate();
    return 0;
}

void CIsothermInteractiveEditor::RebuildMainDataSet()
{
    if (!m_rebuild)
        return;
    m_rebuild();
    // A reduction that failed (no usable Po, free space or mass) leaves its
    // reason in the table instead of results of nothing.
    m_dataSetStatus = m_collected != nullptr ? m_collected->GetReductionStatus() : kReduceOk;
}

bool CIsothermInteractiveEditor::SetSampleMass(double grams)
{
    if (m_mass == nullptr)
        return false;
    const TFormatter<double>& f = DSampleMass::GetStaticFormatter();
    if (!f.IsInRange(grams) || !m_mass->EnterSampleMass(grams)) {
        // The stored mass is back in the field before the box takes the
        // focus, so leaving the field does not commit the refused text again.
        ShowMass();
        ShowMassRangeError();
        return false;
    }
    ShowMass();
    SetModified();
    RebuildMainDataSet();
    Recalculate();
    return true;
}

void CIsothermInteractiveEditor::CommitMassText()
{
    if (m_mass == nullptr)
        return;
    const TFormatter<double>& f = DSampleMass::GetStaticFormatter();
    const CStr text = CStr::FromUtf8(m_massEdit->text().trimmed().toStdString());
    // Unchanged text (focus leaving the field) stores nothing.
    if (text == TrimmedText(f.FormatEdit(m_mass->SampleMass)))
        return;
    double grams = 0.0;
    if (!f.ParseText(text, grams)) {
        ShowMass();
        ShowMassRangeError();
        return;
    }
    // The same mass written otherwise ("0.25" for "0.2500") changes nothing.
    if (f.RoundToDisplay(grams) == f.RoundToDisplay(m_mass->SampleMass)) {
        ShowMass();
        return;
    }
    SetSampleMass(grams);
}

void CIsothermInteractiveEditor::ShowMass()
{
    if (m_mass == nullptr)
        return;
    const TFormatter<double>& f = DSampleMass::GetStaticFormatter();
    const QSignalBlocker block(m_massEdit);
    m_massEdit->setText(QString::fromStdU16String(std::u16string(TrimmedText(f.FormatEdit(m_mass->SampleMass)).Str())));
    m_massUnit->setText(QString::fromStdU16String(std::u16string(f.GetUnitsText().Str())));
}

bool CIsothermInteractiveEditor::OpenPoEditor() { return m_openPoEditor && m_openPoEditor(); }

void CIsothermInteractiveEditor::UpdatePoCaption()
{
    const CStr caption = CFormat(CStr(kTextPoAndT)) % units::SatPressureLabel.GetUnitText(false);
    m_poButton->setText(QString::fromStdU16String(std::u16string(caption.Str())));
}

void CIsothermInteractiveEditor::OnUnitChanged(const CUnitCategory& category, std::int16_t newCode)
{
    CInteractiveReport::OnUnitChanged(category, newCode);
    if (&category == &units::SatPressureLabel || &category == &units::GasPressureSym)
        UpdatePoCaption();
    ShowMass();
}

int CIsothermInteractiveEditor::PlotKind() const
{
    return m_axis == 0 ? CIsothermReportType::kInterRelative : CIsothermReportType::kInterAbsolute;
}

void CIsothermInteractiveEditor::SetPressureAxis(int axis)
{
    m_axis = axis == 1 ? 1 : 0;
    m_radios[static_cast<std::size_t>(m_axis)]->setChecked(true);
    if (m_isotherm != nullptr && m_isotherm->interPlotType != PlotKind()) {
        m_isotherm->interPlotType = static_cast<std::int16_t>(PlotKind());
        SetModified();
    }
    Recalculate();
}

void CIsothermInteractiveEditor::SetSummaryItem(int item)
{
    m_item = item >= 0 && item <= 2 ? item : 0;
    m_radios[static_cast<std::size_t>(2 + m_item)]->setChecked(true);
    Recalculate();
}

void CIsothermInteractiveEditor::Redraw() { Recalculate(); }

void CIsothermInteractiveEditor::Recalculate()
{
    // Redrawing the base calls back into Redraw: once is enough.
    if (m_recalculating)
        return;
    m_recalculating = true;
    GADList& sets = GetDataSets();
    const bool isothermOk = m_isotherm == nullptr || m_isotherm->Recalculate(sets);
    if (m_summary != nullptr)
        m_summary->Recalculate(sets);
    CInteractiveReport::Redraw();

    for (QRadioButton* radio : {m_radios[2], m_radios[3], m_radios[4]})
        radio->setEnabled(m_axis == 0);
    RebuildGraphs();
    ShowCalculationError(isothermOk);
    for (QPointer<CReportGraphPointWin>& window : m_windows) {
        if (!window)
            continue;
        if (m_axis != 0 || m_summary == nullptr) {
            window->SetPointCount(0);
        } else {
            window->SetPointCount(1);
            window->SetPoint(0, ItemMarkerPressure(*m_summary, m_item, m_defaultPressure), this);
        }
        window->update();
    }
    m_recalculating = false;
}

void CIsothermInteractiveEditor::ShowCalculationError(bool isothermOk)
{
    // Why the isotherm cannot be drawn: points that could not be reduced
    // (the collected data say why), else the isotherm report's own first
    // error.
    CStr why;
    if (m_dataSetStatus != kReduceOk && m_collected != nullptr)
        why = m_collected->DescribeRecalculation(m_dataSetStatus);
    else if (!isothermOk && m_isotherm != nullptr) {
        // The first row after the calculation's heading names the cause.
        const CStr heading(kTextCalculatingNote);
        for (const CStr& row : m_isotherm->GetErrors())
            if (row != heading) {
                why = row;
                break;
            }
        if (why.Str().empty())
            why = CStr(kTextError);
    }
    const bool failed = !why.Str().empty();
    if (failed == m_errorShown && why == m_errorText)
        return;
    m_errorShown = failed;
    m_errorText = why;
    for (int pane : {kLinearPane, kLogPane}) {
        if (failed)
            ShowPaneError(why, CStr(kTitleText), pane);
        else
            HidePaneError(pane);
    }
    Layout();
}

void CIsothermInteractiveEditor::Layout()
{
    // The point windows are the graph panes' own windows: an error pane
    // shown in their quadrant hides them.
    LayoutPanes(width(), height(), {m_windows[0].data(), nullptr, m_windows[1].data(), nullptr});
}

void CIsothermInteractiveEditor::RebuildGraphs()
{
    // The editor graphs take the pressure kind (relative or absolute).
    const int kind = PlotKind();
    for (std::size_t i = 0; i < m_graphs.size(); ++i) {
        if (m_isotherm != nullptr)
            m_isotherm->UpdateEditorGraph(*m_graphs[i], GetDataSets(), kind, i == 0);
        m_graphs[i]->StoreAxisDefaults();
        if (m_windows[i])
            m_windows[i]->OnGraphChanged();
    }
}

void CIsothermInteractiveEditor::FillTable(CReportOptionsTable& table)
{
    // With absolute pressures the picks are off and the table stays empty.
    if (m_summary == nullptr || m_axis != 0)
        return;
    if (m_dataSetStatus != kReduceOk && m_collected != nullptr) {
        table.AddRow(m_collected->DescribeRecalculation(m_dataSetStatus), CStr());
        return;
    }
    m_summary->WriteSinglePointTable(table, GetDataSets());
}

void CIsothermInteractiveEditor::OnPointMoved(int index, bool final, double x)
{
    // The pick is taken while the line moves; the release only redraws.
    if (index != 0 || m_summary == nullptr || m_axis != 0) {
        Recalculate();
        return;
    }
    if (!final) {
        if (const GAD* main = GetMainDataSet()) {
            double p = x;
            double quantity = 0.0;
            const CPressureRange range(0.0, 1.0, 1);
            if (main->GetQuantityAtPressure(p, quantity, CIsothermReportType::kReportId, range,
                                            IsothermPickBranch(m_item), true)) {
                bool tookFound = true;
                const double chosen = ChooseDroppedPressure(x, p, m_defaultPressure, tookFound);
                if (chosen != ItemPressureSetting(*m_summary, m_item)) {
                    m_summary->SetSinglePointIncluded(m_item, tookFound);
                    m_summary->SetSinglePointPressure(m_item, chosen);
                    SetModified();
                }
            }
        }
    }
    Recalculate();
}

void CIsothermInteractiveEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnFrameResized(width(), height());
    Layout();
}
