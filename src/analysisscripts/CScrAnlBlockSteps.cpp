/*
 * Holds the script steps that open repeat, conditional and recording blocks, and the step that
 * stores a recording. A step is loaded from a file body, describes itself as text and compiles
 * itself into a CScrScript5130 buffer; a block start also creates its matching end step. The
 * ReadBody methods branch on the version byte and convert older layouts while loading. Recording
 * steps share channel sets by record name through a CScrRecordSet, so a step must be attached to
 * the set before it is compiled: CompileBlock looks the name up there and writes nothing when it
 * is not found.
 */
#include "analysisscripts/CScrAnlBlockSteps.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"

#include <cstring>

namespace {

// Lengths of the fixed text fields in recording files before version 3. They decide where the next
// field starts, so a change would misplace everything read after the text.
constexpr int kLegacyName = 64;
constexpr int kLegacyText = 128;

// Balance rule of the recording and conditional starts: such a block may
// not be placed inside another of its own kind.
template <typename IsStart, typename IsStop>
bool Balanced(const CScrStepArray& steps, std::size_t position, IsStart isStart, IsStop isStop)
{
    // Only steps before position count. With start, stop, start ahead of it the counts are 2 and
    // 1, so the position lies inside an open block and is refused; one more stop makes them 2 and
    // 2.
    std::size_t starts = 0, stops = 0;
    for (std::size_t i = 0; i < position && i < steps.size(); ++i) {
        if (isStart(*steps[i]))
            ++starts;
        if (isStop(*steps[i]))
            ++stops;
    }
    return starts == stops;
}

} // namespace

// ---------------------------------------------------------------- repeat

void CScrAnlRepeatStart::SetDefaults()
{
    Count = PressureRepeatValue = VacuumRepeatValue = 1;
    RepeatKind = 0;
    PressureSource = VacuumSource = 0;
    PressureSlope = VacuumSlope = 100.0;
    PressureParam1 = VacuumParam1 = 1;
    PressureParam2 = VacuumParam2 = 11;
}

bool CScrAnlRepeatStart::ReadBody(std::istream& is)
{
    Count = bin::Read<std::uint16_t>(is);
    // Bodies below version 2 hold nothing but the count. SetDefaults also resets Count, so the
    // value just read is kept aside and put back.
    if (GetVersionByte() < 2) {
        const std::uint16_t count = Count;
        SetDefaults();
        Count = count;
        return static_cast<bool>(is);
    }
    // The fields alternate between pressure and vacuum and must stay in the order WriteBody uses,
    // since nothing in the stream marks which field is which.
    PressureRepeatValue = bin::Read<std::uint16_t>(is);
    VacuumRepeatValue = bin::Read<std::uint16_t>(is);
    RepeatKind = bin::Read<std::uint16_t>(is);
    PressureSource = bin::Read<std::int16_t>(is);
    VacuumSource = bin::Read<std::int16_t>(is);
    PressureSlope = bin::Read<double>(is);
    VacuumSlope = bin::Read<double>(is);
    PressureParam1 = bin::Read<std::uint16_t>(is);
    VacuumParam1 = bin::Read<std::uint16_t>(is);
    PressureParam2 = bin::Read<std::uint16_t>(is);
    VacuumParam2 = bin::Read<std::uint16_t>(is);
    // The slope kind in use sends its source to the analyzer as an index.
    if (RepeatKind == 1 && (PressureSource < 0 || PressureSource > kLastPressureSource))
        return false;
    // Only the source of the kind in use is checked; an out-of-range source of the other kind does
    // not stop the file from loading.
    if (RepeatKind == 2 && (VacuumSource < 0 || VacuumSource > kLastVacuumSource))
        return false;
    // A body that ends early fails here through the stream state, so the reads above need no
    // checks of their own.
    return static_cast<bool>(is) && scrstep::AllFinite({PressureSlope, VacuumSlope});
}

bool CScrAnlRepeatStart::WriteBody(std::ostream& os) const
{
    bin::Write(os, Count);
    bin::Write(os, PressureRepeatValue);
    bin::Write(os, VacuumRepeatValue);
    bin::Write(os, RepeatKind);
    bin::Write(os, PressureSource);
    bin::Write(os, VacuumSource);
    bin::Write(os, PressureSlope);
    bin::Write(os, VacuumSlope);
    bin::Write(os, PressureParam1);
    bin::Write(os, VacuumParam1);
    bin::Write(os, PressureParam2);
    bin::Write(os, VacuumParam2);
    // A failed stream stays failed, so one test after the last field covers all the writes.
    return static_cast<bool>(os);
}

CStr CScrAnlRepeatStart::GetPressureSourceName(std::int32_t source)
{
    if (source == 0)
        return u"1000 mmHg"_s;
    if (source == 1)
        return u"10 mmHg"_s;
    if (source == 2)
        return u"1 mmHg"_s;
    // The port number is the source less the start of its range: source 3 is Sample Port 1 and 8
    // is Sample Port 6, while 9 is Po Port 1 and 14 is Po Port 6.
    if (source >= 3 && source <= 8)
        return FormatFromText(u"Sample Port %d") % (source - 2);
    if (source >= 9 && source <= 14)
        return FormatFromText(u"Po Port %d") % (source - 8);
    if (source == 15)
        return u"Degas Port"_s;
    return {};
}

CStr CScrAnlRepeatStart::GetVacuumSourceName(std::int32_t source)
{
    if (source == 0)
        return u"Vacuum Analysis Port"_s;
    if (source == 1)
        return u"Vacuum Degas Port"_s;
    return {};
}

CStr CScrAnlRepeatStart::GetListText() const
{
    // The kind chooses both the text and the values put into it: a fixed count, a pressure slope
    // or a vacuum slope. CompileStep switches on the same three kinds, so a new kind needs a case
    // in both.
    switch (RepeatKind) {
    case 0: return FormatFromResource(30089) % static_cast<int>(Count);
    case 1:
        return FormatFromResource(30090) % GetPressureSourceName(PressureSource)
               % static_cast<int>(PressureRepeatValue) % scrstep::FormatNumber(PressureSlope, 6) % CStr(10158)
               % static_cast<int>(PressureParam1) % static_cast<int>(PressureParam2);
    case 2:
        return FormatFromResource(30091) % GetVacuumSourceName(VacuumSource) % static_cast<int>(VacuumRepeatValue) %
               scrstep::FormatOutgasRate(VacuumSlope, 6) % static_cast<int>(VacuumParam1) %
               static_cast<int>(VacuumParam2);
    default: return {};
    }
}

std::unique_ptr<CScrAnlStep> CScrAnlRepeatStart::CreateBlockEnd() const
{
    return std::make_unique<CScrAnlBlockEnd>(CScrAnlBlockEnd::ERole::Repeat, scrkind::kRepeatStop);
}

void CScrAnlRepeatStart::CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&)
{
    // Packs a slope condition into 16 bytes, the same way for pressure and vacuum: the threshold
    // as a float at 0, the two parameters at 4 and 6, and the source at 8. Bytes 12 to 15 stay
    // zero because the array is zero-initialised.
    auto condition = [](double slope, std::uint16_t p1, std::uint16_t p2, std::int32_t source) {
        std::array<std::uint8_t, 16> bytes{};
        // The step keeps the slope as a double, but the condition has four bytes for it, so it is
        // narrowed to a float before the copy.
        const float threshold = static_cast<float>(slope);
        std::memcpy(bytes.data(), &threshold, 4);
        std::memcpy(bytes.data() + 4, &p1, 2);
        std::memcpy(bytes.data() + 6, &p2, 2);
        std::memcpy(bytes.data() + 8, &source, 4);
        return bytes;
    };
    std::uint8_t c[16];
    switch (RepeatKind) {
    case 0: buffer.WriteRepeatStart(Count); break;
    case 1: {
        const auto bytes = condition(PressureSlope, PressureParam1, PressureParam2, PressureSource);
        std::memcpy(c, bytes.data(), 16);
        buffer.WritePressureSlopeRepeat(PressureRepeatValue, c);
        break;
    }
    case 2: {
        const auto bytes = condition(VacuumSlope, VacuumParam1, VacuumParam2, VacuumSource);
        std::memcpy(c, bytes.data(), 16);
        buffer.WriteVacuumSlopeRepeat(VacuumRepeatValue, c);
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- conditional

bool CScrAnlDoIfStart::CanInsertAt(const CScrStepArray& steps, std::size_t position) const
{
    return Balanced(
        steps, position, [](const CScrAnlStep& s) { return s.IsDoIfStart(); },
        [](const CScrAnlStep& s) { return s.IsDoIfStop(); });
}

CStr CScrAnlDoIfStart::GetListText() const
{
    // A nonzero condition is shown by a single text, and the input choices are not listed.
    // GetDetailText makes the same test.
    if (Condition.condition != 0)
        return CStr(3089);
    CStr text(3085);
    for (std::size_t i = 0; i < Condition.choices.size(); ++i) {
        const std::int32_t state = Condition.choices[i];
        if (state == CScrShowIfData::kEither)
            continue;
        // The state is an offset into consecutive text resources: state 0 takes text 3086 and
        // state 1 takes 3087. Inputs set to either were skipped above, so only those that restrict
        // the condition appear.
        text += u" "_s + GetInputName(i) + u" " + CStr(3086 + state);
    }
    return text;
}

CStr CScrAnlDoIfStart::GetDetailText() const
{
    if (Condition.condition != 0)
        return CStr(3089);
    CStr text(3085);
    bool first = true;
    for (std::size_t i = 0; i < Condition.choices.size(); ++i) {
        const std::int32_t state = Condition.choices[i];
        if (state == CScrShowIfData::kEither)
            continue;
        // The first input shown follows a dash and later ones a comma. The flag is needed because
        // the first input shown need not be at index 0.
        text += CStr(first ? u" - " : u", ") + GetInputName(i) + u":" + CStr(3086 + state);
        first = false;
    }
    return text;
}

std::unique_ptr<CScrAnlStep> CScrAnlDoIfStart::CreateBlockEnd() const
{
    // The end step's kind comes from m_settings, unlike the repeat and recording starts, which
    // name a fixed kind.
    return std::make_unique<CScrAnlBlockEnd>(CScrAnlBlockEnd::ERole::DoIf, m_settings.endKind);
}

bool CScrAnlDoIfStart51::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    Condition.SetDefaults();
    if (!Condition.Read(is))
        return false;
    // The conversion comes before the range check below, so that the check sees the present
    // numbering. States 2 and 3 both become 2, and the rest become 0.
    if (v == 2 || v == 3) {
        // Older files numbered the input states 0/1 "set", 2/3 "ignored".
        for (std::int32_t& c : Condition.choices)
            c = c == 2 || c == 3 ? 2 : 0;
    }
    // An input is set, not set or either; another value would show as some
    // other text and run as "either".
    for (const std::int32_t c : Condition.choices)
        if (c < CScrShowIfData::kSet || c > CScrShowIfData::kEither)
            return false;
    return static_cast<bool>(is);
}

void CScrAnlDoIfStart51::CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&)
{
    std::int32_t entries[8];
    Condition.FillCondition(entries, 8);
    buffer.WriteDoIfCondition(entries);
}

// ---------------------------------------------------------------- recording data

CScrAnlRecordData::CScrAnlRecordData(const char16_t* name) : defaultName(name)
{
    // Each channel starts out with its own index as its number. SetDefaults leaves these numbers
    // alone and resets only the name and the selection.
    for (int c = 0; c < kChannels; ++c)
        channelNumbers[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(c);
    SetDefaults();
}

// The members are copied by hand here and in the assignment operator, so a new member has to be
// added to both.
CScrAnlRecordData::CScrAnlRecordData(const CScrAnlRecordData& other)
    : CDataContainer(other), flavour(other.flavour), channelNumbers(other.channelNumbers),
      defaultName(other.defaultName), RecordName(other.RecordName), Record(other.Record)
{
}

CScrAnlRecordData& CScrAnlRecordData::operator=(const CScrAnlRecordData& other)
{
    if (this != &other) {
        flavour = other.flavour;
        channelNumbers = other.channelNumbers;
        defaultName = other.defaultName;
        RecordName = other.RecordName;
        Record = other.Record;
    }
    return *this;
}

void CScrAnlRecordData::SetDefaults()
{
    RecordName = defaultName;
    Record.fill(0);
}

bool CScrAnlRecordData::ReadBody(std::istream& is)
{
    RecordName.Read(is);
    for (std::uint16_t& r : Record)
        r = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CScrAnlRecordData::WriteBody(std::ostream& os) const
{
    RecordName.Write(os);
    for (std::uint16_t r : Record)
        bin::Write(os, r);
    return static_cast<bool>(os);
}

std::vector<std::uint16_t> CScrAnlRecordData::GetSelectedChannels() const
{
    std::vector<std::uint16_t> channels;
    for (int c = 0; c < kChannels; ++c) {
        const std::uint16_t number = channelNumbers[static_cast<std::size_t>(c)];
        // Record is indexed by position, but the result holds the number mapped to that position.
        // With flags at 2 and 5 and the numbers unchanged, the result is 2, 5; a position mapped
        // to kNeverRecorded is left out even when selected.
        if (Record[static_cast<std::size_t>(c)] != 0 && number != kNeverRecorded)
            channels.push_back(number);
    }
    return channels;
}

CStr CScrAnlRecordData::GetSelectedNames() const
{
    CStr names;
    for (std::uint16_t c : GetSelectedChannels())
        names.AppendWithSeparator(GetChannelName(c), u", "_s);
    return names;
}

// ---------------------------------------------------------------- recording steps

void CScrAnlRecordingStep::AttachRecord(CScrRecordSet& set)
{
    // A set that already has this name only gains a reference; its channels stay those of the step
    // that created it. CanAttachRecord tells beforehand whether this step's channels agree with
    // them.
    if (SScrRecordSet* block = set.FindSet(Data.RecordName)) {
        ++block->references;
        return;
    }
    SScrRecordSet* block = set.AddSet(Data.RecordName);
    block->channels = Data.GetSelectedChannels();
}

void CScrAnlRecordingStep::DetachRecord(CScrRecordSet& set)
{
    // Gives back the reference taken by AttachRecord. The set is found by the present name, so a
    // step must be detached before its record is renamed.
    if (SScrRecordSet* block = set.FindSet(Data.RecordName))
        block->Release();
}

bool CScrAnlRecordingStep::CanAttachRecord(const CScrRecordSet& set) const
{
    const SScrRecordSet* block = set.FindSet(Data.RecordName);
    // An unused name can be attached freely. A name in use needs the same channel numbers in the
    // same order, because the steps under that name share one block and its column count.
    return !block || block->channels == Data.GetSelectedChannels();
}

int CScrAnlRecordingStep::CompileBlock(CScrScript5130& buffer, CScrRecordSet& set) const
{
    // The index of the set identifies the block in the compiled script. Without a set nothing is
    // written, and the -1 tells the caller to write nothing either.
    const std::int32_t index = set.IndexOfSet(Data.RecordName);
    if (index < 0)
        return -1;
    buffer.WriteBlockCount(set.GetCount());
    const SScrRecordSet* block = set.GetAt(static_cast<std::size_t>(index));
    // The column count comes from the shared set, while the callers then write the channels of
    // their own step; the two agree when CanAttachRecord held at the time of attaching.
    buffer.WriteBlockColumns(static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(block->channels.size()));
    return index;
}

bool CScrAnlRecordStart::CanInsertAt(const CScrStepArray& steps, std::size_t position) const
{
    return Balanced(
        steps, position, [](const CScrAnlStep& s) { return s.IsRecordStart(); },
        [](const CScrAnlStep& s) { return s.IsRecordStop(); });
}

bool CScrAnlRecordStart::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    // From version 3 on, Data reads its own name and flags, and the interval follows. Earlier
    // bodies have a fixed-length name, then the interval, then the flags.
    if (v >= 3) {
        if (!Data.Read(is))
            return false;
        Interval = bin::Read<double>(is);
        return static_cast<bool>(is) && scrstep::AllFinite({Interval});
    }
    scrstep::ReadFixedText(is, Data.RecordName, kLegacyName);
    Interval = bin::Read<double>(is);
    // Files before version 2 store only 33 flags, filling channels 0 to 32. Clearing the array
    // first keeps a former selection from surviving in the channels above them.
    Data.Record.fill(0);
    const int stored = v == 2 ? CScrAnlRecordData::kChannels : 33;
    for (int c = 0; c < stored; ++c)
        Data.Record[static_cast<std::size_t>(c)] = bin::Read<std::uint16_t>(is);
    if (v == 2) {
        // Channels 33 and 35 meant something else in these files.
        Data.Record[33] = 0;
        Data.Record[35] = 0;
    }
    return static_cast<bool>(is) && scrstep::AllFinite({Interval});
}

bool CScrAnlRecordStart::WriteBody(std::ostream& os) const
{
    if (!Data.Write(os))
        return false;
    bin::Write(os, Interval);
    return static_cast<bool>(os);
}

CStr CScrAnlRecordStart::GetListText() const
{
    return FormatFromResource(30095) % Data.RecordName % scrstep::FormatNumber(Interval, 2);
}

CStr CScrAnlRecordStart::GetDetailText() const
{
    return CStr(FormatFromResource(30096) % Data.RecordName % scrstep::FormatNumber(Interval, 2))
           + Data.GetSelectedNames();
}

std::unique_ptr<CScrAnlStep> CScrAnlRecordStart::CreateBlockEnd() const
{
    return std::make_unique<CScrAnlBlockEnd>(CScrAnlBlockEnd::ERole::Record, scrkind::kRecordStop);
}

void CScrAnlRecordStart::CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet& set)
{
    const int index = CompileBlock(buffer, set);
    // No set has this step's record name, so the step adds nothing to the script.
    if (index < 0)
        return;
    const std::vector<std::uint16_t> channels = Data.GetSelectedChannels();
    buffer.WriteRecordStart(static_cast<std::uint16_t>(index), scrstep::ToMilliseconds(Interval, 1000.0),
                            static_cast<std::uint16_t>(channels.size()), channels.data());
}

bool CScrAnlStoreRecording::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    if (v >= 3) {
        if (!Data.Read(is))
            return false;
        Text33.Read(is);
        Text34.Read(is);
        Text35.Read(is);
        return static_cast<bool>(is);
    }
    scrstep::ReadFixedText(is, Data.RecordName, kLegacyName);
    Data.Record.fill(0);
    // Files before version 2 hold 36 flags for this step, against 33 for a recording start, so the
    // two readers cannot share this count.
    const int stored = v == 2 ? CScrAnlRecordData::kChannels : 36;
    for (int c = 0; c < stored; ++c)
        Data.Record[static_cast<std::size_t>(c)] = bin::Read<std::uint16_t>(is);
    // In version 2 the flags at 17 and 18 are dropped; in earlier files they are carried over to
    // 33 and 34, the channels whose texts are Text33 and Text34.
    if (v == 2) {
        Data.Record[17] = 0;
        Data.Record[18] = 0;
    } else {
        // The first files kept the texts' channels at 17 and 18.
        if (Data.Record[17] != 0)
            Data.Record[33] = 1;
        if (Data.Record[18] != 0)
            Data.Record[34] = 1;
    }
    // The three texts come after the flags, each in a field of fixed length, so they can be found
    // only once the right number of flags has been read.
    scrstep::ReadFixedText(is, Text33, kLegacyText);
    scrstep::ReadFixedText(is, Text34, kLegacyText);
    scrstep::ReadFixedText(is, Text35, kLegacyText);
    return static_cast<bool>(is);
}

bool CScrAnlStoreRecording::WriteBody(std::ostream& os) const
{
    if (!Data.Write(os))
        return false;
    Text33.Write(os);
    Text34.Write(os);
    Text35.Write(os);
    return static_cast<bool>(os);
}

CStr CScrAnlStoreRecording::GetListText() const
{
    return FormatFromResource(30100) % Data.RecordName;
}

CStr CScrAnlStoreRecording::GetDetailText() const
{
    return CStr(FormatFromResource(30101) % Data.RecordName) + Data.GetSelectedNames() + u".";
}

CStr CScrAnlStoreRecording::GetChannelText(std::uint16_t channel) const
{
    // Only channels 33 to 35 carry a text typed into the step; other channel numbers give an empty
    // string.
    switch (channel) {
    case 33: return Text33;
    case 34: return Text34;
    case 35: return Text35;
    default: return {};
    }
}

void CScrAnlStoreRecording::CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet& set)
{
    // Writes the block count and columns first, as for a recording start, so the channel record
    // that follows refers to a block already described. This step has no interval to pass on.
    const int index = CompileBlock(buffer, set);
    if (index < 0)
        return;
    const std::vector<std::uint16_t> channels = Data.GetSelectedChannels();
    buffer.WriteRecordChannels(static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(channels.size()),
                               channels.data());
}
