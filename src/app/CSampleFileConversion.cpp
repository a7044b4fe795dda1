/*
 * Turns data files of other formats into sample files. Run asks for the sources, Collect pairs
 * each one with a .SMP target and settles which existing targets may go, and Convert hands the
 * pairs to ConvertFile one sample at a time. The first call for a source tells how many samples it
 * holds, and that count drives the calls for the rest. ConvertFile fills a new document on a
 * temporary file through the installed importer and then renames that file over the target. The
 * log and the error flag build up in the object until Convert shows them.
 */
#include "app/CSampleFileConversion.h"

#include "app/CMainFrameBase.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CContainer.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Files.h"

#include <atomic>

namespace {

enum : int {
    kMsgReplace = 1502,
    kTextConverted = 1790,
    kTextConvertDescription = 1792,
    kTextNotConverted = 1793,
};

constexpr std::uint16_t kConversionTypeSample = 300;
constexpr std::uint16_t kTypeFamilyA = 907;
constexpr std::uint16_t kTypeFamilyB = 901;
constexpr int kMaxIndex = 10000;
constexpr int kMaxSamples = 9999;
constexpr int kCompact = 54;
constexpr int kTextConvertTitle = 41962;
constexpr int kTextConvertOk = 41963;
constexpr std::int32_t kDirConvert = 15;
constexpr std::int32_t kConversionDirSamples = 1;

CSampleFileConversion::Importer g_importer;

// Yes, No or Cancel to "replace the existing file?".
int AskReplace(const CFileSpec& target)
{
    CUserMessage question;
    question.AskYesNoCancel(FormatFromResource(kMsgReplace) % target.GetFullPath());
    return question.GetAnswer();
}

// A name in the target's folder that no file has, kept by the folder's
// sweep of left-over temporary files (it follows their pattern).
CFileSpec TemporaryBeside(const CFileSpec& target)
{
    // For a target A.SMP the first name tried is .A.SMP.porosa-tmp.c00001. The whole process
    // shares the counter; after 99999 it goes on with 00000, and the existence test passes over
    // names still taken.
    static std::atomic<unsigned> counter{0};
    for (;;) {
        CFileSpec temp(target);
        temp.SetFileName(CFormat(".%s.porosa-tmp.c%05u") % target.GetFileName() % (++counter % 100000u));
        if (!temp.FileExists())
            return temp;
    }
}

} // namespace

void CSampleFileConversion::SetImporter(Importer importer)
{
    g_importer = std::move(importer);
}

bool CSampleFileConversion::HasImporter()
{
    return static_cast<bool>(g_importer);
}

CSampleFileConversion::CSampleFileConversion(CMainFrameBase& frame) : m_frame(frame) {}

std::uint16_t CSampleFileConversion::TargetTypeOf(const CFileSpec& source)
{
    if (source.HasExtensionOf(u".SAA"))
        return kTypeFamilyA;
    if (source.HasExtensionOf(u".ICCS"))
        return kTypeFamilyB;
    return kConversionTypeSample;
}

CStr CSampleFileConversion::FormatConvertLogLine(const CFileSpec& source, const CFileSpec& target, const CStr& error)
{
    CStr line = FormatFromResource(kTextNotConverted) % source.GetCompactPath(kCompact) % target.GetCompactPath(kCompact);
    return line + error + u"\r\n";
}

void CSampleFileConversion::Run()
{
    CFileSubsystem* files = GetFileSubsystem();
    CFileSpec start;
    if (files)
        start = CFileSpec(files->GetSelectorInfo(kDirConvert).GetFolder() +
                          files->GetSelectorInfo(kDirConvert).GetPattern());
    SFileSelectParams params(10);
    // The older files' chooser is titled and labelled for what it does (the
    // dialog type's own wording is that of merging).
    params.LoadTitle(kTextConvertTitle);
    params.LoadOkLabel(kTextConvertOk);
    params.SetExtraPattern(u"*.SMP");
    std::vector<CFileSpec> chosen;
    if (!m_frame.ChooseFiles(params, start, kDirConvert, chosen) || chosen.empty())
        return;
    const CStr folder = chosen.front().GetFolder();
    // The folder is stored for both selectors, so the next conversion's dialog starts from it.
    if (files) {
        files->GetSelectorInfo(kDirConvert).SetFolder(folder);
        files->GetSelectorInfo(kConversionDirSamples).SetFolder(folder);
    }
    Convert(Collect(chosen, folder));
}

std::vector<CSampleFileConversion::SPair> CSampleFileConversion::Collect(const std::vector<CFileSpec>& sources,
                                                                        const CStr& targetFolder)
{
    std::vector<SPair> pairs;
    for (const CFileSpec& source : sources) {
        SPair pair;
        pair.source = source;
        pair.target.SetFolder(targetFolder);
        pair.target.SetBaseName(source.GetBaseName());
        pair.target.SetExtension(u".SMP");
        // A container that shows the target has to close before its file is replaced. If it
        // refuses, this source is left out and the next one is tried.
        if (CContainer* shown = m_frame.FindContainerByFile(pair.target))
            if (!shown->Close())
                continue;
        if (pair.target.FileExists()) {
            const int answer = AskReplace(pair.target);
            // Cancel keeps the pairs gathered so far, and Run still converts them.
            if (answer == kAnswerCancel)
                break;
            if (answer != kAnswerYes)
                continue;
            // The old file stays until its replacement is complete.
            pair.replace = true;
        }
        pairs.push_back(pair);
    }
    return pairs;
}

void CSampleFileConversion::Convert(const std::vector<SPair>& pairs)
{
    for (const SPair& pair : pairs) {
        std::uint16_t resultType = 0;
        // Sample 0 goes first because the count is known only from the importer. With a count of 3
        // the loop below adds samples 1 and 2.
        const int count = ConvertFile(pair.source, 0, pair.target, pair.replace, resultType);
        // The source holds several samples, which go to numbered files: the
        // file the user agreed to replace gets no replacement of its own, so
        // it goes now (the later samples would otherwise find it there and
        // be left unconverted).
        if (count > 1 && pair.replace)
            os::RemoveFile(pair.target.GetNarrowPath());
        for (int index = 1; index < count && index <= kMaxSamples; ++index)
            ConvertFile(pair.source, index, pair.target, false, resultType);
    }
    if (!m_log.IsEmpty())
        CUserMessage::PostNotice(m_log, m_error ? 1 : 0);
}

int CSampleFileConversion::ConvertFile(const CFileSpec& source, int index, const CFileSpec& collectedTarget,
                                       bool replace, std::uint16_t& resultType)
{
    resultType = 0;
    CFileSpec target = collectedTarget;
    // The plain target name is tested here even for later samples, since their numbered name is
    // not built yet. This refusal is logged with an empty error text and leaves m_error as it was.
    if ((target.FileExists() && !replace) || index > kMaxIndex) {
        m_log += FormatConvertLogLine(source, target, CStr());
        return 0;
    }
    const std::uint16_t type = TargetTypeOf(source);
    if (!GetSubsetFactories().count(type) || !g_importer)
        return 0;
    const CFileSpec temp = TemporaryBeside(target);
    std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(type, temp, accessvalue::kEdit, 0);
    if (!document || !document->GetSubsetFile())
        return 0;
    document->SetDefaults();
    CStr error;
    const int count = g_importer(*document, source, index, error);
    // No samples and no error text leaves nothing to log. The document is released first, so that
    // the temporary file is no longer in use when it is removed.
    if (error.IsEmpty() && count == 0) {
        document.reset();
        os::RemoveFile(temp.GetNarrowPath());
        return 0;
    }
    bool save = count != 0;
    // The number can be added only after the import has told the count. With base name RUN, sample
    // 2 of 3 goes to RUN-2, while a single sample keeps the plain name. Any answer but Yes drops
    // this sample alone.
    if (count > 1) {
        target.SetBaseName(CFormat("%s-%d") % collectedTarget.GetBaseName() % index);
        if (target.FileExists() && AskReplace(target) != kAnswerYes)
            save = false;
    }
    bool saved = false;
    if (save) {
        // A description that came with the import is kept. The standard text takes the final base
        // name, so that of a numbered sample includes its number.
        if (document->GetDescription().IsEmpty()) {
            CStr description(kTextConvertDescription);
            description.ReplaceFrom(u"$", target.GetBaseName());
            document->SetDescription(description);
        }
        saved = document->SaveAs(CFileSpec());
    }
    document.reset();
    if (saved) {
        std::string why;
        // The document closed its file: flushed by name before the rename.
        if (!os::SyncFileByName(temp.GetNarrowPath(), &why)
            || !os::ReplaceFile(temp.GetNarrowPath(), target.GetNarrowPath(), &why)) {
            error += CStr::FromUtf8(why);
            saved = false;
        }
    }
    // After a successful rename nothing is left under this name; after a refused save or a failed
    // rename this removes the leftover.
    os::RemoveFile(temp.GetNarrowPath());
    // An error text is logged even if the file was saved. Success gets a line only for the sample
    // type; the other two types end without one.
    if (!error.IsEmpty()) {
        m_error = true;
        m_log += FormatConvertLogLine(source, target, error);
    } else if (saved && type == kConversionTypeSample) {
        m_log += FormatFromResource(kTextConverted) % source.GetCompactPath(kCompact) % target.GetCompactPath(kCompact);
        m_log += u"\r\n";
    }
    if ((type == kTypeFamilyA || type == kTypeFamilyB) && count != 0)
        resultType = type;
    // This is the source's count, whether or not this sample was saved, so Convert goes on to the
    // samples after a failed one.
    return count;
}
