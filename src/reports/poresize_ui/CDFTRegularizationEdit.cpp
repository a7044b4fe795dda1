/*
 * Lets the user edit a DFT regularization in place through three linked fields: the entry list,
 * the user's own value and the smoothing box. Each handler writes the accepted input to m_reg
 * first and then tells the observer what kind of change it was, because the observer reads the
 * same object when it reacts. Another entry is reported as a selection change, a new user value as
 * a parameter change, and the smoothing flag as a model change. FillChoice and ShowRegularization
 * go the other way, from m_reg to the fields, and notify nobody.
 */
#include "reports/poresize_ui/CDFTRegularizationEdit.h"

#include <QSignalBlocker>

#include "platform/ui/QtText.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "calc/CDFTRegularization.h"
#include "reports/poresize_ui/CModelSpecChangeNotify.h"

namespace {

constexpr int kTextRegularization = 7409;
constexpr int kTextSmoothing = 3616;
constexpr double kUserMinimum = 0.0, kUserMaximum = 10.0;

} // namespace

CDFTRegularizationEdit::CDFTRegularizationEdit(CDFTRegularization& regularization, QWidget* parent,
                                               QFormLayout* form, CModelSpecChangeNotify* observer, bool showFlag)
    : m_reg(regularization), m_observer(observer)
{
    m_choice = new QComboBox(parent);
    m_choice->setObjectName(QStringLiteral("dftRegularization"));
    m_user = new QLineEdit(parent);
    m_user->setObjectName(QStringLiteral("dftUserRegularization"));
    m_smoothing = new QCheckBox(ui::ToQ(CStr(kTextSmoothing)), parent);
    m_smoothing->setObjectName(QStringLiteral("dftSmoothing"));
    m_smoothing->setChecked(m_reg.logWidthSmoothing != 0);
    // The flag belongs to pore-width distributions: a surface-energy report
    // does not offer it (a box that could never be ticked only puzzles).
    m_smoothing->setEnabled(showFlag);
    if (form != nullptr) {
        form->addRow(ui::NewPlainLabel(ui::ToQ(CStr(kTextRegularization)), parent), m_choice);
        form->addRow(QString(), m_user);
        form->addRow(QString(), m_smoothing);
        // Hiding the whole row also removes the space it takes in the form; without a form layout
        // only the box itself can be hidden.
        form->setRowVisible(m_smoothing, showFlag);
    } else {
        m_smoothing->setVisible(showFlag);
    }
    FillChoice();
    m_user->setText(ui::ToQ(m_reg.params[CDFTRegularization::kUserEntry].GetEditText()));
    m_user->setEnabled(m_reg.index == CDFTRegularization::kUserEntry);
    // Connected only after the fields show the stored state, so that building the form does not
    // reach the observer.
    QObject::connect(m_choice, qOverload<int>(&QComboBox::activated), m_choice, [this](int) { OnChoiceChanged(); });
    QObject::connect(m_user, &QLineEdit::editingFinished, m_user, [this] { OnUserValueChanged(); });
    QObject::connect(m_smoothing, &QCheckBox::toggled, m_smoothing, [this](bool on) { OnSmoothingToggled(on); });
}

void CDFTRegularizationEdit::FillChoice()
{
    if (!m_choice)
        return;
    m_filling = true;
    m_choice->clear();
    for (int i = 0; i < CDFTRegularization::kEntryCount; ++i) {
        CStr text = m_reg.GetParamText(i);
        if (i == CDFTRegularization::kUserEntry)
            text.Append(CStr(u" (user)"));
        m_choice->addItem(ui::ToQ(text));
    }
    // Clearing the list lost its current entry, so it is taken from m_reg again.
    m_choice->setCurrentIndex(m_reg.index);
    m_filling = false;
}

void CDFTRegularizationEdit::ShowRegularization()
{
    FillChoice();
    if (m_user) {
        m_user->setText(ui::ToQ(m_reg.params[CDFTRegularization::kUserEntry].GetEditText()));
        m_user->setEnabled(m_reg.index == CDFTRegularization::kUserEntry);
    }
    if (m_smoothing) {
        // toggled is also emitted for setChecked, not just for a click; unblocked, a refresh would
        // run OnSmoothingToggled.
        const QSignalBlocker quiet(m_smoothing);
        m_smoothing->setChecked(m_reg.logWidthSmoothing != 0);
    }
}

void CDFTRegularizationEdit::SelectEntry(int i)
{
    if (i < 0 || i >= CDFTRegularization::kEntryCount || !m_choice)
        return;
    // setCurrentIndex does not emit activated, so the handler has to be called by hand.
    m_choice->setCurrentIndex(i);
    OnChoiceChanged();
}

void CDFTRegularizationEdit::OnChoiceChanged()
{
    if (m_filling || !m_choice)
        return;
    const int p = m_choice->currentIndex();
    // Picking the entry already in use stops here, so it causes no redraw.
    if (p < 0 || p == m_reg.index)
        return;
    m_reg.index = static_cast<CDFTRegularization::EType>(p);
    if (m_user)
        m_user->setEnabled(p == CDFTRegularization::kUserEntry);
    if (m_observer != nullptr)
        m_observer->NotifySelectionChanged(p);
}

void CDFTRegularizationEdit::OnUserValueChanged()
{
    if (!m_user)
        return;
    auto& user = m_reg.params[CDFTRegularization::kUserEntry];
    // Read as it is shown: in the user's number format (decimal point and
    // thousands separator), by the value's own formatter.
    double value = 0.0;
    const bool ok = user.GetFormatter().ParseText(ui::FromQ(m_user->text().trimmed()), value);
    // Written as a negated range test so that a NaN is refused too. Both bounds are accepted: 0
    // and 10 pass, 10.5 does not.
    if (!ok || !(value >= kUserMinimum && value <= kUserMaximum)) {
        // Refused: the stored value stays and is shown again.
        m_user->setText(ui::ToQ(user.GetEditText()));
        return;
    }
    user = CDFTRegularization::DRegParam(value);
    m_user->setText(ui::ToQ(user.GetEditText()));
    // The list shows the user's value in the text of its last entry, so it is rebuilt to match;
    // the selected entry stays the same.
    FillChoice();
    if (m_observer != nullptr)
        m_observer->NotifyParameterChanged(0);
}

void CDFTRegularizationEdit::OnSmoothingToggled(bool on)
{
    const std::uint16_t flag = on ? 1 : 0;
    if (m_reg.logWidthSmoothing == flag)
        return;
    m_reg.logWidthSmoothing = flag;
    // The flag is stored in either case, but a disabled box asks for no new calculation.
    if (m_observer != nullptr && m_smoothing && m_smoothing->isEnabled())
        m_observer->NotifyModelChanged(0);
}
