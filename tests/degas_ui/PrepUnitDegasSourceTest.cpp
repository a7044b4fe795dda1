// The degas conditions editor's prep units come from the prep-unit table
// (unit kind 1) once the degas components are installed: a system there
// that gives its ports' conditions is a prep unit, an empty table has none.

#include "degas/PrepUnitConditions.h"
#include "degas_ui/DegasComponents.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstrumentSystemBase.h"
#include "sample/CDegasCond.h"
#include "sample_ui/CDegasCondEditor.h"

#include <gtest/gtest.h>

namespace {

// Both a system, so that it fits the table, and a giver of conditions, which is what makes the
// source count it as a prep unit.
class CFakePrepUnit : public CInstrumentSystemBase, public IPrepUnitDegasConditions {
public:
    CFakePrepUnit() : CInstrumentSystemBase(nullptr)
    {
        m_port2 = std::make_shared<CDegasCond>(static_cast<CCoordSubset*>(nullptr));
        m_port2->SetDescription(u"Port 3 of the prep unit"_s);
    }
    std::shared_ptr<const CDegasCond> GetPortDegasConditions(int port) const override
    {
        // Ports count from 0, so 2 is the one described as port 3; the others have no conditions.
        return port == 2 ? m_port2 : nullptr;
    }

private:
    std::shared_ptr<CDegasCond> m_port2;
};

TEST(PrepUnitDegasSource, TheEditorsPrepUnitsAreTheSystemsOfThePrepUnitTable)
{
    InstallDegasComponents();
    CPrepUnitDegasSource* source = GetPrepUnitDegasSource();
    ASSERT_NE(source, nullptr) << "the degas components install the editor's source";
    // With no units counted, the loop runs zero times and passes.
    for (int i = 0; i < source->GetUnitCount(); ++i)
        EXPECT_FALSE(source->IsPrepUnit(i)) << "an empty table has no prep unit";

    CInitStartupType& prepUnits = CInitStartupType::Get(1);
    // The table needs a place before a system can be added at index 0; index 1 stays outside it.
    prepUnits.SetMaxUnits(1);
    auto* unit = new CFakePrepUnit;
    prepUnits.AddSystem(0, unit, 0);
    ASSERT_EQ(prepUnits.GetSystem(0), unit);
    EXPECT_TRUE(source->IsPrepUnit(0));
    EXPECT_FALSE(source->IsPrepUnit(1));
    // A plain pointer to conditions that the unit keeps alive, so it is used before the unit is
    // removed.
    const CDegasCond* taken = source->GetPortConditions(0, 2);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetDescription(), u"Port 3 of the prep unit"_s);
    EXPECT_EQ(source->GetPortConditions(0, 1), nullptr) << "a port without conditions gives none";
    EXPECT_EQ(source->GetPortConditions(0, 6), nullptr);
    // The table is shared by the whole process, so it is left empty as it was found.
    prepUnits.RemoveSystem(unit, false);
    EXPECT_EQ(prepUnits.GetSystem(0), nullptr);
    prepUnits.SetMaxUnits(0);
}

} // namespace
