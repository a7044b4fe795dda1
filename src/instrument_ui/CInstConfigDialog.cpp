/*
 * Presents an analyzer's configuration in a modal dialog: fixed values such as serial number,
 * program and options, plus input fields that other code adds. InstallInstConfigDialog registers a
 * runner that builds the dialog, passes it to the configuration through NotifyDialogOpening, and
 * then runs it. That call is the moment to add gas boxes, text fields and buttons, because it
 * comes before the window opens. OnInitDialog then decides which controls are visible and fills in
 * the values. The dialog holds the configuration by reference, so the configuration must outlive
 * it.
 */
#include "instrument_ui/CInstConfigDialog.h"

#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CEventServer.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"

#include <algorithm>

namespace {

constexpr int kTextCaption = 30002;
constexpr int kTextYes = 1480;
constexpr int kTextNo = 1481;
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
constexpr int kTextAuxiliaryPorts34 = 48900;
constexpr int kTextAuxiliaryPorts56 = 48901;
constexpr int kTextCalibrationButton = 48902;
// The analyzer variant with fewer ports and no option B row.
constexpr int kFewerPortsSwitch = 16;
// "Gas inlet %d:" beside each gas box, whose label ids are the box's + 100.
constexpr int kTextGasInletLabel = 46300;
// Both the template and any code looking for a label rely on this distance, so box ids and label
// ids must not overlap.
constexpr unsigned kGasLabelOffset = 100;

// An inlet's gas box: the mnemonics, with the empty name ("no gas") first.
class CInletGasBox : public CGasMnemonicComboBox {
public:
    CInletGasBox(unsigned controlId, const std::vector<CStr>& names, const CStr& current)
        : CGasMnemonicComboBox(controlId, WithoutEmpty(names, current), current), m_current(current)
    {
    }
    bool Attach(CKVBaseView* view) override
    {
        // A second call must not attach the base again, so an existing control counts as success.
        if (m_control)
            return true;
        if (!CGasMnemonicComboBox::Attach(view))
            return false;
        AddEmptyEntry();
        return true;
    }
    void UpdateControl() override
    {
        // The base update may rebuild the list, so the empty entry is ensured again afterwards;
        // AddEmptyEntry does nothing if it is still there.
        CGasMnemonicComboBox::UpdateControl();
        if (m_control)
            AddEmptyEntry();
    }
    // The chosen name ("" for the empty entry or no choice).
    CStr Chosen()
    {
        const int index = GetSelection();
        return index >= 0 ? GetItemText(index) : CStr();
    }

private:
    static std::vector<CStr> WithoutEmpty(const std::vector<CStr>& names, const CStr& current)
    {
        // The current gas is appended so that it can be offered even if the names lack it: names
        // "", "N2" with current "Ar" give "N2", "Ar".
        std::vector<CStr> listed;
        for (const CStr& name : names)
            if (!name.IsEmpty())
                listed.push_back(name);
        if (!current.IsEmpty())
            listed.push_back(current);
        return listed;
    }
    // An adsorptive file without a mnemonic lists the empty name already
    // (chosen by the list when the inlet has no gas): offered once.
    void AddEmptyEntry()
    {
        if (FindString(CStr()) >= 0)
            return;
        // The entry goes in at position 0 and is selected only when the inlet has no gas. With a
        // gas set, the selection is left to that gas.
        InsertItem(0, CStr(), -1, m_current.IsEmpty());
        if (m_current.IsEmpty())
            SetSelection(0, true);
    }

    CStr m_current;
};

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
    ui::CTemplateBuilder builder(kTemplate, kTextCaption);
    builder.Static(kSerialLabel, kTextSerialLabel)
        .Add(value, kSerial, 0, CStr(), true)
        .Static(kProgramLabel, kTextProgramLabel)
        .Add(value, kProgram, 0, CStr(), true)
        .Static(kOptionALabel, kTextOptionALabel)
        .Add(value, kOptionA, 0, CStr(), true)
        .Static(kOptionDLabel, kTextOptionDLabel)
        .Add(value, kOptionD, 0, CStr(), true)
        .Static(kOptionBLabel, kTextOptionBLabel)
        .Add(value, kOptionB, 0, CStr(), true);
    for (int inlet = 0; inlet < kGasBoxes; ++inlet) {
        // Inlets count from 0 in the ids but from 1 in the text: inlet 0 uses kFirstGasBox, its
        // label id is 100 higher, and the label shows number 1.
        const unsigned box = kFirstGasBox + static_cast<unsigned>(inlet);
        builder.Static(box + kGasLabelOffset, 0, (FormatFromResource(kTextGasInletLabel) % (inlet + 1)).Str())
            .Add(ui::EControlKind::ComboBox, box, 0, CStr(), true);
    }
    // Ports 3 and 4, then 5 and 6: the auxiliary unit's name beside its
    // label; hidden until the dialog shows them.
    builder.Static(kPort4, kTextAuxiliaryPorts34)
        .Edit(kAuxiliaryName1)
        .Static(kPort6, kTextAuxiliaryPorts56)
        .Edit(kAuxiliaryName2);
    builder.Static(kPortLayout).Static(kFurther1).Static(kFurther2);
    builder.Button(kCalibrationButton, kTextCalibrationButton).Ok().Cancel().Register();
}

void CInstConfigDialog::AddGasBox(unsigned controlId, const CStr& current, const std::vector<CStr>& extra, bool enabled,
                                  std::function<void(const CStr&)> onChosen)
{
    auto* box = new CInletGasBox(controlId, extra, current);
    AddField(box);
    box->Enable(enabled);
    // The callback keeps a raw pointer to the box it is registered on, and reads the name through
    // Chosen, so picking the empty entry passes on an empty string. An empty onChosen is accepted
    // and ignored.
    box->AddCallback(evSelChanged, this, [box, onChosen = std::move(onChosen)](zEvent*) {
        if (onChosen)
            onChosen(box->Chosen());
        return 1;
    });
}

void CInstConfigDialog::AddTextField(unsigned controlId, CStr* value, int maxLength)
{
    // The field receives the caller's pointer, so the string must stay valid for as long as the
    // dialog runs.
    AddField(new CKVTextEditField(controlId, value, maxLength));
}

void CInstConfigDialog::AddButton(unsigned controlId, std::function<void()> onPressed)
{
    auto* button = new CKVButtonField(controlId);
    AddField(button);
    button->AddCallback(evClicked, this, [onPressed = std::move(onPressed)](zEvent*) {
        if (onPressed)
            onPressed();
        return 1;
    });
    // The id is remembered so that OnInitDialog can tell whether the calibration button has an
    // action; buttons therefore have to be added before the dialog opens.
    m_boundButtons.push_back(controlId);
}

void CInstConfigDialog::Show(unsigned id, const CStr& text)
{
    if (CKVField* field = FindField(id))
        field->SetText(text);
}

bool CInstConfigDialog::OnInitDialog()
{
    const bool ok = CKVFormDialog::OnInitDialog();
    const bool fewerPorts = IsOptionKeySet(kFewerPortsSwitch);
    // For a configuration of another class this is null, and the port controls are then disabled.
    const auto* model = dynamic_cast<const CInstConfig5130*>(&m_config);
    if (ui::IWindow* w = GetWnd()) {
        // The service engineer sees which of ports 3 to 6 the unit has.
        const bool showPorts = IsServiceMode() && fewerPorts;
        const unsigned ports[] = {kPort3, kPort4, kPort5, kPort6};
        // Index i stands for port i + 3. With four ports, i = 0 and 1 pass the test (3 and 4),
        // while ports 5 and 6 are disabled. Control ids that the window does not have are skipped.
        for (int i = 0; i < 4; ++i)
            if (ui::IControl* c = w->FindControl(ports[i])) {
                c->Show(showPorts);
                c->Enable(model && i + 3 <= model->GetNumPorts());
            }
        // The value and its label are hidden together, otherwise a label without a value would
        // remain on the row.
        for (unsigned id : {kOptionB, kOptionBLabel})
            if (ui::IControl* c = w->FindControl(id))
                c->Show(!fewerPorts);
        // The template always contains this button, so it is shown only if AddButton has bound an
        // action to it.
        if (ui::IControl* c = w->FindControl(kCalibrationButton))
            c->Show(std::find(m_boundButtons.begin(), m_boundButtons.end(), kCalibrationButton) !=
                    m_boundButtons.end());
    }
    Show(kSerial, m_config.GetSerial());
    Show(kProgram, m_config.GetApplicationName());
    // The base has two further texts of its own, empty for this model.
    Show(kFurther1, CStr());
    Show(kFurther2, CStr());
    // The options and the port layout exist only in this class; for another configuration these
    // fields are not written.
    if (const auto* unit = dynamic_cast<const CInstConfig5130*>(&m_config)) {
        Show(kOptionA, YesNo(unit->HasOptionA()));
        Show(kOptionD, YesNo(unit->HasOptionD()));
        Show(kOptionB, YesNo(unit->HasOptionB()));
        const int layout = unit->GetPortLayoutTextNumber();
        // Layout number 0 means there is no text, so the field is emptied instead of looking up
        // text 0.
        Show(kPortLayout, layout != 0 ? CStr(layout) : CStr());
    }
    return ok;
}

void InstallInstConfigDialog()
{
    if (!ui::HasApplication()) {
        // Without a window system an empty runner is set, which also replaces one installed
        // earlier.
        CInstConfigBase::SetConfigDialogRunner({});
        return;
    }
    CInstConfigBase::SetConfigDialogRunner([](CInstConfigBase& config) {
        CInstConfigDialog dialog(nullptr, config);
        // This must come before RunModal, since fields and bound buttons added later would miss
        // OnInitDialog.
        config.NotifyDialogOpening(&dialog);
        return dialog.RunModal();
    });
}
