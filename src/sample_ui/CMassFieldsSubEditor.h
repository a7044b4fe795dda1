#pragma once
// CMassFieldsSubEditor: the mass fields of every sample-information form.
// It keeps the sample mass, the tare and gross masses and the density
// consistent: a typed sample mass makes gross = tare + sample, a typed tare
// or gross mass makes sample = gross - tare, and a read-only display shows
// the mass in use. A tare or gross mass that would leave less than the
// smallest sample mass is a field error and nothing is stored, so every
// quantity per gram keeps a valid divisor; meanwhile the display is empty
// (it shows neither a mass the two typed masses do not make nor one no run
// would use). Each field exists only when its control is in the form.

#include "forms/CKVBaseView.h"
#include "forms/CKVNumericEditField.h"
#include "sample/CSampleMass.h"

class CKVRadioField;

class CMassFieldsSubEditor : public CSubEditor {
public:
    struct SIds {
        unsigned sampleMass = 241;
        unsigned density = 1126;
        unsigned tare = 244;
        unsigned gross = 247;
        unsigned display = 250;
        unsigned firstRadio = 251;  // and the next id: entered, by difference
        // Prompt and unit labels on the ids just before and after each
        // field; off where the neighbouring ids are other fields (rows).
        bool labels = true;
    };

    // Text of the field error of a tare or gross mass that leaves no mass.
    static constexpr int kTextNoMassLeft = 9655;

    CMassFieldsSubEditor(CKVBaseView* view, CSampleMass* mass, const SIds& ids);
    CMassFieldsSubEditor(CKVBaseView* view, CSampleMass* mass) : CMassFieldsSubEditor(view, mass, SIds()) {}

    // Gross = tare + sample, every field shows its value again.
    void Refresh() override;
    // Every modified field without an error commits its text.
    void CommitPending();
    // Judges what was typed and not yet taken (the focus may never have
    // left the field): a field in error is marked. The first field in error
    // among the enabled ones, or null.
    CKVField* CheckFields();
    // The sample-mass, tare, gross and density fields together.
    void EnableFields(bool on);
    void ShowFields(bool on);

    CSampleMass* GetMass() const { return m_mass; }
    CKVNumericEditField<double>* GetSampleMassField() const { return m_sample; }
    CKVNumericEditField<double>* GetTareField() const { return m_tare; }
    CKVNumericEditField<double>* GetGrossField() const { return m_gross; }
    CKVNumericEditField<double>* GetDisplayField() const { return m_display; }
    CKVNumericEditField<double>* GetDensityField() const { return m_density; }

private:
    int OnSampleMassChanged(zEvent*);
    int OnDifferenceChanged(zEvent*);
    int OnDensityChanged(zEvent*);
    // Shows the mass in use again when its text or the density's changed.
    void RefreshDisplay();
    // A tare or gross mass was refused: the display is emptied.
    void ShowRefused(double difference);
    bool Has(unsigned id) const;

    CSampleMass* m_mass;
    double m_shownMass = 0;
    double m_shownDensity = 0;
    bool m_refusedShown = false;
    CKVRadioField* m_type = nullptr;
    CKVNumericEditField<double>* m_sample = nullptr;
    CKVNumericEditField<double>* m_tare = nullptr;
    CKVNumericEditField<double>* m_gross = nullptr;
    CKVNumericEditField<double>* m_display = nullptr;
    CKVNumericEditField<double>* m_density = nullptr;
};
