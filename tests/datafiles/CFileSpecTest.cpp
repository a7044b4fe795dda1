#include "datafiles/CFileSpec.h"

#include "foundation/CFormat.h"
#include "foundation/CLogger.h"
#include "foundation/EMessageKind.h"
#include "foundation/NMeta.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Narrow(const CStr& s)
{
    return s.ToUtf8();
}

struct SParseCase {
    const char16_t* text;
    const char* root;
    const char* directory;
    const char* baseName;
    const char* extension;
    const char* fullPath;
    const char* folder;
};

// The path grammar of the stored records, composed with '/'.
const SParseCase kParseCases[] = {
    {u"C:\\data\\sample.SMP", "C:", "/data/", "sample", ".SMP", "C:/data/sample.SMP", "C:/data/"},
    {u"C:/data/sample.SMP", "C:", "/data/", "sample", ".SMP", "C:/data/sample.SMP", "C:/data/"},
    {u"C:\\data\\", "C:", "/data/", "", "", "C:/data/", "C:/data/"},
    {u"C:\\data", "C:", "/", "data", "", "C:/data", "C:/"},
    {u"sample.SMP", "", "", "sample", ".SMP", "sample.SMP", ""},
    {u"sub\\sample.SMP", "", "/sub/", "sample", ".SMP", "/sub/sample.SMP", "/sub/"},
    {u"\\\\server\\share\\x.SMP", "//server", "/share/", "x", ".SMP", "//server/share/x.SMP", "//server/share/"},
    {u"C:x.SMP", "C:", "/", "x", ".SMP", "C:/x.SMP", "C:/"},
    {u"C:", "", "", "C:", "", "C:", ""},
    {u"C:\\data\\\\sub\\x", "C:", "/data/sub/", "x", "", "C:/data/sub/x", "C:/data/sub/"},
    {u"C:\\data\\abc.", "C:", "/data/", "abc", "", "C:/data/abc", "C:/data/"},
    {u"C:\\data\\a.b.c", "C:", "/data/", "a.b", ".c", "C:/data/a.b.c", "C:/data/"},
    {u"C:\\data\\.SMP", "C:", "/data/", "", ".SMP", "C:/data/.SMP", "C:/data/"},
    {u"C:\\data\\*.SMP", "C:", "/data/", "*", ".SMP", "C:/data/*.SMP", "C:/data/"},
    {u"C:\\data\\data", "C:", "/data/", "data", "", "C:/data/data", "C:/data/"},
    {u"", "", "", "", "", "", ""},
    {u"   ", "", "", "", "", "", ""},
    {u"  C:\\a.b  ", "C:", "/", "a", ".b", "C:/a.b", "C:/"},
    {u"/home/user/data/x.SMP", "", "/home/user/data/", "x", ".SMP", "/home/user/data/x.SMP", "/home/user/data/"},
};

TEST(CFileSpec, ParsesTheGrammarAndResolvesRelativePaths)
{
    for (const auto& c : kParseCases) {
        const CFileSpec p{CStr(c.text)};
        SCOPED_TRACE(Narrow(CStr(c.text)));
        EXPECT_EQ(Narrow(p.GetRoot()), c.root);
        EXPECT_EQ(Narrow(p.GetDirectory()), c.directory);
        EXPECT_EQ(Narrow(p.GetBaseName()), c.baseName);
        EXPECT_EQ(Narrow(p.GetExtension()), c.extension);
        EXPECT_EQ(Narrow(p.GetFullPath()), c.fullPath);
        EXPECT_EQ(Narrow(p.GetFolder()), c.folder);
        EXPECT_EQ(Narrow(p.GetFileName()), std::string(c.baseName) + c.extension);
        // A copy re-parses the full path and holds the same parts.
        const CFileSpec copy(p);
        EXPECT_EQ(Narrow(copy.GetFullPath()), c.fullPath);
        EXPECT_EQ(Narrow(copy.GetFolder()), c.folder);
    }

    struct SResolve {
        const char16_t* relative;
        const char16_t* base;
        const char* expected;
    };
    const SResolve resolves[] = {
        {u"..\\x.SMP", u"C:\\a\\b\\", "C:/a/x.SMP"},
        {u"..\\..\\x.SMP", u"C:\\a\\b\\c\\", "C:/a/x.SMP"},
        {u"x.SMP", u"C:\\a\\", "C:/a/x.SMP"},
        {u"", u"C:\\a\\", "C:/a/"},
        {u"sub\\x.SMP", u"C:\\data\\", "C:/data/sub/x.SMP"},
        {u"./x.SMP", u"/a/b/", "/a/b/x.SMP"},
        {u"y.MTH", u"/srv/data/", "/srv/data/y.MTH"},
    };
    for (const auto& r : resolves) {
        CFileSpec p{CStr(r.relative)};
        p.ResolveRelative(CFileSpec{CStr(r.base)});
        EXPECT_EQ(Narrow(p.GetFullPath()), r.expected) << Narrow(CStr(r.relative));
    }
}

TEST(CFileSpec, SettersReplaceOnePartAndRecompose)
{
    CFileSpec p(u"\\\\server\\share\\x.SMP");
    EXPECT_TRUE(p.HasTwoSlashes());
    EXPECT_TRUE(p.RootExists());
    p.SetFileName(u"y.MTH"_s);
    EXPECT_FALSE(p.HasTwoSlashes());
    EXPECT_EQ(Narrow(p.GetFullPath()), "//server/share/y.MTH");

    CFileSpec f(u"C:\\data\\x.SMP");
    f.SetFolder(u"C:\\data\\sub"_s);
    EXPECT_EQ(Narrow(f.GetFolder()), "C:/data/sub/");
    f.SetFolder(u"C:"_s);
    EXPECT_EQ(Narrow(f.GetFolder()), "C:/");

    CFileSpec d(u"C:\\data\\x.SMP");
    d.SetDirectory(CStr());
    EXPECT_EQ(Narrow(d.GetFullPath()), "C:x.SMP");
    EXPECT_EQ(Narrow(d.GetFolder()), "C:/");

    for (const char16_t* ext : {u"SMP", u".SMP", u"x.SMP"}) {
        CFileSpec e(u"C:\\data\\x.MTH");
        e.SetExtension(CStr(ext));
        EXPECT_EQ(Narrow(e.GetExtension()), ".SMP");
    }
    CFileSpec e(u"C:\\data\\x.MTH");
    e.SetExtension(CStr());
    EXPECT_EQ(Narrow(e.GetFullPath()), "C:/data/x");

    CFileSpec b(u"C:\\data\\x.SMP");
    EXPECT_EQ(Narrow(b.TakeBaseNameOf(u"C:\\data\\a.b"_s)), "a.b");
    EXPECT_EQ(Narrow(b.GetFullPath()), "C:/data/a.b.SMP");
    b.SetBaseName(u"z.TXT"_s);
    EXPECT_EQ(Narrow(b.GetFullPath()), "C:/data/z.SMP");
    EXPECT_EQ(Narrow(b.TakeFileNameOf(u"D:\\q\\n.ADP"_s)), "n.ADP");
    EXPECT_EQ(Narrow(b.GetFullPath()), "C:/data/n.ADP");

    EXPECT_TRUE(CFileSpec(u"C:\\A\\X.smp").IsSamePathAs(CFileSpec(u"c:/a/x.SMP")));
    EXPECT_TRUE(CFileSpec(u"/a/x.smp").HasExtensionOf(u"*.SMP"_s));
    EXPECT_FALSE(CFileSpec(u"C:\\data\\").IsAbsolute());
    EXPECT_TRUE(CFileSpec(u"/data/x.SMP").IsAbsolute());
    EXPECT_FALSE(CFileSpec(u"x.SMP").IsAbsolute());
    // A folder given relative stays relative, whichever separator it uses.
    EXPECT_FALSE(CFileSpec(u"sub\\x.SMP").IsAbsolute());
    EXPECT_FALSE(CFileSpec(u"sub/x.SMP").IsAbsolute());
    EXPECT_TRUE(CFileSpec(u"/data/sub/x.SMP").IsAbsolute());
    EXPECT_EQ(Narrow(CFileSpec(u"/a/x.SMP").GetExtensionWithoutDot()), "SMP");
}

TEST(CFileSpec, MatchesNamePatternsProperly)
{
    struct SCase {
        const char16_t* path;
        const char16_t* pattern;
        bool matches;
    };
    const SCase cases[] = {
        {u"x.SMP", u"*.SMP", true},
        {u"x.SMP", u"*.smp", true},
        {u"x.MTH", u"*.SMP", false},
        {u"ABC1.SMP", u"ABC*.SMP", true},
        {u"abc.SMP", u"ABC*.SMP", true},
        {u"AB.SMP", u"ABC*.SMP", true}, // shorter than the prefix, agrees as far as it goes
        {u"ABD.SMP", u"ABC*.SMP", false},
        {u"XaZ.SMP", u"X*Y.SMP", true}, // nothing after the first star is examined
        {u"YaY.SMP", u"X*Y.SMP", false},
        {u"abc.smp", u"ABC.SMP", true}, // no star: equal without regard to case
        {u"ABCD.SMP", u"ABC.SMP", false},
        {u"AB.SMP", u"ABC.SMP", false},
        {u"A1.SMP", u"A?.SMP", false}, // "?" is an ordinary character
        {u"A?.SMP", u"A?.SMP", true},
        {u"x.SMP", u"x.S*", true}, // the extension by the same rule
        {u"x.MTH", u"x.S*", false},
        {u"x", u"*.SMP", true}, // an empty part matches
        {u"x.SVT-067", u"*.SVT-067", true},
        {u"x.SMP", u"*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileSpec(c.path).MatchesPattern(CFileSpec(c.pattern)), c.matches)
            << Narrow(CStr(c.path)) << " vs " << Narrow(CStr(c.pattern));
}

TEST(CFileSpec, RecordRoundTripsAndReadsTheOlderForm)
{
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(CFileSpec().Write(os));
    EXPECT_EQ(os.str(), std::string("\xE0\x01\x00\xE0\x01\x00\x00\x00\x00\x00", 10));
    EXPECT_EQ(CFileSpec().GetSize(), 10u);

    const CFileSpec p(u"C:\\data\\sample.SMP");
    std::stringstream ss(std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(p.Write(ss));
    EXPECT_EQ(ss.str().size(), p.GetSize());
    CFileSpec back;
    ASSERT_TRUE(back.Read(ss));
    EXPECT_EQ(Narrow(back.GetFullPath()), "C:/data/sample.SMP");

    std::string legacy(80, '\0');
    legacy.replace(0, 14, "D:\\old\\a.SMP\0x", 14);
    std::istringstream is(legacy, std::ios::binary);
    CFileSpec old;
    ASSERT_TRUE(old.Read(is));
    EXPECT_EQ(Narrow(old.GetFullPath()), "D:/old/a.SMP");

    std::istringstream shortStream(std::string("\xE0\x01", 2), std::ios::binary);
    CFileSpec cleared(u"C:\\x.SMP");
    EXPECT_FALSE(cleared.Read(shortStream));
    EXPECT_TRUE(cleared.IsEmpty());
}

TEST(CFileSpec, AnswersFileSystemQuestions)
{
    test::TempDir dir;
    const CStr folder = CStr::FromUtf8(dir.Path() + "/");
    ASSERT_TRUE(test::WriteFileBytes(dir.File("a.SMP"), "x"));
    ASSERT_TRUE(test::WriteFileBytes(dir.File("noext"), "x"));

    CFileSpec a(folder + u"a.SMP"_s);
    EXPECT_TRUE(a.FileExists());
    EXPECT_TRUE(a.FolderExists());
    EXPECT_TRUE(a.IsWritable(true));
    EXPECT_GT(a.GetLastWriteTime(), 0);
    EXPECT_FALSE(CFileSpec(folder + u"noext"_s).FileExists()); // no extension never counts
    EXPECT_FALSE(CFileSpec(u"a.SMP").FileExists());          // relative
    EXPECT_FALSE(CFileSpec(folder + u"*.SMP"_s).FileExists());
    EXPECT_TRUE(CFileSpec(folder + u"new.SMP"_s).IsWritable(true));
    EXPECT_FALSE(CFileSpec(folder + u"missing/new.SMP"_s).IsWritable(false));

    // A file marked read-only is read-only to every account, root included.
    ::chmod(dir.File("a.SMP").c_str(), 0444);
    EXPECT_FALSE(a.IsWritable(false));
    ::chmod(dir.File("a.SMP").c_str(), 0644);

    // The folder's latest file time, when the path names no file.
    CFileSpec onlyFolder(folder);
    EXPECT_EQ(onlyFolder.GetLastWriteTime(), a.GetLastWriteTime());
    EXPECT_GT(onlyFolder.GetFolderWriteTime(), 0);

    CFileSpec sub(folder + u"sub/x.SMP"_s);
    EXPECT_FALSE(sub.FolderExists());
    EXPECT_TRUE(sub.CreateFolder());
    EXPECT_TRUE(sub.FolderExists());

    EXPECT_TRUE(a.Delete());
    EXPECT_FALSE(a.FileExists());
    EXPECT_FALSE(a.Delete());

    CFileSpec temp;
    ASSERT_TRUE(temp.MakeTempFile(folder, CStr()));
    EXPECT_TRUE(temp.FileExists());
    EXPECT_EQ(Narrow(temp.GetBaseName()).rfind("zul", 0), 0u);
    EXPECT_TRUE(temp.Delete());
    // A temporary file that cannot be made leaves the path as it was.
    CFileSpec kept(folder + u"k.SMP"_s);
    EXPECT_FALSE(kept.MakeTempFile(folder + u"missing/"_s, CStr()));
    EXPECT_EQ(Narrow(kept.GetFullPath()), Narrow(folder) + "k.SMP");

    // Drive roots name nothing here.
    EXPECT_FALSE(CFileSpec(u"C:\\windows\\win.INI").FileExists());
}

// A path the file system cannot answer for (here a link that points at
// itself) is a fault worth a line in the program log naming it, while a
// missing one is an ordinary "no". The path is quoted, and a quote or an
// ampersand in it is marked with an ampersand, so that a name holding
// either still reads as one path in the log.
TEST(CFileSpec, AFileSystemFaultIsLoggedWithTheQuotedPathAndAMissingPathIsNot)
{
    test::TempDir dir;
    const std::string loopFile = dir.File("a&b\"c.SMP");
    const std::string loopFolder = dir.File("q&\"d");
    std::filesystem::create_symlink(loopFile, loopFile);
    std::filesystem::create_symlink(loopFolder, loopFolder);
    const CFileSpec file(CStr::FromUtf8(loopFile));
    const CFileSpec inFolder(CStr::FromUtf8(loopFolder + "/x.SMP"));
    const CFileSpec missing(CStr::FromUtf8(dir.File("none&.SMP")));
    const std::string fileLogged = "\"" + dir.Path() + "/a&&b&\"c.SMP\"";
    const std::string folderLogged = "\"" + dir.Path() + "/q&&&\"d/\"";

    struct SCase {
        const char* what;
        std::function<bool()> answer; // true when the operation said yes
        std::string logged;           // the quoted path, or empty for no line
    };
    const std::vector<SCase> cases = {
        {"FileExists", [&] { return file.FileExists(); }, fileLogged},
        {"FolderExists", [&] { return inFolder.FolderExists(); }, folderLogged},
        {"GetFolderWriteTime", [&] { return inFolder.GetFolderWriteTime() != 0; }, folderLogged},
        {"CreateFolder", [&] { return inFolder.CreateFolder(); }, folderLogged},
        {"missing FileExists", [&] { return missing.FileExists(); }, ""},
        {"missing Delete", [&] { return missing.Delete(); }, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CLogger::Instance().Shutdown(); // the log is not open in tests: lines wait in the queue
        EXPECT_FALSE(c.answer());
        const std::vector<CLogger::SQueued> queue = CLogger::Instance().GetQueue();
        if (c.logged.empty()) {
            EXPECT_TRUE(queue.empty());
            continue;
        }
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0].kind, EMessageKind::LogOnly);
        EXPECT_EQ(Narrow(queue[0].text), Narrow(CStr(FormatFromResource(2719) % CStr::FromUtf8(c.logged))));
    }
    CLogger::Instance().Shutdown();
}

// Two paths are one file when they name one file: names differing only in
// case are two files on this platform, while another spelling of an
// existing file's path ("./", a symbolic link to its folder) is the same
// file. Drive-root paths of the older platform compare without case.
TEST(CFileSpec, SamePathMeansTheSameFile)
{
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFileBytes(dir.File("a.SMP"), "a"));
    ASSERT_TRUE(test::WriteFileBytes(dir.File("A.SMP"), "A"));
    ASSERT_EQ(::symlink(dir.Path().c_str(), dir.File("link").c_str()), 0);
    const auto at = [&dir](const std::string& name) { return CStr::FromUtf8(dir.File(name)); };
    struct SCase {
        CStr a, b;
        bool same;
    };
    const SCase cases[] = {
        {at("a.SMP"), at("a.SMP"), true},           {at("a.SMP"), at("A.SMP"), false}, // two files
        {at("b.SMP"), at("B.SMP"), false},                                             // neither exists
        {at("a.SMP"), at("./a.SMP"), true},                                            // another spelling
        {at("a.SMP"), at("link/a.SMP"), true},                                         // through a linked folder
        {at("A.SMP"), at("link/a.SMP"), false},                                        // linked, but another file
        {at("a.SMP"), at("link/b.SMP"), false},                                        // one missing
        {u"C:\\A\\X.smp"_s, u"c:/a/x.SMP"_s, true},                                    // the older platform's names
        {u"C:/a/x.SMP"_s, u"D:/a/x.SMP"_s, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.a.ToUtf8() + " | " + c.b.ToUtf8());
        EXPECT_EQ(CFileSpec(c.a).IsSamePathAs(CFileSpec(c.b)), c.same);
        EXPECT_EQ(CFileSpec(c.b).IsSamePathAs(CFileSpec(c.a)), c.same);
    }
    // Extensions and name patterns still ignore case.
    EXPECT_TRUE(CFileSpec(at("a.smp")).HasSameExtension(CFileSpec(at("A.SMP"))));
    EXPECT_TRUE(CFileSpec(at("a.smp")).MatchesPattern(CFileSpec(u"*.SMP"_s)));
}

TEST(CFileSpec, DescribesItselfAsItsQuotedPath)
{
    const CFileSpec p(u"C:\\data\\x.SMP");
    const NMeta::STypeValue tree = NMeta::DescribeObject(p);
    ASSERT_EQ(tree.values.size(), 1u);
    EXPECT_EQ(tree.values[0].value, u"C:/data/x.SMP"_s);
    EXPECT_EQ(tree.values[0].text, u"\"C:/data/x.SMP\""_s);
    EXPECT_EQ(tree.values[0].label, u"Path"_s);
}

TEST(CFileSpec, CompactPathKeepsTheFileName)
{
    const CFileSpec p(u"/home/someone/porosa/data/very/deep/folder/sample.SMP");
    EXPECT_EQ(p.GetCompactPath(200), p.GetFullPath());
    const CStr c = p.GetCompactPath(30);
    EXPECT_LE(c.GetLength(), 30);
    EXPECT_EQ(Narrow(c.Right(11)), "/sample.SMP");
    EXPECT_GE(c.Find(u"..."_s), 0);
    EXPECT_LE(p.GetCompactPath(8).GetLength(), 8);
}

} // namespace
