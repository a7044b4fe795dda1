#include "instrument_ui/CInstConfigDialog.h"

#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "instrument/CInstConfig5130.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Windows.h"

namespace {

constexpr int kTextCaption = 30002;
constexpr int kTextYes = 1480;
constexpr int kTextNo = 1481;
constexpr int kTextFewerPorts = 30080;
constexpr int kTextFewerPortsLowPressure = 30081;
constexpr int kTextSixPorts = 30082;
// The labels beside the values.
constexpr int kTextSerialLabel = 30005;
constexpr int kTextProgramLabel = 30006;
constexpr int kTextOptionALabel = 30007;
constexpr int kTextOptionDLabel = 30008;
constexpr int kTextOptionBLabel = 30011;
constexpr unsigned kSerialLabel = 603;
constexpr unsigned kProgramLabel = 606;
constexpr unsigned kOptionALabel = 613;
constexpr unsigned kOptionDLabel = 614;
constexpr unsigned kOptionBLabel = 615;

CStr YesNo(bool on)
{
    return CStr(on ? kTextYes : kTextNo);
}

} // namespace

CInstConfigDialog::CInstConfigDialog(ui::IWindow* parent, CInstConfigBase& config)
    : CKVFormDialog(parent, kTemplate), m_config(config)
{
    RegisterTemplate();
    SetTitle((FormatFromResource(kTextCaption) % config.GetTitle()).Str());
    for (unsigned id : {kSerial, kFurther1, kFurther2, kProgram, kOptionA, kOptionD, kOptionB, kPortLayout})
        AddField(new CKVStaticField(id));
}

void CInstConfigDialog::RegisterTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Each value sits on the row of its label.
    const auto value = ui::EControlKind::Static;
    ui::CTemplateBuilder(kTemplate, kTextCaption)
        .Static(kSerialLabel, kTextSerialLabel)
        .Add(value, kSerial, 0, CStr(), true)
        .Static(kProgramLabel, kTextProgramLabel)
        .Add(value, kProgram, 0, CStr(), true)
        .Static(kOptionALabel, kTextOptionALabel)
        .Add(value, kOptionA, 0, CStr(), true)
        .Static(kOptionDLabel, kTextOptionDLabel)
        .Add(value, kOptionD, 0, CStr(), true)
        .Static(kOptionBLabel, kTextOptionBLabel)
        .Add(value, kOptionB, 0, CStr(), true)
        .Static(kPortLayout)
        .Static(kFurther1)
        .Static(kFurther2)
        .Ok()
        .Cancel()
        .Register();
}

void CInstConfigDialog::Show(unsigned id, const CStr& text)
{
    if (CKVField* field = FindField(id))
        field->SetText(text);
}

bool CInstConfigDialog::OnInitDialog()
{
    const bool ok = CKVFormDialog::OnInitDialog();
    Show(kSerial, m_config.GetSerial());
    Show(kProgram, m_config.GetApplicationName());
    // The base has two further texts of its own, empty for this model.
    Show(kFurther1, CStr());
    Show(kFurther2, CStr());
    if (const auto* unit = dynamic_cast<const CInstConfig5130*>(&m_config)) {
        Show(kOptionA, YesNo(unit->HasOptionA()));
        Show(kOptionD, YesNo(unit->HasOptionD()));
        Show(kOptionB, YesNo(unit->HasOptionB()));
        int layout = 0;
        if (unit->GetNumPorts() < CInstConfig5130::kPorts)
            layout = unit->HasOptionBOrC() && unit->HasOptionE() ? kTextFewerPortsLowPressure : kTextFewerPorts;
        else if (!unit->HasOptionBOrC() || !unit->HasOptionE())
            layout = kTextSixPorts;
        Show(kPortLayout, layout != 0 ? CStr(layout) : CStr());
    }
    return ok;
}

void InstallInstConfigDialog()
{
    if (!ui::HasApplication()) {
        CInstConfigBase::SetConfigDialogRunner({});
        return;
    }
    CInstConfigBase::SetConfigDialogRunner([](CInstConfigBase& config) {
        CInstConfigDialog dialog(nullptr, config);
        config.NotifyDialogOpening(&dialog);
        return dialog.RunModal();
    });
}
