// Random: the scripts' one shared generator and the vectors and rotations drawn
// from it.
#include "VeltoEngineRandomBindings.gen.h"

#include "Runtime/Core/Math/Random.h"

float Random_CUSTOM_Range(float min, float max)
{
    return RangedRandom(GetScriptingRand(), min, max);
}
int Random_CUSTOM_RandomRangeInt(int min, int max)
{
    return RangedRandom(GetScriptingRand(), min, max);
}
void Random_CUSTOM_INTERNAL_get_insideUnitSphere(Vector3f& value)
{
    value = RandomPointInsideUnitSphere(GetScriptingRand());
}
void Random_CUSTOM_GetRandomUnitCircle(Vector2fIcall& output)
{
    const Vector2f point = RandomPointInsideUnitCircle(GetScriptingRand());
    output.x = point.x;
    output.y = point.y;
}
void Random_CUSTOM_INTERNAL_get_onUnitSphere(Vector3f& value)
{
    value = RandomUnitVector(GetScriptingRand());
}
void Random_CUSTOM_INTERNAL_get_rotation(Quaternionf& value)
{
    value = RandomQuaternion(GetScriptingRand());
}
void Random_CUSTOM_INTERNAL_get_rotationUniform(Quaternionf& value)
{
    value = RandomQuaternionUniformDistribution(GetScriptingRand());
}
