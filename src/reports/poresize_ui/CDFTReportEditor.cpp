#include "reports/poresize_ui/CDFTReportEditor.h"

#include "platform/ui/QtText.h"
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "calc/CDFTModelList.h"
#include "datafiles/CFileSubsystem.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize_ui/CDFTModelSpecEdit.h"
#include "reports/poresize_ui/CDFTRegularizationEdit.h"
#include "reports/poresize_ui/CColumnArrayDialog.h"

namespace {

constexpr int kTextReports = 3067;
constexpr int kTextDualModel = 7413;
constexpr int kTextEditButton = 2164;

} // namespace

CDFTReportEditor::CDFTReportEditor(CDFTReportType& type, QWidget* parent) : QWidget(parent), m_type(type)
{
    setObjectName(QStringLiteral("dftReportEditor"));
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* title = new QLabel(ui::ToQ(type.GetReportNameText()), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    form->addRow(title);
    // The dual-model report fits two models of the porosity category: no
    // category choice, and only the newer ".DF3" files carry what it needs.
    const bool dual = type.IsDualModel();
    m_model = std::make_unique<CDFTModelSpecEdit>(CDFTModelList::Instance(), type.modelSpec, this, form, this,
                                                  type.IsPorosityModel(), dual);
    if (dual) {
        form->addRow(new QLabel(ui::ToQ(CStr(kTextDualModel)), this));
        m_secondModel = std::make_unique<CDFTModelSpecEdit>(CDFTModelList::Instance(), type.dualModelSpec, this,
                                                            form, this, true, true);
    }
    m_regularization = std::make_unique<CDFTRegularizationEdit>(type.regularization, this, form, this,
                                                                type.IsPorosityModel());
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("dftSubReports"));
    m_list->setMinimumHeight(120);
    form->addRow(new QLabel(ui::ToQ(CStr(kTextReports)), this));
    form->addRow(m_list);
    m_optionsButton = new QPushButton(ui::ToQ(CStr(kTextEditButton)), this);
    m_optionsButton->setObjectName(QStringLiteral("dftItemOptions"));
    form->addRow(m_optionsButton);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addStretch(1);
    FillSubReportList();
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { OnItemChanged(item); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int) { UpdateOptionsButton(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OpenSelectedOptions(); });
    connect(m_optionsButton, &QPushButton::clicked, this, [this] { OpenSelectedOptions(); });
    UpdateOptionsButton();
    if (CFileSubsystem* files = GetFileSubsystem(); files != nullptr && files->IsRestricted())
        DisableAllFields();
}

CDFTReportEditor::~CDFTReportEditor() = default;

void CDFTReportEditor::SetSampleFilter(int code, double bathTemperature, const CStr& gas)
{
    if (m_model)
        m_model->SetModelFilter(code, bathTemperature, gas);
}

void CDFTReportEditor::FillSubReportList()
{
    if (m_list == nullptr)
        return;
    m_filling = true;
    const int selected = std::max(m_list->currentRow(), 0);
    m_list->clear();
    for (std::size_t i = 0; i < m_type.items.size(); ++i) {
        auto* line = new QListWidgetItem(ui::ToQ(m_type.ItemName(m_type.items[i])), m_list);
        line->setData(Qt::UserRole, static_cast<int>(i));
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(m_type.items[i].selected != 0 ? Qt::Checked : Qt::Unchecked);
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
    const std::uint16_t on = item->checkState() == Qt::Checked ? 1 : 0;
    if (m_type.items[static_cast<std::size_t>(i)].selected == on)
        return;
    m_type.items[static_cast<std::size_t>(i)].selected = on;
    Modified();
}

void CDFTReportEditor::UpdateOptionsButton()
{
    if (m_optionsButton == nullptr || m_list == nullptr)
        return;
    const int row = m_list->currentRow();
    const bool own = row >= 0 && static_cast<std::size_t>(row) < m_type.items.size() && m_type.IsPorosityModel() &&
                     m_type.items[static_cast<std::size_t>(row)].kind == SDFTItem::kResultTable;
    m_optionsButton->setEnabled(own && m_list->isEnabled());
}

bool CDFTReportEditor::OpenSelectedOptions()
{
    if (m_optionsButton == nullptr || !m_optionsButton->isEnabled())
        return false;
    const int row = m_list->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= m_type.items.size())
        return false;
    if (!CColumnArrayDialog::Edit(m_type.poreColumns, m_type.ItemName(m_type.items[static_cast<std::size_t>(row)]),
                                  this, runColumnsDialog))
        return false;
    Modified();
    return true;
}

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
    m_type.ResetCalculations();
    Modified();
    ModelChanged();
    return 1;
}

int CDFTReportEditor::NotifyParameterChanged(int argument)
{
    (void)argument;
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

void CDFTReportEditor::SelectionChanged()
{
    Modified();
    if (m_hooks != nullptr)
        m_hooks->SelectionChanged();
}
