// The collected data's side of entered isotherm points: storing them as
// collected rows and telling the user what was read and stored.
#include "collected/CGasAdsCollectedData.h"
#include "collected/EnteredPoints.h"
#include "datafiles/CFileSpec.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"

// ---------------------------------------------------------------- collected data

SEnteredPointsResult CGasAdsCollectedData::ReadEnteredPoints(std::istream& is, const CStr& name)
{
    // Reads the pairs, stores them when a header was found and composes the message from the
    // counts. It shows nothing itself; the message stays empty when the user need not be told.
    SEnteredPointsResult result;
    SEnteredPairs pairs;
    result.headerFound = ReadEnteredPairs(is, pairs);
    const std::vector<double>& pressures = pairs.pressures;
    CStr why;
    if (result.headerFound) {
        const std::uint16_t before = m_pressures.GetCount();
        const bool stored = StoreEnteredPoints(pairs.relative, pressures, pairs.quantities);
        result.stored = stored ? m_pressures.GetCount() : 0;
        // An unchanged row count after a failed store means the points were refused before the
        // table was touched, and only then is this reason given.
        if (!stored && before == m_pressures.GetCount() && !pressures.empty())
            why = CStr(8147); // no Po source or free space: the rows stay as they were
    }
    result.read = static_cast<std::uint16_t>(pressures.size());
    // With 10 points read and 8 stored this is 2; it cannot fall below 0.
    result.rejected = result.read > result.stored ? static_cast<std::uint16_t>(result.read - result.stored) : 0;

    const CStr summary = (FormatFromResource(8141) % result.read).Str() + u"\n" +
                         (FormatFromResource(8142) % result.stored).Str() + u"\n" +
                         (FormatFromResource(8143) % result.rejected).Str();
    // Without a header the message explains the expected text form in nine lines; with one it
    // gives the counts and, if known, the reason.
    if (!result.headerFound || result.stored == 0) {
        CStr text = (FormatFromResource(8129) % name).Str() + u"\n\n";
        if (result.headerFound) {
            text += CStr(8131) + u"\n\n" + summary + u"\n\n";
            if (!why.IsEmpty())
                text += why + u"\n\n";
            text += CStr(8146);
        } else {
            for (int t : {8132, 8133, 8134, 8135, 8136, 8137, 8138, 8139, 8140})
                text += CStr(t) + (t == 8133 ? u"\n\n" : u"\n");
        }
        result.message = text;
    } else if (result.rejected >= 2) {
        result.message = (FormatFromResource(8130) % name).Str() + u"\n\n" + CStr(8131) + u"\n\n" + summary +
                         u"\n\n" + CStr(8144) + u"\n" + CStr(8145);
    }
    return result;
}

// Without a path, text 8128 stands for the source's name. Notify is called whether or not anything
// was stored, and the answer is the number of points read, not stored.
std::uint16_t CGasAdsCollectedData::ImportEnteredPoints(std::istream& is, const CFileSpec* path)
{
    const CStr name = path != nullptr ? path->GetFullPath() : CStr(8128);
    const SEnteredPointsResult result = ReadEnteredPoints(is, name);
    if (!result.message.IsEmpty())
        CUserMessage::ShowError(result.message);
    Notify();
    return result.read;
}

// Completes the entered pairs to full rows: the missing kind of pressure comes from Po, the doses
// from the inverted reduction. All checks come before SetPoints, so a refusal here leaves the
// table alone.
bool CGasAdsCollectedData::StoreEnteredPoints(bool relative, const std::vector<double>& pressures,
                                              const std::vector<double>& quantities)
{
    const std::shared_ptr<CPoAndT> po = m_poAndT.GetPoSource();
    CIsothermReduction reduction(*this, GetReductionInputs(false));
    // A null Po is allowed here, since FreeSpaceSource then answers with an empty pointer; both
    // are tested together below.
    const std::shared_ptr<CFreeSpace> fs = reduction.FreeSpaceSource(po.get());
    if (!po || !fs || !fs->IsComplete() || pressures.size() != quantities.size())
        return false;
    // Entered points carry no times, so each is converted with the Po for time 0. At a Po of 760
    // mmHg a relative pressure of 0.5 becomes 380 mmHg.
    const std::vector<std::uint32_t> t(pressures.size(), 0u);
    std::vector<double> absolute, rel;
    if (relative) {
        rel = pressures;
        CalcAbsolutePressures(absolute, rel, t, *po);
    } else {
        absolute = pressures;
        CalcRelativePressures(rel, absolute, t, *po);
    }
    // The doses are those the sample's own reduction turns back into the
    // entered quantities, so its reports show what the user entered.
    std::vector<double> doses;
    if (!reduction.CalcDoses(doses, quantities, absolute, t, po.get()))
        return false;
    std::size_t top = 0, bottom = 0;
    FindBranchTurningPoints(rel, 0, true, top, bottom);
    // The top is a zero-based index: if the fourth point is the highest, 3 is passed.
    return m_pressures.SetPoints(absolute, rel, quantities, doses, static_cast<std::uint16_t>(top));
}
