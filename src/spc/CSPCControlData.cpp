/*
 * Stores the centre line and limit settings of one control chart graph, reads and writes them in a
 * fixed order, and lets an installed dialog edit them in place.
 */
#include "spc/CSPCControlData.h"

#include "foundation/BinaryIO.h"
#include "foundation/QuantityFormatter.h"
#include "foundation/QuantityTypes.h"

namespace {
// One dialog serves all records; while it is null, Edit leaves the record unchanged.
CSPCControlData::Dialog g_dialog = nullptr;

} // namespace

const TFormatter<double>& CSPCControlData::ValueFormatter()
{
    // Built on first use, because the constructor already needs it through SetDefaults.
    static const TFormatter<double> f(CCompositeUnit(), -10000.0, 10000.0, 0.0, FixedNumberFormat(11, 4),
                                      FixedNumberFormat(11, 4));
    return f;
}

const TFormatter<double>& CSPCControlData::SigmaFormatter()
{
    return DNSigma::GetStaticFormatter();
}

void CSPCControlData::SetDefaults()
{
    limitKind = kNoLimits;
    centerKind = kNoCenter;
    centerValue = ValueFormatter().GetDefault();
    sigma = SigmaFormatter().GetDefault();
    upper = ValueFormatter().GetDefault();
    lower = ValueFormatter().GetDefault();
}

bool CSPCControlData::ReadBody(std::istream& is)
{
    // Two u16 and four doubles make 36 bytes, and the version byte completes the 37 of GetSize.
    limitKind = bin::Read<std::uint16_t>(is);
    centerKind = bin::Read<std::uint16_t>(is);
    centerValue = bin::Read<double>(is);
    sigma = bin::Read<double>(is);
    upper = bin::Read<double>(is);
    lower = bin::Read<double>(is);
    return static_cast<bool>(is);
}

bool CSPCControlData::WriteBody(std::ostream& os) const
{
    bin::Write(os, limitKind);
    bin::Write(os, centerKind);
    bin::Write(os, centerValue);
    bin::Write(os, sigma);
    bin::Write(os, upper);
    bin::Write(os, lower);
    return static_cast<bool>(os);
}

void CSPCControlData::SetDialog(Dialog dialog)
{
    g_dialog = dialog;
}

bool CSPCControlData::Edit(int graphNumber)
{
    // The dialog works on the live record, so a copy is needed to undo a cancelled edit. A new
    // field has to be added to the restoring list below as well.
    const CSPCControlData kept = *this;
    const bool confirmed = g_dialog && g_dialog(*this, graphNumber);
    if (!confirmed) {
        limitKind = kept.limitKind;
        centerKind = kept.centerKind;
        centerValue = kept.centerValue;
        sigma = kept.sigma;
        upper = kept.upper;
        lower = kept.lower;
    }
    return true;
}
