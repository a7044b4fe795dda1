#pragma once
// Whether the labels and value texts of a reflection tree read as words:
// not empty, not the unknown-value text, no composition with a hollow part
// ("a ()", "a, ", ", b") left by a part whose text is missing.

#include <string>
#include <vector>

#include "foundation/CStr.h"
#include "foundation/NMeta.h"

namespace test {

// Why the text does not read as words; empty when it does.
inline std::string LabelFault(const CStr& text)
{
    const std::string s = text.ToUtf8();
    if (s.empty())
        return "empty";
    if (text == CStr(3433))
        return "the unknown-value text";
    for (const char* hollow : {"()", "( ", " )", ", ,", ", )", "(, "})
        if (s.find(hollow) != std::string::npos)
            return "a hollow part";
    if (s.rfind(", ", 0) == 0 || s.rfind(" (", 0) == 0 || (s.size() >= 2 && s.compare(s.size() - 2, 2, ", ") == 0))
        return "a hollow part";
    return {};
}

// Adds one line to faults for every label below the root, and every display
// text of a value, that does not read as words; path names the root.
inline void CollectLabelFaults(const NMeta::STypeValue& node, const std::string& path, std::vector<std::string>& faults)
{
    for (const auto* children : {&node.values, &node.groups}) {
        for (const NMeta::STypeValue& child : *children) {
            const std::string where = path + " / " + child.label.ToUtf8();
            if (std::string f = LabelFault(child.label); !f.empty())
                faults.push_back(where + ": label is " + f);
            if (!child.value.IsEmpty())
                if (std::string f = LabelFault(child.text); !f.empty())
                    faults.push_back(where + ": value " + child.value.ToUtf8() + " shows " + f);
            CollectLabelFaults(child, where, faults);
        }
    }
}

} // namespace test
