#pragma once
// A scripted editing session on a data file, run in a child process that is
// ended with SIGKILL at a chosen write (or at a moment in time), or run in
// this process with a chosen write failing; afterwards the file is checked:
// it opens, every section reads as it was before or after the step that was
// under way, streamed appends that were reported are there, every copy made
// by a whole-file save is the old or the new one, and no temporary file is
// left once the file manager has used the folder.
//
// The session: sections that grow, shrink and keep their size, removals, a
// streamed segment appended to, attributes with commits, and whole-file
// saves to a new name and over an existing file (through a temporary file
// beside the target, as Save As does). Shared by the data-file tests and the
// long crash run.

#include "datafiles/CFileKVI.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSeqFileSegment.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "support/PayloadPart.h"
#include "foundation/CLogger.h"
#include "platform/os/Files.h"
#include "platform/os/WriteFaults.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace crashtest {

using test::CPayloadPart;

// The file manager of the session, without the folder's attribute cache (a
// database of its own, with its own flushes, that has no part in this).
class CManager : public CFileManager {
public:
    CManager() : CFileManager(u"5135"_s, true) {}
    CAttributeCache* GetCache(const CFileSpec&) override { return nullptr; }
};

enum class EStep { kWrite, kRemove, kAppend, kCommit, kSaveAsNew, kSaveAsExisting };

struct SStep {
    EStep kind = EStep::kWrite;
    std::uint16_t id = 0;
    std::string bytes; // section payload, appended bytes or attribute text
    std::string name;  // target of a whole-file save
};

// What the files hold after a number of steps.
struct SModel {
    std::map<std::uint16_t, std::string> sections;
    std::string stream;                                              // the appended segment
    std::string attribute;                                           // attribute 4 as committed
    std::map<std::string, std::map<std::uint16_t, std::string>> copies; // whole-file saves

    void Apply(const SStep& s)
    {
        switch (s.kind) {
        case EStep::kWrite:
            sections[s.id] = s.bytes;
            break;
        case EStep::kRemove:
            sections.erase(s.id);
            break;
        case EStep::kAppend:
            stream += s.bytes;
            break;
        case EStep::kCommit:
            attribute = s.bytes;
            break;
        case EStep::kSaveAsNew:
        case EStep::kSaveAsExisting:
            copies[s.name] = sections;
            break;
        }
    }
};

constexpr std::uint16_t kStreamId = 2001; // 2000 holds the base file's own segment
constexpr const char* kMainName = "main.SMP";
constexpr const char* kExistingName = "target.SMP";

inline std::string Bytes(std::mt19937& rng, std::size_t n, char tag)
{
    std::string s(n, tag);
    for (std::size_t i = 0; i < n; i += 7)
        s[i] = static_cast<char>('a' + rng() % 26);
    return s;
}

inline std::vector<SStep> MakeScript(std::uint32_t seed, int steps)
{
    std::mt19937 rng(seed);
    std::vector<SStep> script;
    SModel m;
    m.sections = {{301, "base 301"}, {302, "base 302"}, {303, std::string(5000, 'b')}};
    // The first nine steps take every kind once (writes of the same size,
    // growing and shrinking); the rest are drawn at random.
    static const int kOpening[][2] = {{0, 0}, {6, 0}, {0, 1}, {9, 0}, {5, 0}, {0, 2}, {10, 0}, {7, 0}, {11, 0}};
    for (int i = 0; i < steps; ++i) {
        SStep s;
        s.kind = EStep::kWrite;
        const bool opening = i < 9;
        const unsigned r = opening ? static_cast<unsigned>(kOpening[i][0]) : rng() % 12;
        if (r < 5 || (r == 5 && m.sections.empty())) {
            s.id = opening ? static_cast<std::uint16_t>(301 + i % 3) : static_cast<std::uint16_t>(301 + rng() % 5);
            const auto it = m.sections.find(s.id);
            const std::size_t now = it == m.sections.end() ? 0 : it->second.size();
            const unsigned how = opening ? static_cast<unsigned>(kOpening[i][1]) : rng() % 4;
            std::size_t size = how == 0 ? now                                 // same size
                             : how == 1 ? now + 1 + rng() % 9000             // grows
                             : how == 2 ? (now > 1 ? rng() % now : 10)       // shrinks
                                        : 9000 + rng() % 9000;               // large, crosses pages
            s.bytes = Bytes(rng, size, static_cast<char>('A' + i % 26));
        } else if (r == 5) {
            s.kind = EStep::kRemove;
            s.id = std::next(m.sections.begin(), static_cast<long>(rng() % m.sections.size()))->first;
        } else if (r < 9) {
            s.kind = EStep::kAppend;
            s.bytes = Bytes(rng, 1 + rng() % 2500, static_cast<char>('0' + i % 10));
        } else if (r == 9) {
            s.kind = EStep::kCommit;
            s.bytes = "step " + std::to_string(i);
        } else if (r == 10) {
            s.kind = EStep::kSaveAsNew;
            s.name = "copy" + std::to_string(i) + ".SMP";
        } else {
            s.kind = EStep::kSaveAsExisting;
            s.name = kExistingName;
        }
        m.Apply(s);
        script.push_back(std::move(s));
    }
    return script;
}

inline SModel BaseModel()
{
    SModel m;
    m.sections = {{301, "base 301"}, {302, "base 302"}, {303, std::string(5000, 'b')}};
    m.attribute = "base";
    m.copies[kExistingName] = {{301, "old target"}};
    return m;
}

inline std::string Join(const std::string& folder, const std::string& name)
{
    return (std::filesystem::path(folder) / name).string();
}

inline CFileSpec Spec(const std::string& native)
{
    return CFileSpec(CStr::FromUtf8(native));
}

// The files before the session: the main file (three sections, a streamed
// segment 2000, attribute 4) and an existing target of whole-file saves.
inline bool MakeBaseFiles(const std::string& folder)
{
    CManager manager;
    const SModel base = BaseModel();
    auto make = [&](const std::string& name, const std::map<std::uint16_t, std::string>& sections, bool stream) {
        CPayloadPart owner(&manager, 300);
        CSubsetFile* file = manager.OpenFileForWrite(&owner, Spec(Join(folder, name)), 4, false);
        if (!file)
            return false;
        bool ok = true;
        for (const auto& [id, payload] : sections) {
            CPayloadPart part(nullptr, id, payload);
            ok = file->WriteSubset(part) && ok;
        }
        if (stream) {
            auto writer = file->OpenWriteSegment(&owner, 0);
            ok = writer->Write("base stream", 11).IsOk() && ok;
        }
        file->SetAttribute(4, CStr::FromUtf8(base.attribute));
        file->Commit();
        ok = !file->HasFailedWrite() && ok;
        manager.ReleaseAllFiles(&owner);
        return ok;
    };
    return make(kMainName, base.sections, true) && make(kExistingName, base.copies.at(kExistingName), false);
}

// Whether the program log got the line of a FREE marker that could not be
// written (the one failed write that fails no step: the switch it follows is
// done, and the next commit's result says so).
inline bool LoggedUnmarkedFreeSpace()
{
    for (const auto& m : CLogger::Instance().GetQueue())
        if (m.text.Find(u"could not be marked as free"_s) >= 0)
            return true;
    return false;
}

// Runs the session; after each step that succeeded whole, progress(i) is
// called with its number (from 1). The session stops at the first step that
// reports a failure (also one reported by the file after the step itself
// succeeded); returns 1 then, else 0. unmarked (when given) tells whether a
// FREE marker failed, as the log reported it.
template <typename Progress>
int RunScript(const std::string& folder, const std::vector<SStep>& script, Progress progress, bool* unmarked = nullptr)
{
    CManager manager;
    CPayloadPart owner(&manager, 300);
    int failures = 0;
    CSubsetFile* file = manager.OpenFileForWrite(&owner, Spec(Join(folder, kMainName)), 4, false);
    if (!file)
        return static_cast<int>(script.size()) + 1;
    std::map<std::uint16_t, std::string> sections = BaseModel().sections;
    std::shared_ptr<CWriteSegment> writer = file->OpenWriteSegment(&owner, 0);
    if (!writer->GetStatus().IsOk() || writer->GetId() != kStreamId)
        return static_cast<int>(script.size()) + 1;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const SStep& s = script[i];
        bool ok = true;
        switch (s.kind) {
        case EStep::kWrite: {
            CPayloadPart part(nullptr, s.id, s.bytes);
            ok = file->WriteSubset(part);
            if (ok)
                sections[s.id] = s.bytes;
            break;
        }
        case EStep::kRemove:
            file->RemoveSubset(s.id);
            sections.erase(s.id);
            file->Commit();
            ok = !file->HasFailedWrite();
            break;
        case EStep::kAppend:
            ok = writer->GetStatus().IsOk()
              && writer->Write(s.bytes.data(), static_cast<std::uint32_t>(s.bytes.size())).IsOk();
            break;
        case EStep::kCommit:
            file->SetAttribute(4, CStr::FromUtf8(s.bytes));
            file->Commit();
            ok = !file->HasFailedWrite();
            break;
        case EStep::kSaveAsNew:
        case EStep::kSaveAsExisting: {
            const std::string target = Join(folder, s.name);
            CFileSpec temp;
            CSubsetFile* copy = manager.OpenTempFileFor(&owner, Spec(target), 4, false, temp);
            ok = copy != nullptr;
            if (copy) {
                for (const auto& [id, payload] : sections) {
                    CPayloadPart part(nullptr, id, payload);
                    ok = copy->WriteSubset(part) && ok;
                }
                copy->Commit();
                ok = ok && !copy->HasFailedWrite() && copy->SyncToDisk()
                  && os::ReplaceFile(temp.NativePath(), target);
                manager.ReleaseFile(&owner, copy);
                if (!ok)
                    os::RemoveFile(temp.NativePath());
            }
            break;
        }
        }
        if (!ok || file->HasFailedWrite()) {
            ++failures;
            break;
        }
        progress(static_cast<int>(i + 1));
    }
    writer.reset();
    manager.ReleaseAllFiles(&owner);
    if (unmarked)
        *unmarked = LoggedUnmarkedFreeSpace();
    CLogger::Instance().Shutdown();
    return failures;
}

// Reads what the files hold now; nullopt for the main file when it does not
// open. Opening goes through a fresh file manager, as the next session would.
struct SFound {
    bool opened = false;
    std::map<std::uint16_t, std::string> sections;
    std::optional<std::string> stream;
    std::string attribute;
    std::map<std::string, std::optional<std::map<std::uint16_t, std::string>>> copies;
    int tempFiles = 0;
};

inline std::map<std::uint16_t, std::string> ReadSections(CSubsetFile& file)
{
    std::map<std::uint16_t, std::string> out;
    for (const auto id : file.ListSubsetIds()) {
        if (id < 301 || id > 305)
            continue;
        CPayloadPart part(nullptr, id);
        out[id] = file.ReadSubsetDirect(part) ? part.m_payload : std::string("<unreadable>");
    }
    return out;
}

inline SFound ReadBack(const std::string& folder, const std::vector<std::string>& copyNames)
{
    SFound found;
    CManager manager;
    CPayloadPart owner(&manager, 300);
    if (CSubsetFile* file = manager.OpenFile(&owner, Spec(Join(folder, kMainName)), 3, false,
                                             CFileManager::kOpenReadOnly)) {
        found.opened = true;
        found.sections = ReadSections(*file);
        found.attribute = file->GetAttribute(4).ToUtf8();
        if (file->HasSubset(kStreamId)) {
            auto reader = file->OpenReadSegment(&owner, kStreamId, true);
            std::string bytes(reader->GetSize(), '\0');
            if (reader->GetStatus().IsOk()
                && (bytes.empty() || reader->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())).IsOk()))
                found.stream = bytes;
            else
                found.stream = std::string("<unreadable>");
        }
        manager.ReleaseFile(&owner, file);
    }
    for (const auto& name : copyNames) {
        const std::string path = Join(folder, name);
        if (!os::FileExists(path)) {
            found.copies[name] = std::nullopt;
            continue;
        }
        CSubsetFile* copy = manager.OpenFile(&owner, Spec(path), 3, false, CFileManager::kOpenReadOnly);
        found.copies[name] = copy ? std::optional(ReadSections(*copy))
                                  : std::optional(std::map<std::uint16_t, std::string>{{0, "<does not open>"}});
        if (copy)
            manager.ReleaseFile(&owner, copy);
    }
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (os::IsOwnTempName(e.path().filename().string()))
            ++found.tempFiles;
    CLogger::Instance().Shutdown();
    return found;
}

// Empty when what was found is the state after `done` steps or, for what
// the step under way touches, the state after it; else what is wrong.
inline std::string Check(const std::vector<SStep>& script, int done, const SFound& found)
{
    SModel before = BaseModel();
    for (int i = 0; i < done; ++i)
        before.Apply(script[static_cast<std::size_t>(i)]);
    SModel after = before;
    if (done < static_cast<int>(script.size()))
        after.Apply(script[static_cast<std::size_t>(done)]);
    if (!found.opened)
        return "the file does not open";
    if (found.tempFiles != 0)
        return std::to_string(found.tempFiles) + " temporary files left";
    if (found.sections != before.sections && found.sections != after.sections)
        return "sections are neither the old nor the new ones";
    if (found.attribute != before.attribute && found.attribute != after.attribute)
        return "attribute 4 is '" + found.attribute + "'";
    // The segment exists once the writer opened it; every append reported
    // as written is there, the one under way may be.
    const std::string stream = found.stream.value_or(std::string());
    if (stream != before.stream && stream != after.stream)
        return "the streamed segment holds " + std::to_string(stream.size()) + " bytes, expected "
             + std::to_string(before.stream.size()) + " or " + std::to_string(after.stream.size());
    for (const auto& [name, sections] : found.copies) {
        const auto b = before.copies.find(name);
        const auto a = after.copies.find(name);
        const bool isBefore = b == before.copies.end() ? !sections : sections && *sections == b->second;
        const bool isAfter = a == after.copies.end() ? !sections : sections && *sections == a->second;
        if (!isBefore && !isAfter)
            return "the copy " + name + " is neither the old nor the new one";
    }
    return {};
}

inline std::vector<std::string> CopyNames(const std::vector<SStep>& script)
{
    std::vector<std::string> names{kExistingName};
    for (const auto& s : script)
        if (s.kind == EStep::kSaveAsNew)
            names.push_back(s.name);
    return names;
}

struct SRun {
    int done = 0;         // steps the child reported finished
    bool killed = false;  // the child ended by SIGKILL
    std::string problem;  // empty when the files are sound
};

// A fresh folder holding the base files (copied from a first one made in
// the parent folder).
inline std::string FreshFolder(const std::string& parent)
{
    const std::filesystem::path model = std::filesystem::path(parent) / "base-files";
    std::error_code ec;
    if (!std::filesystem::exists(model / kMainName)) {
        std::filesystem::create_directories(model, ec);
        if (ec || !MakeBaseFiles(model.string()))
            return {};
    }
    std::string pattern = (std::filesystem::path(parent) / "crash-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return {};
    for (const char* name : {kMainName, kExistingName}) {
        std::filesystem::copy_file(model / name, std::filesystem::path(pattern) / name, ec);
        if (ec)
            return {};
    }
    return pattern;
}


// File operations whose moment a crash test picks: writes and renames. A
// kill just before a flush leaves what a kill just after the write before
// it leaves, so flushes are not counted there.
constexpr unsigned kCrashOps = static_cast<unsigned>(os::EFileOp::kWrite) | static_cast<unsigned>(os::EFileOp::kGrow)
                             | static_cast<unsigned>(os::EFileOp::kRename);

// A child running the session, to be killed before its n-th write or rename
// (partial: that write first stops at a 4096-byte boundary), or, with n = 0,
// after a delay the caller waits.
struct SChild {
    pid_t pid = -1;
    int progress = -1; // read end of the pipe the child reports finished steps on
    std::string folder;
};

inline SChild StartCrash(const std::string& folder, const std::vector<SStep>& script, std::uint64_t n, bool partial)
{
    SChild child;
    child.folder = folder;
    int fds[2];
    if (::pipe(fds) != 0)
        return child;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (n > 0) {
            os::SWriteFaultPlan plan;
            plan.failAt = n;
            plan.mask = kCrashOps;
            plan.crash = true;
            plan.partial = partial;
            os::SetWriteFaultPlan(plan);
        }
        RunScript(folder, script, [&](int step) {
            const unsigned char b = static_cast<unsigned char>(step);
            (void)!::write(fds[1], &b, 1);
        });
        ::_exit(0);
    }
    ::close(fds[1]);
    child.pid = pid;
    child.progress = fds[0];
    return child;
}

// Waits for the child (killing it first when asked) and checks the files.
inline SRun FinishCrash(SChild& child, const std::vector<SStep>& script, bool kill)
{
    SRun run;
    if (child.pid < 0) {
        run.problem = "no child";
        return run;
    }
    if (kill)
        ::kill(child.pid, SIGKILL);
    unsigned char b = 0;
    while (::read(child.progress, &b, 1) == 1)
        run.done = b;
    ::close(child.progress);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.problem = Check(script, run.done, ReadBack(child.folder, CopyNames(script)));
    return run;
}

// Runs the session here with the n-th file operation failing (partial: that
// write stops at a 4096-byte boundary first). Every failure must be reported
// (a step that failed), and the files must be sound.
inline SRun FailRun(const std::string& folder, const std::vector<SStep>& script, std::uint64_t n, bool partial)
{
    SRun run;
    os::SWriteFaultPlan plan;
    plan.failAt = n;
    plan.partial = partial;
    os::SetWriteFaultPlan(plan);
    int lastDone = 0;
    bool unmarked = false;
    const int failures = RunScript(folder, script, [&](int step) { lastDone = step; }, &unmarked);
    const bool reached = os::CountedFileOps() >= n;
    os::ClearWriteFaults();
    if (reached && failures == 0 && !unmarked) {
        run.problem = "a failed file operation was reported as success";
        return run;
    }
    const SFound found = ReadBack(folder, CopyNames(script));
    run.done = lastDone;
    run.problem = Check(script, lastDone, found);
    return run;
}

} // namespace crashtest
