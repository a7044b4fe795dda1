#pragma once
// Expansion types of the log-message expander: a bracketed token of a logged
// message names an expansion type, which writes the next logged number (or
// the units, or a text from a context object) the way the user sees it.
//
// The expander asks TakesValue: when true it takes the next number and calls
// ExpandValue (no context needed) or ExpandWithContext (context needed and
// given); otherwise GetUnitsText or ExpandContext the same way. GetRecordKind
// tells what it records beside the text: 0 the number, 1 the text, 2 nothing.

#include "foundation/CStr.h"
#include "foundation/QuantityTypes.h"

#include <memory>
#include <utility>

namespace CFmtNum {

// What a context-bound expansion asks of its context object (for example the
// instrument's gas list for a gas index).
class CExpandContext {
public:
    virtual ~CExpandContext() = default;
    // The text for a value; empty by default.
    virtual CStr TextForValue(double value) const;
    // The context's own text, for expansions that take no value; empty by default.
    virtual CStr Text() const;
};

struct SExpandedValue {
    CStr text;
    double value = 0.0;
};

class CExpandType {
public:
    CExpandType() = default;
    CExpandType(const CExpandType&) = delete;
    CExpandType& operator=(const CExpandType&) = delete;
    virtual ~CExpandType() = default;

    // Base: empty text and the value.
    virtual SExpandedValue ExpandValue(double value) const;
    // Base: empty text.
    virtual CStr ExpandWithContext(double value, const CExpandContext* context) const;
    virtual CStr GetUnitsText() const;
    virtual CStr ExpandContext(const CExpandContext* context) const;
    virtual bool TakesValue() const = 0;
    virtual bool TakesContext() const = 0;
    virtual std::int32_t GetRecordKind() const = 0;
    // A further shared reference to the type's single instance.
    virtual std::shared_ptr<CExpandType> GetInstance() const = 0;
};

// A logged value written as the quantity type D writes it (edit text, user's units).
template <typename D>
class TBasicConverter : public CExpandType {
public:
    SExpandedValue ExpandValue(double value) const override
    {
        D quantity(static_cast<typename D::ValueType>(value));
        return SExpandedValue{quantity.GetEditText(), value};
    }
    bool TakesValue() const override { return true; }
    bool TakesContext() const override { return false; }
    std::int32_t GetRecordKind() const override { return 0; }
    std::shared_ptr<CExpandType> GetInstance() const override { return Instance(); }

    static std::shared_ptr<CExpandType> Instance()
    {
        static const std::shared_ptr<CExpandType> instance = std::make_shared<TBasicConverter<D>>();
        return instance;
    }
};

// The units text of the quantity type D.
template <typename D>
class TBasicUnitsConverter : public CExpandType {
public:
    CStr GetUnitsText() const override
    {
        static const D quantity;
        return quantity.GetUnitsText();
    }
    bool TakesValue() const override { return false; }
    bool TakesContext() const override { return false; }
    std::int32_t GetRecordKind() const override { return 2; }
    std::shared_ptr<CExpandType> GetInstance() const override { return Instance(); }

    static std::shared_ptr<CExpandType> Instance()
    {
        static const std::shared_ptr<CExpandType> instance = std::make_shared<TBasicUnitsConverter<D>>();
        return instance;
    }
};

extern template class TBasicConverter<DCelsius0>;
extern template class TBasicConverter<DGeneric0>;
extern template class TBasicConverter<DMCVacLevel>;
extern template class TBasicConverter<DMCVacLevel1>;
extern template class TBasicConverter<DPressure0>;
extern template class TBasicConverter<DPressure1>;
extern template class TBasicConverter<DPressure2>;
extern template class TBasicConverter<DPressure3>;
extern template class TBasicConverter<DPressure4>;
extern template class TBasicConverter<DPressure5>;
extern template class TBasicConverter<DVolAds1>;
extern template class TBasicConverter<DVolAdsSpec2>;
extern template class TBasicUnitsConverter<DCelsius0>;
extern template class TBasicUnitsConverter<DGeneric0>;
extern template class TBasicUnitsConverter<DMCVacLevel>;
extern template class TBasicUnitsConverter<DMCVacLevel1>;
extern template class TBasicUnitsConverter<DPressure0>;
extern template class TBasicUnitsConverter<DPressure1>;
extern template class TBasicUnitsConverter<DPressure2>;
extern template class TBasicUnitsConverter<DPressure3>;
extern template class TBasicUnitsConverter<DPressure4>;
extern template class TBasicUnitsConverter<DPressure5>;
extern template class TBasicUnitsConverter<DVolAds1>;
extern template class TBasicUnitsConverter<DVolAdsSpec2>;

} // namespace CFmtNum

// The gas-inlet expansion: the text its context object gives for a logged
// gas index; with no context the text is empty.
class CLog5130ExpandTypeGas : public CFmtNum::CExpandType {
public:
    CStr ExpandWithContext(double value, const CFmtNum::CExpandContext* context) const override;
    bool TakesValue() const override { return true; }
    bool TakesContext() const override { return true; }
    std::int32_t GetRecordKind() const override { return 2; }
    std::shared_ptr<CFmtNum::CExpandType> GetInstance() const override { return Instance(); }

    static std::shared_ptr<CFmtNum::CExpandType> Instance();
};
