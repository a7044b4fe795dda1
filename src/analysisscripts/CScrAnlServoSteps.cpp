/*
 * Loads, saves, describes and compiles the two script steps that set a servo valve. Both follow
 * the same path: SetDefaults or ReadBody fills the fields, the text methods show them, and
 * CompileStep turns them into one command in the script buffer. WriteBody has to put the fields
 * out in the order ReadBody takes them in, since nothing in the record names them.
 */
#include "analysisscripts/CScrAnlServoSteps.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"

void CScrAnlAnalysisSetServoStep::SetDefaults()
{
    OptionFlag = 1;
    Enabled = 1;
    Evacuate = 0;
    Target = SScrServoLimits::kDefaultTarget;
    MaxRate = SScrServoLimits::kDefaultRate;
    Time = 1.0;
}

bool CScrAnlAnalysisSetServoStep::ReadBody(std::istream& is)
{
    Enabled = bin::Read<std::uint16_t>(is);
    Evacuate = bin::Read<std::uint16_t>(is);
    Target = bin::Read<double>(is);
    // Records below version 2 stop after Target; reading further would take bytes that belong to
    // whatever follows.
    if (GetVersionByte() >= 2) {
        MaxRate = bin::Read<double>(is);
        Time = bin::Read<double>(is);
        OptionFlag = bin::Read<std::uint16_t>(is);
    } else {
        MaxRate = SScrServoLimits::kDefaultRate;
        Time = 1.0;
        // An older record gets 0 although a new step starts with 1, so old scripts compile with
        // this option off.
        OptionFlag = 0;
    }
    // On/off and dose/evacuate are two-way choices the analyzer takes as
    // sent; any other value is a damaged record.
    return static_cast<bool>(is) && Enabled <= 1 && Evacuate <= 1 && scrstep::AllFinite({Target, MaxRate, Time});
}

bool CScrAnlAnalysisSetServoStep::WriteBody(std::ostream& os) const
{
    // Three 2-byte and three 8-byte fields make 30 bytes; the version byte brings that to the 31
    // of GetSize, so a new field changes both.
    bin::Write(os, Enabled);
    bin::Write(os, Evacuate);
    bin::Write(os, Target);
    bin::Write(os, MaxRate);
    bin::Write(os, Time);
    bin::Write(os, OptionFlag);
    return static_cast<bool>(os);
}

CStr CScrAnlAnalysisSetServoStep::GetDetailText() const
{
    if (Enabled == 0)
        return FormatFromResource(30110) % CStr(30146);
    return FormatFromResource(30109) % CStr(30145) % (Evacuate != 0 ? u"Evacuate" : u"Dose")
           % scrstep::FormatNumber(Target, 1) % scrstep::FormatNumber(MaxRate, 3) % scrstep::FormatNumber(Time, 2);
}

CStr CScrAnlAnalysisSetServoStep::GetReportText() const
{
    return GetKindName() + u": " + GetDetailText();
}

void CScrAnlAnalysisSetServoStep::CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&)
{
    // Time is in minutes, so the default 1.0 becomes 60000 ms. Target, rate and time are handed
    // over even when the servo is off.
    buffer.WriteAnalysisServo(Enabled != 0, Evacuate, Target, MaxRate, scrstep::ToMilliseconds(Time, 60000.0),
                              OptionFlag != 0);
}

void CScrAnlDegasSetServoStep::SetDefaults()
{
    Enabled = 1;
    Target = SScrServoLimits::kDefaultTarget;
    MaxRate = SScrServoLimits::kDefaultRate;
    Time = 1.0;
}

bool CScrAnlDegasSetServoStep::ReadBody(std::istream& is)
{
    Enabled = bin::Read<std::uint16_t>(is);
    Target = bin::Read<double>(is);
    // Same version split as the analysis step, but without an option flag: 26 bytes of fields, 27
    // with the version byte.
    if (GetVersionByte() >= 2) {
        MaxRate = bin::Read<double>(is);
        Time = bin::Read<double>(is);
    } else {
        MaxRate = SScrServoLimits::kDefaultRate;
        Time = 1.0;
    }
    return static_cast<bool>(is) && Enabled <= 1 && scrstep::AllFinite({Target, MaxRate, Time});
}

bool CScrAnlDegasSetServoStep::WriteBody(std::ostream& os) const
{
    bin::Write(os, Enabled);
    bin::Write(os, Target);
    bin::Write(os, MaxRate);
    bin::Write(os, Time);
    return static_cast<bool>(os);
}

CStr CScrAnlDegasSetServoStep::GetDetailText() const
{
    if (Enabled == 0)
        return FormatFromResource(30106) % CStr(30146);
    return FormatFromResource(30105) % CStr(30145) % scrstep::FormatNumber(Target, 1)
           % scrstep::FormatNumber(MaxRate, 3) % scrstep::FormatNumber(Time, 2);
}

CStr CScrAnlDegasSetServoStep::GetReportText() const
{
    return GetKindName() + u": " + GetDetailText();
}

void CScrAnlDegasSetServoStep::CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&)
{
    buffer.WriteDegasServo(Enabled != 0, Target, MaxRate, scrstep::ToMilliseconds(Time, 60000.0));
}
