/*
 * Keeps a table of smoothing parameters together with the selected entry, and restores, stores and
 * displays them. A new object starts from the default table or from a copy, and index then serves
 * as the subscript into params wherever the selected value or text is wanted. ReadBody turns the
 * older record layouts into the present table, so WriteBody has a single layout to produce. The
 * registration at the end hands the selection, the entries and the smoothing flag to the
 * reflection code.
 */
#include "calc/CDFTRegularization.h"

#include <cmath>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"

#include <string>

namespace {
// The order is part of the stored format, because records keep the selection as a subscript into
// this table. The last value, 0.2, is what the user entry holds until it is set.
constexpr double kDefaults[CDFTRegularization::kEntryCount] = {
    0.0, 1e-5, 3.16e-5, 1e-4, 3.16e-4, 0.001, 0.00316, 0.01, 0.0316, 0.1, 0.316, 1.0, 3.16, 10.0, 0.2,
};
} // namespace

const TFormatter<double>& CDFTRegularization::DRegParam::GetFormatter()
{
    // Function-local statics are built on first use, so a parameter constructed during static
    // initialization elsewhere still finds its formatter. All parameters share this one object.
    static const SNumberFormat format{8, 5, SNumberFormat::kFixed, 0.0, 0.0, 0};
    static const TFormatter<double> formatter(CCompositeUnit(), 0.0, 10.0, 0.0, format, format);
    return formatter;
}

CDFTRegularization::DRegParam::DRegParam() : TFormattedNumeric<double>(GetFormatter()) {}

CDFTRegularization::DRegParam::DRegParam(double value) : TFormattedNumeric<double>(GetFormatter(), value) {}

double CDFTRegularization::GetDefaultParam(int i)
{
    return i >= 0 && i < kEntryCount ? kDefaults[i] : 0.0;
}

CDFTRegularization::CDFTRegularization(double value)
{
    SetDefaults();
    // Comparing display texts makes the match as coarse as the five decimals shown: 0.00032 reads
    // the same as the stored 3.16e-4, so it selects entry 4 and takes that entry's value.
    const CStr text = DRegParam(value).GetDisplayText();
    for (int i = 0; i < kEntryCount; ++i) {
        if (params[i].GetDisplayText() == text) {
            index = static_cast<EType>(i);
            return;
        }
    }
    index = kUserEntry;
    params[kUserEntry].SetValue(std::abs(value));
}

// Members are copied by hand here and in operator=, so a new member has to be added in both
// places.
CDFTRegularization::CDFTRegularization(const CDFTRegularization& other)
    : CDataContainer(other), logWidthSmoothing(other.logWidthSmoothing), index(other.index)
{
    for (int i = 0; i < kEntryCount; ++i)
        params[i] = other.params[i];
}

CDFTRegularization& CDFTRegularization::operator=(const CDFTRegularization& other)
{
    if (this != &other) {
        CDataContainer::operator=(other);
        logWidthSmoothing = other.logWidthSmoothing;
        index = other.index;
        for (int i = 0; i < kEntryCount; ++i)
            params[i] = other.params[i];
    }
    return *this;
}

void CDFTRegularization::SetDefaults()
{
    logWidthSmoothing = 1;
    index = 0;
    for (int i = 0; i < kEntryCount; ++i)
        params[i].SetValue(kDefaults[i]);
}

bool CDFTRegularization::ReadBody(std::istream& is)
{
    const std::uint8_t version = GetVersionByte();
    index = bin::Read<std::uint16_t>(is);
    // The index is used as a subscript below and in GetText, so a value from the stream beyond the
    // table falls back to entry 0.
    if (index > kUserEntry)
        index = 0;
    if (version <= 1) {
        for (int i = 0; i < 5; ++i)
            params[i].SetValue(bin::Read<double>(is));
        // The old record's selected value becomes the user's entry.
        const double selected = params[index].GetValue();
        // SetDefaults overwrites params and index, which is why the selected value is taken out
        // first and the user entry is filled afterwards.
        SetDefaults();
        params[kUserEntry].SetValue(selected);
        index = kUserEntry;
    } else {
        for (DRegParam& p : params)
            p.SetValue(bin::Read<double>(is));
    }
    // Records below version 3 carry no flag and get 0, which also replaces the 1 that SetDefaults
    // may just have stored.
    logWidthSmoothing = 0;
    if (version > 2)
        logWidthSmoothing = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CDFTRegularization::WriteBody(std::ostream& os) const
{
    // The order must mirror the version 3 path of ReadBody. The body takes 2 + 15 x 8 + 2 = 124
    // bytes.
    bin::Write<std::uint16_t>(os, index);
    for (const DRegParam& p : params)
        bin::Write<double>(os, p.GetValue());
    bin::Write<std::uint16_t>(os, logWidthSmoothing);
    return static_cast<bool>(os);
}

double CDFTRegularization::GetParam(int i) const
{
    return i >= 0 && i < kEntryCount ? params[i].GetValue() : 0.0;
}

CStr CDFTRegularization::GetParamText(int i) const
{
    return i >= 0 && i < kEntryCount ? params[i].GetDisplayText() : CStr();
}

CStr CDFTRegularization::GetText() const
{
    // index is a public member and can be set without a check, so it is tested before it is used
    // as a subscript.
    if (index > kUserEntry)
        return CStr();
    CFormat format = FormatFromResource(3346);
    format % params[index].GetDisplayText();
    return format.Str();
}

// ---- reflection -----------------------------------------------------------

namespace {

const CDFTRegularization* Reg(const void* object)
{
    return static_cast<const CDFTRegularization*>(object);
}

// The initializer of this constant performs the registration at program start; the value itself is
// not read, hence maybe_unused.
[[maybe_unused]] const bool s_regularizationRegistered = NMeta::RegisterType(
    typeid(CDFTRegularization),
    NMeta::MakeStructDesc(
        {},
        {
            NMeta::MakeMemberEntry(
                [](const void* o) -> const void* { return o; }, DescriberFromValue(3465),
                [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                    if (desc.data == nullptr)
                        return NMeta::AppendEmptyTypeValue(desc, parent);
                    // The accessor of this member returns the whole object, since the entry shown
                    // combines the index with the text of the selected parameter.
                    const CDFTRegularization* r = Reg(desc.data);
                    parent.values.emplace_back(CStr::FromUtf8(std::to_string(r->GetIndex())), r->GetText(),
                                               desc.label);
                    return parent;
                }),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Reg(o)->params[0]; },
                                   DescriberFromValue(3475),
                                   NMeta::MakeArraySerializer<CDFTRegularization::DRegParam, CDFTRegularization::kEntryCount>(
                                       NMeta::MakeQuantitySerializer<CDFTRegularization::DRegParam>(
                                           [](const CDFTRegularization::DRegParam& p) { return p.GetDisplayText(); }),
                                       [](std::size_t i) { return CStr::FromUtf8(std::to_string(i)); })),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Reg(o)->logWidthSmoothing; },
                                   ComposeDescribers(DescriberFromValue(3616), DescriberFromValue(3555)),
                                   NMeta::MakeFlagSerializer<std::uint16_t>()),
        }));

} // namespace
