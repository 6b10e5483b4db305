// The internal calls of NavMeshObstacle. The obstacle stores half-extents; scripts see sizes.
#include "NavMeshObstacleBindings.gen.h"

#include "Runtime/Bindings/PropertyBindingMacros.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<NavMeshObstacle> ScriptObstacle;
} // namespace

VELTO_SCALAR_CALLS(NavMeshObstacle, NavMeshObstacle, Height, float, GetHeight(), SetHeight)
VELTO_SCALAR_CALLS(NavMeshObstacle, NavMeshObstacle, Radius, float, GetRadius(), SetRadius)
VELTO_STRUCT_CALLS(NavMeshObstacle, NavMeshObstacle, velocity, Vector3f, GetVelocity(), SetVelocity)
VELTO_SCALAR_CALLS(NavMeshObstacle, NavMeshObstacle, Carving, bool, GetCarving(), SetCarving)
VELTO_SCALAR_CALLS(
    NavMeshObstacle, NavMeshObstacle, CarveOnlyStationary, bool, GetCarveOnlyStationary(), SetCarveOnlyStationary)
VELTO_SCALAR_CALLS(NavMeshObstacle, NavMeshObstacle, CarvingMoveThreshold, float, GetMoveThreshold(), SetMoveThreshold)
VELTO_SCALAR_CALLS(
    NavMeshObstacle, NavMeshObstacle, CarvingTimeToStationary, float, GetTimeToStationary(), SetTimeToStationary)

VELTO_SCALAR_CALLS(NavMeshObstacle, NavMeshObstacle, Shape, int, GetShape(), SetShape)
VELTO_STRUCT_CALLS(NavMeshObstacle, NavMeshObstacle, center, Vector3f, GetCenter(), SetCenter)

void NavMeshObstacle_CUSTOM_INTERNAL_get_size(ScriptObstacle self, Vector3f& value)
{
    if (NavMeshObstacle* obstacle = self.GetReference())
        value = obstacle->GetExtents() * 2.0f;
}

void NavMeshObstacle_CUSTOM_INTERNAL_set_size(ScriptObstacle self, const Vector3f& value)
{
    if (NavMeshObstacle* obstacle = self.GetReference())
        obstacle->SetExtents(value * 0.5f);
}
