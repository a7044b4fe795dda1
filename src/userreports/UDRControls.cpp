/*
 * Turns the value tree of a script run into control sets and answers the report header's questions
 * from them. ReadUDRControlSets shares the entries out between two sets, ReadUDRControls walks one
 * list, and BuildUDRControl finds or creates a control by its id and fills it according to its
 * kind. One error string is passed by reference through all three: it must be empty at the start,
 * and once it holds text the reading stops, with the controls already read left in place. The
 * getters look up fixed ids and fall back to defaults.
 */
#include "userreports/UDRControls.h"

#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <algorithm>

using pywire::SValue;

std::int32_t UDRControlKindOfType(const CStr& type)
{
    static const std::pair<const char16_t*, std::int32_t> kinds[] = {
        {u"static", kUDRStatic},         {u"numeric", kUDRNumeric},   {u"text", kUDRText},
        {u"file select", kUDRFileSelect}, {u"xbar", kUDRXBar},         {u"sample", kUDRSample},
        {u"subdialog", kUDRSubDialog},   {u"checkbox", kUDRCheckBox}, {u"listbox", kUDRListBox},
        {u"dft model", kUDRDFTModel}};
    for (const auto& [word, kind] : kinds)
        if (type == CStr(word))
            return kind;
    return kUDRUnknown;
}

namespace {

// A kind missing here would not be found by FindControl, so BuildUDRControl would add another
// control for the same id on each run and fill none of them. A new kind therefore needs an entry
// here as well as in the word table.
constexpr std::int32_t kSearchOrder[] = {kUDRXBar,      kUDRStatic,   kUDRFileSelect, kUDRSample,  kUDRNumeric,
                                         kUDRSubDialog, kUDRCheckBox, kUDRListBox,    kUDRText, kUDRDFTModel};

// Python-like conversions over the value tree; a refusal records the error.
struct CConvert {
    // Refers to the caller's string, and the first error is kept. That lets a caller make several
    // lookups in a row and test the string once afterwards.
    std::string& error;
    const SValue* Key(const SValue& dict, const char* key)
    {
        const SValue* v = dict.Find(key);
        if (!v && error.empty())
            error = std::string("KeyError: '") + key + "'\r\n";
        return v;
    }
    CStr Text(const SValue* v, const char* key)
    {
        // Null means that Key has already recorded the missing key, so no second error is made
        // here.
        if (!v)
            return CStr();
        if (v->kind != SValue::kStr) {
            if (error.empty())
                error = std::string("TypeError: expected text for '") + key + "'\r\n";
            return CStr();
        }
        return CStr::FromUtf8(v->s);
    }
};

// Takes a flag as 1 or 0, as Python does, but not a text that looks like a number. On failure out
// keeps its value, so callers set it beforehand.
bool ToDouble(const SValue& v, double& out)
{
    switch (v.kind) {
    case SValue::kFloat:
        out = v.f;
        return true;
    case SValue::kInt:
        out = static_cast<double>(v.i);
        return true;
    case SValue::kBool:
        out = v.b ? 1.0 : 0.0;
        return true;
    default:
        return false;
    }
}

// Takes the dialog item ids for a new control from the set's counters, which only move forward
// here. In a fresh set the first numeric field gets 2550 and the label 2555. Kinds that share a
// counter, such as file selects, samples and sub-dialogs with nextButton, must draw from it in
// turn to stay distinct. A range bar takes no ids and keeps 0.
SUDRControl NewControl(SUDRControlSet& set, std::int32_t kind, const CStr& id)
{
    SUDRControl c;
    c.kind = kind;
    c.id = id;
    switch (kind) {
    case kUDRText:
        c.controlId = set.nextEdit++;
        break;
    case kUDRNumeric:
        c.controlId = set.nextEdit++;
        c.secondId = set.nextLabel++;
        break;
    case kUDRStatic:
        c.controlId = set.nextStatic++;
        break;
    case kUDRFileSelect:
    case kUDRSample:
        c.controlId = set.nextButton++;
        c.secondId = set.nextStatic++;
        break;
    case kUDRSubDialog:
        c.controlId = set.nextButton++;
        break;
    case kUDRCheckBox:
        c.controlId = set.nextCheck++;
        break;
    case kUDRListBox:
        c.controlId = set.nextList++;
        c.secondId = set.nextStatic++;
        break;
    case kUDRDFTModel: {
        // Two ids come from the DFT counter and one from the statics. A fresh set gives the items
        // 0, 2586, 2575 and 2587, with 2587 as the main field, and leaves nextDft at 2588.
        const std::uint32_t d = set.nextDft, s = set.nextStatic;
        c.dftIds = {0, d, s, d + 1};
        c.controlId = d + 1;
        set.nextDft += 2;
        set.nextStatic += 1;
        break;
    }
    default:
        break;
    }
    return c;
}

// Every member of a sequence as a number; anything else is the script's error.
bool ReadNumberList(const SValue* v, const char* key, std::vector<double>& out, std::string& error)
{
    // The caller passes the result of Key directly, so the error for a missing key is already set.
    if (!v)
        return false;
    if (v->kind != SValue::kList && v->kind != SValue::kTuple) {
        error = std::string("TypeError: '") + key + "' is not a list of numbers\r\n";
        return false;
    }
    // Collected apart, so that out is replaced only when every member converts. An empty list is
    // accepted and empties out.
    std::vector<double> values;
    for (const SValue& member : v->items) {
        double x = 0.0;
        if (!ToDouble(member, x)) {
            error = std::string("TypeError: '") + key + "' holds a value that is not a number\r\n";
            return false;
        }
        values.push_back(x);
    }
    out = std::move(values);
    return true;
}

// A DFT model's value: the descriptor always starts from the defaults; a
// dictionary with "rho min" names a model and must carry all of its data,
// or the run fails rather than keep a half-read model.
bool ReadDFTModelValue(SUDRControl& c, const SValue& value, std::string& error)
{
    c.dftIdentifier = CStr();
    c.dftGas = CStr();
    c.dftBathTemperature = 0.0;
    c.dftType = 0;
    c.dftGeometry = 0;
    // Without this key the value names no model: the descriptor stays cleared, while rhoMin, the
    // lists and the kernel keep what they held.
    if (!value.Find("rho min"))
        return true;
    CConvert conv{error};
    const CStr identifier = conv.Text(conv.Key(value, "identifier"), "identifier");
    const CStr gas = conv.Text(conv.Key(value, "gas"), "gas");
    const SValue* bath = conv.Key(value, "bath temperature");
    const CStr type = conv.Text(conv.Key(value, "type"), "type");
    const CStr geometry = conv.Text(conv.Key(value, "geometry"), "geometry");
    // This one test covers all five lookups above. It also guarantees that bath is not null, which
    // the dereference below depends on.
    if (!error.empty())
        return false;
    double bathTemperature = 0.0, rhoMin = 0.0;
    if (!ToDouble(*bath, bathTemperature) || !ToDouble(*value.Find("rho min"), rhoMin)) {
        error = "TypeError: a DFT model's bath temperature or rho min is not a number\r\n";
        return false;
    }
    c.dftIdentifier = identifier;
    c.dftGas = gas;
    c.dftBathTemperature = bathTemperature;
    c.dftType = type == CStr(u"dft") ? 0 : 1;
    c.dftGeometry = geometry == CStr(u"slit") ? 0 : 1;
    c.rhoMin = rhoMin;
    if (!ReadNumberList(conv.Key(value, "pressures"), "pressures", c.pressures, error) ||
        !ReadNumberList(conv.Key(value, "widths"), "widths", c.widths, error))
        return false;
    const SValue* kernel = conv.Key(value, "kernel");
    if (!kernel)
        return false;
    if (kernel->kind != SValue::kList && kernel->kind != SValue::kTuple) {
        error = "TypeError: a DFT model's kernel is not a list of rows\r\n";
        return false;
    }
    if (kernel->items.empty())
        return true; // an empty kernel keeps the one held
    std::vector<std::vector<double>> rows;
    // The first row sets the width for all. With rows of 3, 5 and 2 members, the second is cut to
    // 3 and the third ends the run with the IndexError.
    std::size_t columns = 0;
    for (std::size_t i = 0; i < kernel->items.size(); ++i) {
        const SValue& source = kernel->items[i];
        if (source.kind != SValue::kList && source.kind != SValue::kTuple) {
            error = "TypeError: a kernel row is not a list of numbers\r\n";
            return false;
        }
        if (i == 0)
            columns = source.items.size();
        if (source.items.size() < columns) {
            error = "IndexError: a kernel row is shorter than the first\r\n";
            return false;
        }
        // Members past the first row's length are not read.
        std::vector<double> row(columns, 0.0);
        for (std::size_t j = 0; j < columns; ++j)
            if (!ToDouble(source.items[j], row[j])) {
                error = "TypeError: the kernel holds a value that is not a number\r\n";
                return false;
            }
        rows.push_back(std::move(row));
    }
    // Reached only when every row has converted, so a bad row leaves the former kernel whole.
    c.kernel = std::move(rows);
    return true;
}

} // namespace

SUDRControl* SUDRControlSet::FindControl(const CStr& id)
{
    for (std::int32_t kind : kSearchOrder) {
        // Uses find rather than the index operator, which would add an empty list for each kind
        // asked about, even when called through the const overload.
        auto it = lists.find(kind);
        if (it == lists.end())
            continue;
        // The pointer returned points into this vector, so it holds only until another control of
        // the same kind is added.
        for (SUDRControl& c : it->second)
            if (c.id == id)
                return &c;
    }
    return nullptr;
}

const SUDRControl* SUDRControlSet::FindControl(const CStr& id) const
{
    // Both overloads share one search. The cast depends on the other overload changing nothing in
    // the set, and it has to stay that way.
    return const_cast<SUDRControlSet*>(this)->FindControl(id);
}

namespace {
// The kind is tested as well as the id, because a script may use a header id for another sort of
// control, whose fields would then be read with the wrong meaning.
const SUDRControl* Of(const SUDRControlSet& set, const char16_t* id, std::int32_t kind)
{
    const SUDRControl* c = set.FindControl(CStr(id));
    return c && c->kind == kind ? c : nullptr;
}
} // namespace

CStr SUDRControlSet::GetReportTitle() const
{
    const SUDRControl* c = Of(*this, u"report title", kUDRText);
    return c ? c->text : CStr();
}
bool SUDRControlSet::GetShowTitle() const
{
    const SUDRControl* c = Of(*this, u"show title", kUDRCheckBox);
    return c && c->flag;
}
bool SUDRControlSet::GetShowBitmap() const
{
    const SUDRControl* c = Of(*this, u"show bitmap", kUDRCheckBox);
    return c && c->flag;
}
CStr SUDRControlSet::GetBitmapFile() const
{
    const SUDRControl* c = Of(*this, u"bitmap button", kUDRFileSelect);
    if (!c)
        return CStr();
    const std::string path = c->text.ToUtf8();
    if (!path.empty() && os::FileExists(path))
        return c->text;
    // A name the script gave without its folder is one of the pictures kept
    // beside the settings file.
    return CStr::FromUtf8(os::GetDataRoot() + "/" + path);
}
double SUDRControlSet::GetBitmapWidth() const
{
    const SUDRControl* c = Of(*this, u"bitmap width", kUDRNumeric);
    // The value is the script's own number, not limited to the control's minimum and maximum; the
    // default counts only when the control is absent or of another kind.
    return c ? c->value : 2.0;
}
double SUDRControlSet::GetBitmapHeight() const
{
    const SUDRControl* c = Of(*this, u"bitmap height", kUDRNumeric);
    return c ? c->value : 0.25;
}

bool BuildUDRControl(SUDRControlSet& set, const SValue& control, std::string& error)
{
    CConvert conv{error};
    const CStr type = conv.Text(conv.Key(control, "type"), "type");
    const std::int32_t kind = UDRControlKindOfType(type);
    // An unknown type word gives false with error left empty, so ReadUDRControls passes over that
    // entry and goes on. A missing or non-text type sets error and stops the run.
    if (!error.empty() || kind == kUDRUnknown)
        return false;
    const CStr id = conv.Text(conv.Key(control, "id"), "id");
    if (!error.empty())
        return false;
    // The id is looked up across all kinds, so an id already used by another kind does not get a
    // second control. sameKind is then false: the entry's keys are still read, but the existing
    // control is left unchanged.
    const bool isNew = set.FindControl(id) == nullptr;
    if (isNew)
        set.lists[kind].push_back(NewControl(set, kind, id));
    // Looked up again after the insertion, because a pointer is needed to the copy inside the
    // list.
    SUDRControl* c = set.FindControl(id);
    const bool sameKind = c && c->kind == kind;
    bool result = true;
    switch (kind) {
    case kUDRText:
    case kUDRStatic: {
        const CStr v = conv.Text(conv.Key(control, "value"), "value");
        if (sameKind && error.empty())
            c->text = v;
        break;
    }
    case kUDRSample: {
        const CStr subtype = conv.Text(conv.Key(control, "subtype"), "subtype");
        // The subtype is fixed when the control is created; later runs must still supply the key
        // but do not change it.
        if (isNew && sameKind)
            c->subtype = subtype;
        const SValue* v = conv.Key(control, "value");
        if (!v || v->kind != SValue::kDict) {
            result = false;
            break;
        }
        const CStr label = conv.Text(conv.Key(control, "label"), "label");
        const CStr description = conv.Text(conv.Key(control, "default description"), "default description");
        if (!sameKind || !error.empty())
            break;
        c->text = CStr();
        c->label = label;
        c->description = description;
        // Entries are sorted by value type into texts, numbers and arrays. Other values, such as
        // None, are passed over, and so are keys that are not text. The maps are not emptied
        // first, so a key absent from this dictionary keeps its earlier value.
        for (const auto& [key, item] : v->entries) {
            if (key.kind != SValue::kStr)
                continue;
            double d = 0.0;
            if (item.kind == SValue::kStr) {
                c->texts[key.s] = CStr::FromUtf8(item.s);
                // Replaces the default description set just above, so that assignment has to come
                // before this loop.
                if (key.s == "sample description" && !item.s.empty())
                    c->description = CStr::FromUtf8(item.s);
            } else if (ToDouble(item, d)) {
                c->numbers[key.s] = d;
            } else if (item.kind == SValue::kList || item.kind == SValue::kTuple) {
                std::vector<double> values;
                for (const SValue& member : item.items) {
                    double x = 0.0;
                    if (!ToDouble(member, x)) {
                        error = "TypeError: a sample list holds a value that is not a number\r\n";
                        return false;
                    }
                    values.push_back(x);
                }
                c->arrays[key.s] = std::move(values);
            }
        }
        break;
    }
    case kUDRFileSelect: {
        const CStr path = conv.Text(conv.Key(control, "value"), "value");
        const CStr label = conv.Text(conv.Key(control, "label"), "label");
        const CStr description = conv.Text(conv.Key(control, "default description"), "default description");
        if (sameKind && error.empty()) {
            c->text = path;
            c->label = label;
            c->description = description;
        }
        break;
    }
    case kUDRXBar: {
        const SValue* v = conv.Key(control, "value");
        if (!v || !sameKind)
            break;
        double low = 0.0, high = 0.0;
        // (5, 2) gives mode 1 with low 2 and high 5, whichever comes first. (3,) or (3, None)
        // gives mode 2 with a bar at 3. An empty sequence or a first member that is not a number
        // changes nothing, so a new control stays at mode 0.
        if ((v->kind == SValue::kTuple || v->kind == SValue::kList) && !v->items.empty() &&
            ToDouble(v->items[0], low)) {
            if (v->items.size() > 1 && ToDouble(v->items[1], high)) {
                c->mode = 1;
                c->low = std::min(low, high);
                c->high = std::max(low, high);
            } else {
                c->mode = 2;
                c->low = low;
            }
        }
        break;
    }
    case kUDRNumeric: {
        const SValue* v = conv.Key(control, "value");
        double value = 0.0;
        // A value that is present but not a number, such as None, leaves the control as it was
        // without an error, and the remaining keys are not looked at.
        if (!v || !ToDouble(*v, value))
            break;
        const SValue* mn = conv.Key(control, "min");
        const SValue* mx = conv.Key(control, "max");
        const CStr label = conv.Text(conv.Key(control, "label"), "label");
        if (!error.empty() || !sameKind)
            break;
        double lo = 0.0, hi = 0.0;
        // The limits count only as a pair: min 0 with max None gives -1000 to 1000, not 0 to 1000.
        // Both pointers are known to be non-null here, as a missing key would have left the switch
        // above.
        const bool both = ToDouble(*mn, lo) && ToDouble(*mx, hi);
        c->value = value;
        c->label = label;
        c->minimum = both ? lo : -1000.0;
        c->maximum = both ? hi : 1000.0;
        break;
    }
    case kUDRSubDialog: {
        const CStr label = conv.Text(conv.Key(control, "label"), "label");
        const CStr controls = conv.Text(conv.Key(control, "controls"), "controls");
        if (sameKind && error.empty()) {
            c->label = label;
            c->text = controls;
        }
        break;
    }
    case kUDRCheckBox: {
        const SValue* v = conv.Key(control, "value");
        double d = 0.0;
        if (v && sameKind) {
            if (v->kind == SValue::kNone)
                c->flag = false;
            else if (ToDouble(*v, d))
                c->flag = d != 0.0;
            else if (error.empty())
                error = "TypeError: expected a flag for 'value'\r\n";
        }
        break;
    }
    case kUDRListBox: {
        const SValue* v = conv.Key(control, "value");
        if (!v || v->kind != SValue::kList) {
            result = false;
            break;
        }
        const CStr label = conv.Text(conv.Key(control, "label"), "label");
        if (!sameKind || !error.empty())
            break;
        c->label = label;
        // The list is rebuilt on each run, so ticks come from the script's latest value and are
        // not carried over.
        c->items.clear();
        for (const SValue& member : v->items) {
            if (member.kind != SValue::kTuple || member.items.empty())
                continue;
            if (member.items[0].kind != SValue::kStr) {
                error = "TypeError: a check-list item's text is not text\r\n";
                return false;
            }
            double d = 0.0;
            // ("A", 1) is checked; ("A",), ("A", 0) and ("A", "yes") are not, since a missing or
            // non-numeric second member counts as unchecked.
            const bool checked = member.items.size() > 1 && ToDouble(member.items[1], d) && d != 0.0;
            c->items.emplace_back(CStr::FromUtf8(member.items[0].s), checked);
        }
        break;
    }
    case kUDRDFTModel: {
        const SValue* v = conv.Key(control, "value");
        if (!v || v->kind != SValue::kDict) {
            result = false;
            break;
        }
        const CStr sampleId = conv.Text(conv.Key(control, "sample id"), "sample id");
        if (!sameKind || !error.empty())
            break;
        c->sampleId = sampleId;
        if (!ReadDFTModelValue(*c, *v, error))
            return false;
        break;
    }
    default: break;
    }
    // Several cases leave the switch with result still true although a lookup failed, so error has
    // to be tested before the id is recorded.
    if (!error.empty())
        return false;
    // Recorded only by the call that creates the control, so later runs neither repeat the id nor
    // move it.
    if (isNew && result)
        set.idOrder.push_back(id);
    return result;
}

// The list is expected to have been checked by the caller. Controls already in the set but absent
// from the list are kept, and the result of BuildUDRControl is not needed, since only error ends
// the loop.
void ReadUDRControls(SUDRControlSet& set, const SValue& list, const CStr& setId, std::string& error)
{
    set.name = setId;
    const std::size_t n = list.items.size();
    for (std::size_t k = 0; k < n && error.empty(); ++k) {
        const SValue& entry = list.items[k];
        if (entry.kind != SValue::kDict) {
            error = "TypeError: a control is not a dictionary\r\n";
            return;
        }
        if (!entry.entries.empty())
            BuildUDRControl(set, entry, error);
    }
}

void ReadUDRControlSets(const SValue& controls, SUDRControlSet& first, SUDRControlSet& further, std::string& error)
{
    // Anything but a list counts as no controls: both sets stay as they were and no error is set.
    if (controls.kind != SValue::kList)
        return;
    for (std::size_t j = 0; j < controls.items.size() && error.empty(); ++j) {
        const SValue& entry = controls.items[j];
        if (entry.kind != SValue::kDict) {
            error = "TypeError: a control set is not a dictionary\r\n";
            return;
        }
        if (entry.entries.empty())
            continue;
        const SValue* list = entry.Find("control set");
        if (!list) {
            error = "KeyError: 'control set'\r\n";
            return;
        }
        if (list->kind != SValue::kList) {
            error = "TypeError: a control set's list is not a list\r\n";
            return;
        }
        // An empty list is passed over before its id is examined, so such an entry may lack a "set
        // id" and does not rename a set.
        if (list->items.empty())
            continue;
        const SValue* setId = entry.Find("set id");
        if (!setId || setId->kind != SValue::kStr) {
            error = "TypeError: a control set's id is not text\r\n";
            return;
        }
        // The choice goes by position, not by which entry is the first with content. With three
        // filled entries, 0 goes to first, while 1 and 2 are gathered in further, which ends with
        // the name of entry 2. If entry 0 is empty, entry 1 still goes to further.
        ReadUDRControls(j == 0 ? first : further, *list, CStr::FromUtf8(setId->s), error);
    }
}
