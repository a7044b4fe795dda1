// Feeds arbitrary bytes to the decoders of the Python helper's frames: the
// program must never trust a reply beyond the support module's limits, and
// whatever decodes must encode and decode again to the same bytes.
#include "userreports/PyWire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    pywire::SReply reply;
    if (pywire::DecodeReply(bytes, reply, why)) {
        if (reply.graphs.size() > pywire::kMaxGraphs || reply.tables.size() > pywire::kMaxTables ||
            reply.summaries.size() > pywire::kMaxSummaries)
            std::abort();
        for (const pywire::SGraph& g : reply.graphs)
            if (g.curves.size() > pywire::kMaxCurves)
                std::abort();
        for (const std::string* text :
             {&reply.errorText, &reply.standardOutput, &reply.standardError, &reply.lastError})
            if (text->size() > pywire::kMaxOutputText)
                std::abort();
        const std::string again = pywire::EncodeReply(reply);
        pywire::SReply second;
        if (!pywire::DecodeReply(again, second, why) || pywire::EncodeReply(second) != again)
            std::abort();
    }
    pywire::SRequest request;
    if (pywire::DecodeRequest(bytes, request, why)) {
        const std::string again = pywire::EncodeRequest(request);
        pywire::SRequest second;
        if (!pywire::DecodeRequest(again, second, why) || pywire::EncodeRequest(second) != again)
            std::abort();
    }
    return 0;
}
