#pragma once
// A report type declared once: the row of constants that say what the type
// is, and the list of its stored option fields, from which the defaults,
// the stored size, the writing, the plain part of the reading and the
// member descriptions follow.
//
// A type derives from TDeclaredReportType<Itself, Frame> (Frame: CReportType
// or a shared frame such as the line fits'), gives its row as kRow and its
// fields as Fields(), and writes what is its own: the calculation, the
// items, the conversions of records older programs wrote.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <typeinfo>
#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/CStr.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportType.h"

// What a report type is, one row per report id.
struct SReportTypeRow {
    std::uint16_t reportId;
    const char16_t* classText;
    int nameText;
    int displayNameText;
    // The options editor's page.
    std::uint16_t editorTemplate;
    // The section its options are stored in.
    std::uint16_t sectionType;
    // The stored options version it writes.
    std::uint8_t version;
    int availabilitySwitch;
    bool dataReduction;
    // 1: its warning checks take part in the validation report.
    int typeFlag;
    unsigned interactiveEditors;
    std::unique_ptr<CReportType> (*make)(CBaseDataContainer* parent);
};

template <typename T>
std::unique_ptr<CReportType> MakeDeclaredReportType(CBaseDataContainer* parent)
{
    return std::make_unique<T>(parent);
}

// How a field is stored: a 16-bit switch, an 8-byte number, a plot's
// settings record, or the type's pressure range record.
enum class EOptionKind : std::uint8_t { kSwitch, kNumber, kPlot, kRange };

// One stored option of type T, in the order of the stored record.
template <typename T>
struct TOptionField {
    EOptionKind kind;
    // The member in an object of T.
    void* (*at)(T& object);
    // The stored layout the field first appeared in: a record of an older
    // layout does not hold it.
    std::uint8_t since = 1;
    // The default of a switch or a number; of a range, its upper end (from
    // 0, every point).
    double value = 0.0;
    // The default of a plot beyond the record's own; null: the record's.
    void (*plotDefaults)(CPlotData& plot) = nullptr;
    // The member description: its label text, and the text in parentheses
    // after it (0: none). A field without a label is not described.
    int label = 0;
    int qualifier = 0;
    // The description of a number (its quantity); null: a plain number.
    NMeta::Serializer (*describe)() = nullptr;
    // A part the type's frame gives it (the line fits': which item switch
    // or plot it is); 0: none.
    int role = 0;
    // The options listing's row: its label text (0: not listed) and, for a
    // number, its text (the value in display units with its unit).
    unsigned listing = 0;
    CStr (*listingText)(double value) = nullptr;
};

// The accessors of TOptionField::at: a member, an element of an array
// member, the type's pressure range.
template <typename T, auto Member>
void* FieldAt(T& object)
{
    return &(object.*Member);
}
template <typename T, auto Member, std::size_t Index>
void* ElementAt(T& object)
{
    return &(object.*Member)[Index];
}
template <typename T>
void* PressureRangeAt(T& object)
{
    return &object.GetPressureRange();
}

namespace optionfields {

template <typename T, typename M>
M& At(T& object, const TOptionField<T>& field)
{
    return *static_cast<M*>(field.at(object));
}

template <typename T>
void SetDefaults(T& object, std::span<const TOptionField<T>> fields)
{
    for (const TOptionField<T>& f : fields) {
        switch (f.kind) {
        case EOptionKind::kSwitch: At<T, std::uint16_t>(object, f) = static_cast<std::uint16_t>(f.value); break;
        case EOptionKind::kNumber: At<T, double>(object, f) = f.value; break;
        case EOptionKind::kPlot: {
            CPlotData& plot = At<T, CPlotData>(object, f);
            plot.SetDefaults();
            if (f.plotDefaults)
                f.plotDefaults(plot);
            break;
        }
        case EOptionKind::kRange: At<T, CPressureRange>(object, f).Set(0.0, f.value, 0); break;
        }
    }
}

// The stored size with the version byte before the body.
template <typename T>
std::uint32_t GetSize(const T& object, std::span<const TOptionField<T>> fields)
{
    std::uint32_t size = 1;
    T& o = const_cast<T&>(object);
    for (const TOptionField<T>& f : fields) {
        switch (f.kind) {
        case EOptionKind::kSwitch: size += 2; break;
        case EOptionKind::kNumber: size += 8; break;
        case EOptionKind::kPlot: size += At<T, CPlotData>(o, f).GetSize(); break;
        case EOptionKind::kRange: size += At<T, CPressureRange>(o, f).GetSize(); break;
        }
    }
    return size;
}

template <typename T>
bool WriteBody(const T& object, std::span<const TOptionField<T>> fields, std::ostream& os)
{
    T& o = const_cast<T&>(object);
    for (const TOptionField<T>& f : fields) {
        switch (f.kind) {
        case EOptionKind::kSwitch: bin::Write(os, At<T, std::uint16_t>(o, f)); break;
        case EOptionKind::kNumber: bin::Write(os, At<T, double>(o, f)); break;
        case EOptionKind::kPlot: At<T, CPlotData>(o, f).Write(os); break;
        case EOptionKind::kRange: At<T, CPressureRange>(o, f).Write(os); break;
        }
    }
    return static_cast<bool>(os);
}

// Reads fields [first, last) that a record of the layout holds, in order;
// a field the layout does not hold is left as it is. False when a record
// inside failed; the stream's state tells the rest.
template <typename T>
bool ReadFields(T& object, std::span<const TOptionField<T>> fields, std::size_t first, std::size_t last,
                std::uint8_t layout, std::istream& is)
{
    bool ok = true;
    for (std::size_t i = first; i < last && i < fields.size(); ++i) {
        const TOptionField<T>& f = fields[i];
        if (f.since > layout)
            continue;
        switch (f.kind) {
        case EOptionKind::kSwitch: At<T, std::uint16_t>(object, f) = bin::Read<std::uint16_t>(is); break;
        case EOptionKind::kNumber: At<T, double>(object, f) = bin::Read<double>(is); break;
        case EOptionKind::kPlot: ok = At<T, CPlotData>(object, f).Read(is) && ok; break;
        case EOptionKind::kRange: ok = At<T, CPressureRange>(object, f).Read(is) && ok; break;
        }
    }
    return ok;
}

// The member descriptions of the fields that have a label, under the
// type's label.
template <typename T>
bool RegisterMembers(int typeLabel, std::span<const TOptionField<T>> fields)
{
    NMeta::MemberTable table;
    for (const TOptionField<T>& f : fields) {
        if (f.label == 0)
            continue;
        NMeta::LabelFn label = f.qualifier != 0
                                   ? ComposeDescribers2(DescriberFromValue(f.label), DescriberFromValue(f.qualifier))
                                   : DescriberFromValue(f.label);
        NMeta::Serializer serializer;
        switch (f.kind) {
        case EOptionKind::kSwitch: serializer = NMeta::MakeFlagSerializer<std::uint16_t>(); break;
        case EOptionKind::kNumber:
            serializer = f.describe ? f.describe() : NMeta::MakeNumberSerializer<double>();
            break;
        case EOptionKind::kPlot: serializer = NMeta::MakeGroupSerializer<CPlotData>(); break;
        case EOptionKind::kRange: serializer = NMeta::MakeGroupSerializer<CPressureRange>(); break;
        }
        auto at = f.at;
        table.push_back(NMeta::MakeMemberEntry(
            [at](const void* o) -> const void* { return at(*static_cast<T*>(const_cast<void*>(o))); }, std::move(label),
            std::move(serializer)));
    }
    return NMeta::RegisterType(typeid(T), NMeta::MakeStructDesc(DescriberFromValue(typeLabel), std::move(table)));
}

} // namespace optionfields

// The identity of a report type answered from its row, its copy, and the
// options derived from its fields. Itself declares
//   static const SReportTypeRow kRow;
//   static std::span<const TOptionField<Itself>> Fields();
template <typename Itself, typename Frame>
class TDeclaredReportType : public Frame {
public:
    explicit TDeclaredReportType(CBaseDataContainer* parent) : Frame(parent)
    {
        this->SetParameter(Itself::kRow.availabilitySwitch);
    }

    std::uint16_t GetReportId() const override { return Itself::kRow.reportId; }
    CStr GetClassText() const override { return CStr(Itself::kRow.classText); }
    CStr GetName() const override { return CStr(Itself::kRow.nameText); }
    CStr GetDisplayName() const override { return CStr(Itself::kRow.displayNameText); }
    std::uint16_t GetEditorTemplateId() const override { return Itself::kRow.editorTemplate; }
    std::uint16_t GetSectionType() const override { return Itself::kRow.sectionType; }
    std::uint8_t GetVersion() const override { return Itself::kRow.version; }
    bool IsDataReduction() const override { return Itself::kRow.dataReduction; }
    int GetTypeFlag() const override { return Itself::kRow.typeFlag; }
    unsigned GetInteractiveEditorCount() const override { return Itself::kRow.interactiveEditors; }
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* parent) const override
    {
        return std::make_unique<Itself>(parent);
    }

    void SetDefaults() override { optionfields::SetDefaults(Self(), Itself::Fields()); }
    std::uint32_t GetSize() const override { return optionfields::GetSize(Self(), Itself::Fields()); }
    bool WriteBody(std::ostream& os) const override { return optionfields::WriteBody(Self(), Itself::Fields(), os); }

protected:
    Itself& Self() { return static_cast<Itself&>(*this); }
    const Itself& Self() const { return static_cast<const Itself&>(*this); }
};
