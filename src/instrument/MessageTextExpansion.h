#pragma once
// Expansion of numbered analyzer messages: a message number becomes a text
// number through the registered ranges, the text's bracketed tags are
// replaced from the values (or recorded items), and the values used are
// recorded so a log entry can be stored and shown again.
//
// Tags: "[SEC]" writes the next value rounded to whole seconds (at least 1);
// "[n]" (a digit after "[") writes the next value with n decimals; any other
// tag is looked up (without regard to case) among the registered expansion
// types. A tag that cannot be expanded stays in the text as written.
//
// The ranges and the tag registry are process-wide, filled once at the start
// of the instrument systems, and used on the user-interface thread only.

#include "foundation/CFmtNum.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace CFmtNum {

// One recorded value: a number, or a text.
struct SExpandItem {
    SExpandItem() = default;
    explicit SExpandItem(double v) : isNumber(1), value(v) {}
    SExpandItem(double v, const CStr& t) : isNumber(0), value(v), text(t) {}

    bool IsNumber() const { return isNumber != 0; }
    double GetValue() const { return isNumber ? value : 0.0; }
    CStr GetText() const { return isNumber ? CStr() : text; }

    std::int32_t isNumber = 1;
    double value = 0.0;
    CStr text;
};

struct SExpandedText {
    std::vector<SExpandItem> items;
    CStr text;
    CStr GetText() const { return text; }
};

// A tag already registered keeps its first type.
void RegisterExpandType(const CStr& tag, const std::shared_ptr<CExpandType>& type);
// Appends a range: message numbers first..end-1 have the text numbers
// firstText + (number - first).
void AddTextRange(std::int32_t first, std::int32_t end, std::int32_t firstText);
// Without ranges the message number itself; outside every range 0 (no text).
std::int32_t TextNumberFor(std::int32_t messageNumber);
// Empties both tables (tests only).
void ResetExpansionTables();

SExpandedText ExpandFromValues(std::int32_t messageNumber, const std::vector<double>& values,
                               const CExpandContext* context);
SExpandedText ExpandFromItems(std::int32_t messageNumber, const std::vector<SExpandItem>& items,
                              const CExpandContext* context);
// The same over a template text given directly.
SExpandedText ExpandTemplateFromValues(const CStr& pattern, const std::vector<double>& values,
                                       const CExpandContext* context);
SExpandedText ExpandTemplateFromItems(const CStr& pattern, const std::vector<SExpandItem>& items,
                                      const CExpandContext* context);

} // namespace CFmtNum

// The analyzer readings' ranges and tags: run first by the start of the
// analyzer units; running it again changes no text.
void RegisterReadingExpansions();
