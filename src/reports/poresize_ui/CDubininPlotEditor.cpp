/*
 * Edits the axes of one plot directly in the CPlotData it was given: check boxes and four bound
 * fields write each accepted change into the record, and onModified then tells the owner.
 * UpdateFields carries the values the other way, from record to widgets, with m_filling set so
 * that the signals it causes are not taken for edits. The bounds stay in the record's units;
 * BoundCategory picks the conversion that showing and reading share, so a change of units needs
 * new labels and a refill, not new stored values.
 */
#include "reports/poresize_ui/CDubininPlotEditor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include "foundation/CFormat.h"
#include "foundation/CUnitCategory.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/QtText.h"
#include "reports/framework/CPlotData.h"
#include "reports/poresize/CDubininOptionRules.h"

namespace {

constexpr int kPlotCaptionIsotherm = 5631, kPlotCaptionPoreSize = 5632;
constexpr int kPlotTextXAuto = 7066, kPlotTextYAuto = 7067, kPlotTextOverlays = 7068;
constexpr int kPlotTextTransformX = 50200;
const char* const kPlotErrorStyle = "QLineEdit { background: #ffd0d0; }";

// The red background is for the user, the fieldError property for code that asks; both are set and
// cleared together.
void PlotMarkError(QLineEdit* field, bool error)
{
    field->setStyleSheet(error ? QString::fromLatin1(kPlotErrorStyle) : QString());
    field->setProperty("fieldError", error ? 5 : 0);
}

// The pore-size plot's corners are stored in the calculation's units (Å and
// per Å) and edited in the user's length unit; the transform plots' are
// plain logarithms, the ordinate's of the quantity as calculated, edited
// as the logarithm of the quantity in the user's unit, as the plot shows it.
const CUnitCategory* BoundCategory(bool poreSize, bool yAxis)
{
    // Null means the number has no unit: callers must then show and store it unconverted.
    if (!poreSize)
        return yAxis ? &units::GasAdsorbed_Log : nullptr;
    return yAxis ? &units::DifferentialVolume : &units::Length;
}

} // namespace

// The plot is held by reference and must outlive the widget. The fields are filled before the
// signals are connected, so construction reports no change.
CDubininPlotEditor::CDubininPlotEditor(CPlotData& plot, bool poreSize, QWidget* parent)
    : QWidget(parent), m_plot(plot), m_poreSize(poreSize)
{
    setWindowTitle(ui::ToQ(CStr(poreSize ? kPlotCaptionPoreSize : kPlotCaptionIsotherm)));
    auto* form = new QFormLayout;
    // For the transformed isotherm both display boxes stay null; the other methods test m_first
    // alone and take m_second to exist with it.
    if (poreSize) {
        // The pore-size curve drawn as a line, as symbols, or both.
        m_first = new QCheckBox(ui::ToQ(CStr(2861)), this);
        m_second = new QCheckBox(ui::ToQ(CStr(2862)), this);
        form->addRow(m_first);
        form->addRow(m_second);
    }
    m_overlays = new QCheckBox(ui::ToQ(CStr(kPlotTextOverlays)), this);
    m_xAuto = new QCheckBox(ui::ToQ(CStr(kPlotTextXAuto)), this);
    m_yAuto = new QCheckBox(ui::ToQ(CStr(kPlotTextYAuto)), this);
    for (int i = 0; i < 4; ++i)
        m_bounds[i] = new QLineEdit(this);
    form->addRow(m_overlays);
    form->addRow(m_xAuto);
    m_axisLabels[0] = new QLabel(this);
    m_axisLabels[1] = new QLabel(this);
    UpdateAxisLabels();
    form->addRow(m_axisLabels[0], m_bounds[0]);
    form->addRow(QString(), m_bounds[1]);
    form->addRow(m_yAuto);
    form->addRow(m_axisLabels[1], m_bounds[2]);
    form->addRow(QString(), m_bounds[3]);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addStretch(1);
    UpdateFields();
    if (m_first != nullptr) {
        auto display = [this](bool first, bool on) {
            if (m_filling)
                return;
            CDubininOptionRules::SetPlotDisplay(m_plot, first, on);
            // The rule may settle the pair differently from the click, since one display stays on,
            // so both boxes are read back from the record.
            UpdateFields();
            Changed();
        };
        connect(m_first, &QCheckBox::toggled, this, [display](bool on) { display(true, on); });
        connect(m_second, &QCheckBox::toggled, this, [display](bool on) { display(false, on); });
    }
    // The inner lambda's reference is to the record's own member, so it stays valid after flag
    // returns, for as long as the plot does.
    auto flag = [this](QCheckBox* box, std::int16_t& member) {
        connect(box, &QCheckBox::toggled, this, [this, &member](bool on) {
            if (m_filling)
                return;
            member = on ? 1 : 0;
            UpdateEnabling();
            Changed();
        });
    };
    flag(m_overlays, m_plot.overlays);
    flag(m_xAuto, m_plot.xAuto);
    flag(m_yAuto, m_plot.yAuto);
    for (int i = 0; i < 4; ++i)
        connect(m_bounds[i], &QLineEdit::editingFinished, this, [this, i] { OnBoundEdited(i); });
}

void CDubininPlotEditor::UpdateFields()
{
    m_filling = true;
    if (m_first != nullptr) {
        m_first->setChecked(m_plot.firstPlot != 0);
        m_second->setChecked(m_plot.secondPlot != 0);
    }
    m_overlays->setChecked(m_plot.overlays != 0);
    m_xAuto->setChecked(m_plot.xAuto != 0);
    m_yAuto->setChecked(m_plot.yAuto != 0);
    const double values[4] = {m_plot.minimum.x, m_plot.maximum.x, m_plot.minimum.y, m_plot.maximum.y};
    for (int i = 0; i < 4; ++i) {
        const CUnitCategory* category = BoundCategory(m_poreSize, i >= 2);
        // Eight significant digits with a decimal point whatever the system's locale, as
        // OnBoundEdited reads them: 0.123456789 shows as 0.12345679, and a commit takes the shown
        // text.
        m_bounds[i]->setText(QLocale::c().toString(category ? category->ToDisplay(values[i]) : values[i], 'g', 8));
        // The field shows the stored value again, so an earlier refusal no longer applies.
        PlotMarkError(m_bounds[i], false);
    }
    m_filling = false;
    // The toggled handlers returned early during the fill, so the greying is brought up to date
    // here.
    UpdateEnabling();
}

void CDubininPlotEditor::UpdateAxisLabels()
{
    for (const bool yAxis : {false, true}) {
        if (!m_poreSize && !yAxis) {
            // The transform's abscissa names the pressure ratio it is made
            // of, in the symbol chosen in Options > Units (P°/P or Po/P).
            m_axisLabels[0]->setText(
                ui::ToQ(CStr(FormatFromResource(kPlotTextTransformX) % units::GasPressureSym_Alt3.GetUnitText(true))));
            continue;
        }
        const CUnitCategory* category = BoundCategory(m_poreSize, yAxis);
        const QString axis = yAxis ? QStringLiteral("y") : QStringLiteral("x");
        // A logarithm's category has no label: the axis alone.
        const CStr unit = category ? category->GetUnitText(true) : CStr();
        m_axisLabels[yAxis ? 1 : 0]->setText(
            unit.IsEmpty() ? axis : axis + QStringLiteral(" (") + ui::ToQ(unit) + QStringLiteral(")"));
    }
}

// Which category changed does not matter: all labels and fields are renewed.
void CDubininPlotEditor::OnUnitChanged(const CUnitCategory&, std::int16_t)
{
    OnUnitsReset();
}

void CDubininPlotEditor::OnUnitsReset()
{
    // The stored corners stay; they show in the units chosen now.
    UpdateAxisLabels();
    UpdateFields();
}

void CDubininPlotEditor::UpdateEnabling()
{
    m_bounds[0]->setEnabled(m_plot.xAuto == 0);
    m_bounds[1]->setEnabled(m_plot.xAuto == 0);
    m_bounds[2]->setEnabled(m_plot.yAuto == 0);
    m_bounds[3]->setEnabled(m_plot.yAuto == 0);
    // The axis labels name the fields' unit: greyed with them.
    m_axisLabels[0]->setEnabled(m_plot.xAuto == 0);
    m_axisLabels[1]->setEnabled(m_plot.yAuto == 0);
}

// The index holds both choices: 2 and above is the y axis, odd is the maximum. So 1 is the maximum
// of x and 2 the minimum of y.
void CDubininPlotEditor::OnBoundEdited(int i)
{
    if (i < 0 || i > 3)
        return;
    bool ok = false;
    const double shown = QLocale::c().toDouble(m_bounds[i]->text().trimmed(), &ok);
    const CUnitCategory* category = BoundCategory(m_poreSize, i >= 2);
    // Text that does not parse gives 0 here; the result goes unused, because ok is tested before
    // the bound is set.
    const double value = category ? category->FromDisplay(shown) : shown;
    const bool stored = ok && CDubininOptionRules::SetPlotBound(m_plot, m_poreSize, i >= 2, (i % 2) == 1, value);
    // A refused entry keeps its text and turns red, and the owner is not told; an accepted one
    // clears the mark.
    PlotMarkError(m_bounds[i], !stored);
    if (stored)
        Changed();
}

void CDubininPlotEditor::Changed()
{
    if (onModified)
        onModified();
}
