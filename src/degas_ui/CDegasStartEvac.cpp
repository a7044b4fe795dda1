/*
 * Collects three evacuation values and a set of ticked positions. The values pass from the
 * defaults into m_values, from there clamped into the edit fields, and on OK back through
 * GetSettings into m_values. One table, kFields, ties each value to its controls and its
 * formatter, so the template, the filling and the reading all follow the same order: rate, limit,
 * set point. The formatters convert between base units and the units shown.
 */
#include "degas_ui/CDegasStartEvac.h"

#include <algorithm>

#include "degas/DegasTexts.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "instrument/CInstConfig5130.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSample.h"

namespace {

// One row of the dialog. The formatter is kept as a function to call, so building the table does
// not yet ask for a formatter; each use fetches it.
struct SField {
    unsigned label;
    unsigned edit;
    unsigned unit;
    int labelText;
    const TFormatter<double>& (*formatter)();
};
// Rate, unrestricted-evacuation limit, set point: values in their base
// units (mmHg/s, mmHg, µmHg), shown and entered in the units picked in
// Options > Units, limited to their formatters' ranges.
const SField kFields[3] = {
    {106, 107, 108, 30210, &DJQEvacRate::GetStaticFormatter},
    {100, 101, 102, 47602, &DJQUnresEvac::GetStaticFormatter},
    {103, 104, 105, 47603, &DJQVacSet::GetStaticFormatter},
};

// Works in base units, the same as the stored values. With the rate's limits of 1 and 50, a rate
// of 80 becomes 50 and 0.2 becomes 1.
double Clamp(double value, const SField& f)
{
    const TFormatter<double>& formatter = f.formatter();
    return std::clamp(value, formatter.GetMinimum(), formatter.GetMaximum());
}

} // namespace

class CDegasStartEvac::CBusyObserver : public CPortNotify {
public:
    CBusyObserver(std::shared_ptr<CInstConfig5130> config, CDegasStartEvac& dialog)
        : CPortNotify(std::move(config)), m_dialog(dialog)
    {
        Attach();
    }
    // Detaching here, and not later in the base class, stops callbacks while the override and
    // m_dialog are still there.
    ~CBusyObserver() override { Detach(); }
    void OnPortChanged(int index) override { m_dialog.OnPositionBusyChanged(index); }

private:
    CDegasStartEvac& m_dialog;
};

degasmsg::SEvacuation CDegasStartEvac::DefaultSettings()
{
    degasmsg::SEvacuation s;
    const CGasAdsSample* sample = GetDefaultGasAdsSample();
    // With no default sample, or one without degas conditions, the structure goes back with its
    // own initial values.
    if (const CDegasCond* c = sample ? sample->GetDegasConditions() : nullptr) {
        s.rate = c->EvacRate;
        s.unrestrictedLimit = c->UnrestrictedEvac;
        // The conditions hold the level in a unit a thousand times larger than the set point's
        // µmHg: a level of 0.01 becomes 10.
        s.setPoint = c->VacuumLevel * 1000.0;
    }
    return s;
}

void CDegasStartEvac::RegisterTemplate()
{
    ui::CTemplateBuilder b(kTemplate, kCaption);
    for (const SField& f : kFields)
        b.Static(f.label, f.labelText)
            .Edit(f.edit)
            .Add(ui::EControlKind::Static, f.unit, 0, f.formatter().GetUnitsText(), true);
    for (unsigned n = 0; n < 12; ++n)
        b.Check(kFirstBox + n, 0, (FormatFromResource(30213) % static_cast<int>(n + 1)).Str());
    b.Ok().Cancel().Register();
}

CDegasStartEvac::CDegasStartEvac(ui::IWindow* parent, std::shared_ptr<CInstConfig5130> config,
                                 const degasmsg::SEvacuation& defaults)
    : CMessageFormDlg(parent, kTemplate, false,
                      config ? config->GetTitle() : CStr(), true),
      m_config(std::move(config)),
      m_values(defaults)
{
    // Ticks in the defaults are dropped; the user has to name the positions anew for each start.
    m_values.ticked = {};
    if (m_config)
        m_busy = std::make_unique<CBusyObserver>(m_config, *this);
}

// Defined here because the unique_ptr to CBusyObserver needs the complete class to delete it, and
// the header only declares it.
CDegasStartEvac::~CDegasStartEvac() = default;

bool CDegasStartEvac::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    if (ui::IWindow* w = GetWnd()) {
        // The order has to match kFields, since the same index picks the value, the controls and
        // the limits.
        const double values[3] = {m_values.rate, m_values.unrestrictedLimit, m_values.setPoint};
        for (int i = 0; i < 3; ++i) {
            const TFormatter<double>& formatter = kFields[i].formatter();
            if (ui::IControl* c = w->FindControl(kFields[i].edit))
                c->SetText(formatter.FormatEdit(Clamp(values[i], kFields[i])));
            // The template was made once; the units may have changed since.
            if (ui::IControl* unit = w->FindControl(kFields[i].unit))
                unit->SetText(formatter.GetUnitsText());
        }
        // The boxes start enabled or disabled by the present busy state; later changes come
        // through the observer.
        for (int n = 0; n < 12; ++n)
            OnPositionBusyChanged(n);
    }
    return ok;
}

void CDegasStartEvac::OnPositionBusyChanged(int position)
{
    ui::IWindow* w = GetWnd();
    if (!w || position < 0 || position >= 12)
        return;
    if (ui::IControl* box = w->FindControl(kFirstBox + static_cast<unsigned>(position)))
        box->Enable(!(m_config && m_config->IsPortBusy(position)));
}

// Starts from m_values and overwrites what the window can supply. Without a window the stored
// settings come back unchanged, and a field whose text can't be parsed keeps its stored value.
degasmsg::SEvacuation CDegasStartEvac::GetSettings() const
{
    degasmsg::SEvacuation s = m_values;
    ui::IWindow* w = GetWnd();
    if (!w)
        return s;
    // These point into the local copy, so reading the fields changes nothing in the dialog itself.
    double* values[3] = {&s.rate, &s.unrestrictedLimit, &s.setPoint};
    for (int i = 0; i < 3; ++i)
        if (ui::IControl* c = w->FindControl(kFields[i].edit)) {
            // Typed as the user writes numbers (decimal comma, grouping):
            // the formatter reads the user's locale and the current unit.
            double v = 0.0;
            // The text is parsed into base units first and limited afterwards, so the limits hold
            // whatever unit is shown.
            if (kFields[i].formatter().ParseText(c->GetText(), v))
                *values[i] = Clamp(v, kFields[i]);
        }
    for (unsigned n = 0; n < 12; ++n)
        if (ui::IControl* box = w->FindControl(kFirstBox + n))
            s.ticked[n] = box->GetCheck() != 0 ? 1 : 0;
    return s;
}

bool CDegasStartEvac::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    const degasmsg::SEvacuation s = GetSettings();
    for (const std::uint16_t t : s.ticked)
        if (t != 0) {
            // The only place where the user's entries reach m_values. They are stored while the
            // controls can still be read, because GetAccepted is asked after the dialog has
            // closed.
            m_values = s;
            return true;
        }
    CUserMessage::ShowErrorId(degastext::kTickOne);
    return false;
}
