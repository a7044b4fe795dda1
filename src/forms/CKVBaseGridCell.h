#pragma once
// Cells of the grid field. A cell validates its text (error codes: 0 valid,
// 1 empty where a value is required, 2 outside the limits, 4 not a number,
// 6 refused by the sub-editor), re-formats itself from its value, and says
// which typed characters it accepts. Its error mark is set while it is
// invalid; the grid paints such a cell red unless its colour is fixed.

#include "foundation/CStr.h"
#include "foundation/TFormatter.h"

#include <cstdint>
#include <memory>
#include <vector>

enum EGridCellError : int {
    gcValid = 0,
    gcEmpty = 1,
    gcRange = 2,
    gcNotANumber = 4,
    gcRefused = 6,
};

class CKVBaseGridCell {
public:
    CKVBaseGridCell() = default;
    virtual ~CKVBaseGridCell() = default;

    // Parses the text into the cell's value; the error code (0 valid).
    virtual int ValidateText(const CStr& text);
    // The text of the cell's value; false when the cell has no value of its own.
    virtual bool Reformat(CStr& text) const;
    virtual bool IsCharAllowed(char16_t ch) const;
    virtual std::unique_ptr<CKVBaseGridCell> Clone() const { return std::make_unique<CKVBaseGridCell>(*this); }
    // Takes the error state, colour flag, character mask, limit check and
    // text limit of another cell.
    void CopySettings(const CKVBaseGridCell& other);

    int errorCode = 0;
    bool errorMark = false;
    bool fixedColour = false;
    std::uint32_t charMask = 8;
    bool checkLimits = true;
    int textLimit = 0;  // characters; 0 for none
    // Numbers read best right-aligned (units under units); texts stay left.
    bool rightAligned = false;
};

// A check-box cell: its state is the check mark, not a text.
class CKVGridCheckCell : public CKVBaseGridCell {
public:
    std::unique_ptr<CKVBaseGridCell> Clone() const override { return std::make_unique<CKVGridCheckCell>(*this); }
};

// A combo cell: the user picks its text from a list of options. With the
// list-only style (the default) a text that is none of the options is
// refused (error 2, outside the limits); an editable combo takes any text.
// An empty text counts as "no choice" and passes unless a choice is required.
class CKVGridCellCombo : public CKVBaseGridCell {
public:
    CKVGridCellCombo() = default;
    explicit CKVGridCellCombo(std::vector<CStr> options, bool listOnly = true)
        : options(std::move(options)), listOnly(listOnly)
    {
    }
    int ValidateText(const CStr& text) override;
    std::unique_ptr<CKVBaseGridCell> Clone() const override { return std::make_unique<CKVGridCellCombo>(*this); }
    // The option's index, -1 when the text is none of them.
    int FindOption(const CStr& text) const;

    std::vector<CStr> options;
    bool listOnly = true;
    bool choiceRequired = false;
};

template <typename T>
class CKVNumericGridCell : public CKVBaseGridCell {
public:
    explicit CKVNumericGridCell(const TFormatter<T>* formatter = nullptr, T value = T()) : value(value)
    {
        SetFormatter(formatter);
    }
    // With a formatter the text limit becomes its display width + 1; the
    // character mask is that of numbers (8 for double, 4 for whole numbers).
    void SetFormatter(const TFormatter<T>* formatter);
    const TFormatter<T>* GetFormatter() const { return m_formatter; }

    int ValidateText(const CStr& text) override;
    bool Reformat(CStr& text) const override;
    bool IsCharAllowed(char16_t ch) const override;
    std::unique_ptr<CKVBaseGridCell> Clone() const override { return std::make_unique<CKVNumericGridCell>(*this); }

    T value;
    bool emptyMeansZero = false;

private:
    const TFormatter<T>* m_formatter = nullptr;
};

extern template class CKVNumericGridCell<double>;
extern template class CKVNumericGridCell<unsigned short>;
