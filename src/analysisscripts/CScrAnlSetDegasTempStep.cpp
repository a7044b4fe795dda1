/*
 * Keeps the heater settings of the degas ports and turns them into one heater program for the
 * analyzer. ReadBody and WriteBody walk the ports in the same fixed order, and Describe and
 * CompileStep both skip ports that are not selected, so the text shows what is sent.
 */
#include "analysisscripts/CScrAnlSetDegasTempStep.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"

void CScrAnlSetDegasTempStep::SetDefaults()
{
    Ports.fill(SPort{});
    WaitUntilDone = 1;
}

bool CScrAnlSetDegasTempStep::ReadBody(std::istream& is)
{
    for (SPort& p : Ports) {
        p.Selected = bin::Read<std::uint16_t>(is);
        p.HeatOn = bin::Read<std::uint16_t>(is);
        p.Target = bin::Read<double>(is);
        p.Rate = bin::Read<double>(is);
    }
    WaitUntilDone = bin::Read<std::uint16_t>(is);
    // The whole record is read before the check, so one test of the stream at the end covers every
    // read above.
    for (const SPort& p : Ports)
        if (!scrstep::AllFinite({p.Target, p.Rate}))
            return false;
    return static_cast<bool>(is);
}

bool CScrAnlSetDegasTempStep::WriteBody(std::ostream& os) const
{
    for (const SPort& p : Ports) {
        bin::Write(os, p.Selected);
        bin::Write(os, p.HeatOn);
        bin::Write(os, p.Target);
        bin::Write(os, p.Rate);
    }
    bin::Write(os, WaitUntilDone);
    return static_cast<bool>(os);
}

CStr CScrAnlSetDegasTempStep::Describe(const char16_t* separator) const
{
    CStr text;
    for (int i = 0; i < kPorts; ++i) {
        const SPort& p = Ports[static_cast<std::size_t>(i)];
        if (p.Selected == 0)
            continue;
        if (p.HeatOn != 0)
            text += CStr(FormatFromResource(30117) % (i + 1) % scrstep::FormatTemperatureRate(p.Rate, 1) %
                         scrstep::TemperatureRateUnitText() % scrstep::FormatTemperature(p.Target, 0) %
                         scrstep::TemperatureUnitText());
        else
            text += CStr(FormatFromResource(30118) % (i + 1));
        // The separator follows each port, so the wait sentence starts on its own line or after
        // the gap.
        text += CStr(separator);
    }
    if (WaitUntilDone != 0)
        text += CStr(u"Wait until done.");
    return text;
}

void CScrAnlSetDegasTempStep::CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&)
{
    CScr5130Types::SDegasTempProgram program{};
    for (int i = 0; i < kPorts; ++i) {
        const SPort& p = Ports[static_cast<std::size_t>(i)];
        CScr5130Types::SHeaterEntry& e = program.heaters[i];
        e.included = p.Selected != 0 ? 1 : 0;
        if (p.Selected == 0)
            continue;
        // A selected port with its heat off is still included, which sends an explicit "off"; its
        // target and rate keep their initial values.
        e.on = p.HeatOn != 0 ? 1 : 0;
        if (p.HeatOn != 0) {
            // The added 0.5 makes a cut to whole degrees round to the nearest: with an offset of
            // 273.15, 373 K gives 100.35 and so 100, not 99.
            e.targetC = p.Target - CScr5130Types::kKelvinOffset + 0.5;
            e.rate = p.Rate;
        }
    }
    program.waitUntilDone = WaitUntilDone != 0 ? 1 : 0;
    buffer.WriteDegasTempProgram(program);
}
