/*
 * Builds and runs the editor for one set of degas conditions. Subset options and layout decide
 * whether it shows a step table, single value fields or combos that copy a prep unit port's
 * conditions. Most controls write straight into the conditions object; the vacuum set point goes
 * through a converted copy. Loading a file or choosing a port replaces the object's content, after
 * which UpdateAllFields must run so the controls follow. Locks come from the state that the file's
 * other holders report, asked for once all fields exist.
 */
#include "sample_ui/CDegasCondEditor.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetOptions.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "sample/CDegasCond.h"
#include "sample_ui/CDegasTableEditor.h"
#include "sample_ui/SampleEditorSupport.h"

namespace {

constexpr unsigned kFileComboId = 99;
constexpr unsigned kGridId = 102;
constexpr unsigned kUnitComboId = 233;
constexpr unsigned kPortComboId = 234;
constexpr unsigned kVacuumId = 213;
constexpr unsigned kBackfillId = 230;
constexpr std::int32_t kDegasFileKind = 9;
constexpr int kTextNone = 2841;
constexpr SDegasLimits kVacuumSetPoint{1, 500, 10}; // µmHg

// One pointer shared by all editors, null until SetPrepUnitDegasSource is called. The reference
// return lets the setter and the getter use the same static.
CPrepUnitDegasSource*& Source()
{
    static CPrepUnitDegasSource* source = nullptr;
    return source;
}

// The states of a sample in an analysis (or held by a degas run): its
// degas program is fixed then.
bool FixesTheSteps(std::uint16_t state)
{
    return state == 1 || state == 2 || state == 32;
}

// Picks the limits of the evacuation ramp field: kind 0 takes the standard ramp, 4 the prep ramp,
// and any other value, unknown ones included, the fine ramp.
const SDegasLimits& RampLimitsOf(int kind)
{
    switch (kind) {
    case 0:
        return degas::kStandardRamp;
    case 4:
        return degas::kPrepRamp;
    default:
        return degas::kFineRamp;
    }
}

} // namespace

// Stores the bare pointer without taking ownership. Editors read it when they fill the unit combo
// and again on each port choice, so it must stay valid until it is replaced or set to null.
void SetPrepUnitDegasSource(CPrepUnitDegasSource* source)
{
    Source() = source;
}

CPrepUnitDegasSource* GetPrepUnitDegasSource()
{
    return Source();
}

// The layout picks the form template; a layout other than 1, 2 or 3 falls back to layout 0.
int DegasEditorTemplate(const CDegasCond& conditions)
{
    switch (conditions.GetLayout()) {
    case 1:
        return sampleforms::kDegasLayout1;
    case 2:
        return sampleforms::kDegasLayout2;
    case 3:
        return sampleforms::kDegasLayout3;
    default:
        return sampleforms::kDegasLayout0;
    }
}

// Fields are bound to addresses inside the conditions object, so it must outlive them. Which
// fields are created depends on two flags, 3072 (steps) and 3073 (fine), plus the layout.
CDegasCondEditor::CDegasCondEditor(int templateId, CDegasCond* conditions, CContainer* host)
    : CKVIEditor(templateId, host, conditions, conditions->GetHub(), conditions->GetFileSpec()),
      m_conditions(conditions)
{
    const CSubsetOptions& options = conditions->GetSubsetOptions();
    const bool steps = options.GetFieldFlag(3072);
    const bool fine = options.GetFieldFlag(3073);
    const int layout = conditions->GetLayout();

    CFileSubsystem* fs = GetFileSubsystem();
    const CFileManager* manager = conditions->GetFileManager();
    // Both lookups tolerate absence: without a file subsystem the combo gets no selector info, and
    // without a file manager an empty group name.
    m_fileCombo = new CFileSelectComboField(kFileComboId, fs ? &fs->GetSelectorInfoForFileKind(kDegasFileKind) : nullptr,
                                            &m_fileText, u"*.DEG"_s, 0,
                                            manager ? manager->GetFileGroupName(CDegasCond::kSubsetType) : CStr());
    AddField(m_fileCombo);
    AddLockableField(m_fileCombo, kFileLockMask);
    // The combo shows the conditions' description, not a file path.
    m_fileCombo->SetBoundText(conditions->GetDescription());
    m_fileCombo->AddCallback(evSelChanged, this, [this](zEvent*) {
        CFileSpec path;
        if (m_fileCombo->GetSelectedFile(path) && !path.IsEmpty())
            LoadFromFile(path);
        return 0;
    });

    if (steps) {
        m_grid = new CDegasTableEditor(this, kGridId, &conditions->GetTable());
        auto button = [this](unsigned id) {
            auto* b = new CKVButtonField(id);
            AddField(b);
            AddLockableField(b, kLockMask);
            return b;
        };
        // The ids do not run in the order SetRowButtons expects: append is 2163 and remove 2164.
        // Keep the named variables when changing them.
        CKVButtonField* insert = button(2162);
        CKVButtonField* remove = button(2164);
        CKVButtonField* append = button(2163);
        CKVButtonField* clear = button(2160);
        m_grid->SetRowButtons(insert, remove, append, clear);
        AddLockableField(m_grid->GetGrid(), kLockMask);
    }
    if (!steps && fine) {
        const SDegasLimits& ramp = degas::kPrepRamp;
        auto* heatingRamp = new CKVNumericEditField<double>(219, &conditions->HeatingRamp, 4, 1, 218, 220,
                                                            CCompositeUnit::FromCategory(units::AbsTempRate));
        heatingRamp->SetLimits(ramp.minimum, ramp.maximum);
        auto* heatingTarget = new CKVNumericEditField<double>(222, &conditions->HeatingTarget, 3, 0, 221, 223,
                                                              CCompositeUnit::FromCategory(units::AbsTempInternalC));
        heatingTarget->SetLimits(degas::kTempTarget.minimum, degas::kTempTarget.maximum);
        auto* hold = new CKVNumericEditField<unsigned short>(225, &conditions->HoldTime, 5, 0, 224, 226);
        hold->SetLimits(0, static_cast<unsigned short>(degas::kSoakTime.maximum));
        for (CKVField* f : {static_cast<CKVField*>(heatingRamp), static_cast<CKVField*>(heatingTarget),
                            static_cast<CKVField*>(hold)}) {
            AddField(f);
            AddLockableField(f, kLockMask);
        }
    }
    // Not every template carries these combos, so both controls are looked for before fields are
    // made for them.
    if (steps && !fine && HasFormControl(*this, kUnitComboId) && HasFormControl(*this, kPortComboId))
        AddPrepUnitCombos();
    // Layouts 1 and 2 get the value fields even when the step table is present, so both can appear
    // on one form.
    if ((!steps && fine) || layout == 1 || layout == 2)
        AddValueFields();
    if (steps && !fine && !options.GetFieldFlag(3074))
        ShowControl(155, false);

    // Runs after the last AddField and AddLockableField, so initialization and the locks that
    // follow cover every field.
    InitializeFields();
    ApplyInitialLocks();
}

CDegasCondEditor::~CDegasCondEditor() = default;

void CDegasCondEditor::AddValueFields()
{
    const CSubsetOptions& options = m_conditions->GetSubsetOptions();
    const bool setPoint = options.GetFieldFlag(3073);
    auto add = [this](CKVField* f) {
        AddField(f);
        AddLockableField(f, kLockMask);
        return f;
    };
    // Hands the field its two neighbouring ids as well: 201 goes with 200 and 202. A new value
    // field therefore needs a free id on both sides.
    auto number = [&](unsigned id, double* value, int width, int digits, const SDegasLimits& limits,
                      const CCompositeUnit& unit) {
        auto* f = new CKVNumericEditField<double>(id, value, width, digits, id - 1, id + 1, unit);
        f->SetLimits(limits.minimum, limits.maximum);
        add(f);
        return f;
    };
    const int kind = m_conditions->GetRampKind();
    // Ramp kind 0 is edited in whole numbers, every other kind with one decimal.
    number(201, &m_conditions->EvacRamp, 4, kind == 0 ? 0 : 1, RampLimitsOf(kind),
           CCompositeUnit::FromCategory(units::AbsTempRate));
    number(204, &m_conditions->EvacTarget, 3, 0, degas::kTempTarget,
           CCompositeUnit::FromCategory(units::AbsTempInternalC));
    number(207, &m_conditions->EvacRate, 4, 1, degas::kEvacRate, CCompositeUnit::FromCategory(units::GasPressureRate));
    number(210, &m_conditions->UnrestrictedEvac, 4, 1, degas::kUnrestrictedEvac,
           CCompositeUnit::FromCategory(units::GasPressure));
    if (setPoint) {
        // Tells UpdateAllFields to derive the set point again from VacuumLevel, which remains the
        // stored value.
        m_setPointShown = true;
        m_vacuumSetPoint = m_conditions->VacuumLevel * kSetPointPerLevel;
        // The set point is kept in µmHg and shown in the vacuum unit that
        // goes with the user's pressure unit (Pa beside kPa, µbar beside mbar).
        auto* f = number(kVacuumId, &m_vacuumSetPoint, 3, 0, kVacuumSetPoint,
                         CCompositeUnit::FromCategory(units::VacuumPressure));
        f->AddCallback(evValueCommitted, this, [this](zEvent*) {
            OnVacuumSetPointChanged();
            return 0;
        });
    } else {
        number(kVacuumId, &m_conditions->VacuumLevel, 10, 7, degas::kVacuumLevel,
               CCompositeUnit::FromCategory(units::GasPressure));
    }
    number(216, &m_conditions->EvacTime, 5, 0, degas::kEvacTime, CCompositeUnit());
    number(228, &m_conditions->HoldPressure, 4, 0, degas::kHoldPressure,
           CCompositeUnit::FromCategory(units::GasPressure));
    auto* backfill = new CKVCheckField(kBackfillId, MakeFieldData(&m_conditions->Backfill));
    add(backfill);
    if (options.GetFieldFlag(3072)) {
        // The radio pair offers only 0 and 1, so any other stored type, such as 5, becomes 0
        // before the field is bound to it.
        if (m_conditions->BackfillType < 0 || m_conditions->BackfillType > 1)
            m_conditions->BackfillType = 0;
        m_backfillType = new CKVRadioField(231, 232, &m_conditions->BackfillType);
        add(m_backfillType);
        backfill->EnableWhenChecked(m_backfillType);
    }
}

void CDegasCondEditor::AddPrepUnitCombos()
{
    m_unitCombo = new CKVComboBoxField(kUnitComboId);
    m_portCombo = new CKVComboBoxField(kPortComboId);
    AddField(m_unitCombo);
    AddField(m_portCombo);
    CPrepUnitDegasSource* source = GetPrepUnitDegasSource();
    bool anyUnit = false;
    if (source && source->GetUnitCount() > 0) {
        for (int i = 0; i < source->GetUnitCount(); ++i) {
            if (!source->IsPrepUnit(i))
                continue;
            // The text counts from 1 while the item data keeps the source's own index. If only
            // units 0 and 2 are prep units, the rows read "1" and "3" and carry 0 and 2. The first
            // one added is preselected.
            m_unitCombo->AddItem(CFormat(u"%d") % (i + 1), i, !anyUnit);
            anyUnit = true;
        }
    }
    if (anyUnit) {
        // The "none" entry goes in first so that a row's position equals its port number;
        // OnPortComboChanged reads the position, not the item data.
        m_portCombo->AddItem(CStr(kTextNone), 0, true);
        for (int p = 1; p <= kPortCount; ++p)
            m_portCombo->AddItem(CFormat(u"%d") % p, p, false);
        for (CKVComboBoxField* c : {m_unitCombo, m_portCombo})
            c->AddHandler(evSelChanged, this, &CDegasCondEditor::OnPortComboChanged);
    } else {
        m_unitCombo->AddItem(CStr(kTextNone), 0, true);
        for (unsigned id : {233u, 234u, 235u, 236u})
            EnableControl(id, false);
    }
}

// Refreshes the fields, then asks the file's other holders for its state. Any answer but 1 leaves
// every field as it is.
void CDegasCondEditor::ApplyInitialLocks()
{
    UpdateAllFields();
    std::uint16_t state = 0;
    if (AskHolders(state) != 1)
        return;
    ApplyFieldLocks(state, false);
    // Comes after ApplyFieldLocks so that the backfill type ends up disabled while backfill is
    // off, whatever the state's locks did.
    if (m_backfillType && m_conditions->Backfill == 0)
        m_backfillType->Disable();
    if (m_grid && FixesTheSteps(state))
        m_grid->SetReadOnly(true);
}

// Unlike the initial locking, this also makes the table writable again when the new state no
// longer fixes the steps.
void CDegasCondEditor::ReapplyOwnEnables(std::uint16_t state)
{
    if (m_grid)
        m_grid->SetReadOnly(FixesTheSteps(state));
}

void CDegasCondEditor::UpdateAllFields()
{
    // Must precede the base update, which would otherwise show the set point of the previous
    // conditions.
    if (m_setPointShown)
        m_vacuumSetPoint = m_conditions->VacuumLevel * kSetPointPerLevel;
    if (m_fileCombo)
        m_fileCombo->SetBoundText(m_conditions->GetDescription());
    CKVIEditor::UpdateAllFields();
}

// Converts the typed set point back to a level and clamps it to the level's own range, the inverse
// of the multiplication in UpdateAllFields.
void CDegasCondEditor::OnVacuumSetPointChanged()
{
    m_conditions->VacuumLevel = degas::kVacuumLevel.Clamp(m_vacuumSetPoint / kSetPointPerLevel);
}

// Reads the file into a temporary object first, so a failed load is reported and leaves the edited
// conditions untouched.
bool CDegasCondEditor::LoadFromFile(const CFileSpec& path)
{
    CDegasCond loaded(m_conditions->GetFileManager(), path, accessvalue::kRead, CDegasCond::kSubsetType);
    if (!loaded.IsValid() || !loaded.GetLastResult()) {
        ReportPartFileError(loaded, path);
        return false;
    }
    m_conditions->CopyFrom(loaded);
    UpdateAllFields();
    SetModified(true);
    return true;
}

int CDegasCondEditor::OnPortComboChanged(zEvent*)
{
    if (!m_unitCombo || !m_portCombo)
        return 0;
    const int selection = m_unitCombo->GetSelection();
    // The unit comes from the item data because skipped units make row and index differ; with no
    // selection it is 0.
    const int unit = selection >= 0 ? m_unitCombo->GetItemData(selection) : 0;
    const int port = m_portCombo->GetSelection();
    TakePrepUnitPort(unit, port < 0 ? 0 : port);
    return 0;
}

// Port 0 or below means none and brings back the conditions held before the first port was taken.
// Going from none to port 3, then 5, then none copies source ports 2 and 4 and ends with the
// original conditions. Returns false, changing nothing, when the source has no conditions for the
// port.
bool CDegasCondEditor::TakePrepUnitPort(int unit, int port)
{
    if (port <= 0) {
        if (m_chosenPort != 0 && m_beforePorts) {
            Undo();
            // Copying the snapshot after Undo makes the result equal to it, whatever Undo
            // restored.
            m_conditions->CopyFrom(*m_beforePorts);
            DiscardUndoStates();
            m_beforePorts.reset();
            UpdateAllFields();
        }
        m_chosenPort = 0;
        return true;
    }
    CPrepUnitDegasSource* source = GetPrepUnitDegasSource();
    const CDegasCond* taken = source && port <= kPortCount ? source->GetPortConditions(unit, port - 1) : nullptr;
    if (!taken)
        return false;
    // Only the step from none to a port saves the conditions. Saving again between ports would
    // overwrite the user's own values with those of the previous port.
    if (m_chosenPort == 0) {
        PushUndoState();
        m_beforePorts = std::make_unique<CDegasCond>(nullptr, CFileSpec(), accessvalue::kRead, m_conditions->GetSubsetType());
        m_beforePorts->CopyFrom(*m_conditions);
    }
    m_conditions->CopyFrom(*taken);
    UpdateAllFields();
    SetModified(true);
    m_chosenPort = port;
    return true;
}
