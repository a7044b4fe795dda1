#pragma once
// The variables chosen for one SPC options file.
//
// CSPCVarTable (record version 2): a prototype variable (the kind of
// variable the list holds) and an ordered vector of shared variables, at
// most one per id. Body of version 2: u32 count, then each variable's
// 18-byte record. Versions 0 and 1 (read only): u16 count, then per entry a
// u16 marker and, when the marker is 0, the 18-byte record; an entry with a
// non-zero marker adds a copy of the prototype at its defaults. Entries go
// through the adding rule, so duplicate ids in a file collapse to the first.
// A count larger than the bytes left fails the read before anything is
// allocated.
//
// CBaseSPCVarList (record version 1): its body is the table's record. Its
// defaults are one id-0 entry (the list's "no variable", offered in the
// variable combo boxes with text 2101).

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CDataContainer.h"
#include "spc/CBaseSPCVariable.h"

class CSPCVarTable : public CDataContainer {
public:
    explicit CSPCVarTable(std::unique_ptr<CBaseSPCVariable> prototype);
    CSPCVarTable(const CSPCVarTable&) = delete;
    CSPCVarTable& operator=(const CSPCVarTable&) = delete;

    void SetDefaults() override { m_items.clear(); }
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }

    // Appends a clone unless a variable of that id is listed.
    void Add(const CBaseSPCVariable& variable);
    const CBaseSPCVariable& GetPrototype() const { return *m_prototype; }
    const std::vector<std::shared_ptr<CBaseSPCVariable>>& GetItems() const { return m_items; }

private:
    std::unique_ptr<CBaseSPCVariable> m_prototype;
    std::vector<std::shared_ptr<CBaseSPCVariable>> m_items;
};

class CBaseSPCVarList : public CDataContainer {
public:
    explicit CBaseSPCVarList(std::unique_ptr<CBaseSPCVariable> prototype);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 1 + m_table.GetSize(); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override { return m_table.Write(os); }
    std::uint8_t GetVersion() const override { return 1; }

    // Opens the variable dialog over the list; true when the user confirmed.
    virtual bool EditVariables() { return false; }
    virtual CStr GetTitleText() const { return CStr(); }
    // The file group of the samples the variables are taken from.
    virtual std::uint16_t GetSampleGroup() const { return 0; }

    void AddVariable(const CBaseSPCVariable& variable) { m_table.Add(variable); }
    // Adds a variable of the list's kind with that id.
    void AddId(std::uint16_t id, double first = 0.0, double second = 0.0);
    const CBaseSPCVariable* FindVariable(std::uint16_t id) const;
    std::vector<std::uint16_t> GetIds() const;
    std::vector<std::shared_ptr<CBaseSPCVariable>> GetVariables() const { return m_table.GetItems(); }
    const CSPCVarTable& GetTable() const { return m_table; }

private:
    CSPCVarTable m_table;
};

// The list of the gas-adsorption kind: CGasLibSPCVariable entries, sample
// group 2, title text 7828. Its dialog is opened through the editor seam
// the windows install.
class CGasLibSPCVarList : public CBaseSPCVarList {
public:
    static constexpr std::uint16_t kSampleGroup = 2;
    static constexpr int kTitleText = 7828;

    CGasLibSPCVarList();
    bool EditVariables() override;
    CStr GetTitleText() const override { return CStr(kTitleText); }
    std::uint16_t GetSampleGroup() const override { return kSampleGroup; }

    // The variable dialog (installed by the windows library; none: no dialog,
    // EditVariables answers false).
    using Editor = bool (*)(CGasLibSPCVarList& list);
    static void SetEditor(Editor editor);
};
