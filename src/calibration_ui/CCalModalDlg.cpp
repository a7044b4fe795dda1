/*
 * Runs the dialogs that calibrate the pressure scales, the vacuum gauges and the manifold
 * temperature. The base class shows a value, takes readings into it and checks what was typed; the
 * derived classes supply the quantity, the way to ask for a reading and the command to send. The
 * shared state is m_value, held in base units: a derived constructor sets its default, a reading
 * or the typed text replaces it, and SendCalibration reads it. Accepting the dialog is what sends
 * the command, after the checks have passed.
 */
#include "calibration_ui/CCalModalDlg.h"

#include "forms/CKVButtonField.h"
#include "foundation/CEventServer.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "foundation/TFormatter.h"
#include "instrument/CInstConfig5130.h"
#include "link/CCommManual.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"

#include <algorithm>

namespace {

// Template numbers, used both by RegisterTemplates and by the constructors. Some of the same
// numbers also appear as title texts of the vacuum gauge dialogs; the two uses are separate, so
// changing one does not call for changing the other.
constexpr int kTemplateTemperature = 30060;
constexpr int kTemplateScale = 30061;
constexpr int kTemplateScale1000 = 30062;
constexpr int kTemplateGauge = 30063;
constexpr int kTextReadingButton = 39731;
constexpr int kTextNominal = 39732;
constexpr int kTextEntered = 39733;
constexpr int kTextPressure = 39734;
constexpr int kTextVacuum = 39735;
constexpr int kTextTemperature = 39736;
constexpr int kTextSample = 39737;
constexpr int kTextPo = 39738;
constexpr int kTextManifold1000 = 39739;
constexpr int kTextTypedOutOfRange = 54220;

// Limits, defaults and reading decimals of the calibration quantities in
// base units (pressures in mmHg, vacuum in micrometres of mercury,
// temperature in K); they are shown and typed in the user's units. The
// manifold temperature's limits are the single-precision values.
const CCalModalDlg::SQuantity kQScale1000{2, 500.0, 1000.0, 760.0, &DCalPressure1000Scale::GetStaticFormatter};
const CCalModalDlg::SQuantity kQScale10{4, 5.0, 10.0, 7.6, &DCalPressure10Scale::GetStaticFormatter};
const CCalModalDlg::SQuantity kQScale1{5, 0.5, 1.0, 0.76, &DCalPressure1Scale::GetStaticFormatter};
const CCalModalDlg::SQuantity kQScale01{6, 0.05, 0.1, 0.076, &DCalPressure0_1Scale::GetStaticFormatter};
const CCalModalDlg::SQuantity kGaugeLow{0, 1.0, 30.0, 1.0, &DJQCalVac::GetStaticFormatter};
const CCalModalDlg::SQuantity kGaugeHigh{0, 100.0, 3000.0, 100.0, &CalVacuumScaleFormatter};
const CCalModalDlg::SQuantity kManifoldTemperature{2, static_cast<double>(273.15f), static_cast<double>(1273.15f),
                                                   static_cast<double>(293.15f), &ManifoldTemperatureFormatter};

CStr Title(int titleText, const CCalSystem& service)
{
    // Without a configuration the title is formatted with an empty unit name.
    return CStr(CFormat(CStr(titleText)) % (service.GetConfig() ? service.GetConfig()->GetTitle() : CStr()));
}

} // namespace

// ---------------------------------------------------------------- base

CCalModalDlg::CCalModalDlg(ui::IWindow* parent, int templateId, CCalSystem& service, CCommManual* manual,
                           int titleText)
    : CMessageFormDlg(parent, templateId, false, Title(titleText, service), true),
      m_service(service),
      m_manual(manual)
{
    // The field is added for every dialog of this family, including the manifold temperature one,
    // whose template has no reading button.
    auto* button = new CKVButtonField(kReadingButton);
    AddField(button);
    // RequestReading is resolved when the button is clicked, so the derived class decides which
    // reply is asked for.
    button->AddCallback(evClicked, this, [this](zEvent*) {
        RequestReading();
        return 0;
    });
}

CCalModalDlg::~CCalModalDlg()
{
    // A reading that arrives after the dialog went is dropped.
    if (m_manual)
        m_manual->RemoveSink(this);
}

bool CCalModalDlg::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    // The derived constructor stored its default before there was a window; this puts it into the
    // edit field.
    SetValue(m_value);
    if (ui::IWindow* w = GetWnd()) {
        // Without a manual channel there is nothing to ask for a reading, so the button is
        // disabled.
        if (ui::IControl* button = w->FindControl(kReadingButton))
            button->Enable(m_manual != nullptr);
        if (ui::IControl* units = w->FindControl(UnitLabel()))
            units->SetText(Quantity().formatter().GetUnitsText());
    }
    return ok;
}

// Returns the number to use, or nothing with error filled in. When the window or the edit field
// does not exist there is no text to judge, and the current value is returned.
std::optional<double> CCalModalDlg::ReadTypedValue(CStr& error) const
{
    const SQuantity& q = Quantity();
    const TFormatter<double>& f = q.formatter();
    ui::IWindow* w = GetWnd();
    ui::IControl* edit = w ? w->FindControl(ValueEdit()) : nullptr;
    if (!edit)
        return m_value;
    // The analyzer calibrates against exactly this number: a text that is
    // no number, or a number past the limits, is refused rather than
    // replaced by the last value or the limit. The limits are judged as the
    // user's unit shows them, so a typed value that shows as the limit is
    // the limit.
    double typed = 0.0;
    if (f.ParseText(edit->GetText().Trim(), typed)) {
        const double shown = f.RoundedDisplayValue(typed);
        // The comparison uses rounded numbers, so typed may still lie slightly past a limit. The
        // clamp brings it back, and the value returned never leaves the exact range.
        if (shown >= f.RoundedDisplayValue(q.minimum) && shown <= f.RoundedDisplayValue(q.maximum))
            return std::clamp(typed, q.minimum, q.maximum);
    }
    error = CStr(CFormat(CStr(kTextTypedOutOfRange)) % f.FormatEdit(q.minimum) % f.FormatEdit(q.maximum) %
                 f.GetUnitsText());
    return std::nullopt;
}

// The value is stored even when there is no window; OnInitDialog shows it later.
void CCalModalDlg::SetValue(double value)
{
    m_value = value;
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* edit = w->FindControl(ValueEdit()))
            edit->SetText(Quantity().formatter().FormatEdit(value));
}

// Takes a reading in base units as the new value. If the unit shown has two decimals and the
// maximum is 1000, a reading of 1000.004 becomes 1000.00 and is taken, while 1000.006 becomes
// 1000.01 and is refused. A refused reading posts a notice and leaves both the value and the edit
// field as they were.
bool CCalModalDlg::TakeReading(float reading)
{
    // The reading is rounded as the user sees it, in the unit shown and with
    // that unit's decimals, and checked against the limits rounded alike.
    const SQuantity& q = Quantity();
    const TFormatter<double>& f = q.formatter();
    const double value = f.RoundToDisplay(static_cast<double>(reading));
    const double shown = f.ToDisplay(value);
    if (shown < f.RoundedDisplayValue(q.minimum) || shown > f.RoundedDisplayValue(q.maximum)) {
        CUserMessage::PostNotice(CStr(CFormat(CStr(RefusedText())) % f.FormatEdit(value) % f.GetUnitsText()), 1);
        return false;
    }
    SetValue(value);
    return true;
}

// The order matters: the base class may refuse first, then the typed value is checked, and only
// then does the command go out. SendCalibration returns nothing, so true means that the checks
// passed, not that the analyzer took the command.
bool CCalModalDlg::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    // A command that does not use the number skips the check, so unsuitable text left in the field
    // cannot block it.
    if (UsesTypedValue()) {
        CStr error;
        const std::optional<double> typed = ReadTypedValue(error);
        if (!typed) {
            // Nothing goes out; the dialog stays open on the value.
            CUserMessage::ShowError(error);
            if (ui::IWindow* w = GetWnd())
                if (ui::IControl* edit = w->FindControl(ValueEdit()))
                    edit->SetFocus();
            return false;
        }
        // SendCalibration reads m_value, not the edit field, so the checked number has to be
        // stored first.
        m_value = *typed;
    }
    SendCalibration();
    return true;
}

// Registers the layouts under the numbers the constructors pass. The control numbers are used
// again in the dialog code, so the two must change together. In the scale layouts 100 and 101 are
// the radio buttons and the edit is 102, while in the gauge and temperature layouts the edit is
// 100.
void CCalModalDlg::RegisterTemplates()
{
    ui::CTemplateBuilder(kTemplateTemperature, 0, CStr())
        .Static(101, kTextTemperature).Edit(100).Unit(102)
        .Ok().Cancel().Register();
    ui::CTemplateBuilder(kTemplateScale)
        .Radio(100, kTextNominal).Radio(101, kTextEntered)
        .Static(103, kTextPressure).Edit(102).Unit(104)
        .Button(kReadingButton, kTextReadingButton)
        .Ok().Cancel().Register();
    ui::CTemplateBuilder big(kTemplateScale1000);
    big.Radio(100, kTextNominal).Radio(101, kTextEntered)
        .Static(103, kTextPressure).Edit(102).Unit(104)
        .Button(kReadingButton, kTextReadingButton)
        .Check(105, kTextManifold1000);
    big.Static(106, kTextSample);
    // Six boxes are made whatever the unit has: 110 to 115 for Sample and 120 to 125 for Po.
    // OnInitDialog hides those the unit has no port for.
    for (int p = 1; p <= 6; ++p)
        big.Add(ui::EControlKind::CheckBox, 110 + static_cast<unsigned>(p - 1), 0, CStr::FromUtf8(std::to_string(p)),
                p > 1);
    big.Static(107, kTextPo);
    for (int p = 1; p <= 6; ++p)
        big.Add(ui::EControlKind::CheckBox, 120 + static_cast<unsigned>(p - 1), 0, CStr::FromUtf8(std::to_string(p)),
                p > 1);
    big.Ok().Cancel().Register();
    ui::CTemplateBuilder(kTemplateGauge)
        .Static(101, kTextVacuum).Edit(100).Unit(102)
        .Button(kReadingButton, kTextReadingButton)
        .Ok().Cancel().Register();
}

// ---------------------------------------------------------------- pressure scales

namespace {
int ScaleTitle(CCalPressScale::EScale scale)
{
    switch (scale) {
    case CCalPressScale::kScale1000: return 30054;
    case CCalPressScale::kScale10: return 30056;
    case CCalPressScale::kScale1: return 30057;
    case CCalPressScale::kScale01: return 30058;
    // The degas scale has no case of its own and takes this title.
    default: return 30055;
    }
}
} // namespace

const CCalModalDlg::SQuantity& CCalPressScale::QuantityOf(EScale scale)
{
    switch (scale) {
    case kScale10: return kQScale10;
    case kScale1: return kQScale1;
    case kScale01: return kQScale01;
    // The degas scale shares the limits and default of the 1000 scale.
    default: return kQScale1000;
    }
}

// Only the 1000 scale gets the large template, because only its commands carry port and manifold
// flags.
CCalPressScale::CCalPressScale(ui::IWindow* parent, CCalSystem& service, CCommManual* manual, EScale scale)
    : CCalModalDlg(parent, scale == kScale1000 ? kTemplateScale1000 : kTemplateScale, service, manual,
                   ScaleTitle(scale)),
      m_scale(scale)
{
    m_choiceListener.dialog = this;
    m_value = QuantityOf(scale).defaultValue;
}

bool CCalPressScale::OnInitDialog()
{
    const bool ok = CCalModalDlg::OnInitDialog();
    ui::IWindow* w = GetWnd();
    if (!w)
        return ok;
    if (ui::IControl* entered = w->FindControl(101))
        entered->SetCheck(1);
    for (unsigned id : {100u, 101u})
        if (ui::IControl* radio = w->FindControl(id))
            radio->SetListener(&m_choiceListener);
    if (m_scale == kScale1000) {
        // Six ports are assumed when there is no configuration. GetScale1000Choice assumes the
        // same, so the boxes shown match the flags sent.
        const int ports = m_service.GetConfig() ? m_service.GetConfig()->GetNumPorts() : 6;
        if (ui::IControl* box = w->FindControl(105))
            box->SetCheck(1);
        for (int p = 1; p <= 6; ++p)
            for (unsigned first : {110u, 120u})
                if (ui::IControl* box = w->FindControl(first + static_cast<unsigned>(p - 1))) {
                    // With 3 ports, boxes 113 to 115 and 123 to 125 are both cleared and hidden.
                    box->SetCheck(p <= ports ? 1 : 0);
                    box->Show(p <= ports);
                }
    }
    // The radio button was set before the listener was attached, so the edit field is brought into
    // line here directly.
    FollowChoice();
    return ok;
}

// Gives 0 for the nominal command and 1 for the entered value. A missing window or radio button
// counts as entered.
int CCalPressScale::GetChoice() const
{
    ui::IWindow* w = GetWnd();
    ui::IControl* nominal = w ? w->FindControl(100) : nullptr;
    return nominal && nominal->GetCheck() != 0 ? 0 : 1;
}

void CCalPressScale::FollowChoice()
{
    // The value counts only for the entered-value command.
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* edit = w->FindControl(102))
            edit->Enable(GetChoice() == 1);
}

calpayload::SScale1000Choice CCalPressScale::GetScale1000Choice() const
{
    calpayload::SScale1000Choice c;
    c.portCount = m_service.GetConfig() ? m_service.GetConfig()->GetNumPorts() : 6;
    ui::IWindow* w = GetWnd();
    // A box that cannot be found counts as not checked, so without a window no transducer is
    // selected.
    auto checked = [w](unsigned id) {
        ui::IControl* box = w ? w->FindControl(id) : nullptr;
        return box && box->GetCheck() != 0;
    };
    c.manifold = checked(105);
    for (int p = 0; p < 6; ++p) {
        // The port test comes first, so a port the unit does not have is never flagged, whatever
        // its box holds.
        c.sample[static_cast<std::size_t>(p)] = p < c.portCount && checked(110 + static_cast<unsigned>(p));
        c.po[static_cast<std::size_t>(p)] = p < c.portCount && checked(120 + static_cast<unsigned>(p));
    }
    return c;
}

void CCalPressScale::RequestReading()
{
    // The reply arrives later and is addressed to this dialog, which is why the base destructor
    // removes it as a sink.
    if (m_manual)
        m_manual->RequestReply102(this);
}

// The nominal commands ignore the value; the entered ones send it narrowed to single precision.
void CCalPressScale::SendCalibration()
{
    const bool entered = GetChoice() == 1;
    const auto value = static_cast<float>(m_value);
    switch (m_scale) {
    case kScale1000:
        if (entered)
            m_service.SendScale1000(GetScale1000Choice(), value);
        else
            m_service.SendScale1000Nominal(GetScale1000Choice());
        break;
    case kScale10:
        entered ? m_service.SendScaleValue(CCalSystem::kScale10, value)
                : m_service.SendScaleNominal(CCalSystem::kNominal10);
        break;
    // Both low scales use the same pair of commands; they differ here only in title, limits and
    // default.
    case kScale1:
    case kScale01:
        entered ? m_service.SendScaleValue(CCalSystem::kScaleLow, value)
                : m_service.SendScaleNominal(CCalSystem::kNominalLow);
        break;
    case kScaleDegas:
        entered ? m_service.SendScaleValue(CCalSystem::kScaleDegas, value)
                : m_service.SendScaleNominal(CCalSystem::kNominalDegas);
        break;
    }
}

// ---------------------------------------------------------------- vacuum gauges

CCalVacLevel::CCalVacLevel(ui::IWindow* parent, CCalSystem& service, CCommManual* manual, bool analysisSide,
                           bool lowPoint)
    : CCalModalDlg(parent, kTemplateGauge, service, manual,
                   analysisSide ? (lowPoint ? 30059 : 30060) : (lowPoint ? 30061 : 30062)),
      m_analysisSide(analysisSide),
      m_lowPoint(lowPoint)
{
    // Quantity depends on m_lowPoint, so the default can be fetched only after the initialiser
    // list has set it. The base constructor could not do this, since a virtual call there does not
    // reach this class.
    m_value = Quantity().defaultValue;
}

const CCalModalDlg::SQuantity& CCalVacLevel::Quantity() const
{
    // The limits depend on the point alone; the analysis and degas sides share them.
    return m_lowPoint ? kGaugeLow : kGaugeHigh;
}

void CCalVacLevel::RequestReading()
{
    if (m_manual)
        m_manual->RequestReply101(this);
}

void CCalVacLevel::SendCalibration()
{
    m_service.SendVacuumGauge(m_analysisSide, m_lowPoint, static_cast<float>(m_value));
}

// ---------------------------------------------------------------- manifold temperature

CCalManifoldTempDlg::CCalManifoldTempDlg(ui::IWindow* parent, CCalSystem& service)
    : CCalModalDlg(parent, kTemplateTemperature, service, nullptr, 30053)
{
    // The base gets no manual channel, so this dialog never asks the analyzer for a reading and
    // its value is typed.
    m_value = Quantity().defaultValue;
}

const CCalModalDlg::SQuantity& CCalManifoldTempDlg::Quantity() const
{
    return kManifoldTemperature;
}

void CCalManifoldTempDlg::SendCalibration()
{
    // The value goes out in kelvin, the unit of its limits; no conversion takes place here.
    m_service.SendManifoldTemperature(m_value);
}
