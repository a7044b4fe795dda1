#include "reports/poresize_ui/CDFTModelSpecEdit.h"

#include "platform/ui/QtText.h"
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include <algorithm>

#include "calc/CDFTModelList.h"
#include "calc/CDFTModelSpec.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "reports/poresize_ui/CModelSpecChangeNotify.h"

namespace {

constexpr int kTextDFT = 3343, kTextClassical = 3342, kTextSlit = 3344, kTextCylinder = 3345;
constexpr int kTextNoModel = 3352, kTextNoModelFolder = 3351;
constexpr int kTextModel = 7410, kTextModelType = 7411, kTextGeometry = 7412;
// The widest the model choice asks to be (pixels).
constexpr int kModelChoiceMostWidth = 420;

} // namespace

CDFTModelSpecEdit::CDFTModelSpecEdit(const CDFTModelList& list, CDFTModelSpec& specification, QWidget* parent,
                                     QFormLayout* form, CModelSpecChangeNotify* observer, bool showType,
                                     bool onlyDF3)
    : m_list(list), m_spec(specification), m_observer(observer), m_onlyDF3(onlyDF3)
{
    if (m_list.GetCount() == 0)
        CUserMessage::ShowError(FormatFromResource(kTextNoModelFolder) % m_list.GetFolder());
    m_type = new QComboBox(parent);
    m_type->setObjectName(QStringLiteral("dftModelType"));
    m_type->addItem(ui::ToQ(CStr(kTextDFT)));
    m_type->addItem(ui::ToQ(CStr(kTextClassical)));
    m_type->setCurrentIndex(m_spec.dfttype == kDFTTypeClassical ? 1 : 0);
    m_typeLabel = ui::NewPlainLabel(ui::ToQ(CStr(kTextModelType)), parent);
    m_geometry = new QComboBox(parent);
    m_geometry->setObjectName(QStringLiteral("dftGeometry"));
    m_geometry->addItem(ui::ToQ(CStr(kTextSlit)));
    m_geometry->addItem(ui::ToQ(CStr(kTextCylinder)));
    m_geometry->setCurrentIndex(m_spec.geometry == kDFTCylinder ? 1 : 0);
    m_geometryLabel = ui::NewPlainLabel(ui::ToQ(CStr(kTextGeometry)), parent);
    m_model = new QComboBox(parent);
    m_model->setObjectName(QStringLiteral("dftModel"));
    // As wide as its longest model name: a form too narrow for it beside its
    // label puts it below the label (QFormLayout::WrapLongRows) rather than
    // cutting the name.
    m_model->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (form != nullptr) {
        form->addRow(m_typeLabel, m_type);
        form->addRow(m_geometryLabel, m_geometry);
        form->addRow(ui::NewPlainLabel(ui::ToQ(CStr(kTextModel)), parent), m_model);
    }
    ShowTypeChoice(showType);
    FillModelChoice();
    QObject::connect(m_type, qOverload<int>(&QComboBox::activated), m_type, [this](int) { OnKindChanged(); });
    QObject::connect(m_geometry, qOverload<int>(&QComboBox::activated), m_geometry, [this](int) { OnKindChanged(); });
    QObject::connect(m_model, qOverload<int>(&QComboBox::activated), m_model,
                     [this](int position) { OnModelSelected(position); });
    m_spec.SetEditor(this);
}

CDFTModelSpecEdit::~CDFTModelSpecEdit()
{
    if (m_spec.GetEditor() == this)
        m_spec.SetEditor(nullptr);
}

void CDFTModelSpecEdit::SetModelFilter(int code, double bathTemperature, const CStr& gas)
{
    if (code != 8)
        m_bathFilter = bathTemperature;
    m_gasFilter = gas;
    FillModelChoice();
}

void CDFTModelSpecEdit::ShowTypeChoice(bool show)
{
    if (m_type)
        m_type->setVisible(show);
    if (m_typeLabel)
        m_typeLabel->setVisible(show);
}

void CDFTModelSpecEdit::ShowGeometryChoice(bool show)
{
    if (m_geometry)
        m_geometry->setVisible(show);
    if (m_geometryLabel)
        m_geometryLabel->setVisible(show);
}

void CDFTModelSpecEdit::EnableChoices(bool on)
{
    if (m_geometry)
        m_geometry->setEnabled(on);
    if (m_model)
        m_model->setEnabled(on);
}

void CDFTModelSpecEdit::ShowModelSettings()
{
    if (m_type)
        m_type->setCurrentIndex(m_spec.dfttype == kDFTTypeClassical ? 1 : 0);
    if (m_geometry)
        m_geometry->setCurrentIndex(m_spec.geometry == kDFTCylinder ? 1 : 0);
    FillModelChoice();
}

void CDFTModelSpecEdit::FillModelChoice()
{
    if (!m_model)
        return;
    m_filling = true;
    m_model->clear();
    int selected = m_list.FindLast(m_spec);
    // A specification that names no model is fitted with the first installed
    // model of its category for the sample's gas and temperature: show that
    // one, and the entries of its kind, as the choice in use (the
    // specification itself is left as it is until the user picks one).
    // Without a sample (the default options, a copy edited in a dialog)
    // the first installed model of the category is the one that applies:
    // the form opens on it rather than on "no matching model" of a kind
    // nothing installed is of.
    const CDFTModelSpecBase* kind = &m_spec;
    if (selected < 0 && m_spec.identifier.IsEmpty()) {
        const int fallback = !m_gasFilter.IsEmpty() ? m_list.FindFirstFor(m_spec.category, m_gasFilter, m_bathFilter)
                                                    : FirstOfCategory();
        if (fallback >= 0 && (!m_onlyDF3 || m_list.GetAt(static_cast<std::size_t>(fallback)).fileKind == 2)) {
            selected = fallback;
            kind = &m_list.GetAt(static_cast<std::size_t>(fallback));
            if (m_type)
                m_type->setCurrentIndex(kind->dfttype == kDFTTypeClassical ? 1 : 0);
            if (m_geometry)
                m_geometry->setCurrentIndex(kind->geometry == kDFTCylinder ? 1 : 0);
        }
    }
    for (std::size_t i : m_list.OfferedEntries(*kind, m_onlyDF3, m_bathFilter, m_gasFilter)) {
        m_model->addItem(ui::ToQ(m_list.GetAt(i).identifier), static_cast<int>(i));
        if (static_cast<int>(i) == selected)
            m_model->setCurrentIndex(m_model->count() - 1);
    }
    if (m_model->count() == 0) {
        // Nothing suits: say so; the model specification keeps its model.
        m_model->addItem(ui::ToQ(CStr(kTextNoModel)), -1);
        m_model->setCurrentIndex(0);
    } else if (selected < 0 || m_model->findData(selected) < 0) {
        m_model->setCurrentIndex(-1);
    }
    // The form puts a combo below its label only when its least width does
    // not fit beside it: that width is the longest name's (up to a bound,
    // beyond which a name is cut rather than the form made wider than a
    // screen).
    m_model->setMinimumWidth(0);
    m_model->setMinimumWidth(std::min(m_model->sizeHint().width(), kModelChoiceMostWidth));
    m_filling = false;
}

int CDFTModelSpecEdit::FirstOfCategory() const
{
    for (std::size_t i = 0; i < m_list.GetCount(); ++i) {
        const CDFTModelSpec& entry = m_list.GetAt(i);
        if (entry.category == m_spec.category && (m_bathFilter <= 0.0 || entry.BathTemperatureMatches(m_bathFilter)))
            return static_cast<int>(i);
    }
    return -1;
}

void CDFTModelSpecEdit::OnModelSelected(int argument)
{
    if (m_filling || !m_model)
        return;
    const int position = m_model->currentIndex();
    if (position < 0) {
        m_spec.identifier = CStr();
    } else {
        // Every entry of that kind and name (the last one wins); the "no
        // matching model" line names none and changes nothing.
        const int entry = m_model->itemData(position).toInt();
        const CStr chosen = entry >= 0 && static_cast<std::size_t>(entry) < m_list.GetCount()
                                ? m_list.GetAt(static_cast<std::size_t>(entry)).identifier
                                : CStr();
        // The model in use of a specification that named none may be of
        // another type or geometry than its defaults: choosing it takes its kind.
        if (!chosen.IsEmpty()) {
            const CDFTModelSpec& entryModel = m_list.GetAt(static_cast<std::size_t>(entry));
            if (entryModel.category == m_spec.category) {
                m_spec.dfttype = entryModel.dfttype;
                m_spec.geometry = entryModel.geometry;
            }
        }
        for (std::size_t i = 0; i < m_list.GetCount() && !chosen.IsEmpty(); ++i) {
            const CDFTModelSpec& candidate = m_list.GetAt(i);
            if (!candidate.SameKind(m_spec) || !candidate.identifier.Equals(chosen))
                continue;
            m_spec.gas = candidate.gas;
            m_spec.identifier = candidate.identifier;
            m_spec.type = candidate.type;
            m_spec.description = candidate.description;
            m_spec.bathTemperature = candidate.bathTemperature;
        }
    }
    if (m_observer != nullptr)
        m_observer->NotifyModelChanged(argument);
}

void CDFTModelSpecEdit::OnKindChanged()
{
    if (m_type && !m_type->isHidden() && m_type->currentIndex() >= 0)
        m_spec.dfttype = m_type->currentIndex() == 1 ? kDFTTypeClassical : kDFTTypeDFT;
    if (m_geometry && m_geometry->currentIndex() >= 0)
        m_spec.geometry = m_geometry->currentIndex() == 1 ? kDFTCylinder : kDFTSlit;
    // A model of the old kind is not offered: no selection, the model is
    // forgotten until the user picks one of the new kind.
    FillModelChoice();
    OnModelSelected(0);
}
