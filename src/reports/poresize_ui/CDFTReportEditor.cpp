/*
 * Builds the options form of one DFT report type and writes each edit straight into that type, so
 * the form holds no copy of the options. The model and regularization choosers get the form as
 * their observer; their notifications come back here, where stale results are dropped, the owner
 * is told through onModified and the hooks, if set, start a calculation or a redraw. That order
 * matters, since the hooks look at the results that are left. Edits that affect only the
 * presentation, such as ticking a sub-report or changing columns, call Modified alone and keep the
 * results. ShowOptions runs the opposite way and refreshes the fields after the type changed under
 * the form.
 */
#include "reports/poresize_ui/CDFTReportEditor.h"

#include "platform/ui/QtText.h"
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "calc/CDFTModelList.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "forms/CFileSelector.h"
#include "datafiles/CSampleInformationBase.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GAD.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize_ui/CDFTModelSpecEdit.h"
#include "reports/poresize_ui/CDFTRegularizationEdit.h"
#include "reports/poresize_ui/CColumnArrayDialog.h"
#include "reports/poresize_ui/CDFTResultGraphEditor.h"
#include "sample/CGasAdsSample.h"

namespace {

constexpr int kTextReports = 3067;
constexpr int kTextDualModel = 7413;
constexpr int kTextEditButton = 2164;
constexpr int kTextDualSample = 7414, kTextDualNone = 3590, kTextDualUnreadable = 7389, kTextNoDualSample = 41240;
constexpr int kTextBrowse = 2840, kTextSelectSample = 1613;
// Used both for the selector's start folder and for its file type filter, so the two stay in step.
constexpr std::int32_t kSampleFileKindForDual = 1;
constexpr int kTextOpenDual = 39913;

// The sample whose report options hold the type; null for a method, the
// default sample or options of no sample.
const CGasAdsSample* OwningSample(const CDFTReportType& type)
{
    // Climbs from the type to its options, to the part that owns them and to that part's parent; a
    // missing or different object at one step makes the remaining steps null.
    const auto* options = dynamic_cast<const CReportOptionsBase*>(type.GetParent());
    const CCoordSubset* part = options != nullptr ? options->GetOwnerPart() : nullptr;
    const auto* sample = part != nullptr ? dynamic_cast<const CGasAdsSample*>(part->GetParent()) : nullptr;
    return sample != nullptr && sample->GetKind() == CGasAdsSample::EKind::Sample ? sample : nullptr;
}

// Description line 1 of the owning sample; empty without one.
CStr OwningSampleDescription(const CDFTReportType& type)
{
    const CGasAdsSample* sample = OwningSample(type);
    const CSampleInformationBase* info = sample != nullptr ? sample->GetSampleInfoConst() : nullptr;
    return info != nullptr ? info->GetDescriptionText(1) : CStr();
}

// The dual sample's name on the form and in its curves' titles: its
// description line 1, its identification when that line is empty.
CStr DualSampleName(const IReportSample& sample)
{
    const CStr description = sample.GetDescriptionLine(1);
    return description.IsEmpty() ? sample.GetIdentificationText() : description;
}

// One function shared by every form in the process. It is returned by reference so that
// SetSampleShower can replace it, and it is empty until then.
CDFTReportEditor::SampleShower& Shower()
{
    static CDFTReportEditor::SampleShower shower;
    return shower;
}

} // namespace

// Rows appear in the order in which they are added here. The list's signals are connected after
// its first filling, and the restriction check comes last because it can only disable widgets that
// already exist.
CDFTReportEditor::CDFTReportEditor(CDFTReportType& type, QWidget* parent) : QWidget(parent), m_type(type)
{
    setObjectName(QStringLiteral("dftReportEditor"));
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // In the interactive editor's quadrant a model's long name does not fit
    // beside its label: it goes below the label, whole.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    auto* title = ui::NewPlainLabel(ui::ToQ(type.GetReportNameText()), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    form->addRow(title);
    m_sampleDescription = ui::NewPlainLabel(ui::ToQ(OwningSampleDescription(type)), this);
    m_sampleDescription->setObjectName(QStringLiteral("dftSampleDescription"));
    m_sampleDescription->setWordWrap(true);
    form->addRow(m_sampleDescription);
    // The dual-model report fits two models of the porosity category: no
    // category choice, and only the newer ".DF3" files carry what it needs.
    const bool dual = type.IsDualModel();
    // The last two arguments show the type choice for porosity reports only and limit the
    // dual-model report to DF3 models.
    m_model = std::make_unique<CDFTModelSpecEdit>(CDFTModelList::Instance(), type.modelSpec, this, form, this,
                                                  type.IsPorosityModel(), dual);
    if (dual) {
        form->addRow(ui::NewPlainLabel(ui::ToQ(CStr(kTextDualModel)), this));
        m_secondModel = std::make_unique<CDFTModelSpecEdit>(CDFTModelList::Instance(), type.dualModelSpec, this,
                                                            form, this, true, true);
        m_dualLabel = ui::NewPlainLabel(QString(), this);
        m_dualLabel->setObjectName(QStringLiteral("dftDualSample"));
        m_dualLabel->setWordWrap(true);
        form->addRow(ui::NewPlainLabel(ui::ToQ(CStr(kTextDualSample)), this), m_dualLabel);
        auto* row = new QHBoxLayout;
        m_dualBrowse = new QPushButton(ui::ToQ(CStr(kTextBrowse)), this);
        m_dualClear = new QPushButton(ui::ToQ(CStr(kTextDualNone)), this);
        m_dualOpen = new QPushButton(ui::ToQ(CStr(kTextOpenDual)), this);
        m_dualOpen->setObjectName(QStringLiteral("dftOpenDualSample"));
        row->addWidget(m_dualBrowse);
        row->addWidget(m_dualClear);
        row->addWidget(m_dualOpen);
        form->addRow(row);
        connect(m_dualBrowse, &QPushButton::clicked, this, [this] { BrowseDualSample(); });
        // An empty path stands for no dual sample.
        connect(m_dualClear, &QPushButton::clicked, this, [this] { SetDualSample(CStr()); });
        connect(m_dualOpen, &QPushButton::clicked, this, [this] { OpenDualSample(); });
        // Needs the label, the second chooser and the buttons created above, since it sets the
        // state of them all.
        ShowDualSample();
    }
    m_regularization = std::make_unique<CDFTRegularizationEdit>(type.regularization, this, form, this,
                                                                type.IsPorosityModel());
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("dftSubReports"));
    m_list->setMinimumHeight(120);
    form->addRow(ui::NewPlainLabel(ui::ToQ(CStr(kTextReports)), this));
    form->addRow(m_list);
    m_optionsButton = new QPushButton(ui::ToQ(CStr(kTextEditButton)), this);
    m_optionsButton->setObjectName(QStringLiteral("dftItemOptions"));
    form->addRow(m_optionsButton);
    // The report's pressure range and the measured points the fit takes:
    // a change there makes every result stale.
    auto* pressures = new QPushButton(QStringLiteral("Report Pressures..."), this);
    pressures->setObjectName(QString::number(kReportPressuresButton));
    form->addRow(pressures);
    connect(pressures, &QPushButton::clicked, this, [this] {
        // Results are dropped only when the dialog reports a change; otherwise the finished fits
        // stay.
        if (EditReportPressures(m_type, nullptr))
            NotifyModelChanged(0);
    });
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    // AddRow inserts in front of the last layout item, so this stretch has to remain the last one.
    outer->addStretch(1);
    // The models offered suit the owning sample's gas and bath temperature
    // (a sample saved without points gives no temperature).
    if (const CGasAdsSample* sample = OwningSample(type)) {
        const CSampleAdsorptivePart* adsorptive = sample->GetAdsorptiveData();
        const CGasAdsCollectedDataPart* collected = sample->GetGasAdsCollectedData();
        // Without collected data the temperature is passed as 0.0, which the chooser's search for
        // a first model treats as no temperature limit. Only the first model chooser is filtered
        // here; the second one follows the dual sample.
        SetSampleFilter(sample->GetStatus(), collected != nullptr ? collected->GetAnalysisTemperature() : 0.0,
                        adsorptive != nullptr ? adsorptive->GetAdsorptiveName() : CStr());
    }
    FillSubReportList();
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { OnItemChanged(item); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int) { UpdateOptionsButton(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OpenSelectedOptions(); });
    connect(m_optionsButton, &QPushButton::clicked, this, [this] { OpenSelectedOptions(); });
    UpdateOptionsButton();
    // Runs after UpdateOptionsButton, which could otherwise enable the options button again.
    if (CFileSubsystem* files = GetFileSubsystem(); files != nullptr && files->IsRestricted())
        DisableAllFields();
}

CDFTReportEditor::~CDFTReportEditor() = default;

void CDFTReportEditor::SetSampleFilter(int code, double bathTemperature, const CStr& gas)
{
    if (m_model)
        m_model->SetModelFilter(code, bathTemperature, gas);
}

// Brings the form in line with a type that was changed from outside. Old results go first, then
// every field is read again, and the hook comes last so that a new calculation starts from the
// current options. It calls ModelChanged rather than NotifyModelChanged, so onModified is not run
// for a mere refresh.
void CDFTReportEditor::ShowOptions()
{
    m_type.ResetCalculations();
    if (m_model)
        m_model->ShowModelSettings();
    if (m_secondModel)
        m_secondModel->ShowModelSettings();
    if (m_regularization)
        m_regularization->ShowRegularization();
    FillSubReportList();
    ShowDualSample();
    UpdateOptionsButton();
    ModelChanged();
}

void CDFTReportEditor::FillSubReportList()
{
    if (m_list == nullptr)
        return;
    // Setting the data and check state of a line emits itemChanged; the flag keeps OnItemChanged
    // from taking that for the user's edit.
    m_filling = true;
    // Read before the list is cleared. With no current row the -1 becomes 0, and below the row is
    // limited to the new length: row 4 of a list that now has three lines becomes row 2.
    const int selected = std::max(m_list->currentRow(), 0);
    m_list->clear();
    for (std::size_t i = 0; i < m_type.items.size(); ++i) {
        auto* line = new QListWidgetItem(ui::ToQ(m_type.ItemName(m_type.items[i])), m_list);
        // The item's index in m_type.items, which OnItemChanged uses to find the item again.
        line->setData(Qt::UserRole, static_cast<int>(i));
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(m_type.items[i].IsSelected() ? Qt::Checked : Qt::Unchecked);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(selected, m_list->count() - 1));
    m_filling = false;
}

void CDFTReportEditor::OnItemChanged(QListWidgetItem* item)
{
    if (m_filling || item == nullptr)
        return;
    const int i = item->data(Qt::UserRole).toInt();
    if (i < 0 || static_cast<std::size_t>(i) >= m_type.items.size())
        return;
    const bool on = item->checkState() == Qt::Checked;
    // itemChanged is emitted for other changes of a line as well, so an unchanged tick is ignored.
    if (m_type.items[static_cast<std::size_t>(i)].IsSelected() == on)
        return;
    m_type.items[static_cast<std::size_t>(i)].SetSelected(on);
    // Ticking a sub-report leaves the fitted results as they are, hence no reset and no hook.
    Modified();
}

// Loads the dual sample anew on each call and reports whether that worked. The label shows one of
// three states: the sample's name, no sample chosen, or a path that could not be read. In the last
// two the second model chooser keeps its former filter but is disabled. Other report types have no
// label and get false.
bool CDFTReportEditor::ShowDualSample()
{
    if (m_dualLabel == nullptr)
        return false;
    std::unique_ptr<IReportSample> sample = m_type.LoadDualSample();
    if (sample) {
        m_dualLabel->setText(ui::ToQ(DualSampleName(*sample)));
        if (m_secondModel) {
            GAD set(sample.get());
            sample->BuildDataSet(set);
            // Code 0 rather than 8 makes the chooser take the temperature as well as the gas.
            m_secondModel->SetModelFilter(0, set.GetAnalysisTemperature(), set.GetAdsorptiveName());
        }
    } else if (m_type.dualSamplePath.IsEmpty()) {
        m_dualLabel->setText(ui::ToQ(CStr(kTextNoDualSample)));
    } else {
        m_dualLabel->setText(ui::ToQ(CStr(FormatFromResource(kTextDualUnreadable) % m_type.dualSamplePath)));
    }
    const bool loaded = sample != nullptr;
    if (m_secondModel)
        m_secondModel->EnableForSample(loaded);
    // Depends on the path and not on loading, so that an unreadable sample can still be removed.
    if (m_dualClear != nullptr)
        m_dualClear->setEnabled(!m_type.dualSamplePath.IsEmpty());
    if (m_dualOpen != nullptr)
        m_dualOpen->setEnabled(loaded && Shower() != nullptr);
    return loaded;
}

void CDFTReportEditor::SetDualSample(const CStr& path)
{
    if (!m_type.IsDualModel())
        return;
    // Stored before ShowDualSample, which reads the path for the label and the button states.
    m_type.dualSamplePath = path;
    ShowDualSample();
    Modified();
    NotifyModelChanged(0);
}

void CDFTReportEditor::SetSampleDescription(const CStr& text)
{
    if (m_sampleDescription != nullptr)
        m_sampleDescription->setText(ui::ToQ(text));
}

// Applies to all forms, but an open form enables its button for the new function only at its next
// ShowDualSample.
void CDFTReportEditor::SetSampleShower(SampleShower shower) { Shower() = std::move(shower); }

bool CDFTReportEditor::OpenDualSample()
{
    // Tested again here because the sample may have gone since the button was enabled, and because
    // callers need not come through the button.
    if (!m_type.IsDualModel() || !Shower() || !m_type.IsDualSamplePresent())
        return false;
    return Shower()(CFileSpec(m_type.dualSamplePath));
}

bool CDFTReportEditor::BrowseDualSample()
{
    CStr chosen;
    // When set, this function replaces the file dialog; an empty result counts as cancelled in
    // both cases.
    if (chooseDualSample) {
        chosen = chooseDualSample();
    } else {
        SFileSelectParams params(3);
        params.title = CStr(kTextSelectSample);
        params.mustExist = true;
        CFileSpec start;
        CFileSelectorInfo* info = nullptr;
        // Without a file subsystem the selector still runs, with no start folder and a null info.
        if (CFileSubsystem* files = GetFileSubsystem()) {
            info = &files->GetSelectorInfo(kSampleFileKindForDual);
            start = CFileSpec(info->GetFolder() + u"/*.SMP"_s);
        }
        CFileSelector selector(params, start, info);
        selector.AddFileTypeFilter(kSampleFileKindForDual);
        if (selector.Run() && !selector.GetResults().empty())
            chosen = selector.GetResults().front();
    }
    // Cancelling leaves the present dual sample and the results untouched.
    if (chosen.IsEmpty())
        return false;
    SetDualSample(chosen);
    return true;
}

void CDFTReportEditor::UpdateOptionsButton()
{
    if (m_optionsButton == nullptr || m_list == nullptr)
        return;
    const int row = m_list->currentRow();
    bool own = false;
    if (row >= 0 && static_cast<std::size_t>(row) < m_type.items.size()) {
        const SDFTItem::EKind kind = m_type.items[static_cast<std::size_t>(row)].kind;
        // Only these kinds have options of their own: the result table when the report is a
        // porosity model, and the result graph when there is a host to open its editor in. A
        // surface-energy table therefore leaves the button disabled.
        own = (kind == SDFTItem::kResultTable && m_type.IsPorosityModel()) ||
              (kind == SDFTItem::kResultGraph && m_host != nullptr);
    }
    // The list's own state counts too, so a form whose fields were all disabled does not get this
    // button back when it is refreshed.
    m_optionsButton->setEnabled(own && m_list->isEnabled());
}

bool CDFTReportEditor::OpenSelectedOptions()
{
    // A double click on a line arrives here as well, so the button's state decides for both ways
    // in.
    if (m_optionsButton == nullptr || !m_optionsButton->isEnabled())
        return false;
    const int row = m_list->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= m_type.items.size())
        return false;
    if (m_type.items[static_cast<std::size_t>(row)].kind == SDFTItem::kResultGraph)
        return OpenResultGraphEditor(static_cast<std::size_t>(row)) != nullptr;
    // The pore-size tables' column dialog; cancelled, the columns are put back.
    if (!poresize_ui::RunColumnDialog(m_type.poreColumns,
                                      m_type.ItemName(m_type.items[static_cast<std::size_t>(row)])))
        return false;
    // The columns change how results are shown, not the fit, so nothing is reset.
    Modified();
    return true;
}

// Opens the editor of one result graph as a child of the host, identified by the graph itself.
// Gives null without a host, for an index past the end or for an item of another kind.
CDFTResultGraphEditor* CDFTReportEditor::OpenResultGraphEditor(std::size_t i)
{
    if (m_host == nullptr || i >= m_type.items.size() || m_type.items[i].kind != SDFTItem::kResultGraph)
        return nullptr;
    SDFTItem& item = m_type.items[i];
    CDFTReportType* type = &m_type;
    // Comes before OpenChild, which is given the name of this template.
    CDFTResultGraphEditor::RegisterTemplate();
    Editor* open = CPoreSizeEditor::OpenChild(
        m_host, m_opener, CDFTResultGraphEditor::IdentityOf(item.graph), CDFTResultGraphEditor::kTemplate,
        [this, type, &item](CContainer* child) -> std::unique_ptr<Editor> {
            auto editor = std::make_unique<CDFTResultGraphEditor>(child, type, item);
            // The graph's options travel with the report options; the graph's
            // window may outlive this form.
            QPointer<CDFTReportEditor> form(this);
            editor->onChanged = [form] {
                if (form)
                    form->Modified();
            };
            return editor;
        });
    // The cast gives null both when nothing was opened and when the editor returned is of another
    // class.
    return dynamic_cast<CDFTResultGraphEditor*>(open);
}

// The stretch is the last item, so count minus one is its position: with the form and the stretch,
// the first added row goes to position 1 and the next to 2, which keeps the rows in calling order.
void CDFTReportEditor::AddRow(QWidget* row)
{
    // Above the stretch that keeps the fields at the top.
    if (auto* outer = qobject_cast<QVBoxLayout*>(layout()))
        outer->insertWidget(std::max(outer->count() - 1, 0), row);
}

// Reaches nested widgets too, but only those present at the time of the call; a row added later is
// not covered.
void CDFTReportEditor::DisableAllFields()
{
    for (QWidget* child : findChildren<QWidget*>())
        child->setEnabled(false);
}

void CDFTReportEditor::Modified()
{
    if (onModified)
        onModified();
}

int CDFTReportEditor::NotifyModelChanged(int argument)
{
    (void)argument;
    // Has to come before the hook: the interactive editor's Recalculate starts a calculation only
    // when the report holds no results, and would otherwise just redraw the old ones.
    m_type.ResetCalculations();
    Modified();
    ModelChanged();
    return 1;
}

int CDFTReportEditor::NotifyParameterChanged(int argument)
{
    (void)argument;
    // The user's value is the last of the fifteen scan entries, so removing that one is enough and
    // the other fourteen fits are kept.
    m_type.PopLastScan();
    Modified();
    ParameterChanged();
    return 1;
}

void CDFTReportEditor::ModelChanged()
{
    if (m_hooks != nullptr)
        m_hooks->ModelChanged();
}

void CDFTReportEditor::ParameterChanged()
{
    if (m_hooks != nullptr)
        m_hooks->ParameterChanged();
}

// Another entry of the scan is shown from results already there, so nothing is dropped; the
// options did change, so the owner is told before the hook redraws.
void CDFTReportEditor::SelectionChanged()
{
    Modified();
    if (m_hooks != nullptr)
        m_hooks->SelectionChanged();
}
