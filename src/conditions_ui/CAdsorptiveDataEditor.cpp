/*
 * Edits one adsorptive part through a form whose controls depend on the template and on the part's
 * option flags. The constructor binds fields straight to the part's record, so a committed value
 * is already stored when a handler runs; the handlers then update limits, enables and dependent
 * values. A diluted adsorptive also holds private copies of its active and carrier gas, from which
 * the mixture properties are calculated. A change of dosing mode runs on into the vapor handling
 * and from there into the mixture texts. A smaller sub-editor offers just the choice of a file.
 */
#include "conditions_ui/CAdsorptiveDataEditor.h"

#include "conditions_ui/AdsorptiveEditorForms.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "conditions_ui/PSatTableEditor.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/CodeRequest.h"
#include "forms/CContainer.h"
#include "forms/CFileSelector.h"
#include "forms/SFileSelectParams.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "forms/CKVTextEditField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/UnitCategories.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "gasprops/CNISTRefProp.h"
#include "platform/ui/WaitCursor.h"
#include "sample_ui/CHostedEditors.h"
#include "sample_ui/SampleEditorSupport.h"

namespace {

constexpr std::int32_t kAdsorptiveLibrary = 0;
// Stands for "no usable answer" from AskFileState. The correction handlers treat it like state 4
// and set their enables; in other states they leave those controls alone.
constexpr std::int32_t kStateUnanswered = 8;
// Clears the bit of value 4 from a lock mask, so a mask of 7 becomes 3 for the name field.
constexpr std::uint16_t kNameMaskOff = 0xFFFB;
constexpr int kTextStatusErrors = 1713;
constexpr int kTextDilutionNote = 3361;
constexpr int kTextMixtureLabelFlow = 3362;
constexpr int kTextMixtureLabel = 3363;
constexpr int kTextPropertySource = 3364;
constexpr int kTextPropertySourceOf = 3365;
constexpr int kTextImportTitle = 3242;
constexpr int kTextExportTitle = 3243;
constexpr std::int32_t kGasPropertyDirectoryKind = 7;

CFileSelectorInfo* AdsorptiveSelector()
{
    CFileSubsystem* fs = GetFileSubsystem();
    // Null without a file subsystem, and the combos are then created with that null.
    return fs ? &fs->GetSelectorInfoForKind(kAdsorptiveLibrary) : nullptr;
}

// A numeric field with a formatter of its own (no unit when none is given).
CKVNumericEditField<double>* OwnNumber(unsigned id, double* value, int width, int digits, unsigned label,
                                       unsigned unit, const CCompositeUnit& units, double lower, double upper)
{
    // The field is not yet part of an editor; the caller has to add it.
    auto* f = new CKVNumericEditField<double>(id, value, width, digits, label, unit, units);
    f->SetLimits(lower, upper);
    return f;
}

// The adsorbed-phase correction flag of the compressibility data, as a
// check box reads and writes it.
class CAdsorbedPhaseFlag final : public CKVFieldData {
public:
    // Holds a reference, so the container must outlive the field. It lives in the part's record,
    // not in the editor.
    explicit CAdsorbedPhaseFlag(CCompressibilityDataContainer& data) : m_data(data) {}
    void Set(int value) override { m_data.SetAdsorbedPhaseCorrection(static_cast<std::int16_t>(value)); }
    int Get() const override { return m_data.GetAdsorbedPhaseCorrection(); }

private:
    CCompressibilityDataContainer& m_data;
};

// The file manager that opens other adsorptive files: the part's own, else
// (a part held in memory) the documents' one.
CFileManager* AdsorptiveFileManager(const CAdsorptiveDataSubset& subset)
{
    CFileManager* manager = subset.GetFileManager();
    return manager ? manager : GetDocumentFileManager();
}

} // namespace

// Blanks are trimmed on a copy just for the test. A description of two blanks with the name N2
// shows N2, while a description with a leading blank is returned with that blank.
CStr ShownAdsorptive(const CAdsorptiveDataSubset& subset)
{
    const CStr description = subset.GetDescription();
    CStr trimmed = description;
    return trimmed.Trim().IsEmpty() ? subset.GetAdsorptiveName() : description;
}

// The combo keeps using the bound string, so the string must live as long as the combo does.
CFileSelectComboField* NewAdsorptiveFileCombo(unsigned controlId, const CAdsorptiveDataSubset& subset, CStr* bound)
{
    return new CFileSelectComboField(controlId, AdsorptiveSelector(), bound, u"*.ADP"_s, 0, subset.GetFileGroupName());
}

// Creates the fields in steps, then initializes them, and last runs the handlers once to bring
// limits, enables and texts in line with the record. The comma expression registers the templates
// before the base class receives the template number. Fields whose control or option flag is
// absent stay null, which is why later methods test their pointers.
CAdsorptiveDataEditor::CAdsorptiveDataEditor(int templateId, CAdsorptiveDataSubset* subset, CContainer* host,
                                             bool mixture)
    : CKVIEditor((RegisterAdsorptiveEditorTemplates(), templateId), host, subset, subset->GetHub(),
                 subset->GetFileSpec()),
      m_subset(subset), m_mixture(mixture)
{
    SAdsorptiveData& d = subset->GetData();
    // The vapor check box is bound to this member and not to the record, so it has to be derived
    // from the dosing mode before the field is made.
    m_vaporMode = d.dosingMode == kDosingVapor;
    const std::uint16_t mask = LockMask();

    // Step 2: the file, the names and the constants.
    if (HasControl(130)) {
        m_sourceCombo = NewAdsorptiveFileCombo(130, *subset, &d.description);
        AddLockable(m_sourceCombo, mask);
        m_sourceCombo->AddCallback(evSelChanged, this, [this](zEvent*) {
            OnSourceFileSelected();
            return 0;
        });
    }
    if (HasControl(114)) {
        m_name = new CKVTextEditField(114, &d.adsorptive, 6, 115, 0, 0x20);
        AddLockable(m_name, mask & kNameMaskOff);
        m_name->AddCallback(evValueCommitted, this, [this](zEvent*) {
            OnNameChanged();
            return 0;
        });
    }
    CKVButtonField* psatButton = nullptr;
    if (HasControl(119)) {
        psatButton = new CKVButtonField(119);
        AddField(psatButton);
        psatButton->AddCallback(evClicked, this, [this](zEvent*) {
            OnPsatTableButton();
            return 1;
        });
        if (subset->UsesRefProp())
            psatButton->Hide();
    }
    if (HasControl(116)) {
        auto* supercritical = new CKVCheckField(116, &d.supercritical);
        AddField(supercritical);
        if (Flag(8196) && !Flag(8205))
            supercritical->Hide();
        if (subset->UsesRefProp())
            supercritical->Disable();
        // A supercritical gas has no saturation pressure, so checking the box disables the table
        // button.
        if (psatButton)
            supercritical->EnableWhenUnchecked(psatButton);
        supercritical->AddCallback(evClicked, this, [this](zEvent*) {
            UpdateCorrectionFields();
            return 0;
        });
    }
    if (HasControl(111)) {
        m_manifold = new CKVNumericEditField<double>(111, &d.manifoldPressure, 112, 113);
        // With flag 8202 the fixed mask 5 takes the place of the part's own lock mask for this
        // field.
        AddLockable(m_manifold, Flag(8202) ? 5 : mask);
        m_manifold->AddCallback(evValueCommitted, this, [this](zEvent*) {
            UpdateVaporModeButton();
            return 0;
        });
    }
    // Fields added this way report a commit to OnPropertyChanged, which passes the constants on to
    // the held active gas. A constant added without it would leave the mixture calculated from the
    // old value.
    auto property = [this](CKVField* f) {
        AddField(f);
        f->AddCallback(evValueCommitted, this, [this](zEvent*) {
            OnPropertyChanged();
            return 0;
        });
    };
    if (HasControl(122))
        property(OwnNumber(122, &d.hardSphereDiameter, 6, 3, 123, 124, CCompositeUnit::FromCategory(units::Length),
                           1.0, 10.0));
    {
        // Needs no HasControl test, because AdsorptiveForm puts field 102 on every form it builds.
        auto* area = new CKVNumericEditField<double>(102, &d.crossSectionalArea, 103, 104);
        area->SetLimits(0.001, 1.0);
        property(area);
    }
    if (HasControl(132))
        property(new CKVNumericEditField<double>(132, &d.molecularWeight, 133, 0));
    if (HasControl(107)) {
        m_gasFactor = new CKVNumericEditField<double>(107, &d.mfcGasFactor, 108, 0);
        property(m_gasFactor);
        if (!Flag(8193))
            m_gasFactor->Hide();
    }
    if (HasControl(153)) {
        m_thermalConductivity = new CKVNumericEditField<double>(153, &d.thermalConductivity, 152, 0);
        AddLockable(m_thermalConductivity, mask);
    }

    // Step 3: the compressibility source and the vapor-pressure equation.
    if (!Flag(8196)) {
        // On this path the correction and vapor-relation fields are never created, so their
        // pointers stay null.
        for (unsigned id : {128u, 109u, 129u, 110u, 121u})
            ShowControl(id, false);
    } else {
        if (HasControl(150)) {
            m_correctionMode = new CKVRadioField(150, 151, &d.compressibilityCorrection);
            AddLockable(m_correctionMode, mask);
            m_correctionMode->AddCallback(evClicked, this, [this](zEvent*) {
                UpdateCorrectionFields();
                return 0;
            });
        }
        if (HasControl(172)) {
            m_vaporRelation = new CKVRadioField(172, 173, &d.vaporPressureRelation);
            AddField(m_vaporRelation);
            m_vaporRelation->AddCallback(evClicked, this, [this](zEvent*) {
                OnVaporRelationChanged();
                return 0;
            });
            // Collects what belongs to the equation, so that one loop at the end can tie all of it
            // to button 173.
            std::vector<CKVField*> equation;
            if (HasControl(175)) {
                auto* s = new CKVStaticField(175);
                AddField(s);
                equation.push_back(s);
            }
            const struct {
                unsigned id, label;
                TFormattedNumeric<double>* value;
            } params[] = {{177, 176, &d.vaporParamA}, {179, 178, &d.vaporParamB}, {181, 180, &d.vaporParamC}};
            for (const auto& p : params) {
                auto* f = new CKVNumericEditField<double>(p.id, p.value, p.label, 0);
                AddField(f);
                equation.push_back(f);
            }
            auto* low = new CKVNumericEditField<double>(183, &d.vaporRangeLow, 182, 184);
            auto* high = new CKVNumericEditField<double>(186, &d.vaporRangeHigh, 185, 187);
            AddField(low);
            AddField(high);
            new CKVMinMaxSubEditor<double>(this, low, high, 0.0);
            equation.push_back(low);
            equation.push_back(high);
            // The parameters and the temperature range can be edited only while the equation is
            // the chosen source.
            for (CKVField* f : equation)
                m_vaporRelation->EnableWhenSelected(f, 173);
        }
        if (HasControl(109)) {
            auto* adsorbedPhase = new CKVCheckField(109, std::make_shared<CAdsorbedPhaseFlag>(d.compressibilityData));
            AddLockable(adsorbedPhase, mask);
            if (!Flag(8192))
                adsorbedPhase->Hide();
            // As with the texts and buttons below, this box matters only for the gas-property
            // table, button 150. On a form without the radio pair it is not tied to a choice.
            if (m_correctionMode)
                m_correctionMode->EnableWhenSelected(adsorbedPhase, 150);
        }
        for (unsigned id : {128u, 129u}) {
            if (!HasControl(id))
                continue;
            auto* s = new CKVStaticField(id);
            AddField(s);
            if (m_correctionMode)
                m_correctionMode->EnableWhenSelected(s, 150);
        }
        if (HasControl(110)) {
            auto* import = new CKVButtonField(110);
            AddLockable(import, mask);
            import->AddCallback(evClicked, this, [this](zEvent*) {
                ImportGasPropertyFile();
                return 1;
            });
            if (m_correctionMode)
                m_correctionMode->EnableWhenSelected(import, 150);
        }
        if (HasControl(121)) {
            auto* exportButton = new CKVButtonField(121);
            AddField(exportButton);
            exportButton->AddCallback(evClicked, this, [this](zEvent*) {
                ExportGasPropertyFile();
                return 1;
            });
            if (m_correctionMode)
                m_correctionMode->EnableWhenSelected(exportButton, 150);
        }
        // Without flag 8205 there is no choice of source to offer, so both radio buttons and the
        // two factors disappear, along with the saturation table button.
        if (!Flag(8205))
            for (unsigned id : {117u, 118u, 150u, 151u, 105u, 106u, 119u})
                ShowControl(id, false);
    }
    // Step 4: the non-ideality and density-conversion factors.
    if (Flag(8205)) {
        if (HasControl(117)) {
            // Created only with flag 8205, so UpdateCorrectionFields must test this pointer and
            // the density one for null.
            m_nonIdeality = OwnNumber(117, &d.nonIdealityFactor, 9, 7, 118, 0, CCompositeUnit(), -1.0, 1.0);
            AddLockable(m_nonIdeality, mask);
        }
        if (HasControl(105)) {
            m_density = OwnNumber(105, &d.densityConversionFactor, 9, 7, 106, 0, CCompositeUnit(), 1e-7, 1.0);
            AddField(m_density);
        }
    }

    // Step 6: the dosing mode.
    if (HasControl(140)) {
        // The last button bound decides which modes can be chosen: 144 on a mixture editor, else
        // 143 with flag 8199, else 142. Buttons beyond the range are hidden, since no field would
        // handle them.
        const unsigned last = m_mixture ? 144 : Flag(8199) ? 143 : 142;
        m_dosingMode = new CKVRadioField(140, last, &d.dosingMode);
        AddLockable(m_dosingMode, mask);
        if (last < 144)
            ShowControl(144, false);
        if (last < 143)
            ShowControl(143, false);
        m_dosingMode->AddCallback(evClicked, this, [this](zEvent*) {
            OnDosingModeChanged();
            return 0;
        });
        if (HasControl(100)) {
            m_doseOption1 = new CKVCheckField(100, &d.dosingOption1);
            AddLockable(m_doseOption1, mask);
        }
        if (HasControl(120)) {
            m_doseOption2 = new CKVCheckField(120, &d.dosingOption2);
            AddLockable(m_doseOption2, mask);
        }
        if (HasControl(101)) {
            m_vaporOption = new CKVCheckField(101, &d.vaporOption);
            AddLockable(m_vaporOption, mask);
            m_vaporOption->AddCallback(evClicked, this, [this](zEvent*) {
                UpdateVaporTemperatureLimits();
                return 0;
            });
        }
        if (HasControl(125)) {
            m_vaporTemperature = new CKVNumericEditField<double>(125, &d.vaporTemperature, 0, 127);
            AddField(m_vaporTemperature);
        }
        // Hides the controls only; the two fields exist and still follow the record.
        if (!Flag(8200)) {
            ShowControl(100, false);
            ShowControl(120, false);
        }
        // Must run after the vapor option and temperature fields are made, because it ties them to
        // button 143.
        LayoutDosingModes();
    }

    // Step 7: the vapor box and the dilution of an active gas.
    if (HasControl(169)) {
        // A click changes just m_vaporMode. OnVaporModeChanged carries it into the record on forms
        // that have no dosing radio.
        m_vaporModeCheck = new CKVCheckField(169, &m_vaporMode);
        AddField(m_vaporModeCheck);
        m_vaporModeCheck->AddCallback(evClicked, this, [this](zEvent*) {
            OnVaporModeChanged();
            return 0;
        });
    }
    if (HasControl(161)) {
        auto* s = new CKVStaticField(161);
        AddField(s);
        s->SetText(CStr(Flag(8193) ? kTextMixtureLabelFlow : kTextMixtureLabel));
    }
    if (HasControl(160)) {
        m_mixtureCheck = new CKVCheckField(160, &d.isDiluted);
        AddLockable(m_mixtureCheck, mask);
        m_mixtureCheck->AddCallback(evClicked, this, [this](zEvent*) {
            OnMixtureChanged();
            return 0;
        });
        if (HasControl(162)) {
            m_activePercent = new CKVNumericEditField<double>(162, &d.activeGasPercent, 163, 164);
            AddLockable(m_activePercent, mask);
            m_mixtureCheck->EnableWhenChecked(m_activePercent);
            m_activePercent->AddCallback(evValueCommitted, this, [this](zEvent*) {
                OnMixtureChanged();
                return 0;
            });
        }
        // Makes one component combo with its caption, both usable only while the dilution box is
        // checked. The handler is a member pointer, so the same code serves the carrier and the
        // active gas. A form without the combo yields null.
        auto component = [&](unsigned id, CStr* bound, unsigned caption, void (CAdsorptiveDataEditor::*handler)()) {
            CFileSelectComboField* combo = nullptr;
            if (HasControl(id)) {
                combo = NewAdsorptiveFileCombo(id, *subset, bound);
                // Only adsorptives that are neither diluted nor dosed as vapor.
                combo->AddAttributeFilter(10, u"0"_s, true);
                combo->AddAttributeFilter(11, u"3"_s, false);
                // A component not yet chosen shows as none, not as the first gas.
                combo->SetPreselectsFirst(false);
                AddLockable(combo, mask);
                m_mixtureCheck->EnableWhenChecked(combo);
                combo->AddCallback(evSelChanged, this, [this, handler](zEvent*) {
                    (this->*handler)();
                    return 0;
                });
            }
            if (HasControl(caption)) {
                auto* s = new CKVStaticField(caption);
                AddField(s);
                m_mixtureCheck->EnableWhenChecked(s);
            }
            return combo;
        };
        m_carrierCombo = component(165, &d.carrierGas, 166, &CAdsorptiveDataEditor::OnCarrierGasSelected);
        m_activeCombo = component(167, &d.activeGas, 168, &CAdsorptiveDataEditor::OnActiveGasSelected);
    }
    // Runs after the fields are created, so without flag 8194 the dilution is out of sight but a
    // diluted record is still handled below.
    if (!Flag(8194))
        for (unsigned id : {160u, 162u, 165u, 167u, 161u, 166u, 168u, 163u, 164u})
            ShowControl(id, false);

    // Step 8 on.
    InitializeFields();
    // Written as a negated comparison so that a factor that is not a number disables the field
    // too, like zero or a negative one.
    if (m_gasFactor && !(d.compressibilityData.GetTable().mfc > 0.0))
        m_gasFactor->Disable();
    if (m_dosingMode) {
        // A choice of one button is no choice: with fewer than two visible the radio and its frame
        // 135 are hidden. The count needs the final visibility, so it must stay after
        // LayoutDosingModes.
        int visible = 0;
        for (unsigned id = m_dosingMode->GetFirstId(); id <= m_dosingMode->GetLastId(); ++id)
            if (ui::IWindow* w = GetWnd())
                if (ui::IControl* c = w->FindControl(id); c && c->IsVisible())
                    ++visible;
        if (visible < 2 && GetWnd()) {
            m_dosingMode->Hide();
            ShowControl(135, false);
        }
    }
    // The stored names are looked up in the combo lists here, before the handlers below run,
    // because UpdateMixtureTexts already needs the held active gas.
    if (d.isDiluted) {
        if (!d.activeGas.IsEmpty())
            LoadComponentAdsorptive(m_activeGas, m_activeCombo, d.activeGas, true);
        if (!d.carrierGas.IsEmpty())
            LoadComponentAdsorptive(m_carrierGas, m_carrierCombo, d.carrierGas, true);
    }
    // Both branches end in OnVaporModeChanged, since OnDosingModeChanged calls it as its last
    // step. The first one serves forms that lack the manifold field or the dosing radio.
    if (!m_manifold || !m_dosingMode) {
        OnVaporModeChanged();
    } else {
        UpdateVaporModeButton();
        OnDosingModeChanged();
    }
    UpdateCorrectionFields();
    UpdateVaporTemperatureLimits();
    EnableDoseOptions();
    // Until this point the handlers only adjust controls; from here on they may also reset values
    // in the record. Clearing it earlier would let the mere opening of the form change the data.
    m_constructing = false;
    QueryFieldLocks();
}

CAdsorptiveDataEditor::~CAdsorptiveDataEditor()
{
    m_carrierGas.reset();
    m_activeGas.reset();
}

const CSubsetOptions& CAdsorptiveDataEditor::Options() const
{
    return m_subset->GetSubsetOptions();
}

bool CAdsorptiveDataEditor::Flag(std::int32_t id) const
{
    return Options().GetFieldFlag(id);
}

bool CAdsorptiveDataEditor::HasControl(unsigned id) const
{
    return HasFormControl(*this, id);
}

std::uint16_t CAdsorptiveDataEditor::LockMask() const
{
    return m_subset->GetLockMask();
}

void CAdsorptiveDataEditor::AddLockable(CKVField* field, std::uint16_t mask)
{
    AddField(field);
    AddLockableField(field, mask);
}

// Passes on the state the holders report only when AskHolders returns 1; any other result becomes
// kStateUnanswered, so the initial 0 is not mistaken for a state.
std::uint16_t CAdsorptiveDataEditor::AskFileState()
{
    std::uint16_t state = 0;
    return AskHolders(state) == 1 ? state : kStateUnanswered;
}

// The plain redraw comes first, then the parts that depend on the record. The calls below end in
// UpdateMixtureTexts, which must use the base version of this method, or the two would call each
// other without end.
void CAdsorptiveDataEditor::UpdateAllFields()
{
    CKVIEditor::UpdateAllFields();
    UpdateVaporModeButton();
    OnDosingModeChanged();
    UpdatePropertySourceText();
}

void CAdsorptiveDataEditor::OnFileStateNotify(const SHubKey& key, const CBaseRequest& request)
{
    CKVIEditor::OnFileStateNotify(key, request);
    // Reacts only to a status change of this editor's own file; other notifications go no further
    // than the base class.
    if (key.Matches(m_fileKey) && request.GetFlags() == 4 && request.GetClass() == CodeRequest::kStatusChanged)
        UpdateVaporModeButton();
}

// Sets again the enables that follow from the record and the vapor mode, so a general change of
// field states does not leave them wrong.
void CAdsorptiveDataEditor::ReapplyOwnEnables(std::uint16_t)
{
    EnableDoseOptions();
    if (m_mixtureCheck)
        m_mixtureCheck->Enable(!m_vaporMode);
}

// Flags 8197 and 8198 choose the buttons. With both, 141 and 142 show and 142 takes the model's
// text; with 8198 alone, 141 shows under that text; with 8197 alone, 141 keeps its caption; with
// neither, both are hidden.
void CAdsorptiveDataEditor::LayoutDosingModes()
{
    const bool f8197 = Flag(8197);
    const bool f8198 = Flag(8198);
    if (!f8197 && !f8198)
        m_dosingMode->ShowButton(141, false);
    if (!(f8197 && f8198))
        m_dosingMode->ShowButton(142, false);
    // The flow-dosing button carries the model's own name for it.
    if (f8198)
        m_dosingMode->SetButtonText(f8197 ? 142 : 141, m_subset->DosingModeOptionText());
    if (m_vaporOption && m_vaporTemperature) {
        // Without flag 8208 the vapor option and temperature are disabled outright instead of
        // following the choice of button 143.
        if (Flag(8208)) {
            m_dosingMode->EnableWhenSelected(m_vaporOption, 143);
            m_dosingMode->EnableWhenSelected(m_vaporTemperature, 143);
        } else {
            m_vaporOption->Disable();
            m_vaporTemperature->Disable();
        }
    }
    // Needed on mixture editors as well, where the bound range runs to 144 and so includes 143
    // even without flag 8199.
    if (!Flag(8199))
        for (unsigned id : {143u, 101u, 126u, 125u, 127u})
            ShowControl(id, false);
    if (f8197 && !f8198)
        for (unsigned id : {100u, 120u, 101u, 126u, 125u, 127u})
            ShowControl(id, false);
}

void CAdsorptiveDataEditor::EnableDoseOptions()
{
    const int mode = m_subset->GetData().dosingMode;
    for (CKVCheckField* f : {m_doseOption1, m_doseOption2})
        if (f)
            f->Enable(mode == 1 || mode == 2);
}

// Sets the manifold limits for the mode, resets options that do not fit it, and hands on to the
// vapor handling. It runs at opening, on a click and on a full refresh, so it must give the same
// result when repeated with the same mode.
void CAdsorptiveDataEditor::OnDosingModeChanged()
{
    SAdsorptiveData& d = m_subset->GetData();
    CFileManager* manager = m_subset->GetFileManager();
    if (m_manifold && !Flag(8203) && !(manager && manager->IsDataReductionGroup(0))) {
        // Flag 8206 wins with the high limit; otherwise a missing flag 8204 means the standard
        // limit, and with 8204 the formatter's own maximum holds. Vapor dosing replaces whichever
        // was chosen. With flag 8203, or in data-reduction group 0, the field keeps its limits.
        double upper = Flag(8206)    ? kHighManifoldLimit
                       : !Flag(8204) ? kStandardManifoldLimit
                                     : DManifoldPress::GetStaticFormatter().GetMaximum();
        if (d.dosingMode == kDosingVapor)
            upper = kVaporManifoldLimit;
        m_manifold->SetLimits(DManifoldPress::GetStaticFormatter().GetMinimum(), upper);
        m_manifold->UpdateControl();
    }
    // What the mode resets is written only when the user changed it.
    if (!m_constructing) {
        if (d.dosingMode == kDosingVapor) {
            d.dosingOption1 = 0;
            d.dosingOption2 = 0;
            for (CKVCheckField* f : {m_doseOption1, m_doseOption2})
                if (f)
                    f->UpdateControl();
        } else {
            d.vaporOption = 0;
            if (m_vaporOption)
                m_vaporOption->UpdateControl();
            // Clearing the vapor option brings back the narrower temperature range, so the limits
            // have to follow at once.
            UpdateVaporTemperatureLimits();
        }
        EnableDoseOptions();
    }
    // Must be set before OnVaporModeChanged, which reads this member and not the dosing mode.
    m_vaporMode = d.dosingMode == kDosingVapor;
    if (m_vaporModeCheck)
        m_vaporModeCheck->UpdateControl();
    OnVaporModeChanged();
}

void CAdsorptiveDataEditor::UpdateVaporModeButton()
{
    if (!m_dosingMode || !HasControl(143) || Flag(8203))
        return;
    // A manifold pressure above the vapor limit rules the vapor mode out; a pressure equal to the
    // limit still allows it. The button is enabled again only while the whole radio is enabled, so
    // a lock on the field is not undone for one button.
    if (m_subset->GetData().manifoldPressure.GetValue() > kVaporManifoldLimit)
        m_dosingMode->EnableButton(143, false);
    else if (m_dosingMode->IsEnabled())
        m_dosingMode->EnableButton(143, true);
}

// Shows the vapor-pressure equation controls only in vapor mode and keeps vapor and dilution
// apart. It takes the mode from m_vaporMode, which the check box or OnDosingModeChanged has set
// beforehand.
void CAdsorptiveDataEditor::OnVaporModeChanged()
{
    SAdsorptiveData& d = m_subset->GetData();
    for (unsigned id : {170u, 172u, 173u, 175u, 176u, 177u, 178u, 179u, 180u, 181u, 182u, 183u, 184u, 185u, 186u,
                        187u})
        ShowControl(id, m_vaporMode);
    if (m_mixtureCheck) {
        // Vapor mode ends a dilution. While the form is being opened the record is left as it is
        // and just the box is disabled.
        if (m_vaporMode && d.isDiluted && !m_constructing) {
            d.isDiluted = 0;
            m_mixtureCheck->UpdateControl();
        }
        m_mixtureCheck->Enable(!m_vaporMode);
    }
    // Without a dosing radio the check box is the one control for the mode, so clearing it returns
    // to mode 0. With a radio the mode is already in the record and must not be overwritten here.
    if (!m_dosingMode && !m_constructing)
        d.dosingMode = m_vaporMode ? kDosingVapor : kDosingMode0;
    UpdateMixtureTexts();
}

void CAdsorptiveDataEditor::OnVaporRelationChanged()
{
    // The table controls are switched off only on a form without a dosing radio whose equation is
    // selected; in all other cases they are enabled.
    const bool enable = m_dosingMode || m_subset->GetData().vaporPressureRelation == 0;
    for (unsigned id : {128u, 129u, 121u, 110u})
        EnableControl(id, enable);
}

void CAdsorptiveDataEditor::UpdateVaporTemperatureLimits()
{
    if (!m_vaporTemperature)
        return;
    const TFormatter<double>& f = DVaporTemperature::GetStaticFormatter();
    // The checked option opens the range down to the formatter's minimum; otherwise
    // kLowVaporTemperature is the floor.
    const double lower = m_subset->GetData().vaporOption ? f.GetMinimum() : kLowVaporTemperature;
    m_vaporTemperature->SetLimits(lower, f.GetMaximum());
    m_vaporTemperature->UpdateControl();
}

// Refreshes the source text and enables the factors for the chosen source. The density factor
// needs source 1 and a gas that is not supercritical; the non-ideality factor needs source 1
// alone, but is touched only in state 4 or when the state is unanswered.
void CAdsorptiveDataEditor::UpdateCorrectionFields()
{
    UpdatePropertySourceText();
    const SAdsorptiveData& d = m_subset->GetData();
    const std::uint16_t state = AskFileState();
    if (m_density)
        m_density->Enable(d.compressibilityCorrection == 1 && d.supercritical == 0);
    if (m_nonIdeality && (state == kStateUnanswered || state == 4))
        m_nonIdeality->Enable(d.compressibilityCorrection == 1);
}

// Names the file the compressibility comes from and enables the import, export and correction
// controls to match. The name is empty when the record holds no table.
void CAdsorptiveDataEditor::UpdatePropertySourceText()
{
    const SAdsorptiveData& d = m_subset->GetData();
    CStr source;
    if (!d.compressibilityData.IsEmpty())
        source = CFileSpec(d.fpiFileName).GetFileName();
    // A part that uses RefProp shows the fluid's own file instead, which replaces the name found
    // above even if the record holds a table. An unknown fluid leaves the text empty.
    if (m_subset->UsesRefProp()) {
        const CStr fluid = GetRefPropFluidName(d.adsorptive);
        source = fluid.IsEmpty() ? CStr() : fluid + u".fld";
    }
    m_sourceText = source;
    if (CKVField* s = FindField(129))
        s->SetText(source);
    // Export needs a named table that belongs to the record, so it is off for source 1, for an
    // empty name and for RefProp data.
    EnableControl(121, d.compressibilityCorrection != 1 && !source.IsEmpty() && !m_subset->UsesRefProp());
    const std::uint16_t state = AskFileState();
    if (state == kStateUnanswered || state == 4) {
        EnableControl(110, d.compressibilityCorrection != 1);
        EnableControl(109, d.compressibilityCorrection != 1);
    }
}

void CAdsorptiveDataEditor::OnNameChanged()
{
    // An empty name marks the field as a required entry and sets the status text; a name typed
    // later clears that text.
    if (m_subset->GetData().adsorptive.IsEmpty()) {
        if (m_name)
            m_name->SetError(false, feRequired, true);
        SetStatusText(CStr(kTextStatusErrors));
    } else {
        SetStatusText(CStr());
    }
}

void CAdsorptiveDataEditor::OnPsatTableButton()
{
    CContainer* host = GetHost();
    if (!host)
        return;
    // Looks for a table window that is already open and brings it up, so that two editors never
    // work on the same table through this button.
    const int open = host->FindChildIndex(PSatTableEditor::kTemplateId);
    if (open >= 0) {
        host->ShowChild(open, true);
        return;
    }
    // Each step can fail, and nothing is shown then. The editor is built on the new child and
    // handed over to it before the host lays the child out and shows it.
    const int index = host->AddChild(this, nullptr);
    CContainer* child = index >= 0 ? host->GetChildWindow(index) : nullptr;
    if (!child)
        return;
    auto editor = std::make_unique<PSatTableEditor>(child, &m_subset->GetData().psatVsT, m_subset->GetDescription(),
                                                    m_subset->GetHub(), m_subset->GetFileSpec());
    CHostedEditors::Adopt(child, std::move(editor));
    host->LayoutChild(index);
    host->ShowChild(index, true);
}

bool CAdsorptiveDataEditor::OnSourceFileSelected()
{
    // The combo writes the chosen file's description into the bound text.
    const CStr previous = m_subset->GetDescription();
    CFileSpec path;
    if (!m_sourceCombo || !m_sourceCombo->GetSelectedFile(path) || path.IsEmpty()) {
        m_subset->SetDescription(previous);
        return false;
    }
    // Read into a part of its own: a file that cannot be read changes nothing.
    CAdsorptiveDataSubset loaded(AdsorptiveFileManager(*m_subset), path, accessvalue::kRead,
                                 CAdsorptiveDataSubset::kAdsorptiveFileType, CStr(), false);
    if (!loaded.IsAttached() || !loaded.GetLastResult()) {
        ReportPartFileError(loaded, path);
        m_subset->SetDescription(previous);
        m_sourceCombo->SetBoundText(previous);
        return false;
    }
    // Copied only after the file has been attached and read, so a failed load leaves the part's
    // other values untouched.
    m_subset->CopyFrom(loaded);
    RefreshHostViews(*this);
    SetModified(true);
    SAdsorptiveData& d = m_subset->GetData();
    // The active gas goes first: its handler copies the gas's constants into the record, and the
    // carrier's handler then calculates the mixture from both.
    if (d.isDiluted) {
        OnActiveGasSelected();
        OnCarrierGasSelected();
    } else {
        if (m_vaporMode)
            OnVaporModeChanged();
        if (m_activeCombo)
            m_activeCombo->SetBoundText(d.activeGas);
        if (m_carrierCombo)
            m_carrierCombo->SetBoundText(d.carrierGas);
        // A held gas whose name is now empty is dropped, so that later mixture calculations do not
        // use a gas the record no longer names.
        if (d.activeGas.IsEmpty())
            m_activeGas.reset();
        if (d.carrierGas.IsEmpty())
            m_carrierGas.reset();
        UpdatePropertySourceText();
    }
    return true;
}

namespace {

// The gas-property table file chosen in the folder of directory kind 7.
CFileSpec ChooseGasPropertyFile(bool save, int title)
{
    // The same dialog serves both directions: an existing file is demanded for import but not for
    // export. A cancelled dialog gives an empty path, which both callers test for.
    SFileSelectParams params(save ? 2 : 1);
    params.LoadTitle(title);
    params.SetFilePattern(u"*.FPI"_s);
    params.SetMultiSelect(false);
    params.SetMustExist(!save);
    CFileSelectorInfo* settings = nullptr;
    if (CFileSubsystem* fs = GetFileSubsystem())
        settings = &fs->GetSelectorInfo(kGasPropertyDirectoryKind);
    CFileSelector selector(params, CFileSpec(), settings);
    if (!selector.Run())
        return CFileSpec();
    return CFileSpec(selector.GetSelectedFile());
}

} // namespace

void CAdsorptiveDataEditor::ImportGasPropertyFile()
{
    const CFileSpec path = ChooseGasPropertyFile(false, kTextImportTitle);
    if (!path.IsEmpty())
        ImportGasPropertyFile(path);
}

void CAdsorptiveDataEditor::ExportGasPropertyFile()
{
    // Asked before the dialog, so the user is not made to choose a file when there is no table to
    // write.
    if (m_subset->GetData().compressibilityData.IsEmpty())
        return;
    const CFileSpec path = ChooseGasPropertyFile(true, kTextExportTitle);
    if (!path.IsEmpty())
        ExportGasPropertyFile(path);
}

// Loads the table, lets the part decide whether to take it over, and refreshes whatever depends on
// it. It returns false when the part refuses, and then neither the constants are passed on nor the
// modified mark is set.
bool CAdsorptiveDataEditor::ImportGasPropertyFile(const CFileSpec& path)
{
    SAdsorptiveData& d = m_subset->GetData();
    CGasCompressibilityTable table;
    std::int32_t status = 0;
    {
        // The block ends the wait cursor right after loading, before the part takes over the
        // result.
        const ui::CWaitCursor busy;
        status = LoadGasPropertyTable(path, table);
    }
    const bool taken = m_subset->TakeOverGasPropertyTable(path, table, status);
    if (m_gasFactor && !(d.compressibilityData.GetTable().mfc > 0.0))
        m_gasFactor->Disable();
    if (!taken)
        return false;
    // A diluted record must hand the new constants to its held active gas and recalculate, just as
    // if they had been typed.
    OnPropertyChanged();
    // These fields show values that may have changed in the record without being typed, so they
    // have to be redrawn; a form without one of them is skipped.
    for (unsigned id : {122u, 132u, 107u, 153u})
        if (CKVField* f = FindField(id))
            f->UpdateControl();
    UpdatePropertySourceText();
    SetModified(true);
    return true;
}

std::int32_t CAdsorptiveDataEditor::LoadGasPropertyTable(const CFileSpec& path, CGasCompressibilityTable& table)
{
    return CAdsorptiveDataSubset::LoadGasPropertyTable(path, table);
}

bool CAdsorptiveDataEditor::ExportGasPropertyFile(const CFileSpec& path)
{
    CCompressibilityDataContainer& data = m_subset->GetData().compressibilityData;
    if (data.IsEmpty())
        return false;
    // A file that cannot be created or written is said, as a table that
    // cannot be read is on import.
    const std::int32_t status = data.GetTable().SaveFile(path.GetFullPath());
    // Message number 0 means there is nothing to report; otherwise the text is shown with the full
    // path filled in.
    if (const int message = CGasCompressibilityTable::GetStatusMessageId(status))
        CUserMessage::ShowError(FormatFromResource(message) % path.GetFullPath());
    return status == 0;
}

// Puts the gas of one combo into the given slot and tells whether the slot holds a gas afterwards.
// If no file is found the slot keeps its earlier gas; if a file is found but cannot be attached
// the slot is emptied.
bool CAdsorptiveDataEditor::LoadComponentAdsorptive(std::unique_ptr<CAdsorptiveDataSubset>& slot,
                                                    CFileSelectComboField* combo, const CStr& fileName, bool byName)
{
    // The file chosen in the combo, else the listed file whose description
    // is the stored name (a component named in the record when the editor
    // opens).
    if (!combo)
        return slot != nullptr;
    CFileSpec path;
    if (byName) {
        // The listed file whose description is the name.
        const CStr name = fileName;
        const std::vector<CStr>& paths = combo->GetEntryPaths();
        for (int i = 0; i < combo->GetItemCount() && path.IsEmpty(); ++i) {
            // Item data is an index into the path list, and the range test passes over items
            // without a file. The loop ends at the first match, and an empty name matches nothing.
            const std::int32_t at = combo->GetItemData(i);
            if (at >= 0 && at < static_cast<std::int32_t>(paths.size()) && !name.IsEmpty() &&
                combo->GetItemText(i) == name)
                path.SetPath(paths[static_cast<std::size_t>(at)]);
        }
    } else {
        // A real copy is needed: the reference may be the very string the combo is bound to, which
        // GetSelectedFile can change.
        const CStr name = fileName;
        if (!combo->GetSelectedFile(path))
            path = CFileSpec();
        // The combo writes the chosen entry's text into the bound name.
        if (path.IsEmpty() && fileName != name)
            combo->SetBoundText(name);
    }
    if (path.IsEmpty())
        return slot != nullptr;
    // Held by the caller's slot once attached. It is opened for reading only, so later edits to it
    // stay in memory.
    auto part = std::make_unique<CAdsorptiveDataSubset>(AdsorptiveFileManager(*m_subset), path, accessvalue::kRead,
                                                        CAdsorptiveDataSubset::kAdsorptiveFileType, u"N2"_s, false);
    if (part->IsAttached())
        slot = std::move(part);
    else
        slot.reset();
    return slot != nullptr;
}

// Reloads the active gas and, for a diluted record, takes over its constants before the mixture is
// calculated. In the other order the assignment would overwrite the calculated values.
void CAdsorptiveDataEditor::OnActiveGasSelected()
{
    SAdsorptiveData& d = m_subset->GetData();
    LoadComponentAdsorptive(m_activeGas, m_activeCombo, d.activeGas, false);
    // Not just physical constants come over: the saturation table, the compressibility data and
    // the dosing mode are replaced too, while the names and the dilution survive.
    if (d.isDiluted && m_activeGas)
        SAdsorptiveData::AssignKeepingIdentity(d, m_activeGas->GetData());
    if (d.isDiluted && m_activeGas && m_carrierGas)
        m_subset->CalcMixtureProperties(*m_activeGas, *m_carrierGas);
    UpdateMixtureTexts();
    for (CKVField* f : {static_cast<CKVField*>(m_thermalConductivity), static_cast<CKVField*>(m_gasFactor)})
        if (f)
            f->UpdateControl();
    MarkComponentCombos();
    SetModified(true);
}

void CAdsorptiveDataEditor::OnCarrierGasSelected()
{
    SAdsorptiveData& d = m_subset->GetData();
    // Unlike the active gas, the carrier never overwrites the record; it only enters the
    // calculation, which needs both gases.
    LoadComponentAdsorptive(m_carrierGas, m_carrierCombo, d.carrierGas, false);
    if (d.isDiluted && m_activeGas && m_carrierGas)
        m_subset->CalcMixtureProperties(*m_activeGas, *m_carrierGas);
    for (CKVField* f : {static_cast<CKVField*>(m_thermalConductivity), static_cast<CKVField*>(m_gasFactor)})
        if (f)
            f->UpdateControl();
    MarkComponentCombos();
    SetModified(true);
}

void CAdsorptiveDataEditor::OnMixtureChanged()
{
    // Active before carrier, so the last calculation works on the constants just taken over. With
    // the box unchecked neither handler assigns or calculates, but texts and marks are still
    // refreshed.
    OnActiveGasSelected();
    OnCarrierGasSelected();
}

void CAdsorptiveDataEditor::OnPropertyChanged()
{
    SAdsorptiveData& d = m_subset->GetData();
    if (!d.isDiluted || !m_activeGas)
        return;
    // The held copy only: the active gas's file is never written here.
    SAdsorptiveData& active = m_activeGas->GetData();
    // The calculation reads the constants from the held gas, so an edited value must be put there
    // first or it would not count.
    active.hardSphereDiameter = d.hardSphereDiameter;
    active.crossSectionalArea = d.crossSectionalArea;
    active.molecularWeight = d.molecularWeight;
    active.mfcGasFactor = d.mfcGasFactor;
    if (m_carrierGas)
        m_subset->CalcMixtureProperties(*m_activeGas, *m_carrierGas);
}

void CAdsorptiveDataEditor::MarkComponentCombos()
{
    if (!m_activeCombo || !m_carrierCombo)
        return;
    const bool diluted = m_subset->GetData().isDiluted != 0;
    struct SMark {
        CFileSelectComboField* combo;
        unsigned caption;
        bool good;
    };
    // An undiluted record needs no components and both marks are good; a diluted one needs a gas
    // held in each slot, not merely a name in the combo.
    const SMark marks[] = {{m_activeCombo, 168, !diluted || m_activeGas != nullptr},
                           {m_carrierCombo, 166, !diluted || m_carrierGas != nullptr}};
    ui::IWindow* w = GetWnd();
    for (const auto& [combo, caption, good] : marks) {
        // The combo's caption turns red while the combo holds the error.
        if (ui::IControl* c = w ? w->FindControl(caption) : nullptr)
            c->SetColour(good ? ui::EControlColour::Normal : ui::EControlColour::Error);
        if (good) {
            combo->SetError(true, feNone, true);
            SetStatusText(CStr());
        } else {
            combo->SetError(false, feRequired, true);
            SetStatusText(CStr(kTextStatusErrors));
        }
    }
}

// Redraws the fields and sets the notes about the active gas. It runs as the end of the dosing and
// vapor handling as well as after a choice of gas, and it also enforces that a diluted record is
// not in vapor mode.
void CAdsorptiveDataEditor::UpdateMixtureTexts()
{
    SAdsorptiveData& d = m_subset->GetData();
    const bool held = d.isDiluted && m_activeGas;
    // The active gas's constants were taken into the record: every field
    // shows them now. The plain redraw: the editor's own refresh would run
    // the dosing-mode handling that leads back here.
    if (held) {
        CKVIEditor::UpdateAllFields();
        UpdatePropertySourceText();
    }
    CStr note;
    if (held) {
        const auto& f = DAdsorbateMolWeight::GetStaticFormatter();
        // Compared as display text, so differences below the shown precision do not count. The
        // note names the active gas only while the record's molecular weight still reads the same
        // as the gas's.
        if (f.FormatDisplay(m_activeGas->GetData().molecularWeight.GetValue()) ==
            f.FormatDisplay(d.molecularWeight.GetValue()))
            note = (CFormat(CStr(kTextDilutionNote)) % m_activeGas->GetData().adsorptive).Str();
    }
    if (ui::IWindow* w = GetWnd()) {
        for (unsigned id : {10013u, 10014u, 10015u})
            if (ui::IControl* c = w->FindControl(id))
                c->SetText(note);
        if (ui::IControl* c = w->FindControl(128))
            c->SetText(held ? (CFormat(CStr(kTextPropertySourceOf)) % note).Str() : CStr(kTextPropertySource));
    }
    // Corrects the member and its box; the box is then disabled until the dilution is switched
    // off.
    if (d.isDiluted) {
        m_vaporMode = false;
        if (m_vaporModeCheck)
            m_vaporModeCheck->UpdateControl();
    }
    if (m_vaporModeCheck)
        m_vaporModeCheck->Enable(d.isDiluted == 0);
    ShowMixtureGroup();
}

void CAdsorptiveDataEditor::ShowMixtureGroup()
{
    // Without the flag the constructor has hidden these controls, and they must not come back
    // here.
    if (!Flag(8194))
        return;
    const bool show = m_subset->GetData().isDiluted != 0;
    // Check box 160 is left out on purpose of the list: it stays visible so that the dilution can
    // be switched on again.
    for (unsigned id : {162u, 163u, 164u, 165u, 167u, 161u, 166u, 168u})
        ShowControl(id, show);
}

// ---------------------------------------------------------------- simple forms

CNoviceAdsDataSubEditor::CNoviceAdsDataSubEditor(CKVBaseView* owner, CAdsorptiveDataSubset* subset, unsigned controlId)
    : CSubEditor(owner), m_subset(subset), m_combo(nullptr), m_description(ShownAdsorptive(*subset))
{
    // The combo shows a copy: the name it falls back to never becomes the
    // part's description.
    m_combo = NewAdsorptiveFileCombo(controlId, *subset, &m_description);
    // The shown text may be the fallback name, which need not match the description of a listed
    // file.
    m_combo->SetShowsUnlistedBound(true);
    AddField(m_combo);
    owner->AddLockableField(m_combo, 3);
    // Runs before the callback is attached, so selection events raised while the fields are filled
    // do not load a file.
    owner->InitializeFields();
    m_combo->AddCallback(evSelChanged, this, [this](zEvent*) {
        // Loads the chosen file into a temporary part and copies it only when it was read
        // completely. Otherwise the description is put back, the combo shows the old gas again and
        // the view is not marked as modified.
        const CStr previous = m_subset->GetDescription();
        CFileSpec path;
        if (!m_combo->GetSelectedFile(path) || path.IsEmpty()) {
            m_subset->SetDescription(previous);
            m_combo->SetBoundText(ShownAdsorptive(*m_subset));
            return 0;
        }
        CAdsorptiveDataSubset loaded(AdsorptiveFileManager(*m_subset), path, accessvalue::kRead,
                                     CAdsorptiveDataSubset::kAdsorptiveFileType, CStr(), false);
        if (!loaded.IsAttached() || !loaded.GetLastResult()) {
            ReportPartFileError(loaded, path);
            m_subset->SetDescription(previous);
            m_combo->SetBoundText(ShownAdsorptive(*m_subset));
            return 0;
        }
        m_subset->CopyFrom(loaded);
        // Set again after the copy, because the new part may have a blank description and then
        // shows its adsorptive name.
        m_combo->SetBoundText(ShownAdsorptive(*m_subset));
        m_view->UpdateAllFields();
        m_view->SetModified(true);
        return 0;
    });
}

CNoviceAdsDataSubEditor::~CNoviceAdsDataSubEditor() = default;

void CNoviceAdsDataSubEditor::Refresh()
{
    const CStr shown = ShownAdsorptive(*m_subset);
    // Rebinds only when the shown text differs from the combo's copy, so a refresh without a
    // change leaves the combo alone.
    if (shown != m_description)
        m_combo->SetBoundText(shown);
}

CSubEditor* NewNoviceAdsDataSubEditor(CKVBaseView& view, CAdsorptiveDataSubset& subset, unsigned controlId)
{
    return new CNoviceAdsDataSubEditor(&view, &subset, controlId);
}
