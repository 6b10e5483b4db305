#include "Modules/Animation/Runtime/Keywords.h"

#include "Modules/Animation/Runtime/Crc32.h"

namespace kelvora
{
namespace
{
const char* const kReservedKeywordTexts[eLastString] = { "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W",
    "Result", "Min", "Max", "Value", "MinMin", "MinMax", "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC",
    "RangeD", "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC", "OutD", "OutE",
    "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX",
    "DstPivotX", "RefWeight", "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime",
    "DoTransition", "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime",
    "StateMachineWeight", "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT",
    "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX", "RightFootX",
    "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ",
    "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ", "RootStableT", "RootStableQ", "LeftFootProjX",
    "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX", "PositionY", "PositionZ",
    "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY", "ScaleZ", "DynamicCurve" };

struct ReserveKeywordTableData
{
    ReserveKeyword entries[eLastString];

    ReserveKeywordTableData()
    {
        for (int i = 0; i < eLastString; ++i)
        {
            entries[i].m_ID = ProcessString(kReservedKeywordTexts[i]);
            entries[i].m_Keyword = kReservedKeywordTexts[i];
        }
    }
};
} // namespace

const ReserveKeyword* ReserveKeywordTable()
{
    // A function-local static: concurrent first calls build it once, and the loading thread never
    // sees it half filled.
    static const ReserveKeywordTableData s_Table;
    return s_Table.entries;
}

uint32_t CRCKey(eString code)
{
    return ReserveKeywordTable()[code].m_ID;
}
} // namespace kelvora
