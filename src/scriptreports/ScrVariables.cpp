/*
 * Answers lookups of a recorded variable's name, units and number format by flavour and id. Names,
 * own units and formats come from the script flavour functions, while the selectable units come
 * from one process-wide map that SetUnitTable fills and the unit getters read through FindUnits.
 * Without a registered table, or for a unit index outside it, text and factor both fall back to
 * the variable's own unit with factor 1.
 */
#include "scriptreports/ScrVariables.h"

#include "datafiles/SScriptFlavour.h"
#include "foundation/UserLocale.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace {

// Folds every flavour other than 1 onto 0, so flavours 0 and 2 share their unit tables.
// Registration and lookup must both build their key through this, or they would miss each other.
int Flavour(std::int32_t flavour)
{
    return flavour == 1 ? 1 : 0;
}

// The static is built on the first call, so a registration made during static initialisation still
// finds a constructed map.
std::map<std::pair<int, std::uint16_t>, std::vector<SScrUnit>>& UnitTables()
{
    static std::map<std::pair<int, std::uint16_t>, std::vector<SScrUnit>> tables;
    return tables;
}

// The pointer refers into the map and holds only until SetUnitTable replaces or removes that
// entry.
const std::vector<SScrUnit>* FindUnits(std::int32_t flavour, std::uint16_t id)
{
    const auto& tables = UnitTables();
    const auto it = tables.find({Flavour(flavour), id});
    return it == tables.end() || it->second.empty() ? nullptr : &it->second;
}

} // namespace

namespace scrvars {

std::uint16_t GetVariableCount(std::int32_t)
{
    return kScriptVariableCount;
}

CStr GetName(std::int32_t flavour, std::uint16_t id)
{
    const int text = ScriptVariableNameText(flavour, id);
    return text != 0 ? CStr(text) : CStr();
}

int GetOwnUnitTextId(std::int32_t flavour, std::uint16_t id)
{
    return ScriptVariableUnitText(flavour, id);
}

CStr GetOwnUnitText(std::int32_t flavour, std::uint16_t id)
{
    const int text = GetOwnUnitTextId(flavour, id);
    return text == 0 ? CStr() : CStr(text);
}

int GetUnitCount(std::int32_t flavour, std::uint16_t id)
{
    const std::vector<SScrUnit>* units = FindUnits(flavour, id);
    return units ? static_cast<int>(units->size()) : 1;
}

int GetUnitTextId(std::int32_t flavour, std::uint16_t id, int unit)
{
    const std::vector<SScrUnit>* units = FindUnits(flavour, id);
    if (units && unit >= 0 && unit < static_cast<int>(units->size()))
        return (*units)[static_cast<std::size_t>(unit)].textId;
    return GetOwnUnitTextId(flavour, id);
}

CStr GetUnitText(std::int32_t flavour, std::uint16_t id, int unit)
{
    int text = GetUnitTextId(flavour, id, unit);
    if (text == 0)
        text = GetOwnUnitTextId(flavour, id);
    return text == 0 ? CStr() : CStr(text);
}

double GetUnitFactor(std::int32_t flavour, std::uint16_t id, int unit)
{
    const std::vector<SScrUnit>* units = FindUnits(flavour, id);
    if (units && unit >= 0 && unit < static_cast<int>(units->size()))
        return (*units)[static_cast<std::size_t>(unit)].factor;
    return 1.0;
}

CStr UserNumberText(const char* text)
{
    std::u16string shown = CStr::FromUtf8(text).Str();
    // Replaces every point, so the text must be a bare number: "1.5000" becomes "1,5000" for a
    // user with a decimal comma.
    std::replace(shown.begin(), shown.end(), u'.', GetUserDecimalPoint());
    return CStr(shown);
}

CStr FormatValue(std::int32_t flavour, std::uint16_t id, double value)
{
    const CStr text = FormatScriptValue(id, flavour, value);
    if (!text.IsEmpty())
        return UserNumberText(text.ToUtf8().c_str());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", value);
    return UserNumberText(buf);
}

void SetUnitTable(std::int32_t flavour, std::uint16_t id, std::vector<SScrUnit> units)
{
    if (units.empty())
        UnitTables().erase({Flavour(flavour), id});
    else
        UnitTables()[{Flavour(flavour), id}] = std::move(units);
}

} // namespace scrvars
