// Frame parser and message reassembly of the instrument link under arbitrary
// input: data-link frames (checksum, control word, compressed payloads) into
// a data link with message transports on its channels, a channel's TCP
// stream cut into arbitrary chunks, and payload expansion on its own.
// Nothing may crash, read or write out of bounds, or grow without limit.
#include "link/CCommDataLink.h"
#include "link/CCommTransport.h"
#include "link/CLinkCompressor.h"
#include "link/LinkLog.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Unreliable and compressing (so checksums and expansion are exercised);
// in-process, so the transports open no sockets. Frames sent go nowhere.
class CFuzzPhysical : public CCommPhysical {
public:
    bool reliable = false;
    bool IsReliable() const override { return reliable; }
    bool IsInProcess() const override { return true; }
    void SendFrame(const void*, unsigned, const void*, unsigned, const void*, unsigned) override { ++sent; }
    void ResetSend() override {}
    int sent = 0;
};

class CFuzzChannel : public CCommTransport {
public:
    using CCommTransport::CCommTransport;
    ~CFuzzChannel() override
    {
        for (auto& [p, size] : m_buffers)
            std::free(p);
    }

protected:
    void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) override
    {
        // Large announced sizes get no buffer (their bytes are skipped) so
        // the target's own memory stays small.
        if (size > (1u << 20))
            return nullptr;
        void* p = std::malloc(size);
        if (p)
            m_buffers[p] = size;
        return p;
    }
    void OnMessage(std::uint8_t, void* buffer, std::uint32_t size) override { Release(buffer, size); }
    void OnReceiveAbandoned(std::uint8_t, void* buffer, std::uint32_t size) override { Release(buffer, size); }

private:
    void Release(void* buffer, std::uint32_t size)
    {
        if (!buffer)
            return;
        auto it = m_buffers.find(buffer);
        if (it == m_buffers.end() || it->second != size)
            std::abort(); // a buffer that was never handed out, or the wrong size
        std::free(buffer);
        m_buffers.erase(it);
    }
    std::map<void*, std::uint32_t> m_buffers;
};

void FuzzFrames(const std::uint8_t* data, std::size_t size, bool reliable)
{
    CFuzzPhysical physical;
    physical.reliable = reliable;
    CCommDataLink link(physical);
    CFuzzChannel ch0(link, 0), ch3(link, 3), ch31(link, 31);
    // Frames behind a 16-bit length, as on the TCP stream.
    std::size_t pos = 0;
    while (pos + 2 <= size) {
        const unsigned length = data[pos] | (data[pos + 1] << 8);
        pos += 2;
        const std::size_t take = length < size - pos ? length : size - pos;
        if (take <= CCommPhysical::kSlotSize) {
            if (std::uint8_t* slot = physical.BeginReceive()) {
                std::memcpy(slot, data + pos, take);
                physical.CommitReceive(static_cast<unsigned>(take));
            }
        }
        pos += take;
        if (length == 0xFFFF)
            link.Restart();
    }
}

void FuzzStream(const std::uint8_t* data, std::size_t size)
{
    CFuzzPhysical physical;
    CCommDataLink link(physical);
    CFuzzChannel channel(link, 4);
    // The first byte of each chunk gives its length.
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t chunk = 1 + data[pos] % 64;
        ++pos;
        const std::size_t take = chunk < size - pos ? chunk : size - pos;
        channel.OnStreamData(std::vector<std::uint8_t>(data + pos, data + pos + take));
        pos += take;
    }
    channel.OnLinkReset();
}

void FuzzCompression(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    CLinkCompressor compressor;
    const std::uint8_t* out = nullptr;
    unsigned outLength = 0;
    const unsigned length = static_cast<unsigned>(size - 1 < CLinkCompressor::kWorkSize ? size - 1 : CLinkCompressor::kWorkSize);
    if (compressor.Expand(data + 1, length, data[0] & 0x1F, out, outLength) && outLength > CLinkCompressor::kMaxInput)
        std::abort();

    // Whatever goes in comes back out.
    const unsigned n = length < CLinkCompressor::kMaxInput ? length : CLinkCompressor::kMaxInput;
    unsigned passes = 0;
    compressor.Compress(data + 1, n, nullptr, 0, passes, out, outLength);
    std::vector<std::uint8_t> packed(out, out + outLength);
    CLinkCompressor other;
    const std::uint8_t* back = nullptr;
    unsigned backLength = 0;
    if (!other.Expand(packed.data(), static_cast<unsigned>(packed.size()), passes, back, backLength) ||
        backLength != n || (n && std::memcmp(back, data + 1, n) != 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        linklog::SetSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    switch (data[0] % 4) {
    case 0: FuzzFrames(data + 1, size - 1, false); break;
    case 1: FuzzFrames(data + 1, size - 1, true); break;
    case 2: FuzzStream(data + 1, size - 1); break;
    default: FuzzCompression(data + 1, size - 1); break;
    }
    return 0;
}
