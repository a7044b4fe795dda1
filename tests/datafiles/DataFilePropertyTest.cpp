// Random sequences of section writes, growth, shrinking and removal, with
// streamed segments growing alongside, across reopenings: what was last
// committed always reads back, and no free block or segment overlaps another.

#include "datafiles/CSubsetFile.h"

#include "TestParts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace datafile;
using test::CBytesPart;

namespace {

// Gathers each used or free range as a start and an end that is one past its last byte, sorts them
// by start and compares neighbours. Ranges may touch but not overlap. ASSERT_LE leaves just this
// function, so after a failure the calling test runs on.
void ExpectNoOverlap(CSubsetFile& file)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    spans.emplace_back(0, kFileHeaderSize);
    const auto& h = file.GetHeader();
    // directoryLength leaves out the directory's 18-byte segment header, so it is added here. The
    // sum is made in 64 bits so that it can't wrap.
    spans.emplace_back(h.directoryOffset, std::uint64_t(h.directoryOffset) + 18 + h.directoryLength);
    CDirectory* dir = file.GetDirectory();
    const auto& data = dir->GetData();
    for (int i = 0; i < data.count; ++i) {
        const auto& e = data.entries[static_cast<std::size_t>(i)];
        // SegmentSpan is used instead of the stored length because that length counts the header
        // for streamed segments but not for fixed sections.
        spans.emplace_back(e.offset, e.offset + dir->SegmentSpan(e));
    }
    for (const auto& b : dir->GetFreeList().GetBlocks())
        spans.emplace_back(b.offset, std::uint64_t(b.offset) + b.size);
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        ASSERT_LE(spans[i - 1].second, spans[i].first) << "overlap at " << spans[i].first;
}

// Takes one number from the generator for each byte, so the size of a payload also decides what
// the later steps draw. The C++ standard fixes the output of mt19937, so a seed gives the same
// bytes on each run.
std::string RandomBytes(std::mt19937& rng, std::size_t n)
{
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

TEST(DataFileProperty, LastCommittedStateAlwaysReadsBack)
{
    for (const std::uint32_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        test::TempDir dir;
        test::CTestManager manager;
        const CFileSpec path(CStr::FromUtf8(dir.File("prop.SMP")));
        const SHubKey key(0, path.GetFullPath());
        CBytesPart owner(&manager, 300);
        manager.Register(&owner, 0, path.GetFullPath(), 4);
        std::mt19937 rng(seed);

        std::map<std::uint16_t, std::string> fixed;    // committed fixed sections
        std::map<std::uint16_t, std::string> streamed; // committed streamed segments
        auto file = std::make_unique<CSubsetFile>(&manager, path, key, 2);
        ASSERT_TRUE(file->IsLoaded());

        for (int round = 0; round < 40; ++round) {
            std::shared_ptr<CWriteSegment> writer;
            std::uint16_t writerId = 0;
            if (rng() % 3 == 0) {
                writer = file->OpenWriteSegment(&owner, static_cast<std::uint16_t>(rng() % 4));
                ASSERT_TRUE(writer->GetStatus().IsOk());
                writerId = writer->GetId();
                // This enters the new id in the map even if no byte is ever written, so an empty
                // stream is expected to exist too. It also drops what an earlier stream with a
                // reused id held.
                streamed[writerId].clear();
            }
            const int ops = 1 + static_cast<int>(rng() % 12);
            for (int op = 0; op < ops; ++op) {
                // With just 25 possible ids, many writes hit a section that already exists and
                // make it grow or shrink, which frees room and fills it again.
                const auto id = static_cast<std::uint16_t>(300 + rng() % 25);
                const unsigned what = rng() % 10;
                // 0 to 5 write a section, 6 and 7 remove one, and 8 removes a streamed segment if
                // there is one. On 9 no section changes, but an open writer still grows below.
                if (what < 6) {
                    // Write, grow or shrink; now and then a large section.
                    const std::size_t size = (rng() % 8 == 0) ? 20000 + rng() % 150000 : rng() % 3000;
                    CBytesPart part(nullptr, id, RandomBytes(rng, size));
                    ASSERT_TRUE(file->WriteSubset(part));
                    fixed[id] = part.m_payload;
                } else if (what < 8) {
                    // The id may not exist in the file. Both the removal and the erase must then
                    // change nothing.
                    file->RemoveSubset(id);
                    fixed.erase(id);
                } else if (!streamed.empty() && what == 8) {
                    const auto victim = std::next(streamed.begin(), static_cast<long>(rng() % streamed.size()))->first;
                    // The segment that is still being written must not be removed, since the
                    // writer goes on appending to it.
                    if (victim != writerId) {
                        file->RemoveSubset(victim);
                        streamed.erase(victim);
                    }
                }
                if (writer) {
                    const std::string chunk = RandomBytes(rng, rng() % 5000);
                    ASSERT_TRUE(writer->Write(chunk.data(), static_cast<std::uint32_t>(chunk.size())).IsOk());
                    streamed[writerId] += chunk;
                }
                // Checked after each step, before anything is committed, so that an overlap shows
                // up at the operation that caused it.
                ExpectNoOverlap(*file);
            }
            // The writer is let go before the commit, so that the state compared below includes
            // the finished stream.
            writer.reset();
            file->SetAttribute(4, CStr::FromUtf8("round " + std::to_string(round)));
            file->Commit();
            ExpectNoOverlap(*file);

            if (rng() % 2 == 0) {
                // The new object is built before the assignment destroys the old one, so for a
                // moment both have the same path open. In the other half of the rounds the checks
                // below run on the object that made the commit.
                file = std::make_unique<CSubsetFile>(&manager, path, key, 4);
                ASSERT_TRUE(file->IsLoaded()) << "round " << round;
            }
            EXPECT_EQ(file->GetAttribute(4), CStr::FromUtf8("round " + std::to_string(round)));
            // SetAttribute above makes the file keep a section for its attributes, so that id is
            // listed beside those in the two maps.
            std::set<std::uint16_t> expectedIds{kAttributeId};
            for (const auto& [id, payload] : fixed) {
                expectedIds.insert(id);
                CBytesPart back(nullptr, id);
                ASSERT_TRUE(file->ReadSubset(back, false)) << id;
                ASSERT_EQ(back.m_payload, payload) << id;
            }
            for (const auto& [id, payload] : streamed) {
                expectedIds.insert(id);
                auto r = file->OpenReadSegment(&owner, id, true);
                ASSERT_TRUE(r->GetStatus().IsOk());
                ASSERT_EQ(r->GetSize(), payload.size());
                std::string back(payload.size(), '\0');
                if (!back.empty()) {
                    ASSERT_TRUE(r->Read(back.data(), static_cast<std::uint32_t>(back.size())).IsOk());
                }
                ASSERT_EQ(back, payload) << id;
            }
            // Comparing the whole set also finds ids that should be gone, which the two loops
            // above would miss.
            ASSERT_EQ(file->ListSubsetIds(), expectedIds);
        }
        EXPECT_TRUE(test::TakeMessages().empty());
    }
}

} // namespace
