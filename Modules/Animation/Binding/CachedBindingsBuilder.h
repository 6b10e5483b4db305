#pragma once

#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"

class MonoBehaviour;

namespace VeltoEngine
{
namespace Animation
{
// The animatable fields of a native component's class: float and bool fields (and bytes flagged as
// bools) of its type tree at known offsets in the object, in one block under the Animation label.
CachedComponentBindings* BuildNativeBindings(Object& component);
// The animatable fields of a script behaviour's managed instance: float and bool fields stored in
// the instance, and direct fields referring to engine objects (bind type 9). Null without an instance.
CachedComponentBindings* BuildScriptBindings(MonoBehaviour& behaviour);
void DestroyCachedBindings(CachedComponentBindings* bindings);
} // namespace Animation
} // namespace VeltoEngine
