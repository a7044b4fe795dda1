#pragma once
// The formula thickness-curve editors: one small form per curve type with
// the three parameters of its formula, the formula itself (in the user's
// relative-pressure unit) and a preview of the thickness the parameters give
// at a few relative pressures. Each editor works directly on the Equation
// held by the report options; every stored change tells the options editor
// that opened it (onChanged), and so does Undo (back to the parameters the
// editor opened with).
//
// Parameter fields (creation order; the first takes the focus), in the
// parameters' own units (Å for thicknesses, log10 or ln of P/Po):
//   Halsey (template 5153):           11260 param1, 11261 param0, 11262 param2
//   Harkins-Jura (5154),
//   Kruk-Jaroniec-Sayari (5155):      11272 param1, 11270 param0, 11271 param2
//   carbon black STSA (5156):         11200 param2, 11201 param1, 11202 param0
//   Broekhoff-de Boer (5275):         100 param0, 101 param1, 102 param2
// A typed value outside a field's limits shows the field's range error and
// is not stored (the equation keeps its parameter).

#include <functional>
#include <memory>

#include "forms/Editor.h"
#include "foundation/CUnitSelectionChangeNotify.h"

class Equation;

class EquationEditor : public CKVIEditor, public CUnitSelectionChangeNotify {
public:
    // The preview's static text (every editor).
    static constexpr unsigned kPreview = 110;

    ~EquationEditor() override;

    // Writes the formula label(s) with the current relative-pressure unit.
    virtual void UpdateFormulaLabel() = 0;
    void Undo() override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;

    Equation* GetEquation() const { return m_equation; }
    // The preview as shown: a heading line, then one line per preview
    // pressure (relative pressure, thickness in the user's units; "-" where
    // the formula gives no thickness).
    CStr GetPreviewText() const;

    // Told after every stored change (the options editor that opened this one).
    std::function<void()> onChanged;

protected:
    EquationEditor(int templateId, Equation* equation, CContainer* host, const CFileSpec& file);
    // Adds a parameter field: width and digits of its display, its limits.
    void AddParameter(unsigned id, double* member, int width, int digits, double lower, double upper);
    // The end of every derived constructor: label, fields, locks, preview.
    void Finish();
    void SetFormulaLabel(unsigned controlId, int text);

private:
    void ParameterChanged();
    void UpdatePreview();

    Equation* m_equation;
};

class HalseyEditor : public EquationEditor {
public:
    static constexpr int kTemplate = 5153;
    enum : unsigned { kParam1 = 11260, kParam0 = 11261, kParam2 = 11262, kFormula = 11263 };
    HalseyEditor(Equation* equation, CContainer* host, const CFileSpec& file);
    void UpdateFormulaLabel() override;
};

class HarkinsEditor : public EquationEditor {
public:
    static constexpr int kTemplate = 5154;
    enum : unsigned { kParam0 = 11270, kParam2 = 11271, kParam1 = 11272, kFormula = 11273 };
    HarkinsEditor(Equation* equation, CContainer* host, const CFileSpec& file);
    void UpdateFormulaLabel() override;
};

class KrukJaroniecSayariEditor : public EquationEditor {
public:
    static constexpr int kTemplate = 5155;
    enum : unsigned { kParam0 = 11270, kParam2 = 11271, kParam1 = 11272, kFormula = 11273 };
    KrukJaroniecSayariEditor(Equation* equation, CContainer* host, const CFileSpec& file);
    void UpdateFormulaLabel() override;
};

class CarbonEditor : public EquationEditor {
public:
    static constexpr int kTemplate = 5156;
    enum : unsigned { kParam2 = 11200, kParam1 = 11201, kParam0 = 11202, kFormula = 11203, kFormula2 = 11204 };
    CarbonEditor(Equation* equation, CContainer* host, const CFileSpec& file);
    void UpdateFormulaLabel() override;
};

class BroekhoffEditor : public EquationEditor {
public:
    static constexpr int kTemplate = 5275;
    enum : unsigned { kParam0 = 100, kParam1 = 101, kParam2 = 102, kFormula = 103 };
    BroekhoffEditor(Equation* equation, CContainer* host, const CFileSpec& file);
    void UpdateFormulaLabel() override;
};

// The editor of a thickness curve by its type: a formula editor above, or the
// reference-table editor (CTCurveFileEditor) for a UserDefinedEquation; null
// for a type without an editor. The title is used by the table editor only.
std::unique_ptr<CKVIEditor> CreateThicknessCurveEditor(Equation& equation, CContainer* host, const CStr& title,
                                                       const CFileSpec& file);
