#pragma once
// Units of measure.
//
// Every quantity is held in a fixed base unit; the user chooses in which unit
// each kind of quantity (a unit category) is shown. A category is a table of
// units (code, name text, label text, factor, offset); converting a base value
// to a unit is value * factor + offset, back it is (value - offset) / factor.
//
// The registry of categories is process-wide and filled while the program's
// static objects are built (see foundation/UnitCategories.h for the named
// categories). The current unit of each category lives in the active-unit
// list: one record per category that has a choice, with a chain of follower
// categories that take over every choice of their master.
//
// Everything here runs on the user-interface thread; nothing takes a lock.

#include "foundation/CStr.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace os { class CIniFile; }

// One unit of a category. A unit table is an array of rows ended by a row
// whose code is kUnitTableEnd.
struct SUnitRow {
    std::int16_t code;
    std::int16_t nameText;   // resource text naming the unit in lists and in the settings file
    std::int16_t labelText;  // resource text written after values and in composite unit texts
    double factor;           // multiplier from the base unit
    double offset;           // added after the multiplication
};

constexpr std::int16_t kUnitTableEnd = 32766;
constexpr std::int16_t kSingleUnitCode = 32765;   // the only row of a single-unit category
constexpr std::int16_t kNeutralUnitCode = 32767;  // "no choice": single-unit categories and those without a record

class CUnitCategory {
public:
    // An unregistered handle; it behaves as a category without units.
    CUnitCategory() = default;
    // Registers the table (see Register) and keeps the resulting index.
    CUnitCategory(const SUnitRow* table, const char16_t* name, bool shown, bool single);
    CUnitCategory(const CUnitCategory&) = default;
    CUnitCategory& operator=(const CUnitCategory&) = default;

    // When a category with the same unit table is registered already, this
    // handle takes its index and the name and flags given here are ignored;
    // otherwise a new entry is appended.
    void Register(const SUnitRow* table, const CStr& name, bool shown, bool single);

    std::uint32_t GetIndex() const { return m_index; }
    bool IsRegistered() const;
    const CStr& GetName() const;           // empty for categories not stored in the settings file
    bool IsShown() const;                  // contributes its label to composite unit texts
    bool IsSingle() const;                 // exactly one unit; its first row is always used
    const SUnitRow* GetTable() const;      // nullptr for an unregistered handle

    // The current code: that of the category's active-unit record, or
    // kNeutralUnitCode for single-unit categories and categories without one.
    std::int16_t GetActiveUnit() const;
    bool IsActiveUnit(std::int16_t code) const { return GetActiveUnit() == code; }
    // Makes the code current (and copies it to the followers), then tells
    // every unit observer. Always true.
    bool SetActiveUnit(std::int16_t code) const;
    // Sets the record's code, adding a record when the category has none. No notice.
    void SetDefaultUnit(std::int16_t code) const;
    // Makes this category follow the master: it takes the master's current
    // code now and every later choice. Nothing happens when the master has no
    // choice or this category has a record already.
    void FollowCategory(const CUnitCategory& master) const;

    // The unit with that code (the first row of a single-unit category); the
    // label text when label is set, else the name text; empty when the table
    // has no such row.
    CStr GetUnitName(std::int16_t code, bool label) const;
    // The text of the current unit of this category alone.
    CStr GetUnitText(bool label = true) const;

    // Base value to the unit with that code and back. A code the table lacks
    // converts with factor 1 and offset 0.
    double ToUnit(double value, std::int16_t code) const;
    double FromUnit(double value, std::int16_t code) const;
    // The same with the current unit.
    double ToDisplay(double value) const;
    double FromDisplay(double value) const;

    // The row used for a code: the first row of a single-unit category, else
    // the row with that code, else nullptr.
    const SUnitRow* FindRow(std::int16_t code) const;

    bool operator==(const CUnitCategory& other) const { return m_index == other.m_index; }
    bool operator!=(const CUnitCategory& other) const { return m_index != other.m_index; }

    // Number of registered categories, and the handle of one by its index.
    static std::uint32_t GetRegisteredCount();
    static CUnitCategory FromIndex(std::uint32_t index);

private:
    static constexpr std::uint32_t kUnregistered = 0xFFFFFFFFu;
    std::uint32_t m_index = kUnregistered;
};

// One record of the process-wide active-unit list.
class CActiveUnit {
public:
    CActiveUnit(std::uint32_t category, std::int16_t code, std::int32_t firstFollower, std::int32_t nextFollower)
        : m_category(category), m_code(code), m_firstFollower(firstFollower), m_nextFollower(nextFollower) {}
    virtual ~CActiveUnit() = default;
    CActiveUnit(const CActiveUnit&) = default;
    CActiveUnit& operator=(const CActiveUnit&) = default;

    std::uint32_t m_category;        // index into the category table
    std::int16_t m_code;             // current unit code
    std::int32_t m_firstFollower;    // index into the active-unit list, -1 for none
    std::int32_t m_nextFollower;     // index into the active-unit list, -1 for none
};

// The active-unit list in its order. It is built from the defaults on first
// use, so code that never loaded the unit choices still sees the default units.
const std::vector<CActiveUnit>& GetActiveUnitList();

// Rebuilds the active-unit list from the defaults and follower links. No notice.
void ResetUnitDefaults();

// Callback of ForEachActiveUnit: (category name, current code, unit table,
// category) -> true to copy the record's current code to its followers.
using FActiveUnitVisitor = std::function<bool(const CStr& name, std::int16_t code, const SUnitRow* table,
                                              const CUnitCategory& category)>;
// Calls the visitor for every active-unit record in list order.
void ForEachActiveUnit(const FActiveUnitVisitor& visitor);

// Tells every unit observer that all units were reset, in registration order.
void NotifyUnitsReset();

// Unit choices in section "private" of a settings file, one key per named
// category (key = registered name, value = the unit's name text).
// Writes every named category's current unit name; false when the file
// could not be saved (the choices are then in memory only).
bool SaveUnitChoices(os::CIniFile& file);
// Resets the defaults, then sets each named category whose stored name
// matches one of its units. A missing key or unknown name leaves the default.
void LoadUnitChoices(os::CIniFile& file);
// The same by path; the program's settings file is used through its
// process-wide object so that no second copy of it goes stale.
bool SaveUnitChoices(const std::string& settingsPath);
void LoadUnitChoices(const std::string& settingsPath);
