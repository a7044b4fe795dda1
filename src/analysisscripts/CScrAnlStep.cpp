/*
 * Holds what the script steps have in common: the table of editor runners by kind number, the
 * block-end step, and the number, unit and stream helpers. A runner has to be installed with
 * SetStepEditorRunner before Edit can open anything for its kind; Edit looks it up by GetKind and
 * passes its own arguments through with the step itself.
 */
#include "analysisscripts/CScrAnlStep.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/UnitCategories.h"
#include "link/CScrCommTransport.h"

#include <cmath>
#include <map>
#include <string>

namespace {

// The table is built on the first call, so a runner may be installed even while other static
// objects are still being set up.
std::map<std::uint16_t, CScrAnlStep::EditorRunner>& EditorRunners()
{
    static std::map<std::uint16_t, CScrAnlStep::EditorRunner> runners;
    return runners;
}

constexpr int kTextRecordStop = 2653;
constexpr int kTextRepeatStop = 2652;
constexpr int kTextDoIfStop = 2654;

} // namespace

bool IsScrDegasVariant()
{
    return IsOptionKeySet(16);
}

void CScrAnlStep::SetStepEditorRunner(std::uint16_t kind, EditorRunner runner)
{
    // Installing a second runner replaces the first, and an empty one removes the entry. No empty
    // runner is ever stored, so HasStepEditorRunner can rely on the key alone.
    if (runner)
        EditorRunners()[kind] = std::move(runner);
    else
        EditorRunners().erase(kind);
}

bool CScrAnlStep::HasStepEditorRunner(std::uint16_t kind)
{
    return EditorRunners().count(kind) != 0;
}

bool CScrAnlStep::CanInsertAt(const CScrStepArray& steps, std::size_t position) const
{
    (void)steps;
    (void)position;
    return true;
}

bool CScrAnlStep::Edit(ui::IWindow* parent, bool editable, CScrRecordSet& set, bool isNew, const CScrStepArray& steps,
                       std::size_t index)
{
    // Looked up with find because operator[] would add an empty runner, which would then count as
    // installed and throw when called.
    auto it = EditorRunners().find(GetKind());
    if (it == EditorRunners().end())
        return false;
    return it->second(*this, parent, editable, set, isNew, steps, index);
}

CStr CScrAnlBlockEnd::GetKindName() const
{
    switch (m_role) {
    case ERole::Record: return CStr(kTextRecordStop);
    case ERole::Repeat: return CStr(kTextRepeatStop);
    case ERole::DoIf: return CStr(kTextDoIfStop);
    }
    // Reached only if m_role holds none of the three roles.
    return {};
}

void CScrAnlBlockEnd::CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&)
{
    switch (m_role) {
    case ERole::Record: buffer.WriteRecordStop(); break;
    case ERole::Repeat: buffer.WriteRepeatStop(); break;
    case ERole::DoIf: buffer.WriteDoIfStop(); break;
    }
}

namespace scrstep {

std::uint32_t ToMilliseconds(double value, double factor)
{
    const double ms = value * factor;
    // Written as a negated comparison because NaN fails every comparison; "ms <= 0.0" would let it
    // through to the cast.
    if (!(ms > 0.0))
        return 0; // negative and NaN times wait nothing
    // Must come before the cast, as converting a double beyond the 32-bit range is undefined.
    // 99999.99 minutes times 60000 is 5999999400 and gets clamped; infinity ends here too.
    if (ms >= 4294967295.0)
        return 4294967295u;
    return static_cast<std::uint32_t>(ms);
}

bool AllFinite(std::initializer_list<double> values)
{
    for (const double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

CStr FormatNumber(double value, int digits)
{
    // The precision is built into the format string: 2 digits give "%.2f", so 1.5 reads "1.50".
    const std::string format = "%." + std::to_string(digits) + "f";
    return CStr(CFormat(format) % value);
}

CStr FormatTemperature(double kelvin, int digits)
{
    return FormatNumber(units::AbsTemp.ToDisplay(kelvin), digits);
}

CStr TemperatureUnitText()
{
    return units::AbsTemp.GetUnitText();
}

CStr FormatTemperatureRate(double kelvinPerMinute, int digits)
{
    return FormatNumber(units::AbsTempRate.ToDisplay(kelvinPerMinute), digits);
}

CStr TemperatureRateUnitText()
{
    return units::AbsTempRate.GetUnitText();
}

CStr FormatOutgasRate(double microMmHgPerMinute, int digits)
{
    return FormatNumber(units::GasOutgasRate.ToDisplay(microMmHgPerMinute), digits) + u" " + OutgasRateUnitText();
}

CStr OutgasRateUnitText()
{
    return units::GasOutgasRate.GetUnitText();
}

bool ReadFixedText(std::istream& is, CStr& text, int n)
{
    text.ReadLegacy(is, n);
    return static_cast<bool>(is);
}

} // namespace scrstep

void SendPromptReply(CScrCommTransport& channel, const SScrPromptReply& reply)
{
    // On an abort the reply's value is ignored, so it need not be set.
    if (reply.abort)
        channel.SendAbort();
    else
        channel.SendPromptValue(reply.value);
}
