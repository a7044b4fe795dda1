#include "sample/XmlWrite.h"

#include <cstdio>

namespace xmlw {

std::string FormatNumber(double value)
{
    // %g never depends on the C library locale's grouping, but its decimal
    // point does; the point is put back for locales with a comma.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    std::string text(buffer);
    for (char& c : text)
        if (c == ',')
            c = '.';
    return text;
}

pugi::xml_node AddText(pugi::xml_node& parent, const char* name, const std::string& text)
{
    pugi::xml_node node = parent.append_child(name);
    node.append_child(pugi::node_pcdata).set_value(text.c_str());
    return node;
}

pugi::xml_node AddString(pugi::xml_node& parent, const char* name, const CStr& text)
{
    pugi::xml_node node = parent.append_child(name);
    AddText(node, "type", "string");
    AddText(node, "value", text.ToUtf8());
    return node;
}

pugi::xml_node AddNumber(pugi::xml_node& parent, const char* name, double value)
{
    pugi::xml_node node = parent.append_child(name);
    AddText(node, "type", "float");
    AddText(node, "value", FormatNumber(value));
    return node;
}

} // namespace xmlw
