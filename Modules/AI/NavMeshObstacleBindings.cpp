// The internal calls of NavMeshObstacle. The obstacle stores half-extents; scripts see sizes.
#include "NavMeshObstacleBindings.gen.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<NavMeshObstacle> ScriptObstacle;
} // namespace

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
