#include "collected/EnteredPoints.h"

#include "collected/CGasAdsCollectedData.h"
#include "datafiles/CFileSpec.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/NumberReading.h"
#include "foundation/UnitCategories.h"

#include <algorithm>
#include <string>

namespace {

const std::vector<SHeaderWord>& PressureWords()
{
    static const std::vector<SHeaderWord> words = {
        {"Relative", kRelativePressureCode}, {"mmHg", 34}, {"kPa", 32}, {"mbar", 33}};
    return words;
}

const std::vector<SHeaderWord>& QuantityWords()
{
    static const std::vector<SHeaderWord> words = {{"cm3/g", 27}, {"cm\xB3/g", 27}, {"mmol/g", 26}};
    return words;
}

constexpr std::streamsize kLineLimit = 999;

} // namespace

bool FindUniqueHeaderWord(std::istream& is, const std::vector<SHeaderWord>& words, std::int64_t& end,
                          std::uint16_t& code)
{
    bool found = false;
    for (const SHeaderWord& w : words) {
        const std::int64_t at = FindKeyword(is, w.word, 0);
        if (at < 0)
            continue;
        if (found)
            return false;
        found = true;
        end = at;
        code = w.code;
    }
    return found;
}

bool FindEnteredPointsHeader(std::istream& is, std::uint16_t& pressureCode, std::uint16_t& quantityCode)
{
    std::int64_t p1 = -1, p2 = -1;
    std::uint16_t pcode = 0, qcode = 0;
    const bool pressure = FindUniqueHeaderWord(is, PressureWords(), p1, pcode);
    const bool quantity = FindUniqueHeaderWord(is, QuantityWords(), p2, qcode);
    const bool absolute = FindKeyword(is, "Absolute", 0) >= 0;
    if (!pressure || !quantity)
        return false;
    if (absolute == (pcode == kRelativePressureCode))
        return false;
    is.clear();
    is.seekg(static_cast<std::streamoff>(p1));
    is.ignore(kLineLimit, '\n');
    is.clear();
    const std::int64_t p3 = static_cast<std::int64_t>(is.tellg());
    if (!(p1 < p2 && p2 < p3))
        return false;
    pressureCode = pcode;
    quantityCode = qcode;
    return true;
}

void FindBranchTurningPoints(const std::vector<double>& values, std::size_t start, bool ascending,
                             std::size_t& top, std::size_t& bottom)
{
    if (values.empty() || start >= values.size())
        return;
    const double tolerance = 0.02 * *std::max_element(values.begin(), values.end());
    top = start;
    double running = values[start];
    std::size_t i = start;
    if (ascending) {
        for (i = start + 1; i < values.size(); ++i) {
            if (values[i] < running - tolerance)
                break;
            if (values[i] >= running) {
                running = values[i];
                top = i;
            }
        }
    }
    bottom = top;
    for (; i < values.size(); ++i) {
        if (values[i] > running + tolerance)
            break;
        if (values[i] <= running) {
            running = values[i];
            bottom = i;
        }
    }
}

// ---------------------------------------------------------------- collected data

SEnteredPointsResult CGasAdsCollectedData::ReadEnteredPoints(std::istream& is, const CStr& name)
{
    SEnteredPointsResult result;
    std::uint16_t pressureCode = 0, quantityCode = 0;
    result.headerFound = FindEnteredPointsHeader(is, pressureCode, quantityCode);
    const bool relative = pressureCode == kRelativePressureCode;
    std::vector<double> pressures, quantities;
    CStr why;
    if (result.headerFound) {
        std::string line(static_cast<std::size_t>(kLineLimit) + 1, '\0');
        while (is.good() && pressures.size() < 0xFFFF) {
            is.getline(line.data(), kLineLimit + 1);
            if (is.fail())
                break; // end of the text, or a line too long to be a point
            double p = 0.0, q = 0.0;
            if (!ParseTwoNumbers(std::string(line.c_str()), p, q))
                continue;
            pressures.push_back(relative ? p : units::GasPressure.FromUnit(p, static_cast<std::int16_t>(pressureCode)));
            quantities.push_back(units::GasAdsorbed.FromUnit(q, static_cast<std::int16_t>(quantityCode)));
        }
        const std::uint16_t before = m_pressures.GetCount();
        const bool stored = StoreEnteredPoints(relative, pressures, quantities);
        result.stored = stored ? m_pressures.GetCount() : 0;
        if (!stored && before == m_pressures.GetCount() && !pressures.empty())
            why = CStr(8147); // no Po source or free space: the rows stay as they were
    }
    result.read = static_cast<std::uint16_t>(pressures.size());
    result.rejected = result.read > result.stored ? static_cast<std::uint16_t>(result.read - result.stored) : 0;

    const CStr summary = (FormatFromResource(8141) % result.read).Str() + u"\n" +
                         (FormatFromResource(8142) % result.stored).Str() + u"\n" +
                         (FormatFromResource(8143) % result.rejected).Str();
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

std::uint16_t CGasAdsCollectedData::ImportEnteredPoints(std::istream& is, const CFileSpec* path)
{
    const CStr name = path != nullptr ? path->GetFullPath() : CStr(8128);
    const SEnteredPointsResult result = ReadEnteredPoints(is, name);
    if (!result.message.IsEmpty())
        CUserMessage::ShowError(result.message);
    Notify();
    return result.read;
}

bool CGasAdsCollectedData::StoreEnteredPoints(bool relative, const std::vector<double>& pressures,
                                              const std::vector<double>& quantities)
{
    const std::shared_ptr<CPoAndT> po = m_poAndT.GetPoSource();
    CIsothermReduction reduction(*this, GetReductionInputs(false));
    const std::shared_ptr<CFreeSpace> fs = reduction.FreeSpaceSource(po.get());
    if (!po || !fs || !fs->IsComplete() || pressures.size() != quantities.size())
        return false;
    const std::vector<std::uint32_t> t(pressures.size(), 0u);
    std::vector<double> absolute, rel;
    if (relative) {
        rel = pressures;
        CalcAbsolutePressures(absolute, rel, t, *po);
    } else {
        absolute = pressures;
        CalcRelativePressures(rel, absolute, t, *po);
    }
    const SReductionInputs inputs = GetReductionInputs(false);
    const double m = inputs.hasSample ? inputs.sampleMass : 1.0;
    if (!(m > 0.0))
        return false; // a dose per gram of nothing is undefined
    std::vector<double> doses;
    if (GetSubsetOptions().GetFieldFlag(kFlagNonIdealityCorrection) && m_freeSpace.correction != 0)
        CalcDosesWithNonIdealityCorrection(doses, quantities, absolute, m, *fs, *po, reduction.NonIdealityFactor(),
                                           EffectiveNonIdealityCorrection(m_nonIdealityCorrection));
    else
        CalcDosesWithCompressibility(doses, quantities, absolute, m, *fs, *po, m_compressibility.GetTable());
    std::size_t top = 0, bottom = 0;
    FindBranchTurningPoints(rel, 0, true, top, bottom);
    return m_pressures.SetPoints(absolute, rel, quantities, doses, static_cast<std::uint16_t>(top));
}
