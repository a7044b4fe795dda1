#pragma once
// CLinkSubsetOptions: the link of an option record to the file-backed part
// that owns it, through which the record asks the owner's document for its
// field flags (which values exist and which report rows appear depend on
// the instrument model of the document's file).

#include "datafiles/CCoordSubset.h"
#include "datafiles/CSubsetOptions.h"

#include <cstdint>

class CLinkSubsetOptions {
public:
    explicit CLinkSubsetOptions(CCoordSubset* owner) : m_owner(owner) {}
    CLinkSubsetOptions(const CLinkSubsetOptions&) = delete;
    CLinkSubsetOptions& operator=(const CLinkSubsetOptions&) = delete;
    virtual ~CLinkSubsetOptions() { m_owner = nullptr; }

    CCoordSubset* GetOwnerSubset() const { return m_owner; }
    // Flags and values of the owner's subset-options set; false and 0
    // without an owner.
    bool GetFieldFlag(std::int32_t id) const { return m_owner && m_owner->GetSubsetOptions().GetFieldFlag(id); }
    std::int32_t GetFieldValue(std::int32_t id) const
    {
        return m_owner ? m_owner->GetSubsetOptions().GetFieldValue(id) : 0;
    }

private:
    CCoordSubset* m_owner;
};
