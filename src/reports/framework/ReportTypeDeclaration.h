#pragma once
// A report type declared once: the row of constants that say what the type
// is, and the list of its stored option fields, from which the defaults,
// the stored size, the writing, the plain part of the reading, the member
// descriptions and the options' XML follow.
//
// A type derives from TDeclaredReportType<Itself, Frame> (Frame: CReportType
// or a shared frame such as the line fits'), takes its row of the report
// framework's table (ReportTypeRows.h) by its id as kRow, gives its fields
// as Fields(), and writes what is its own: the calculation, the
// items, the conversions of records older programs wrote.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "foundation/BinaryIO.h"
#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/ReportOptionsXml.h"
#include "reports/framework/ReportTypeRows.h"
#include "reports/framework/ReportXml.h"

template <typename T>
std::unique_ptr<CReportType> MakeDeclaredReportType(CBaseDataContainer* parent)
{
    return std::make_unique<T>(parent);
}

// A declared type's row and its maker, as a family lists its types for the
// installer (which sets each id's factory) and for the row tests.
struct SDeclaredTypeMaker {
    const SReportTypeRow* row;
    std::unique_ptr<CReportType> (*make)(CBaseDataContainer* parent);
};
template <typename... Types>
inline constexpr std::array<SDeclaredTypeMaker, sizeof...(Types)> kDeclaredTypeMakers = {
    {{&Types::kRow, &MakeDeclaredReportType<Types>}...}};

// How a field is stored: a 16-bit switch, an 8-byte number, a plot's
// settings record, the type's pressure range record (from 0 to the
// field's value), a 32-bit member stored as a 16-bit word, any other record
// (its own defaults, reading and writing), or a 16-bit word written as 0
// and passed over when read (no member); a record stored as its body
// alone, without its version byte (read as the version it holds); a list
// of points (a 16-bit count, then that many point records); a text in its
// stream form; a member stored in a form of its own (the field's `form`,
// its default `ownDefaults`); a record whose parts other fields store,
// defaulted and described here, with no bytes of its own.
enum class EOptionKind : std::uint8_t {
    kSwitch,
    kNumber,
    kPlot,
    kRange,
    kWideSwitch,
    kRecord,
    kReserved,
    kBody,
    kPointList,
    kText,
    kOwn,
    kSpreadRecord,
};

// The stored form of a member that is neither a number, a switch nor a
// record: its size in bytes, its writing, and its reading (false on a
// damaged record). Each is handed the member the field's accessor gives.
struct SStoredForm {
    std::uint32_t (*size)(const void* member);
    void (*write)(std::ostream& os, const void* member);
    bool (*read)(std::istream& is, void* member);
};

// How a field goes into the options' XML: not at all; a boolean parameter,
// on when the switch is not 0, or when it holds 1; a number element; the
// range of a pressure-range record; a select list of the choices, the one
// the switch holds selected; the field's own writer.
enum class EXmlForm : std::uint8_t { kNone, kFlag, kIsOne, kNumber, kRange, kChoice, kOwn };

// One item of a select list: its id and its text.
struct SXmlChoice {
    const char* id;
    const char16_t* text;
};

// A field's place in the options' XML: its element name, its form and its
// position among the written fields (which is not the stored order).
template <typename T>
struct TXmlOption {
    const char* name = nullptr;
    EXmlForm form = EXmlForm::kNone;
    int order = 0;
    std::span<const SXmlChoice> choices = {};
    // kOwn: writes the field under the report element; the sample's
    // adsorptive is given.
    void (*write)(pugi::xml_node report, const T& object, const CStr& adsorptiveName) = nullptr;
    // Whether the object writes the field at all; null: always.
    bool (*when)(const T& object) = nullptr;
};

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
    // The default of a record (a plot, a range too) beyond its own, as
    // RecordDefaults<&F> makes it from a function of the record's own
    // class; null: the record's.
    void (*recordDefaults)(void* record) = nullptr;
    // The member description: its label text, and the text in parentheses
    // after it (0: none). A field without a label is not described.
    int label = 0;
    int qualifier = 0;
    // A label composed otherwise; it replaces label and qualifier.
    NMeta::LabelFn (*labelOf)() = nullptr;
    // The description of the member (of a number, its quantity; of the
    // first element of an array, the whole array); null: the kind's plain
    // one. A record, a range record, a 32-bit switch, a list of points or a
    // text needs its own.
    NMeta::Serializer (*describe)() = nullptr;
    // A part the type's frame gives it (the line fits': which item switch
    // or plot it is); 0: none.
    int role = 0;
    // The options listing's row: its label text (0: not listed) and, for a
    // number, its text (the value in display units with its unit).
    unsigned listing = 0;
    CStr (*listingText)(double value) = nullptr;
    // Its place in the options' XML.
    TXmlOption<T> xml = {};
    // A default that follows from the object (after the field's own), such
    // as a record's part the type decides, or a member stored inside the
    // field's record.
    void (*defaultsOf)(T& object) = nullptr;
    // The default of a list of points; null: no point.
    void (*pointDefaults)(std::vector<CKVPoint>& points) = nullptr;
    // The defaults leave it as it is (a value the user entered that no
    // reset should lose); a fresh object has it from its constructor.
    bool keptByDefaults = false;
    // kOwn: the member's stored form and its default (null: left as it is).
    const SStoredForm* form = nullptr;
    void (*ownDefaults)(T& object) = nullptr;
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
// (A record member's class has its record base first, as every record
// class here does: the member's address is the record's.)

// A record field's defaults beyond the record's own, written as a function
// of the record's class: void F(R& record). The field's accessor gives the
// member, which is an R; F receives it as one.
template <typename Fn>
struct TRecordDefaultsOf;
template <typename R>
struct TRecordDefaultsOf<void (*)(R&)> {
    using Record = R;
};
template <auto F>
void RecordDefaults(void* record)
{
    F(*static_cast<typename TRecordDefaultsOf<decltype(F)>::Record*>(record));
}

namespace optionfields {

template <typename T, typename M>
M& At(T& object, const TOptionField<T>& field)
{
    return *static_cast<M*>(field.at(object));
}

// The points a list stores: no more than its 16-bit count can say.
inline std::size_t StoredPointCount(const std::vector<CKVPoint>& points)
{
    return std::min<std::size_t>(points.size(), 0xFFFF);
}

inline void WritePointList(const std::vector<CKVPoint>& points, std::ostream& os)
{
    const std::size_t count = StoredPointCount(points);
    bin::Write(os, static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        points[i].Write(os);
}

// Keeps the points read whole; the stream's state tells the rest.
inline void ReadPointList(std::vector<CKVPoint>& points, std::istream& is)
{
    const auto count = bin::Read<std::uint16_t>(is);
    points.clear();
    for (std::uint16_t i = 0; i < count && is; ++i) {
        CKVPoint point;
        if (point.Read(is))
            points.push_back(point);
    }
}

template <typename T>
void SetDefaults(T& object, std::span<const TOptionField<T>> fields)
{
    for (const TOptionField<T>& f : fields) {
        if (f.keptByDefaults)
            continue;
        switch (f.kind) {
        case EOptionKind::kSwitch: At<T, std::uint16_t>(object, f) = static_cast<std::uint16_t>(f.value); break;
        case EOptionKind::kNumber: At<T, double>(object, f) = f.value; break;
        case EOptionKind::kPlot:
        case EOptionKind::kRecord:
        case EOptionKind::kBody:
        case EOptionKind::kSpreadRecord: {
            At<T, CBaseDataContainer>(object, f).SetDefaults();
            if (f.recordDefaults)
                f.recordDefaults(f.at(object));
            break;
        }
        case EOptionKind::kRange: At<T, CPressureRange>(object, f).Set(0.0, f.value, 0); break;
        case EOptionKind::kWideSwitch: At<T, std::int32_t>(object, f) = static_cast<std::int32_t>(f.value); break;
        case EOptionKind::kReserved: break;
        case EOptionKind::kPointList: {
            std::vector<CKVPoint>& points = At<T, std::vector<CKVPoint>>(object, f);
            points.clear();
            if (f.pointDefaults)
                f.pointDefaults(points);
            break;
        }
        case EOptionKind::kOwn:
            if (f.ownDefaults)
                f.ownDefaults(object);
            break;
        case EOptionKind::kText: At<T, CStr>(object, f) = CStr(); break;
        }
        if (f.defaultsOf)
            f.defaultsOf(object);
    }
}

// The defaults of fields [first, last) that a record of the layout does
// not hold.
template <typename T>
void SetDefaultsNotHeld(T& object, std::span<const TOptionField<T>> fields, std::size_t first, std::size_t last,
                        std::uint8_t layout)
{
    for (std::size_t i = first; i < last && i < fields.size(); ++i)
        if (fields[i].since > layout)
            SetDefaults(object, fields.subspan(i, 1));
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
        case EOptionKind::kWideSwitch:
        case EOptionKind::kReserved: size += 2; break;
        case EOptionKind::kRecord: size += At<T, CBaseDataContainer>(o, f).GetSize(); break;
        case EOptionKind::kBody: size += At<T, CBaseDataContainer>(o, f).GetSize() - 1; break;
        case EOptionKind::kPointList:
            size += 2 + CKVPoint::kRecordSize *
                            static_cast<std::uint32_t>(StoredPointCount(At<T, std::vector<CKVPoint>>(o, f)));
            break;
        case EOptionKind::kText: size += At<T, CStr>(o, f).GetStreamSize(); break;
        case EOptionKind::kOwn: size += f.form->size(f.at(o)); break;
        case EOptionKind::kSpreadRecord: break;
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
        case EOptionKind::kWideSwitch: bin::Write(os, static_cast<std::uint16_t>(At<T, std::int32_t>(o, f))); break;
        case EOptionKind::kRecord: At<T, CBaseDataContainer>(o, f).Write(os); break;
        case EOptionKind::kReserved: bin::Write(os, std::uint16_t{0}); break;
        case EOptionKind::kBody:
            if (!At<T, CBaseDataContainer>(o, f).WriteBody(os))
                return false;
            break;
        case EOptionKind::kPointList: WritePointList(At<T, std::vector<CKVPoint>>(o, f), os); break;
        case EOptionKind::kText: At<T, CStr>(o, f).Write(os); break;
        case EOptionKind::kOwn: f.form->write(os, f.at(o)); break;
        case EOptionKind::kSpreadRecord: break;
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
        case EOptionKind::kWideSwitch: At<T, std::int32_t>(object, f) = bin::Read<std::uint16_t>(is); break;
        case EOptionKind::kRecord: ok = At<T, CBaseDataContainer>(object, f).Read(is) && ok; break;
        case EOptionKind::kReserved: bin::Read<std::uint16_t>(is); break;
        case EOptionKind::kBody: ok = At<T, CBaseDataContainer>(object, f).ReadBody(is) && ok; break;
        case EOptionKind::kPointList: ReadPointList(At<T, std::vector<CKVPoint>>(object, f), is); break;
        case EOptionKind::kText: At<T, CStr>(object, f).Read(is); break;
        case EOptionKind::kOwn: ok = f.form->read(is, f.at(object)) && ok; break;
        case EOptionKind::kSpreadRecord: break;
        }
    }
    return ok;
}

// The member descriptions of the fields that have a label, under the
// type's label (0: none), for T or for a type of its family that shares
// its fields.
template <typename T>
bool RegisterMembers(int typeLabel, std::span<const TOptionField<T>> fields, const std::type_info& as = typeid(T))
{
    NMeta::MemberTable table;
    for (const TOptionField<T>& f : fields) {
        if (f.label == 0 && !f.labelOf)
            continue;
        NMeta::LabelFn label = f.labelOf ? f.labelOf()
                               : f.qualifier != 0
                                   ? ComposeDescribers2(DescriberFromValue(f.label), DescriberFromValue(f.qualifier))
                                   : DescriberFromValue(f.label);
        NMeta::Serializer serializer;
        switch (f.kind) {
        case EOptionKind::kSwitch: serializer = NMeta::MakeFlagSerializer<std::uint16_t>(); break;
        case EOptionKind::kNumber: serializer = NMeta::MakeNumberSerializer<double>(); break;
        case EOptionKind::kPlot: serializer = NMeta::MakeGroupSerializer<CPlotData>(); break;
        case EOptionKind::kRange: serializer = NMeta::MakeGroupSerializer<CPressureRange>(); break;
        case EOptionKind::kWideSwitch: serializer = NMeta::MakeNumberSerializer<std::int32_t>(); break;
        case EOptionKind::kRecord:
        case EOptionKind::kReserved:
        case EOptionKind::kBody:
        case EOptionKind::kPointList:
        case EOptionKind::kOwn:
        case EOptionKind::kSpreadRecord: break;
        case EOptionKind::kText: serializer = NMeta::MakeValueSerializerC(); break;
        }
        if (f.describe)
            serializer = f.describe();
        if (!serializer)
            return false;
        auto at = f.at;
        table.push_back(NMeta::MakeMemberEntry(
            [at](const void* o) -> const void* { return at(*static_cast<T*>(const_cast<void*>(o))); }, std::move(label),
            std::move(serializer)));
    }
    return NMeta::RegisterType(
        as, NMeta::MakeStructDesc(typeLabel != 0 ? DescriberFromValue(typeLabel) : NMeta::LabelFn{}, std::move(table)));
}

// The options' XML: a "report" element of the key under the export's
// report options, with the fields that have an XML place, in its order.
template <typename T>
void WriteOptionsXml(const T& object, std::span<const TOptionField<T>> fields, const char* reportKey,
                     pugi::xml_node root, const CStr& adsorptiveName)
{
    pugi::xml_node report = BeginReportOptionsXml(root, reportKey);
    if (!report)
        return;
    std::vector<const TOptionField<T>*> written;
    for (const TOptionField<T>& f : fields)
        if (f.xml.form != EXmlForm::kNone && (!f.xml.when || f.xml.when(object)))
            written.push_back(&f);
    std::stable_sort(written.begin(), written.end(),
                     [](const TOptionField<T>* a, const TOptionField<T>* b) { return a->xml.order < b->xml.order; });
    T& o = const_cast<T&>(object);
    for (const TOptionField<T>* f : written) {
        const TXmlOption<T>& x = f->xml;
        const double value = f->kind == EOptionKind::kSwitch       ? At<T, std::uint16_t>(o, *f)
                             : f->kind == EOptionKind::kWideSwitch ? At<T, std::int32_t>(o, *f)
                             : f->kind == EOptionKind::kNumber     ? At<T, double>(o, *f)
                                                                   : 0.0;
        switch (x.form) {
        case EXmlForm::kNone: break;
        case EXmlForm::kFlag: WriteXmlBoolParam(report, x.name, value != 0.0); break;
        case EXmlForm::kIsOne: WriteXmlBoolParam(report, x.name, value == 1.0); break;
        case EXmlForm::kNumber: WriteXmlDoubleElement(report, x.name, value); break;
        case EXmlForm::kRange: {
            const CPressureRange& range = At<T, CPressureRange>(o, *f);
            WriteXmlRange(report, x.name, range.GetMinimum(), range.GetMaximum());
            break;
        }
        case EXmlForm::kChoice: {
            pugi::xml_node list = WriteXmlSelectList(report, x.name);
            for (std::size_t i = 0; i < x.choices.size(); ++i)
                WriteXmlSelectItem(list, x.choices[i].id, CStr(x.choices[i].text), value == static_cast<double>(i));
            break;
        }
        case EXmlForm::kOwn:
            if (x.write)
                x.write(report, object, adsorptiveName);
            break;
        }
    }
}

} // namespace optionfields

// The type whose members a declared type's fields reach: the type itself,
// or a shared type of its family (the types of a family answer their
// identity each from its own row and share one options record).
template <typename Fields>
struct TFieldListOwner;
template <typename T>
struct TFieldListOwner<std::span<const TOptionField<T>>> {
    using type = T;
};
template <typename Itself>
using TFieldsOwner = typename TFieldListOwner<decltype(Itself::Fields())>::type;

namespace optionfields {

// Several report ids of one class family that share one options record: a
// base declares the fields once, and each id's type (derived from it) takes
// the base's fields over its own object.
template <typename T, typename Base>
concept DerivedFromFieldsOwner = std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>;

template <typename Base, DerivedFromFieldsOwner<Base> T>
void SetDefaults(T& object, std::span<const TOptionField<Base>> fields)
{
    SetDefaults(static_cast<Base&>(object), fields);
}
template <typename Base, DerivedFromFieldsOwner<Base> T>
std::uint32_t GetSize(const T& object, std::span<const TOptionField<Base>> fields)
{
    return GetSize(static_cast<const Base&>(object), fields);
}
template <typename Base, DerivedFromFieldsOwner<Base> T>
bool WriteBody(const T& object, std::span<const TOptionField<Base>> fields, std::ostream& os)
{
    return WriteBody(static_cast<const Base&>(object), fields, os);
}

} // namespace optionfields

// The identity of a report type answered from its row, its copy, and the
// options derived from its fields. Itself declares
//   static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(id);
//   static std::span<const TOptionField<Itself>> Fields();
// or takes the Fields() of the type of its family it derives from (its
// Frame or a base of it), whose members they reach.
template <typename Itself, typename Frame>
class TDeclaredReportType : public Frame {
public:
    // The frame takes the parent and whatever else it asks for.
    template <typename... FrameArgs>
    explicit TDeclaredReportType(CBaseDataContainer* parent, FrameArgs&&... args)
        : Frame(parent, std::forward<FrameArgs>(args)...)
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
    // The object the fields reach: Itself, or the type of its family whose
    // fields it shares.
    auto& Self() { return static_cast<TFieldsOwner<Itself>&>(static_cast<Itself&>(*this)); }
    const auto& Self() const { return static_cast<const TFieldsOwner<Itself>&>(static_cast<const Itself&>(*this)); }
    // Reads fields [first, last) a record of the layout holds.
    bool ReadDeclaredFields(std::istream& is, std::size_t first, std::size_t last, std::uint8_t layout)
    {
        return optionfields::ReadFields(Self(), Itself::Fields(), first, last, layout, is);
    }
};

// The options' XML of a declared type that exports them: under
// Itself::kXmlKey, from the fields' XML places.
template <typename Itself>
class TDeclaredOptionsXml : public IReportOptionsXmlSource {
public:
    void WriteOptionsXml(pugi::xml_node root, const CStr& adsorptiveName) const override
    {
        optionfields::WriteOptionsXml(static_cast<const Itself&>(*this), Itself::Fields(), Itself::kXmlKey, root,
                                      adsorptiveName);
    }
};
