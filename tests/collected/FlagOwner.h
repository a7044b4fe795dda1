#pragma once
// The owner of a collected-data record in the tests: a sample-type part with
// no file that carries only the model's field flags, which the records read
// through their parent.
#include "datafiles/CCoordSubset.h"
#include "datafiles/CSubsetOptions.h"
#include "foundation/CStr.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace test {

class CFlagOwner : public CCoordSubset {
public:
    CFlagOwner() : CCoordSubset(static_cast<CFileManager*>(nullptr)) {}
    std::uint16_t GetSubsetType() const override { return 300; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }

    // Gives the owner an option set with exactly these field flags on. Each
    // call registers a set under a fresh name: a part keeps the set it was
    // given, so a name is never reused. The test clears the registry.
    void UseFlags(std::initializer_list<int> flags) { UseFlags(std::vector<int>(flags)); }
    void UseFlags(const std::vector<int>& flags)
    {
        auto set = std::make_shared<CSubsetOptions>();
        for (int id : flags)
            set->SetFieldFlag(id, true);
        static int sets = 0;
        const CStr name = CStr::FromUtf8("collected-test-flags-" + std::to_string(++sets));
        RegisterSubsetOptions(name, set);
        UseSubsetOptions(name);
    }
};

} // namespace test
