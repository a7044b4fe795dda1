#include "spc_ui/SPCDialogs.h"

#include <QGridLayout>
#include <QLayout>
#include <QListWidget>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <set>

#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportListBase.h"
#include "datafiles/CSubsetFile.h"
#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CFileSelector.h"
#include "forms/SFileSelectParams.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "foundation/zMenu.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/framework/CGraphAxisOptions.h"
#include "reports/framework/ReportOptionsPart.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/WaitCursor.h"
#include "reports/framework_ui/CROBaseEditor.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "spc/CGasLibSPCOpt.h"
#include "spc/CSPCGraphSet.h"
#include "spc/CSPCTabularReport.h"
#include "spc/OldSPCData.h"
#include "spc/SPCKinds.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/DataFileMessages.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CContainer.h"
#include "sample_ui/CHostedEditors.h"
#include "spc/CSPCSampleList.h"

#include <cerrno>

namespace {

constexpr unsigned kCommandSpc = 1085;
constexpr int kTitleSpcFiles = 1386;
constexpr int kNotCreated = 1397;
// The logo size's labels and unit controls, as in the report options editor.
constexpr unsigned kLogoHeightLabel = 1180, kLogoHeightUnit = 1200;
constexpr unsigned kLogoWidthLabel = 1211, kLogoWidthUnit = 1212;
// The sample list's entry editor: its title, the whole-folder switch and
// the options editor's button that opens it.
constexpr int kTextSampleListTitle = 48800, kTextWholeFolder = 48801, kTextEditSamples = 48802;
// An options file of another file group.
constexpr int kTextOtherFileGroup = 1418;
constexpr int kTextUnknownFileGroup = 1401;
// The file kind of SPC options files.
constexpr std::int32_t kSpcOptionsFileKind = 9;
// The run button's caption: the Report button's text of a document window.
constexpr int kTextRunReport = 1734;

// The report choices are few (the table and the chart slots): the list takes
// the form's width and the height of all its rows, so no choice hides below
// a scroll bar.
void ShowEveryRow(ui::IWindow* window, unsigned listId)
{
    QWidget* top = ui::NativeWidget(window);
    auto* list = top ? top->findChild<QListWidget*>(QString::number(listId)) : nullptr;
    if (!list || list->count() == 0)
        return;
    for (QGridLayout* grid : top->findChildren<QGridLayout*>()) {
        const int at = grid->indexOf(list);
        if (at < 0)
            continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
        if (column == 0 && columnSpan < grid->columnCount()) {
            grid->removeWidget(list);
            grid->addWidget(list, row, 0, rowSpan, grid->columnCount());
        }
        break;
    }
    list->setMinimumHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth());
    // The form was sized for the shorter list when its fields were made: it
    // grows by the rows now shown, so no field below is overlapped (the
    // window scrolls the form instead).
    if (QLayout* layout = top->layout()) {
        layout->activate();
        const QSize needed = top->minimumSizeHint();
        if (top->height() < needed.height())
            top->resize(std::max(top->width(), needed.width()), needed.height());
    }
}

bool TemplateHas(int templateId, unsigned controlId)
{
    const ui::SDialogTemplate* t = ui::FindDialogTemplate(templateId);
    if (!t)
        return false;
    for (const ui::SControlTemplate& c : t->controls)
        if (c.id == controlId)
            return true;
    return false;
}

CStr WithDots(int text)
{
    return CStr(text) + u"..."_s;
}

// Every template once.
void RegisterTemplates()
{
    if (ui::FindDialogTemplate(CSPCSaveMessageBox::kTemplate))
        return;
    ui::CTemplateBuilder(CSPCSaveMessageBox::kTemplate, 3740)
        .Static(1000, 1260)
        .Check(CSPCSaveMessageBox::kDontAsk, 1023)
        .Ok()
        .Cancel()
        .Register();

    ui::CTemplateBuilder limits(CSPCControlDataEdit::kTemplate, 0, CStr());
    limits.Group(1230)
        .Radio(1234, 2101).InGroup(1230)
        .Radio(1235, 2305).InGroup(1230)
        .Radio(1236, 0, u"="_s).InGroup(1230)
        .Edit(1240).InGroup(1230);
    limits.Group(1231)
        .Radio(1246, 2101).InGroup(1231)
        .Radio(1247, 1256).InGroup(1231)
        .Edit(1249).InGroup(1231)
        .Radio(1248, 0, CStr(1254) + u" / "_s + CStr(1255)).InGroup(1231)
        .Static(1250, 1254).InGroup(1231)
        .Edit(1252).InGroup(1231)
        .Static(1251, 1255).InGroup(1231)
        .Edit(1253).InGroup(1231);
    limits.Ok().Cancel().Register();

    // The first dialog holds the surface areas, volumes, constants, free
    // spaces and user parameters (positions 0 to 45); the second the rest.
    // Their own title; the window shows the list's title before it.
    ui::CTemplateBuilder variables(CGLSPCOptionsEditor::kTemplate, CGLSPCOptionsEditor::kTextOwnTitle);
    ui::CTemplateBuilder more(CGLSPCMoreOptionsEditor::kTemplate, CGLSPCOptionsEditor::kTextOwnTitle);
    for (int i = 0; i < CGasLibSPCVariable::kCatalogueSize; ++i) {
        const std::uint16_t id = CGasLibSPCVariable::DialogOrderId(i);
        (i < CGLSPCOptionsEditor::kFirstDialogPositions ? variables : more)
            .Check(CGLSPCOptionsEditor::kFirstCheck + static_cast<unsigned>(i), 0, CGasLibSPCVariable(id).GetLabel(1));
    }
    more.Static(CGLSPCMoreOptionsEditor::kNote, 0, u"Values of the second Dubinin model and of the free-space source"_s);
    variables.Button(CGLSPCOptionsEditor::kMoreButton, 0, u"More..."_s);
    variables.Ok().Cancel().Register();
    more.Ok().Cancel().Register();

    ui::CTemplateBuilder chart(CSPCGraphSetEditor::kTemplate, 2298);
    chart.Group(1341)
        .Radio(1242, 0, (FormatFromResource(2591) % u"").Str()).InGroup(1341)
        .Radio(1243, 0, (FormatFromResource(2307) % u"").Str()).InGroup(1341);
    // The order belongs to a control chart, the x variable to a regression
    // chart: each label dims with its choice.
    chart.Static(1276, 52900);
    chart.Group(1331)
        .Radio(1332, 2300).InGroup(1331)
        .Radio(1333, 2301).InGroup(1331)
        .Radio(1334, 2318).InGroup(1331)
        .Radio(1335, 2319).InGroup(1331)
        .Radio(1336, 2320).InGroup(1331);
    chart.Static(1277, 0, u"X"_s).Add(ui::EControlKind::ComboBox, 1272, 0, CStr(), true);
    chart.Check(1346, 1907).Edit(1344, false).Edit(1345);
    chart.Static(1280, 0, u"Y 1"_s)
        .Add(ui::EControlKind::ComboBox, 1273, 0, CStr(), true)
        .Button(1271, 0, (FormatFromResource(2285) % 1).Str());
    chart.Check(1326, 1908).Edit(1324, false).Edit(1325);
    chart.Static(1278, 0, u"Y 2"_s).Add(ui::EControlKind::ComboBox, 1274, 0, CStr(), true)
        .Button(1285, 0, (FormatFromResource(2285) % 2).Str());
    chart.Check(1339, 1908).Edit(1337, false).Edit(1338);
    chart.Static(1279, 0, u"Y 3"_s).Add(ui::EControlKind::ComboBox, 1275, 0, CStr(), true)
        .Button(1301, 0, (FormatFromResource(2285) % 3).Str());
    chart.Check(1352, 1908).Edit(1347, false).Edit(1348);
    chart.Ok().Cancel().Register();

    ui::CTemplateBuilder(CSPCTabularEditor::kTemplate, 2323)
        .Add(ui::EControlKind::CheckList, CSPCTabularEditor::kList)
        .Radio(1332, 2326)
        .Radio(1333, 2325)
        .Ok()
        .Cancel()
        .Register();

    ui::CTemplateBuilder(CSPCSampleListEditor::kTemplate, kTextSampleListTitle)
        .Add(ui::EControlKind::CheckList, CSPCSampleListEditor::kList)
        .Check(CSPCSampleListEditor::kWholeFolder, kTextWholeFolder)
        .Ok()
        .Cancel()
        .Register();

    ui::CTemplateBuilder editor(CGasLibSPCOptEditor::kTemplate, 3740);
    // Options from another SPC file, as the report options editor offers.
    editor.Static(0, static_cast<int>(CROBaseEditor::kOptionsFileCombo))
        .Add(ui::EControlKind::ComboBox, CROBaseEditor::kOptionsFileCombo, 0, CStr(), true);
    editor.Static(CGasLibSPCOptEditor::kSampleCount, 3742)
        .Button(CGasLibSPCOptEditor::kAddSamples, 0, WithDots(3742))
        .Button(CGasLibSPCOptEditor::kEditSamples, 0, WithDots(kTextEditSamples))
        .Button(CGasLibSPCOptEditor::kVariables, 0, WithDots(3741))
        .Check(CGasLibSPCOptEditor::kRecalculate, 3743)
        .Check(CGasLibSPCOptEditor::kPointLabels, 3744)
        .Static(0, static_cast<int>(CGasLibSPCOptEditor::kReportList))
        .Add(ui::EControlKind::CheckList, CGasLibSPCOptEditor::kReportList)
        .Button(CGasLibSPCOptEditor::kEditReport, static_cast<int>(CGasLibSPCOptEditor::kEditReport));
    // The header text and logo every report's options carry, as the report
    // options editor shows them.
    editor.Check(CROBaseEditor::kHeaderShown, static_cast<int>(CROBaseEditor::kHeaderShown))
        .Edit(CROBaseEditor::kHeaderText)
        .Check(CROBaseEditor::kLogoShown, static_cast<int>(CROBaseEditor::kLogoShown))
        .Edit(CROBaseEditor::kLogoText)
        .Button(CROBaseEditor::kLogoImage, static_cast<int>(CROBaseEditor::kLogoImage))
        .Static(kLogoHeightLabel, static_cast<int>(kLogoHeightLabel))
        .Edit(CROBaseEditor::kLogoHeight)
        .Unit(kLogoHeightUnit)
        .Static(kLogoWidthLabel, static_cast<int>(kLogoWidthLabel))
        .Edit(CROBaseEditor::kLogoWidth)
        .Unit(kLogoWidthUnit);
    CReportDestSubEditor::AddControls(editor, true, false, true, false);
    editor.Button(CGasLibSPCOptEditor::kRunReport, kTextRunReport).Register();
}

} // namespace

// ---------------------------------------------------------------- save question

CSPCSaveMessageBox::CSPCSaveMessageBox(ui::IWindow* parent)
    : CMessageFormDlg(parent, (RegisterTemplates(), kTemplate))
{
    AddField(new CKVCheckField(kDontAsk, &m_dontAsk));
}

// ---------------------------------------------------------------- control limits

CSPCControlDataEdit::CSPCControlDataEdit(ui::IWindow* parent, CSPCControlData& data, int graphNumber)
    : CMessageFormDlg(parent, (RegisterTemplates(), kTemplate), false, (FormatFromResource(2285) % graphNumber).Str()),
      m_data(data), m_graph(graphNumber)
{
    if (m_data.centerKind > 2)
        m_data.centerKind = 0;
    if (m_data.limitKind > 2)
        m_data.limitKind = 0;
    AddField(new CKVRadioField(1234, 1236, &m_data.centerKind));
    AddField(new CKVRadioField(1246, 1248, &m_data.limitKind));
    // Each edit takes the range of its value's format: a negative or huge
    // sigma multiple would turn the chart's limits inside out or off the
    // graph, and OK keeps the dialog open until the entry fits.
    const auto bounded = [this](unsigned id, double* value, int width, int digits, const TFormatter<double>& format) {
        auto* edit = new CKVNumericEditField<double>(id, value, width, digits);
        edit->SetLimits(format.GetMinimum(), format.GetMaximum());
        AddField(edit);
    };
    bounded(1240, &m_data.centerValue, 11, 4, CSPCControlData::ValueFormatter());
    bounded(1249, &m_data.sigma, 3, 1, CSPCControlData::SigmaFormatter());
    bounded(1252, &m_data.upper, 11, 4, CSPCControlData::ValueFormatter());
    bounded(1253, &m_data.lower, 11, 4, CSPCControlData::ValueFormatter());
}

bool CSPCControlDataEdit::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    for (unsigned id : {1234u, 1246u})
        if (CKVField* f = FindField(id))
            f->AddCallback(evClicked, this, [this](zEvent*) {
                UpdateControls();
                return 0;
            });
    UpdateControls();
    return ok;
}

void CSPCControlDataEdit::UpdateControls()
{
    const auto enable = [this](unsigned id, bool on) {
        if (CKVField* f = FindField(id))
            f->Enable(on);
    };
    enable(1240, m_data.centerKind == CSPCControlData::kEnteredCenter);
    enable(1249, m_data.limitKind == CSPCControlData::kSigmaLimits);
    enable(1252, m_data.limitKind == CSPCControlData::kEnteredLimits);
    enable(1253, m_data.limitKind == CSPCControlData::kEnteredLimits);
}

// ---------------------------------------------------------------- variables

CGLSPCOptionsEditor::CGLSPCOptionsEditor(ui::IWindow* parent, CBaseSPCVarList& list)
    : CMessageFormDlg(parent, (RegisterTemplates(), kTemplate)), m_list(list)
{
    for (int i = 0; i < CGasLibSPCVariable::kCatalogueSize; ++i) {
        m_flags[static_cast<std::size_t>(i)] = m_list.FindVariable(CGasLibSPCVariable::DialogOrderId(i)) ? 1 : 0;
        // A check field only for the check boxes this dialog holds.
        if (TemplateHas(kTemplate, kFirstCheck + static_cast<unsigned>(i)))
            AddField(new CKVCheckField(kFirstCheck + static_cast<unsigned>(i), &m_flags[static_cast<std::size_t>(i)]));
    }
    auto* more = new CKVButtonField(kMoreButton);
    AddField(more);
    more->AddCallback(evClicked, this, [this](zEvent*) {
        ui::IWindow* w = GetWnd();
        CGLSPCMoreOptionsEditor dialog(w, m_flags, w ? w->GetTitle() : CStr());
        dialog.RunModal();
        return 0;
    });
}

// ---------------------------------------------------------------- more variables (5004)

CGLSPCMoreOptionsEditor::CGLSPCMoreOptionsEditor(ui::IWindow* parent, std::array<std::uint16_t, 58>& flags,
                                                 const CStr& title)
    : CMessageFormDlg(parent, (RegisterTemplates(), kTemplate)), m_flags(flags), m_kept(flags), m_title(title)
{
    for (int i = 0; i < CGasLibSPCVariable::kCatalogueSize; ++i)
        if (TemplateHas(kTemplate, CGLSPCOptionsEditor::kFirstCheck + static_cast<unsigned>(i)))
            AddField(new CKVCheckField(CGLSPCOptionsEditor::kFirstCheck + static_cast<unsigned>(i),
                                       &m_flags[static_cast<std::size_t>(i)]));
}

bool CGLSPCMoreOptionsEditor::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    ui::IWindow* w = GetWnd();
    // Option switch 13: the free-space source's port volumes are not offered.
    if (w && IsOptionKeySet(13))
        for (const unsigned id : {1855u, 1856u, kNote})
            if (ui::IControl* c = w->FindControl(id))
                c->Show(false);
    if (w && !m_title.IsEmpty())
        w->SetTitle(m_title);
    return ok;
}

bool CGLSPCMoreOptionsEditor::CanCancel()
{
    // Cancel undoes this dialog's ticks only.
    m_flags = m_kept;
    return true;
}

bool CGLSPCOptionsEditor::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    ui::IWindow* w = GetWnd();
    if (w)
        w->SetTitle(m_list.GetTitleText() + u" "_s + CStr(kTextOwnTitle));
    // The user parameters: named by the default sample, hidden when unused.
    for (int j = 0; j < 3; ++j) {
        const std::optional<CStr> name = CGasLibSPCVariable::GetUserParameterName(j);
        ui::IControl* control = w ? w->FindControl(kFirstCheck + 43 + static_cast<unsigned>(j)) : nullptr;
        if (!name || name->IsEmpty()) {
            m_flags[static_cast<std::size_t>(43 + j)] = 0;
            if (control)
                control->Show(false);
        } else if (control) {
            control->SetText(*name);
        }
    }
    // The pore widths name the reported pore dimension.
    CStr dimension = units::BJHPoreDim.GetUnitText();
    dimension.MakeLower();
    const std::array<std::pair<int, int>, 4> widths = {{{25, 7824}, {26, 7825}, {51, 7826}, {52, 7827}}};
    for (const auto& [position, text] : widths)
        if (ui::IControl* control = w ? w->FindControl(kFirstCheck + static_cast<unsigned>(position)) : nullptr)
            control->SetText((FormatFromResource(text) % dimension).Str());
    UpdateAllFields();
    return ok;
}

bool CGLSPCOptionsEditor::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    m_list.SetDefaults();
    const double reference = DPressureAbs::GetStaticFormatter().GetDefault();
    for (int i = 0; i < CGasLibSPCVariable::kCatalogueSize; ++i)
        if (m_flags[static_cast<std::size_t>(i)])
            m_list.AddId(CGasLibSPCVariable::DialogOrderId(i), reference, 0.0);
    return true;
}

// ---------------------------------------------------------------- chart editor

namespace {

CKVField* VariableCombo(unsigned id, std::uint16_t* bound, const CBaseSPCVarList& list)
{
    auto* combo = new CKVComboBoxTypedField<std::uint16_t>(id, bound);
    for (const auto& variable : list.GetVariables())
        combo->AddItem(variable->GetLabel(1), variable->GetId(), variable->GetId() == *bound);
    return combo;
}

} // namespace

CSPCGraphSetEditor::CSPCGraphSetEditor(ui::IWindow* parent, CSPCGraphSet& chart)
    : CMessageFormDlg(parent, (RegisterTemplates(), kTemplate)), m_chart(chart)
{
    m_chart.PushSnapshot();
    if (m_chart.calculation > 1)
        m_chart.calculation = 0;
    if (m_chart.order > 4)
        m_chart.order = 0;
    AddField(new CKVRadioField(1242, 1243, &m_chart.calculation));
    AddField(new CKVRadioField(1332, 1336, &m_chart.order));
    if (const CSPCReportOpt* options = m_chart.GetOptions()) {
        AddField(VariableCombo(1272, &m_chart.xId, options->GetVarList()));
        for (unsigned g = 0; g < 3; ++g)
            AddField(VariableCombo(1273 + g, &m_chart.yIds[g], options->GetVarList()));
    }
    // The axes: automatic scale, else the fixed range (x for a regression
    // chart only). The flag is a 16-bit switch stored signed.
    const auto addAxis = [this](CGraphAxisOptions& axis, unsigned check, unsigned low, unsigned high) {
        // A range never set holds the formatter's extremes: it is offered
        // as 0 (Cancel puts the chart back as it was).
        for (TFormattedNumeric<double>* end : {&axis.minimum, &axis.maximum})
            if (std::abs(end->GetValue()) > 1e300)
                end->SetValue(0.0);
        AddField(new CKVCheckField(check, reinterpret_cast<std::uint16_t*>(&axis.automatic)));
        auto* minimum = new CKVNumericEditField<double>(low, &axis.minimum);
        auto* maximum = new CKVNumericEditField<double>(high, &axis.maximum);
        AddField(minimum);
        AddField(maximum);
        // A fixed range keeps its minimum at or below its maximum.
        new CKVMinMaxSubEditor<double>(this, minimum, maximum, 0.0);
    };
    addAxis(m_chart.xAxis, 1346, 1344, 1345);
    addAxis(m_chart.yAxes[0], 1326, 1324, 1325);
    addAxis(m_chart.yAxes[1], 1339, 1337, 1338);
    addAxis(m_chart.yAxes[2], 1352, 1347, 1348);
    const unsigned limitButtons[3] = {1271, 1285, 1301};
    for (int g = 0; g < 3; ++g) {
        auto* button = new CKVButtonField(limitButtons[g]);
        AddField(button);
        button->AddCallback(evClicked, this, [this, g](zEvent*) {
            m_chart.control[static_cast<std::size_t>(g)].Edit(g + 1);
            return 0;
        });
    }
}

CSPCGraphSetEditor::~CSPCGraphSetEditor()
{
    m_chart.PopSnapshot();
}

bool CSPCGraphSetEditor::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    for (unsigned id : {1242u, 1346u, 1326u, 1339u, 1352u})
        if (CKVField* f = FindField(id))
            f->AddCallback(evClicked, this, [this](zEvent*) {
                UpdateControls();
                return 0;
            });
    // The title names the chosen variables: it follows each choice at once
    // (the combos write their choice as it is made).
    for (unsigned id : {1272u, 1273u, 1274u, 1275u})
        if (CKVField* f = FindField(id))
            f->AddCallback(evSelChanged, this, [this](zEvent*) {
                UpdateControls();
                return 0;
            });
    UpdateControls();
    return ok;
}

void CSPCGraphSetEditor::OnCancel()
{
    if (m_chart.HasSnapshot())
        m_chart.RestoreSnapshot();
    if (CSPCReportOpt* options = m_chart.GetOptions())
        options->NumberEqualGraphSets();
    CMessageFormDlg::OnCancel();
}

void CSPCGraphSetEditor::UpdateControls()
{
    const bool control = m_chart.calculation == CSPCGraphSet::kControl;
    if (CKVField* f = FindField(1332))
        f->Enable(control);
    if (CKVField* f = FindField(1272))
        f->Enable(!control);
    if (CKVField* f = FindField(1346))
        f->Enable(!control);
    const auto enableRange = [this](unsigned low, unsigned high, bool on) {
        for (unsigned id : {low, high})
            if (CKVField* f = FindField(id))
                f->Enable(on);
    };
    enableRange(1344, 1345, !control && !m_chart.xAxis.IsAutomatic());
    enableRange(1324, 1325, !m_chart.yAxes[0].IsAutomatic());
    enableRange(1337, 1338, !m_chart.yAxes[1].IsAutomatic());
    enableRange(1347, 1348, !m_chart.yAxes[2].IsAutomatic());
    // Charts of equal content are told apart by a number in their titles:
    // a chart made equal to another (or no longer equal) is numbered now,
    // so the window's title and the options' list name it as a report will.
    if (CSPCReportOpt* options = m_chart.GetOptions())
        options->NumberEqualGraphSets();
    if (ui::IWindow* w = GetWnd()) {
        if (ui::IControl* c = w->FindControl(1276))
            c->Enable(control);
        if (ui::IControl* c = w->FindControl(1277))
            c->Enable(!control);
        w->SetTitle(m_chart.GetTitle());
    }
}

// ---------------------------------------------------------------- table editor

CSPCTabularEditor::CSPCTabularEditor(ui::IWindow* parent, CSPCTabularReport& report)
    : CMessageFormDlg(parent, (RegisterTemplates(), kTemplate)), m_report(report)
{
    m_report.PushSnapshot();
    auto* list = new CKVCheckListBoxField(kList);
    const std::set<std::uint16_t> chosen = m_report.GetIdSet();
    if (const CSPCReportOpt* options = m_report.GetOptions())
        for (const auto& variable : options->GetVarList().GetVariables())
            if (variable->GetId() != 0)
                list->AddItem(variable->GetLabel(1), variable->GetId(), chosen.count(variable->GetId()) != 0);
    AddField(list);
    if (m_report.order > 1)
        m_report.order = 0;
    AddField(new CKVRadioField(1332, 1333, &m_report.order));
    m_list = list;
}

bool CSPCTabularEditor::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    // The ticked variables are the chosen ones.
    for (int i = 0; i < m_list->GetItemCount(); ++i) {
        const auto id = static_cast<std::uint16_t>(m_list->GetItemData(i));
        if (m_list->IsItemChecked(i))
            m_report.AddVariable(id);
        else
            m_report.RemoveVariable(id);
    }
    return true;
}

CSPCTabularEditor::~CSPCTabularEditor()
{
    m_report.PopSnapshot();
}

void CSPCTabularEditor::OnCancel()
{
    if (m_report.HasSnapshot())
        m_report.RestoreSnapshot();
    CMessageFormDlg::OnCancel();
}

// ---------------------------------------------------------------- sample list entries

CSPCSampleListEditor::CSPCSampleListEditor(ui::IWindow* parent, CSPCSampleList& list)
    : CMessageFormDlg(parent, (RegisterTemplates(), kTemplate)), m_list(list), m_wholeFolder(list.GetWholeFolder())
{
    m_entries = new CKVCheckListBoxField(kList);
    std::int32_t index = 0;
    for (const CFileSpec& path : m_list.GetPaths())
        m_entries->AddItem(path.GetFullPath(), index++, true);
    AddField(m_entries);
    AddField(new CKVCheckField(kWholeFolder, &m_wholeFolder));
}

bool CSPCSampleListEditor::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    // The ticked entries stay, in their order.
    const std::vector<CFileSpec>& paths = m_list.GetPaths();
    std::vector<CFileSpec> kept;
    for (int i = 0; i < m_entries->GetItemCount(); ++i) {
        const auto at = static_cast<std::size_t>(m_entries->GetItemData(i));
        if (m_entries->IsItemChecked(i) && at < paths.size())
            kept.push_back(paths[at]);
    }
    m_list.SetPaths(std::move(kept));
    m_list.SetWholeFolder(m_wholeFolder != 0 ? 1 : 0);
    return true;
}

// ---------------------------------------------------------------- options editor

CGasLibSPCOptEditor::CGasLibSPCOptEditor(CGasLibSPCOptFile& document, CContainer* host)
    : CKVIEditor((RegisterTemplates(), kTemplate), host, &document, document.GetHub(), document.GetFileSpec()),
      m_document(document)
{
    CGasLibSPCOpt& options = m_document.GetOptions();
    ReadReportChoice();
    // Options from another SPC file of the same group (the list shows the
    // SPC folder's files of this file's group).
    {
        CFileSubsystem* fs = GetFileSubsystem();
        m_optionsFile = new CFileSelectComboField(CROBaseEditor::kOptionsFileCombo,
                                                  fs ? &fs->GetSelectorInfoForFileKind(kSpcOptionsFileKind) : nullptr,
                                                  nullptr, u"*.SPC"_s, 0, m_document.GetFileGroupName());
        AddField(m_optionsFile);
        // Only options taken from the file picked mark the document
        // modified; a refused file leaves it as it was.
        m_optionsFile->StopNotifyingOwner();
        m_optionsFile->AddCallback(evSelChanged, this, [this](zEvent*) {
            CFileSpec path;
            if (m_optionsFile->GetSelectedFile(path) && !path.IsEmpty() && LoadOptionsFrom(path))
                SetModified(true);
            return 0;
        });
    }
    {
        auto* headerShown = new CKVCheckField(CROBaseEditor::kHeaderShown, &options.HeaderTextShownRef());
        auto* headerText = new CKVTextEditField(CROBaseEditor::kHeaderText, &options.HeaderTextRef(),
                                                CROBaseEditor::kHeaderTextLength);
        AddField(headerShown);
        AddField(headerText);
        headerShown->EnableWhenChecked(headerText);
        auto* logoShown = new CKVCheckField(CROBaseEditor::kLogoShown, &options.LogoShownRef());
        AddField(logoShown);
        const TFormatter<double>& height = DBitmapHeight::GetStaticFormatter();
        const TFormatter<double>& width = DBitmapWidth::GetStaticFormatter();
        auto* logoFile = new CKVTextEditField(CROBaseEditor::kLogoText, &options.LogoFileRef(),
                                              CROBaseEditor::kLogoTextLength);
        // Inches, named beside each value (the bitmap-size category has no
        // other unit, so no choice of units changes them).
        auto* logoHeight = new CKVNumericEditField<double>(CROBaseEditor::kLogoHeight, &options.LogoHeightRef(), 5, 3,
                                                           kLogoHeightLabel, kLogoHeightUnit, height.GetUnit());
        logoHeight->SetLimits(height.GetMinimum(), height.GetMaximum());
        auto* logoWidth = new CKVNumericEditField<double>(CROBaseEditor::kLogoWidth, &options.LogoWidthRef(), 5, 3,
                                                          kLogoWidthLabel, kLogoWidthUnit, width.GetUnit());
        logoWidth->SetLimits(width.GetMinimum(), width.GetMaximum());
        // The logo picture is chosen in the image file dialog, as on the
        // report options: typing a whole path is what the user was spared.
        auto* logoImage = new CKVButtonField(CROBaseEditor::kLogoImage);
        logoImage->AddCallback(evClicked, this, [this, logoFile](zEvent*) {
            const CFileSpec chosen = SelectImageFile();
            if (chosen.IsEmpty())
                return 0;
            m_document.GetOptions().LogoFileRef() = chosen.GetFullPath();
            logoFile->UpdateControl();
            SetModified(true);
            return 0;
        });
        for (CKVField* f : std::initializer_list<CKVField*>{logoFile, logoImage, logoHeight, logoWidth}) {
            AddField(f);
            logoShown->EnableWhenChecked(f);
        }
    }
    AddField(new CKVCheckField(kRecalculate, &options.RecalculateRef()));
    AddField(new CKVCheckField(kPointLabels, &options.PointLabelsRef()));
    // Each button's work; true when it changed the options.
    const struct {
        unsigned id;
        std::function<bool()> action;
    } buttons[] = {
        {kAddSamples, [this] { return AddSamples(); }},
        {kEditSamples, [this] { return EditSamples(); }},
        {kVariables,
         [this] {
             if (!m_document.GetOptions().GetVarList().EditVariables())
                 return false;
             // The table shows every chosen variable.
             auto* table = dynamic_cast<CSPCTabularReport*>(
                 m_document.GetOptions().GetReportList().FindReport(CSPCTabularReport::kReportId));
             for (const std::uint16_t id : m_document.GetOptions().GetVarList().GetIds())
                 if (table)
                     table->AddVariable(id);
             // The charts' rows are titled by their variables' labels.
             UpdateAllFields();
             return true;
         }},
        {kEditReport,
         [this] {
             auto* list = dynamic_cast<CKVCheckListBoxField*>(FindField(kReportList));
             return list && EditReportOfRow(list->GetSelection());
         }},
        {kRunReport,
         [this] {
             RunReport();
             return false;
         }},
    };
    for (const auto& b : buttons) {
        auto* button = new CKVButtonField(b.id);
        AddField(button);
        auto action = b.action;
        button->AddCallback(evClicked, this, [this, action](zEvent*) {
            if (action())
                SetModified(true);
            return 0;
        });
    }
    auto* reports = new CKVCheckListBoxField(kReportList);
    // Choosing a row changes nothing; a tick does (ChooseReportOfRow).
    reports->StopNotifyingOwner();
    AddField(reports);
    reports->AddCallback(evItemChecked, this, [this, reports](zEvent* e) {
        ChooseReportOfRow(e->param, reports->IsItemChecked(e->param));
        return 0;
    });
    reports->AddCallback(evSelChanged, this, [this](zEvent* e) {
        // Every report of the list has an editor: Edit needs only a row.
        if (CKVField* edit = FindField(kEditReport))
            edit->Enable(e->param >= 0 && e->param < static_cast<int>(m_rowIds.size()));
        return 0;
    });
    reports->AddCallback(evDoubleClicked, this, [this, reports](zEvent*) {
        if (EditReportOfRow(reports->GetSelection()))
            SetModified(true);
        return 0;
    });
    // A target of wildcards ("*.PDF") is named after the options file, as
    // the report run names it, so the name field shows the file it writes.
    CReportDest& dest = options.GetReportDest();
    if (dest.GetFileSpec().HasWildcards() && !m_document.GetFileSpec().GetBaseName().IsEmpty()) {
        CFileSpec named = dest.GetFileSpec();
        named.SetBaseName(m_document.GetFileSpec().GetBaseName());
        dest.SetFileSpec(named);
    }
    m_destination = std::make_unique<CReportDestSubEditor>(this, &dest, true);
    m_destination->AddFileNameField(false);
    InitializeFields();
    FillReportList();
    ShowEveryRow(GetWnd(), kReportList);
    ShowSampleCount();
}

CSPCGraphSet* CGasLibSPCOptEditor::Chart(unsigned slot) const
{
    return dynamic_cast<CSPCGraphSet*>(m_document.GetOptions().GetReportList().FindReport(
        static_cast<std::uint16_t>(CSPCGraphSet::kFirstReportId + slot)));
}

void CGasLibSPCOptEditor::ReadReportChoice()
{
    const CGasLibSPCOpt& options = m_document.GetOptions();
    m_rowIds.clear();
    const CReportListBase& list = options.GetReportList();
    for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
        const CReportTypeBase* type = list.GetAt(i);
        if (type == nullptr)
            continue;
        const std::uint16_t id = type->GetReportId();
        const bool chart = id >= CSPCGraphSet::kFirstReportId && id < CSPCGraphSet::kFirstReportId + kChartSlots;
        if (id != CSPCTabularReport::kReportId && !chart)
            continue;
        m_rowIds.push_back(id);
    }
}

CStr CGasLibSPCOptEditor::RowText(std::uint16_t id) const
{
    if (id == CSPCTabularReport::kReportId)
        return CStr(2323);
    const unsigned slot = id - CSPCGraphSet::kFirstReportId;
    const CSPCGraphSet* chart = Chart(slot);
    const CStr title = chart ? chart->GetTitle() : CStr();
    const CStr number = (FormatFromText(u"%d") % static_cast<int>(slot + 1)).Str();
    return title.IsEmpty() ? number : number + u" - "_s + title;
}

void CGasLibSPCOptEditor::FillReportList()
{
    auto* list = dynamic_cast<CKVCheckListBoxField*>(FindField(kReportList));
    if (list == nullptr)
        return;
    const int selected = list->GetSelection();
    list->ResetContent();
    const CGasLibSPCOpt& options = m_document.GetOptions();
    for (const std::uint16_t id : m_rowIds) {
        const int at = list->AddString(RowText(id));
        if (at >= 0)
            list->MarkItem(at, options.IsReportSelected(id));
    }
    const bool keep = selected >= 0 && selected < static_cast<int>(m_rowIds.size());
    list->SetSelection(keep ? selected : 0, true);
    if (CKVField* edit = FindField(kEditReport))
        edit->Enable(!m_rowIds.empty());
}

bool CGasLibSPCOptEditor::EditReportOfRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rowIds.size()))
        return false;
    const std::uint16_t id = m_rowIds[static_cast<std::size_t>(row)];
    bool edited = false;
    if (id == CSPCTabularReport::kReportId) {
        auto* table = dynamic_cast<CSPCTabularReport*>(
            m_document.GetOptions().GetReportList().FindReport(CSPCTabularReport::kReportId));
        if (table == nullptr)
            return false;
        CSPCTabularEditor editor(GetWnd(), *table);
        edited = editor.RunModal();
    } else {
        CSPCGraphSet* chart = Chart(id - CSPCGraphSet::kFirstReportId);
        if (chart == nullptr)
            return false;
        CSPCGraphSetEditor editor(GetWnd(), *chart);
        edited = editor.RunModal();
    }
    // A chart's variables name it: the row shows its title as it now is.
    FillReportList();
    return edited;
}

void CGasLibSPCOptEditor::ChooseReportOfRow(int row, bool chosen)
{
    if (row < 0 || row >= static_cast<int>(m_rowIds.size()))
        return;
    CGasLibSPCOpt& options = m_document.GetOptions();
    const std::uint16_t id = m_rowIds[static_cast<std::size_t>(row)];
    if (options.IsReportSelected(id) == chosen)
        return;
    if (chosen)
        options.AddSelectedReport(id);
    else
        options.RemoveSelectedReport(id);
    SetModified(true);
}

CGasLibSPCOptEditor::~CGasLibSPCOptEditor() = default;

void CGasLibSPCOptEditor::UpdateAllFields()
{
    m_document.GetOptions().NumberEqualGraphSets();
    CKVIEditor::UpdateAllFields();
    FillReportList();
}

bool CGasLibSPCOptEditor::LoadOptionsFrom(const CFileSpec& path)
{
    if (path.IsEmpty() || path.IsSamePathAs(m_document.GetFileSpec()))
        return false;
    // The other file is read on its own first: only options of this file's
    // group that read whole are taken, so a bad file leaves these as they
    // were.
    {
        CGasLibSPCOptFile other(GetSPCReportPrototypes(), m_document.GetFileManager(), path, accessvalue::kRead);
        const CStr ownGroup = m_document.GetFileGroupName();
        const CStr otherGroup = other.IsValid() ? other.GetFileGroupName() : CStr();
        // Another instrument model's file: named by the program's own group.
        CFileManager* manager = m_document.GetFileManager();
        if (manager != nullptr && !otherGroup.IsEmpty() && !manager->IsKnownGroup(otherGroup)) {
            const CSubsetFile* defaults = manager->GetDefaultFile(0);
            const CStr programGroup = defaults != nullptr && !defaults->GetAttribute(0).IsEmpty()
                                          ? defaults->GetAttribute(0)
                                          : manager->GetFileGroupName(0);
            CUserMessage::ShowError((FormatFromResource(kTextUnknownFileGroup) % programGroup).Str());
            return false;
        }
        if (!IsFileOfOwnGroup(manager, ownGroup, otherGroup)) {
            CUserMessage::ShowError((FormatFromResource(kTextOtherFileGroup) % path.GetFileName() % otherGroup).Str());
            return false;
        }
        if (!other.IsValid() || !other.GetLastResult()) {
            const int error = other.GetFileError();
            ReportErrnoPath(error != 0 ? error : EIO, path);
            return false;
        }
    }
    if (!m_document.LoadFrom(path, accessvalue::kRead)) {
        const int error = m_document.GetFileError();
        ReportErrnoPath(error != 0 ? error : EIO, path);
        return false;
    }
    // Everything the editor shows, from the options now held.
    ReadReportChoice();
    UpdateAllFields();
    FillReportList();
    if (m_destination)
        m_destination->Refresh();
    ShowSampleCount();
    return true;
}

bool CGasLibSPCOptEditor::EditSamples()
{
    CSPCSampleList& list = m_document.GetOptions().GetSampleList();
    if (list.IsEmpty())
        return false;
    CSPCSampleListEditor editor(GetWnd(), list);
    const bool edited = editor.RunModal();
    ShowSampleCount();
    return edited;
}

void CGasLibSPCOptEditor::ShowSampleCount()
{
    const CSPCSampleList& list = m_document.GetOptions().GetSampleList();
    if (ui::IWindow* w = GetWnd()) {
        if (ui::IControl* c = w->FindControl(kSampleCount))
            c->SetText((FormatFromText(u"%s: %d") % CStr(3742) % list.GetPaths().size()).Str());
        if (ui::IControl* edit = w->FindControl(kEditSamples))
            edit->Enable(!list.IsEmpty());
    }
}

bool CGasLibSPCOptEditor::AddSamples()
{
    SFileSelectParams params(11);
    params.title = (FormatFromResource(kTextChooseSamples) % m_document.GetOptions().GetVarList().GetTitleText()).Str();
    params.SetFilePattern(u"*.SMP"_s);
    params.SetMultiSelect(true);
    params.SetMustExist(true);
    // The dialog opens in the folder the user last chose samples from (the
    // sample folder's settings keep it), not where the series lies.
    CFileSelectorInfo* info = nullptr;
    CFileSpec start;
    if (CFileSubsystem* files = GetFileSubsystem()) {
        info = &files->GetSelectorInfoForFileKind(1);
        start = CFileSpec(info->GetFolder() + u"*.SMP"_s);
    }
    CSPCSampleList& list = m_document.GetOptions().GetSampleList();
    CFileSelector selector(params, start, info, 0, CStr(), GetWnd());
    // The dialog starts from the series as it stands: OK keeps it, and the
    // user adds samples to it or lets some go; or ticks the whole folder.
    selector.SetInitialSelection(list.GetPaths());
    std::uint16_t wholeFolder = list.GetWholeFolder();
    selector.SetFolderSwitch(kTextWholeFolderShown, &wholeFolder);
    if (!selector.Run())
        return false;
    std::vector<CFileSpec> chosen;
    if (wholeFolder != 0) {
        // Every analysed sample of the folder the dialog showed.
        chosen = ListFolderSamples(CFileSpec(selector.GetFolder() + u"*.SMP"_s));
    } else {
        // The choice is the series: a sample chosen by mistake leaves it at
        // the next choice, and a sample chosen twice counts once.
        for (const CStr& path : selector.GetResults()) {
            const CFileSpec spec(path);
            const bool listed = std::any_of(chosen.begin(), chosen.end(),
                                            [&spec](const CFileSpec& other) { return other.IsSamePathAs(spec); });
            if (!listed)
                chosen.push_back(spec);
        }
    }
    list.SetWholeFolder(wholeFolder != 0 ? 1 : 0);
    list.SetPaths(std::move(chosen));
    if (!list.IsEmpty()) {
        CReportDest& destination = m_document.GetOptions().GetReportDest();
        CFileSpec target = destination.GetFileSpec();
        target.SetFolder(list.GetPaths().front().GetFolder());
        destination.SetPath(target.GetFullPath());
        if (m_destination)
            m_destination->Refresh();
    }
    ShowSampleCount();
    return true;
}

bool CGasLibSPCOptEditor::RunReport()
{
    // Opening every sample of a long series takes a while; the messages of
    // the run show the ordinary pointer over themselves.
    const ui::CWaitCursor busy;
    return m_document.GetOptions().RunReport(m_document.GetFileSpec());
}

int OpenSPCOptionsEditor(CGasLibSPCOptFile& document, CContainer* host)
{
    if (host == nullptr)
        return 0;
    Editor* raw = CHostedEditors::Adopt(host, std::make_unique<CGasLibSPCOptEditor>(document, host));
    if (raw == nullptr)
        return 0;
    host->SetView(raw);
    return 1;
}

// ---------------------------------------------------------------- kind choice (1371)

namespace {

std::vector<CKindChoiceDialog::SChoice> KindChoices(const std::vector<std::uint16_t>& kinds)
{
    std::vector<CKindChoiceDialog::SChoice> choices;
    for (const std::uint16_t kind : kinds)
        choices.push_back({kind, SPCKindText(kind)});
    return choices;
}

} // namespace

CNewSPCTypeChoice::CNewSPCTypeChoice(ui::IWindow* parent, const std::vector<std::uint16_t>& kinds)
    : CKindChoiceDialog(parent, CStr(kTitleSpcFiles), KindChoices(kinds))
{
}

// ---------------------------------------------------------------- command

bool RunSPCCommand(ui::IWindow* parent)
{
    CFileSubsystem* files = GetFileSubsystem();
    if (!files)
        return false;
    // The standard files of the gas-adsorption kind, from older SPC data
    // when they are missing and the older data exist.
    CreateDefaultSPCOptionFile(0);
    CreateDefaultSPCOptionFile(1);
    SFileSelectParams params(1);
    params.LoadTitle(kTitleSpcFiles);
    params.SetFilePattern(u"*.SPC"_s);
    params.SetMustExist(false);
    CFileSelectorInfo& info = files->GetSelectorInfo(21);
    CFileSelector selector(params, CFileSpec(info.GetFolder() + u"*.SPC"_s), &info, 0, CStr(), parent);
    if (!selector.Run() || selector.GetSelectedFile().IsEmpty())
        return false;
    const CFileSpec path(selector.GetSelectedFile());
    // The window that shows the file already is the user's place for it.
    CDocumentHost* host = GetDocumentHost();
    if (host && host->BringFrameForward(path))
        return true;
    const bool isNew = !path.FileExists();
    if (isNew) {
        // A new file: of the one kind the registered sample groups offer, or
        // of the kind the user picks among several.
        CFileManager* manager = GetDocumentFileManager();
        const std::vector<std::uint16_t> offered = manager ? OfferedSPCKinds(*manager) : std::vector<std::uint16_t>{};
        const std::uint16_t kind = ChooseNewSPCKind(offered, [parent](const std::vector<std::uint16_t>& kinds) {
            CNewSPCTypeChoice choice(parent, kinds);
            return choice.RunModal() ? choice.GetChosenKind() : std::uint16_t{0};
        });
        if (kind == 0) {
            // Nothing to make a file of is said, not passed over in silence;
            // a cancelled choice is the user's own answer.
            if (offered.empty())
                CUserMessage::ShowError((FormatFromResource(kNotCreated) % path.GetBaseName()).Str());
            return false;
        }
        // Only the gas-adsorption kind has options documents in this program.
        if (kind != CGasLibSPCOpt::kSubsetType) {
            CUserMessage::ShowError((FormatFromResource(kNotCreated) % path.GetBaseName()).Str());
            return false;
        }
        // The new file starts from the current defaults of its samples' kind.
        if (manager)
            manager->ReloadDefaultFile(SPCKindSampleFileKind(kind));
    }
    std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasLibSPCOpt::kSubsetType, path,
                                                                   accessvalue::kEdit, 0);
    auto* spc = dynamic_cast<CGasLibSPCOptFile*>(document.get());
    if (!spc || !spc->IsAttached()) {
        CUserMessage::ShowError((FormatFromResource(kNotCreated) % path.GetBaseName()).Str());
        return false;
    }
    if (CSubsetFile* file = spc->GetSubsetFile())
        file->SetAttribute(2, u"SPCOpts"_s);
    // The options in a document window of their own: the window's Save
    // writes them, its Close asks about unsaved changes.
    if (!host || !host->OpenDocumentWindow(std::move(document), isNew)) {
        CUserMessage::ShowError((FormatFromResource(kNotCreated) % path.GetBaseName()).Str());
        return false;
    }
    return true;
}

namespace {
const int g_commandOwner = 0;
}

void InstallSPCCommand()
{
    zMenu& menu = GetProgramMenu();
    menu.RemoveObserverOf(&g_commandOwner, evCommand);
    menu.RemoveObserverOf(&g_commandOwner, evMenuOpening);
    menu.AddCallback(evCommand, &g_commandOwner, [](zEvent*) {
        RunSPCCommand(nullptr);
        return 1;
    }, kCommandSpc);
    menu.AddCallback(evMenuOpening, &g_commandOwner, [](zEvent*) {
        const CFileSubsystem* files = GetFileSubsystem();
        GetProgramMenu().EnableItem(kCommandSpc, !(files && files->IsRestricted()));
        return 0;
    });
}

void RemoveSPCCommand()
{
    GetProgramMenu().RemoveObserverOf(&g_commandOwner, evCommand);
    GetProgramMenu().RemoveObserverOf(&g_commandOwner, evMenuOpening);
}

void InstallSPCWindows()
{
    RegisterTemplates();
    CGasLibSPCOptFile::SetEditorOpener(&OpenSPCOptionsEditor);
    CSPCReportOpt::SetSaveQuestion([] {
        CSPCSaveMessageBox box(nullptr);
        SSPCSaveAnswer answer;
        answer.confirmed = box.RunModal();
        answer.dontAskAgain = box.GetDontAsk() != 0;
        return answer;
    });
    CSPCReportOpt::SetLoadQuestion([] {
        CUserMessage question;
        question.AskOkCancel(CStr(1268));
        return !question.IsCancel();
    });
    CSPCControlData::SetDialog([](CSPCControlData& data, int graph) {
        CSPCControlDataEdit dialog(nullptr, data, graph);
        return dialog.RunModal();
    });
    CGasLibSPCVarList::SetEditor([](CGasLibSPCVarList& list) {
        CGLSPCOptionsEditor dialog(nullptr, list);
        return dialog.RunModal();
    });
}
