#pragma once
// CCompositeUnit: the unit of a quantity, an ordered list of unit categories
// (for example an amount adsorbed per mass). Converting applies each
// category's current unit in turn; the empty list is the unit of
// dimensionless quantities and converts nothing.

#include "foundation/CStr.h"

#include <vector>

class CUnitCategory;

class CCompositeUnit {
public:
    CCompositeUnit() = default;
    CCompositeUnit(std::initializer_list<const CUnitCategory*> categories);

    static CCompositeUnit FromCategory(const CUnitCategory& category);
    // {first, second}, or {first} when both are the same category.
    static CCompositeUnit FromPair(const CUnitCategory& first, const CUnitCategory& second);
    CCompositeUnit& Assign(const CCompositeUnit& other) { m_categories = other.m_categories; return *this; }

    bool IsEmpty() const { return m_categories.empty(); }
    const std::vector<const CUnitCategory*>& GetCategories() const { return m_categories; }
    bool Contains(const CUnitCategory& category) const;
    // True when every category of this list occurs in the other (which may
    // hold more); an empty list is the same as anything.
    bool SameAs(const CCompositeUnit& other) const;

    // Product of the factors of the categories' current units (offsets
    // excluded); 1 for an empty list.
    double GetFactor() const;
    double ToDisplay(double value) const;
    double FromDisplay(double value) const;

    // One category: its current unit's text whatever its shown flag. Several:
    // the texts of the shown categories joined by a middle dot, except before
    // a text that begins with "/". Empty for an empty list.
    CStr GetText(bool label = true) const;

private:
    std::vector<const CUnitCategory*> m_categories;
};
