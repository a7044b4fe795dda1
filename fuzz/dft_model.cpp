// Feeds arbitrary bytes to the DFT model-file reader, the header reader the
// start-up's scan of the model folder runs on every model file, and the
// stored records of the DFT report options (model specification,
// regularization): none may crash, read out of bounds or allocate beyond
// what the input holds, and a model that loads must be consistent and
// survive the isotherm match.
#include "calc/CDFTModel.h"
#include "calc/CDFTModelSpec.h"
#include "calc/CDFTRegularization.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream in(bytes, std::ios::binary);
        CDFTModel model;
        const int version = in.get();
        if (version != std::char_traits<char>::eof() && model.Read(in, version)) {
            if (model.kernel.GetRowCount() != model.pressures.GetSize() ||
                model.kernel.GetColumnCount() != model.widths.GetSize())
                std::abort();
            CNumVector<double> p{0.001, 0.01, 0.1, 0.5};
            CNumVector<double> q{1.0, 2.0, 3.0, 4.0};
            model.MatchIsotherm(p, q);
            for (std::uint32_t r = 0; r < model.pressures.GetSize() && r < 4; ++r)
                for (std::uint32_t c = 0; c < model.widths.GetSize() && c < 4; ++c)
                    (void)model.GetKernelValue(r, c);
        }
    }
    {
        std::istringstream in(bytes, std::ios::binary);
        CDFTModelSpec spec;
        spec.Read(in);
    }
    {
        // The model folder's scan reads only each file's header.
        std::istringstream in(bytes, std::ios::binary);
        CDFTModelSpec header;
        const int version = in.get();
        if (version != std::char_traits<char>::eof())
            (void)header.ReadHeader(in, version);
    }
    {
        std::istringstream in(bytes, std::ios::binary);
        CDFTRegularization reg;
        if (reg.Read(in) && reg.GetIndex() > CDFTRegularization::kUserEntry)
            std::abort();
    }
    return 0;
}
