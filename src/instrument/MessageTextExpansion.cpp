/*
 * Turns message patterns into text by replacing bracketed tags. A message number is first mapped
 * to a text number through the ranges; one left-to-right pass over the pattern then hands each tag
 * to ExpandTag, which draws from a shared CSource so that values are used in tag order. Expanding
 * from values also records items, and expanding from items replays them without the original
 * values. The ranges and the tag registry are process-wide tables, so RegisterReadingExpansions
 * has to run before an expansion that relies on them.
 */
#include "instrument/MessageTextExpansion.h"

#include "foundation/QuantityTypes.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

namespace CFmtNum {
namespace {

// Half-open: first belongs to the range, end does not. Text numbers run on from firstText in step
// with the message numbers.
struct SRange {
    std::int32_t first;
    std::int32_t end;
    std::int32_t firstText;
};

// By folded code units, not the user's collation: the registry is filled
// before start-up sets the collation, and its order must not change after.
struct SNoCaseLess {
    bool operator()(const CStr& a, const CStr& b) const
    {
        CStr x = a;
        CStr y = b;
        return x.MakeLower() < y.MakeLower();
    }
};

std::vector<SRange>& Ranges()
{
    static std::vector<SRange> ranges;
    return ranges;
}

// The local static is built on first use, so registering does not depend on the order in which
// other files' statics are initialised.
std::map<CStr, std::shared_ptr<CExpandType>, SNoCaseLess>& ExpansionRegistry()
{
    static std::map<CStr, std::shared_ptr<CExpandType>, SNoCaseLess> registry;
    return registry;
}

CStr Printf(const char* format, auto value)
{
    char buffer[160];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    if (n < 0)
        return CStr();
    return CStr::FromUtf8(std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1))));
}

CStr WholeSeconds(double value)
{
    // Rounds halves up, then clamps to 1 through the largest int, because casting a double outside
    // that range is undefined: 2.5 gives 3, 0.2 gives 1, infinity gives the maximum.
    double rounded = std::trunc(value + 0.5);
    if (!(rounded >= 1.0))
        rounded = 1.0; // also NaN
    if (rounded > std::numeric_limits<int>::max())
        rounded = std::numeric_limits<int>::max();
    return Printf("%i", static_cast<int>(rounded));
}

CStr WithDecimals(const CStr& tag, double value)
{
    // Reads the digits right after the bracket: "[12]" goes 1, then 1 * 10 + 2 = 12 decimals.
    // Clamping at each step also keeps a long run of digits from overflowing.
    int decimals = 0;
    for (int i = 1; i < tag.GetLength() && tag.GetAt(i) >= u'0' && tag.GetAt(i) <= u'9'; ++i)
        decimals = std::min(decimals * 10 + (tag.GetAt(i) - u'0'), 30); // a longer text says nothing more
    char format[16];
    std::snprintf(format, sizeof format, "%%.%dlf", decimals);
    // Room for the longest finite double: sign, 309 digits, point and 30 decimals make 341
    // characters.
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    if (n < 0)
        return CStr();
    return CStr::FromUtf8(std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1))));
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Where the next value comes from: the plain values, or recorded items.
class CSource {
public:
    // Exactly one pointer is non-null. Both vectors are borrowed, so they must outlive the source.
    CSource(const std::vector<double>* values, const std::vector<SExpandItem>* items) : m_values(values), m_items(items) {}
    bool HasNext() const { return m_next < Count(); }
    // Moves on by one value without a bounds check; callers ask HasNext first.
    double NextValue()
    {
        const std::size_t i = m_next++;
        return m_values ? (*m_values)[i] : (*m_items)[i].GetValue();
    }
    CStr NextText() { return (*m_items)[m_next++].GetText(); }
    bool FromItems() const { return m_items != nullptr; }

private:
    std::size_t Count() const { return m_values ? m_values->size() : m_items->size(); }
    const std::vector<double>* m_values;
    const std::vector<SExpandItem>* m_items;
    std::size_t m_next = 0;
};

// The replacement of one tag, or nothing when it stays as written.
std::optional<CStr> ExpandTag(const CStr& tag, CSource& source, const CExpandContext* context,
                              std::vector<SExpandItem>* record)
{
    // "[SEC]" and tags starting with a digit are built in and never reach the registry. With no
    // value left they stay as written and record nothing.
    const bool seconds = tag.GetLength() >= 5 && tag.Left(5).CompareNoCase(CStr(u"[SEC]")) == 0;
    if (seconds || (tag.GetLength() >= 2 && IsDigit(tag.GetAt(1)))) {
        if (!source.HasNext())
            return std::nullopt;
        const double value = source.NextValue();
        if (record)
            record->emplace_back(value);
        return seconds ? WholeSeconds(value) : WithDecimals(tag, value);
    }
    const auto found = ExpansionRegistry().find(tag);
    if (found == ExpansionRegistry().end())
        return std::nullopt;
    const CExpandType& type = *found->second;
    std::optional<CStr> text;
    double taken = 0.0;
    // A kind 1 item already holds the finished text, so replay returns it before looking at the
    // context, which may be null by then.
    if (source.FromItems() && type.GetRecordKind() == 1) {
        if (!source.HasNext())
            return std::nullopt;
        return source.NextText();
    }
    // The value is taken even when the needed context is null: the tag then stays as written, but
    // later tags still get their own values.
    if (type.TakesValue()) {
        if (source.HasNext()) {
            taken = source.NextValue();
            if (!type.TakesContext())
                text = type.ExpandValue(taken).text;
            else if (context)
                text = type.ExpandWithContext(taken, context);
        }
    } else if (!type.TakesContext()) {
        text = type.GetUnitsText();
    } else if (context) {
        text = type.ExpandContext(context);
    }
    // Recorded in tag order, the order in which replay draws the items. Kind 1 keeps the wording,
    // other kinds than 0 and 1 leave no item.
    if (record) {
        if (type.GetRecordKind() == 0)
            record->emplace_back(taken);
        else if (type.GetRecordKind() == 1)
            record->emplace_back(0.0, text.value_or(CStr()));
    }
    return text;
}

SExpandedText Expand(const CStr& pattern, CSource& source, const CExpandContext* context, bool recordItems)
{
    SExpandedText result;
    std::vector<SExpandItem>* record = recordItems ? &result.items : nullptr;
    const int length = pattern.GetLength();
    int pos = 0;
    while (pos < length) {
        const int open = pattern.FindChar(u'[', pos);
        if (open < 0) {
            result.text += pattern.Mid(pos);
            break;
        }
        result.text += pattern.Mid(pos, open - pos);
        const int close = pattern.FindChar(u']', open);
        // An unclosed bracket makes the rest of the pattern one tag.
        const int end = close < 0 ? length : close + 1;
        const CStr tag = pattern.Mid(open, end - open);
        const std::optional<CStr> text = ExpandTag(tag, source, context, record);
        result.text += text ? *text : tag;
        // Continues behind the tag in the pattern, so brackets inside a replacement are not
        // expanded again. "Wait [SEC], [1]" with 2.5 and 3.14 gives "Wait 3, 3.1".
        pos = end;
    }
    return result;
}

} // namespace

void RegisterExpandType(const CStr& tag, const std::shared_ptr<CExpandType>& type)
{
    if (tag.IsEmpty() || !type)
        return;
    CStr upper = tag;
    upper.MakeUpper();
    // The key includes the brackets, as ExpandTag looks up the whole tag. emplace leaves an
    // existing entry alone, so the first registration of a tag wins.
    ExpansionRegistry().emplace(upper, type->GetInstance());
}

void AddTextRange(std::int32_t first, std::int32_t end, std::int32_t firstText)
{
    Ranges().push_back(SRange{first, end, firstText});
}

std::int32_t TextNumberFor(std::int32_t messageNumber)
{
    // With no ranges registered, message numbers serve as text numbers directly.
    if (Ranges().empty())
        return messageNumber;
    for (const SRange& range : Ranges()) {
        // For 205 in the range 200 to 245 this gives 30329 + 205 - 200 = 30334. The 64-bit sum
        // keeps the intermediate step from overflowing.
        if (range.first <= messageNumber && messageNumber < range.end)
            return static_cast<std::int32_t>(static_cast<std::int64_t>(range.firstText) + messageNumber - range.first);
    }
    // 0 means no text; ExpandFromValues and ExpandFromItems then return an empty text.
    return 0;
}

// Afterwards only the built-in number and seconds tags are replaced.
void ResetExpansionTables()
{
    Ranges().clear();
    ExpansionRegistry().clear();
}

SExpandedText ExpandTemplateFromValues(const CStr& pattern, const std::vector<double>& values,
                                       const CExpandContext* context)
{
    CSource source(&values, nullptr);
    return Expand(pattern, source, context, true);
}

SExpandedText ExpandTemplateFromItems(const CStr& pattern, const std::vector<SExpandItem>& items,
                                      const CExpandContext* context)
{
    CSource source(nullptr, &items);
    SExpandedText result = Expand(pattern, source, context, false);
    // The given items go back whole, including those no tag used.
    result.items = items;
    return result;
}

SExpandedText ExpandFromValues(std::int32_t messageNumber, const std::vector<double>& values,
                               const CExpandContext* context)
{
    const std::int32_t textNumber = TextNumberFor(messageNumber);
    if (textNumber == 0)
        return SExpandedText();
    return ExpandTemplateFromValues(CStr(static_cast<int>(textNumber)), values, context);
}

SExpandedText ExpandFromItems(std::int32_t messageNumber, const std::vector<SExpandItem>& items,
                              const CExpandContext* context)
{
    const std::int32_t textNumber = TextNumberFor(messageNumber);
    if (textNumber == 0) {
        SExpandedText none;
        // The items survive an unknown message number, so the caller does not lose the recorded
        // values with the text.
        none.items = items;
        return none;
    }
    return ExpandTemplateFromItems(CStr(static_cast<int>(textNumber)), items, context);
}

} // namespace CFmtNum

// Ranges are appended on each call, while tags already registered keep their type. The ranges do
// not overlap, so their order does not matter; numbers in the gaps, such as 29 to 199, have no
// text.
void RegisterReadingExpansions()
{
    using namespace CFmtNum;
    // Analyzer message numbers as sent (port status texts, log items of kind 1).
    AddTextRange(0, 29, 30281);
    AddTextRange(200, 245, 30329);
    // Degas port status: status code + 1000.
    AddTextRange(1000, 1020, 30223);
    // Log items of kind 2: code + 1100.
    AddTextRange(1100, 1127, 30250);

    RegisterExpandType(u"[PR0]", TBasicConverter<DPressure0>::Instance());
    RegisterExpandType(u"[PR1]", TBasicConverter<DPressure1>::Instance());
    RegisterExpandType(u"[PR2]", TBasicConverter<DPressure2>::Instance());
    RegisterExpandType(u"[PR3]", TBasicConverter<DPressure3>::Instance());
    RegisterExpandType(u"[PR4]", TBasicConverter<DPressure4>::Instance());
    RegisterExpandType(u"[PR5]", TBasicConverter<DPressure5>::Instance());
    RegisterExpandType(u"[VAS2]", TBasicConverter<DVolAdsSpec2>::Instance());
    RegisterExpandType(u"[VA1]", TBasicConverter<DVolAds1>::Instance());
    RegisterExpandType(u"[VAC0]", TBasicConverter<DMCVacLevel>::Instance());
    RegisterExpandType(u"[VAC1]", TBasicConverter<DMCVacLevel1>::Instance());
    RegisterExpandType(u"[TEMPC0]", TBasicConverter<DCelsius0>::Instance());
    RegisterExpandType(u"[PR-U]", TBasicUnitsConverter<DPressure0>::Instance());
    RegisterExpandType(u"[VAS-U]", TBasicUnitsConverter<DVolAdsSpec2>::Instance());
    RegisterExpandType(u"[VA-U]", TBasicUnitsConverter<DVolAds1>::Instance());
    RegisterExpandType(u"[VAC-U]", TBasicUnitsConverter<DMCVacLevel>::Instance());
    RegisterExpandType(u"[TEMPC-U]", TBasicUnitsConverter<DCelsius0>::Instance());
    RegisterExpandType(u"[G]", CLog5130ExpandTypeGas::Instance());
}
