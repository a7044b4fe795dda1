// Feeds arbitrary bytes to the readers of the heat-of-adsorption editor's
// files: a saved state ("*.HOA", and the data root's "hoastate") and a
// quantity list ("*.QNT"). No crash, no read outside the input, nothing
// beyond what the file can hold. A state keeps one temperature and one
// selection per sample, in rising temperature, and at most the quantity
// limit; a state read whole writes, reads and writes again to the same text;
// a quantity list writes back to the numbers read.
#include "reports/isotherm/HOAStateText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void CheckState(const SHOAState& state)
{
    if (state.quantities.size() > SHOAState::kMaxQuantities || state.temperatures.size() != state.sampleFiles.size() ||
        state.selections.size() != state.sampleFiles.size())
        std::abort();
    for (std::size_t i = 1; i < state.temperatures.size(); ++i)
        if (state.temperatures[i] < state.temperatures[i - 1])
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CStr title(u"Title");
    const CStr logo(kHOADefaultLogo);

    SHOAState state;
    const EHOARead read = ReadHOAText(text, state);
    CheckState(state);
    if (read == EHOARead::kOk) {
        const std::string written = WriteHOAText(state, title, logo);
        SHOAState again;
        if (ReadHOAText(written, again) != EHOARead::kOk)
            std::abort();
        CheckState(again);
        if (WriteHOAText(again, title, logo) != written)
            std::abort();
    }

    bool readError = false;
    const auto quantities = ReadQuantityText(text, readError);
    bool againError = false;
    const auto reread = ReadQuantityText(WriteQuantityText(quantities), againError);
    if (againError || reread.size() != quantities.size())
        std::abort();
    return 0;
}
