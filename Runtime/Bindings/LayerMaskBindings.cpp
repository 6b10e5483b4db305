// Layer names and indexes, answered by the tag manager.
#include "LayerMaskBindings.gen.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Managers/TagManager.h"

MonoString* LayerMask_CUSTOM_LayerToName(int layer)
{
    // An index outside 0..31 logs "Layer index out of bounds" and names nothing; without a tag
    // manager no layer has a name.
    const TagManager* tags = GetTagManagerPtr();
    if (tags == nullptr)
        return MonoStringNewLength("", 0);
    const VeltoStr& name = tags->LayerToString(static_cast<uint32_t>(layer));
    return MonoStringNewLength(name.c_str(), name.size());
}

int LayerMask_CUSTOM_NameToLayer(const ICallString& layerName)
{
    const TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->StringToLayer(ICallStringToUTF8(layerName).c_str()) : -1;
}
