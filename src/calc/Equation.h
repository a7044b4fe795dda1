#pragma once
// Statistical-thickness equations as records of the report options: each is a
// data container and at the same time the CThicknessFunction the engines use.
// One class per curve type fixes the type; UserDefinedEquation holds the
// user's reference table of (relative pressure, thickness) rows.
//
// Stored body (after the container's version byte, current version 4):
//  - formula classes: param0, param1, param2 (doubles); from version 2 the
//    type (16-bit, ignored on reading: the class keeps its own) and the name
//    (tagged string record);
//  - UserDefinedEquation: row count (16-bit), that many point records
//    (18 bytes each), then the name: version 4 tagged, version 3 a fixed
//    40-character text, versions 1 and 2 none (the default name).

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "calc/CThicknessFunction.h"
#include "foundation/CDataContainer.h"
#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"

// One row an equation contributes to a report's options table: a heading
// (label and a single blank as value) or a number row (label, value and the
// significant digits to show it with, no unit). Rows with a preformatted
// value carry it in valueText.
struct SEquationOptionsRow {
    CStr label;
    bool heading = false;
    double value = 0.0;
    int digits = 0;
    CStr valueText;
};

class Equation : public CDataContainer, public CThicknessFunction {
public:
    static constexpr std::uint8_t kVersion = 4;

    Equation(EType type, int nameText);
    Equation(const Equation& other);
    Equation& operator=(const Equation& other);
    ~Equation() override;

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return kVersion; }
    bool CanReadVersion(std::uint8_t) const override { return false; }

    virtual CStr GetName() const { return name; }
    // Appends the equation's rows for a report's options table.
    virtual void AddOptionsRows(std::vector<SEquationOptionsRow>& rows) const = 0;
    // Restores the class's own curve type.
    virtual void SetType() = 0;
    // The formula for report headers, with x the current relative-pressure
    // unit text.
    virtual CStr GetFormulaText() const = 0;

    CStr name;

protected:
    void AddNumberRows(std::vector<SEquationOptionsRow>& rows, int heading,
                       std::initializer_list<std::pair<int, std::pair<double, int>>> numbers) const;
};

class HalseyEquation : public Equation {
public:
    HalseyEquation();
    void AddOptionsRows(std::vector<SEquationOptionsRow>& rows) const override;
    void SetType() override { SetThicknessType(kHalsey); }
    CStr GetFormulaText() const override;
};

class HarkinsEquation : public Equation {
public:
    HarkinsEquation();
    void AddOptionsRows(std::vector<SEquationOptionsRow>& rows) const override;
    void SetType() override { SetThicknessType(kHarkinsJura); }
    CStr GetFormulaText() const override;
};

class CCarbonEquation : public Equation {
public:
    CCarbonEquation();
    void AddOptionsRows(std::vector<SEquationOptionsRow>& rows) const override;
    void SetType() override { SetThicknessType(kCarbonBlackSTSA); }
    CStr GetFormulaText() const override;
};

class BroekhoffDeBoerEquation : public Equation {
public:
    BroekhoffDeBoerEquation();
    void AddOptionsRows(std::vector<SEquationOptionsRow>& rows) const override;
    void SetType() override { SetThicknessType(kBroekhoffDeBoer); }
    CStr GetFormulaText() const override;
};

class KrukJaroniecSayariEquation : public Equation {
public:
    KrukJaroniecSayariEquation();
    void AddOptionsRows(std::vector<SEquationOptionsRow>& rows) const override;
    void SetType() override { SetThicknessType(kKrukJaroniecSayari); }
    CStr GetFormulaText() const override;
};

class UserDefinedEquation : public Equation {
public:
    static constexpr int kLegacyNameLength = 40;

    UserDefinedEquation();

    // Default name and a table of one row (0, 0).
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    void AddOptionsRows(std::vector<SEquationOptionsRow>& rows) const override;
    void SetType() override { SetThicknessType(kReference); }
    CStr GetFormulaText() const override;

    // Table edits; each rebuilds the interpolator. Out-of-range rows are ignored.
    void AddPoint(double pressure, double thickness);
    void InsertPoint(double pressure, double thickness, int i);
    void RemovePoint(int i);
    void SetPressure(int i, double value);
    void SetThickness(int i, double value);
    void ClearTable();
    void GetPoints(std::vector<CKVPoint>& points) const;
    std::uint32_t GetRowCount() const;
};

// The formula text followed by a null character, as report headers take it.
std::basic_ostream<char16_t>& operator<<(std::basic_ostream<char16_t>& os, const Equation& equation);
