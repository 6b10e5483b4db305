#include "Modules/Animation/Runtime/ControllerConstant.h"

#include "Runtime/Serialization/AllowNameConversion.h"

namespace kelvora
{
namespace animation
{
void ControllerConstant::RegisterNameConversions(AllowNameConversions* table)
{
    // Layers were once human layers; a state's path id was once its id.
    RegisterAllowNameConversion(table, "ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterAllowNameConversion(table, "ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterAllowNameConversion(table, "StateConstant", "m_ID", "m_PathID");
}

void ControllerConstant::InitializeClass()
{
    RegisterNameConversions(GetGlobalAllowNameConversions());
}
} // namespace animation
} // namespace kelvora
