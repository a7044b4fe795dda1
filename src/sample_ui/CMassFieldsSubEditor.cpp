/*
 * Ties the fields of a sample mass to its stored values, whether the mass is typed directly or
 * found as gross minus tare. A committed field updates the stored mass through its handler, which
 * redraws the dependent fields and ends in RefreshDisplay. Tare and gross are each checked against
 * the stored value of the other, and a refused pair blanks the display until the error is gone.
 * The sub-editor keeps copies of the mass and density last shown to tell whether a redraw is
 * needed. Call CommitPending to take typed text that no field has committed yet.
 */
#include "sample_ui/CMassFieldsSubEditor.h"

#include "forms/CKVRadioField.h"
#include "foundation/CFormat.h"
#include "sample_ui/SampleEditorSupport.h"

#include <functional>
#include <utility>

namespace {

// A tare or gross mass field: valid only when the mass by difference with
// the other (stored) value stays a valid sample mass. A refused value hands
// the difference it would give to `refused`, so the display beside the two
// fields never shows a mass they do not make.
class CMassDifferenceField : public CKVNumericEditField<double> {
public:
    // With labels, the controls next to the field's id belong to it: a field 50 uses 49 and 51. A
    // 0 stands for no label.
    CMassDifferenceField(unsigned id, CSampleMass* mass, bool tare, bool labels, std::function<void(double)> refused)
        : CKVNumericEditField<double>(id, tare ? &mass->TareMass : &mass->GrossMass, 9, 4, labels ? id - 1 : 0,
                                      labels ? id + 1 : 0),
          m_mass(mass), m_refused(std::move(refused)), m_isTare(tare)
    {
        // The limit is twice the largest sample mass, since a gross mass holds the tare as well as
        // the sample; the real test is on the difference.
        SetLimits(0.0, CSampleMass::kMaxMass + CSampleMass::kMaxMass);
    }

    // Format and limit errors come first, then the difference is tested against the other stored
    // mass, so the order of typing matters. To go from tare 10 and gross 12 to 20 and 22, typing
    // the tare first tests 12 - 20 = -8, while typing the gross first tests 22 - 10 = 12 and then
    // 22 - 20 = 2.
    int Validate() override
    {
        double value = 0;
        if (const int kind = ReadValue(value))
            return kind;
        const double tare = m_isTare ? value : m_mass->TareMass;
        const double gross = m_isTare ? m_mass->GrossMass : value;
        const double left = gross - tare;
        if (CSampleMass::IsValidMass(left))
            return 0;
        if (m_refused)
            m_refused(left);
        return feOther;
    }

    // feOther is the code Validate returns for a bad difference, so its text names the least mass
    // allowed; other kinds keep the base text.
    void SetErrorText(int kind) override
    {
        if (kind == feOther) {
            CStr least = GetFormatter().FormatEdit(CSampleMass::kMinMass);
            least.Trim();
            const CStr text = CFormat(CStr(CMassFieldsSubEditor::kTextNoMassLeft)) % least;
            SetErrorTextRaw(text);
            return;
        }
        CKVNumericEditField<double>::SetErrorText(kind);
    }

private:
    CSampleMass* m_mass;
    std::function<void(double)> m_refused;
    bool m_isTare;
};

} // namespace

CMassFieldsSubEditor::CMassFieldsSubEditor(CKVBaseView* view, CSampleMass* mass, const SIds& ids)
    : CSubEditor(view), m_mass(mass)
{
    // An unknown mass type becomes Direct before the radio field is bound, so that one of its two
    // buttons matches.
    if (m_mass->MassType != CSampleMass::Direct && m_mass->MassType != CSampleMass::ByDifference)
        m_mass->MassType = CSampleMass::Direct;
    if (Has(ids.firstRadio)) {
        m_type = new CKVRadioField(ids.firstRadio, ids.firstRadio + 1, &m_mass->MassType);
        AddField(m_type);
    }
    if (Has(ids.sampleMass)) {
        m_sample = new CKVNumericEditField<double>(ids.sampleMass, &m_mass->SampleMass, 9, 4,
                                                   ids.labels ? ids.sampleMass - 1 : 0,
                                                   ids.labels ? ids.sampleMass + 1 : 0);
        m_sample->SetLimits(CSampleMass::kMinMass, CSampleMass::kMaxMass);
        AddField(m_sample);
        m_sample->AddHandler(evValueCommitted, this, &CMassFieldsSubEditor::OnSampleMassChanged);
        // The first button enables the direct mass, the second the tare and gross, so only one way
        // of entry is open at a time.
        if (m_type)
            m_type->EnableWhenSelected(m_sample, ids.firstRadio);
    }
    if (Has(ids.tare)) {
        m_tare = new CMassDifferenceField(ids.tare, m_mass, true, ids.labels, [this](double d) { ShowRefused(d); });
        AddField(m_tare);
        m_tare->AddHandler(evValueCommitted, this, &CMassFieldsSubEditor::OnDifferenceChanged);
        if (m_type)
            m_type->EnableWhenSelected(m_tare, ids.firstRadio + 1);
    }
    if (Has(ids.gross)) {
        m_gross = new CMassDifferenceField(ids.gross, m_mass, false, ids.labels, [this](double d) { ShowRefused(d); });
        AddField(m_gross);
        m_gross->AddHandler(evValueCommitted, this, &CMassFieldsSubEditor::OnDifferenceChanged);
        if (m_type)
            m_type->EnableWhenSelected(m_gross, ids.firstRadio + 1);
    }
    // The display is bound to this copy and not to the stored mass, so it changes only when
    // RefreshDisplay renews the copy.
    m_shownMass = m_mass->SampleMass;
    m_shownDensity = m_mass->Density;
    if (Has(ids.display)) {
        m_display = new CKVNumericEditField<double>(ids.display, &m_shownMass, 9, 4);
        AddField(m_display);
        m_display->Disable();
    }
    if (Has(ids.density)) {
        m_density = new CKVNumericEditField<double>(ids.density, &m_mass->Density, 9, 3,
                                                    ids.labels ? ids.density - 1 : 0, ids.labels ? ids.density + 1 : 0);
        m_density->SetLimits(CSampleMass::kMinDensity, CSampleMass::kMaxDensity);
        AddField(m_density);
        m_density->AddHandler(evValueCommitted, this, &CMassFieldsSubEditor::OnDensityChanged);
    }
    // Done once the fields exist, so the gross field can be redrawn with the adjusted value.
    m_mass->SyncGross();
    if (m_gross)
        m_gross->UpdateControl();
    RefreshDisplay();
}

// An id of 0 means the caller has no such control; an id that the template lacks is treated the
// same, and the field pointer stays null.
bool CMassFieldsSubEditor::Has(unsigned id) const
{
    return id != 0 && HasFormControl(*m_view, id);
}

int CMassFieldsSubEditor::OnSampleMassChanged(zEvent*)
{
    m_mass->SyncGross();
    if (m_gross)
        m_gross->UpdateControl();
    RefreshDisplay();
    return 0;
}

int CMassFieldsSubEditor::OnDifferenceChanged(zEvent*)
{
    // The commit has already stored the new tare or gross: with 10 and 12.5 the sample mass
    // becomes 2.5.
    m_mass->SampleMass = m_mass->GrossMass - m_mass->TareMass;
    if (m_tare)
        m_tare->UpdateControl();
    if (m_gross)
        m_gross->UpdateControl();
    RefreshDisplay();
    return 0;
}

int CMassFieldsSubEditor::OnDensityChanged(zEvent*)
{
    RefreshDisplay();
    return 0;
}

// Blanks only the control's text; m_shownMass is untouched, and the flag tells RefreshDisplay that
// the number has to be put back.
void CMassFieldsSubEditor::ShowRefused(double)
{
    // The stored mass is kept, but the typed pair does not make it: the
    // display ("Sample mass used") stays empty beside the field error that
    // says why the pair is refused, rather than show a mass no run uses.
    m_refusedShown = true;
    if (m_display)
        m_display->SetText(CStr());
}

void CMassFieldsSubEditor::RefreshDisplay()
{
    // While a refused tare or gross mass stands in its field, the display
    // stays empty.
    const bool refused = (m_tare && m_tare->HasError()) || (m_gross && m_gross->HasError());
    if (m_refusedShown && refused)
        return;
    // The blank is undone here explicitly, because the stored mass may equal the last shown one
    // and the comparison below would then skip the redraw.
    if (m_refusedShown) {
        m_refusedShown = false;
        m_shownMass = m_mass->SampleMass;
        if (m_display)
            m_display->UpdateControl();
    }
    // Values are compared as the field would print them, so a difference too small to show causes
    // no redraw. Without a field the numbers themselves are compared.
    auto same = [](const CKVNumericEditField<double>* field, double a, double b) {
        if (!field)
            return a == b;
        return field->GetFormatter().FormatEdit(a) == field->GetFormatter().FormatEdit(b);
    };
    if (same(m_sample, m_mass->SampleMass, m_shownMass) && same(m_density, m_mass->Density, m_shownDensity))
        return;
    // The direct mass field is redrawn too, since a new tare or gross changes the mass it is bound
    // to.
    if (m_sample)
        m_sample->UpdateControl();
    m_shownMass = m_mass->SampleMass;
    if (m_display)
        m_display->UpdateControl();
    m_shownDensity = m_mass->Density;
}

// For changes made to the mass outside these fields: the gross is adjusted first so that the
// redraw shows matching values.
void CMassFieldsSubEditor::Refresh()
{
    m_mass->SyncGross();
    for (CKVField* f : m_fields)
        f->UpdateControl();
    RefreshDisplay();
}

// Fields already in error are skipped and keep their text. If a tare or gross and a direct mass
// are both taken, the difference wins and overwrites the direct mass.
void CMassFieldsSubEditor::CommitPending()
{
    bool difference = false;
    bool direct = false;
    for (CKVField* f : m_fields)
        if (f->IsModified() && !f->HasError() && f->CommitChange()) {
            difference = difference || f == m_tare || f == m_gross;
            direct = direct || f == m_sample;
        }
    // What was typed last and taken here counts as if the field had been
    // left: a tare or gross mass gives the mass by difference.
    if (difference)
        OnDifferenceChanged(nullptr);
    else if (direct)
        OnSampleMassChanged(nullptr);
}

// The display and the radio pair are left out, so the display stays disabled as the constructor
// made it.
void CMassFieldsSubEditor::EnableFields(bool on)
{
    for (CKVField* f : {static_cast<CKVField*>(m_sample), static_cast<CKVField*>(m_tare),
                        static_cast<CKVField*>(m_gross), static_cast<CKVField*>(m_density)})
        if (f)
            f->Enable(on);
}

void CMassFieldsSubEditor::ShowFields(bool on)
{
    for (CKVField* f : {static_cast<CKVField*>(m_sample), static_cast<CKVField*>(m_tare),
                        static_cast<CKVField*>(m_gross), static_cast<CKVField*>(m_density)}) {
        if (f) {
            f->Show(on);
            // Hidden fields are disabled as well, which makes CheckFields pass over them.
            f->Enable(on);
        }
    }
}

// Goes through all four fields without stopping at the first error, so each one gets its mark, and
// returns the first bad field in the order mass, tare, gross, density, or null.
CKVField* CMassFieldsSubEditor::CheckFields()
{
    CKVField* first = nullptr;
    for (CKVField* f : {static_cast<CKVField*>(m_sample), static_cast<CKVField*>(m_tare),
                        static_cast<CKVField*>(m_gross), static_cast<CKVField*>(m_density)}) {
        // A disabled field cannot be corrected by the user, so an error left in it does not count.
        if (!f || !f->IsEnabled())
            continue;
        if (f->IsModified()) {
            // Typed again after an error: the new text decides.
            const int kind = f->Validate();
            // A kind of 0 clears the old error; an unmodified field keeps the one it had.
            f->SetError(kind == 0, kind, true);
        }
        if (f->HasError() && !first)
            first = f;
    }
    return first;
}
