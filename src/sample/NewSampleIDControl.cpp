/*
 * Turns a running counter into sample identifiers and file names, and stores the counter with its
 * settings as a versioned record. NextName steps the counter if asked and passes the text to
 * MakeName, which inserts the result of FormatSequence, so a name reflects m_counter at the moment
 * of the call. SetCounterForFile chooses which counter is in force for a source file. ReadBody,
 * WriteBody and GetSize describe the same layout and have to change together.
 */
#include "sample/NewSampleIDControl.h"

#include "datafiles/CFileSubsystem.h"
#include "foundation/BinaryIO.h"
#include "foundation/CUserMessage.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kIdControlSampleDirectoryKind = 1;

CStr SampleFolder()
{
    // Gives an empty folder when there is no file subsystem or it lacks this directory kind.
    CFileSubsystem* subsystem = GetFileSubsystem();
    return subsystem && subsystem->HasDirectoryKind(kIdControlSampleDirectoryKind)
               ? subsystem->GetSelectorInfo(kIdControlSampleDirectoryKind).GetFolder()
               : CStr();
}

} // namespace

NewSampleIDControl::NewSampleIDControl(CCoordSubset* document) : CCoordSubset(document)
{
    // The defaults must come before InitFromFile, or they would overwrite what it loads.
    SetDefaults();
    InitFromFile();
}

NewSampleIDControl::NewSampleIDControl() : CCoordSubset(static_cast<CFileManager*>(nullptr))
{
    SetDefaults();
}

NewSampleIDControl::NewSampleIDControl(const NewSampleIDControl& other)
    : CCoordSubset(static_cast<CFileManager*>(nullptr)), CSampleIdControlBase(other)
{
    SetDefaults();
    CopySettings(other);
    // CopySettings leaves the bound file out, so it is copied here. The remembered counters per
    // file are not taken over; the copy starts with an empty map.
    m_boundFile = other.m_boundFile;
}

void NewSampleIDControl::SetDefaults()
{
    m_counter = 0;
    m_pattern = u"~~~-~~~"_s;
    m_fileNameTemplate = u"$"_s;
    m_ownSequence = 0;
    m_ownFolder = 0;
    m_folder = SampleFolder();
}

void NewSampleIDControl::ResetFolder()
{
    m_folder = SampleFolder();
}

std::uint32_t NewSampleIDControl::GetSize() const
{
    return 9 + m_pattern.GetStreamSize() + m_fileNameTemplate.GetStreamSize() + m_folder.GetStreamSize();
}

bool NewSampleIDControl::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    m_counter = bin::Read<std::uint32_t>(is);
    // Takes the texts of older records that are no longer kept, just to move the stream past them.
    CStr skipped;
    if (v <= 1) {
        m_pattern.ReadLegacy(is, 9);
        skipped.ReadLegacy(is, 51);
        skipped.ReadLegacy(is, 41);
        skipped.ReadLegacy(is, 41);
    } else {
        m_pattern.Read(is);
        if (v == 2)
            for (int i = 0; i < 3; ++i)
                skipped.Read(is);
    }
    // Older records lack these fields. Setting them here keeps values from an earlier load from
    // surviving.
    if (v < 4) {
        m_fileNameTemplate = u"$"_s;
        m_ownSequence = 0;
        m_ownFolder = 0;
        m_folder = SampleFolder();
    } else {
        m_fileNameTemplate.Read(is);
        m_ownSequence = bin::Read<std::uint16_t>(is);
        m_ownFolder = bin::Read<std::uint16_t>(is);
        m_folder.Read(is);
    }
    // The stream is tested only once, at the end, so after a failure some fields may already have
    // changed.
    return static_cast<bool>(is);
}

bool NewSampleIDControl::WriteBody(std::ostream& os) const
{
    // Writes only the newest form, in the order of the last branch of ReadBody.
    bin::Write<std::uint32_t>(os, m_counter);
    m_pattern.Write(os);
    m_fileNameTemplate.Write(os);
    bin::Write<std::uint16_t>(os, m_ownSequence);
    bin::Write<std::uint16_t>(os, m_ownFolder);
    m_folder.Write(os);
    return static_cast<bool>(os);
}

bool NewSampleIDControl::LoadFrom(const CFileSpec& path, std::int32_t access)
{
    const std::uint32_t counter = m_counter;
    const bool loaded = CCoordSubset::LoadFrom(path, access);
    // Put back even when the load fails.
    m_counter = counter;
    return loaded;
}

CStr NewSampleIDControl::FormatSequence() const
{
    const std::u16string& pattern = m_pattern.Str();
    // The counter zero-padded to at least the pattern's length; its digits
    // fill the "~" from the last towards the first.
    char digits[48];
    // The width is capped at 40 so the number fits the buffer. For "~~~-~~~" and counter 42 the
    // width is 7, giving "0000042", and filling from the right yields 000-042. Digits beyond the
    // positions are dropped at the front.
    std::snprintf(digits, sizeof digits, "%0*lu", static_cast<int>(pattern.size() < 40 ? pattern.size() : 40),
                  static_cast<unsigned long>(m_counter));
    std::string number(digits);
    std::u16string out = pattern;
    std::size_t next = number.size();
    for (std::size_t i = out.size(); i-- > 0;) {
        if (out[i] != u'~')
            continue;
        // The zero is needed only when a pattern has more "~" than there are digits in the number.
        out[i] = next > 0 ? static_cast<char16_t>(number[--next]) : u'0';
    }
    return CStr(out);
}

void NewSampleIDControl::AdvanceCounter()
{
    ++m_counter;
    std::uint32_t limit = 1;
    for (const char16_t c : m_pattern.Str())
        if (c == u'~')
            limit *= 10u; // 32-bit arithmetic; ten or more positions wrap
    // Six positions give a limit of 1000000, so stepping from 999999 reports the overflow and
    // restarts at 0. A pattern without "~" has limit 1, so a counter of 1 already restarts. The
    // test for 0 guards the division.
    if (limit != 0 && m_counter / limit != 0) {
        CUserMessage::ShowErrorId(kMessageOverflow);
        m_counter = 0;
    }
}

CStr NewSampleIDControl::MakeName(const CStr& text) const
{
    CStr name = text.IsEmpty() ? m_fileNameTemplate : text;
    if (name.FindChar(u'$') < 0)
        name += u" $"_s;
    // With the identifier 000-042, "Run" has become "Run $" and ends as "Run 000-042".
    name.ReplaceFrom(u"$"_s, FormatSequence());
    return name;
}

CStr NewSampleIDControl::NextName(bool advance, const CStr& text)
{
    // Stepping comes first, so the name carries the new number: from 41 the next name contains 42.
    if (advance)
        AdvanceCounter();
    return MakeName(text);
}

CFileSpec NewSampleIDControl::OwnFile() const
{
    // An empty result makes SetCounterForFile treat the path as belonging to another file.
    return IsAttached() ? GetFileSpec() : CFileSpec();
}

std::uint32_t NewSampleIDControl::SetCounterForFile(const CFileSpec& path, std::uint32_t counter)
{
    m_boundFile = path;
    const CFileSpec own = OwnFile();
    if (!own.IsEmpty() && path.IsSamePathAs(own)) {
        m_counter = counter;
        return m_counter;
    }
    // emplace leaves an existing entry alone. If a path was first bound with 5, a later call with
    // 9 still sets and returns 5.
    const auto [it, inserted] = m_fileCounters.emplace(path.GetFullPath(), counter);
    m_counter = it->second;
    return m_counter;
}

bool NewSampleIDControl::HasFileCounter(const CFileSpec& path) const
{
    return m_fileCounters.count(path.GetFullPath()) != 0;
}

void NewSampleIDControl::CopySettings(const NewSampleIDControl& other)
{
    if (this == &other)
        return;
    m_counter = other.m_counter;
    m_pattern = other.m_pattern;
    m_fileNameTemplate = other.m_fileNameTemplate;
    m_ownSequence = other.m_ownSequence;
    m_ownFolder = other.m_ownFolder;
    m_folder = other.m_folder;
}

std::unique_ptr<CSampleIdControlBase> NewSampleIDControl::Clone() const
{
    return std::make_unique<NewSampleIDControl>(*this);
}

void NewSampleIDControl::SetFileAndCounter(const CFileSpec& path, std::int32_t counter)
{
    SetCounterForFile(path, static_cast<std::uint32_t>(counter));
}
