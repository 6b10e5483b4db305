// The small rendering components from scripts: trail and line renderers, the projector, the lens
// flare and the skybox. Most calls store a value; the projector's frustum setters keep it
// drawable and the line's width marks its bounds for a rebuild.
#include "GraphicsBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// A projector value changes, then the frustum is made usable again (planes apart, no zero
// angles or sizes).
template<class Change>
void ChangeProjectorFrustum(ReadOnlyScriptingObjectOfType<Projector> self, Change change)
{
    ChangeBoundObject(self,
        [&](Projector& projector)
        {
            change(projector);
            projector.CheckConsistency();
        });
}
} // namespace

// ---- trail renderer ----
void TrailRenderer_Set_Custom_PropStartWidth(ReadOnlyScriptingObjectOfType<TrailRenderer> self, float value)
{
    ChangeBoundObject(self, [&](TrailRenderer& trail) { trail.SetWidths(value, trail.GetParameters().endWidth); });
}
void TrailRenderer_Set_Custom_PropEndWidth(ReadOnlyScriptingObjectOfType<TrailRenderer> self, float value)
{
    ChangeBoundObject(self, [&](TrailRenderer& trail) { trail.SetWidths(trail.GetParameters().startWidth, value); });
}

// ---- line renderer ----
void LineRenderer_CUSTOM_SetPositions(ReadOnlyScriptingObjectOfType<LineRenderer> self, MonoArray* positions)
{
    LineRenderer* line = self.GetReference();
    if (line == nullptr)
        return;
    if (positions == nullptr)
    {
        Scripting::RaiseArgumentException("positions is null");
        return;
    }
    line->SetPositions(ScriptingArrayElements<Vector3f>(positions), ScriptingArrayCount(positions));
}

// ---- projector ----
#define VELTO_PROJECTOR_FRUSTUM_CALLS(Name, Type)                                                                      \
    void Projector_Set_Custom_Prop##Name(ReadOnlyScriptingObjectOfType<Projector> self, Type value)                    \
    {                                                                                                                  \
        ChangeProjectorFrustum(self, [&](Projector& projector) { projector.Set##Name(value); });                       \
    }
VELTO_PROJECTOR_FRUSTUM_CALLS(NearClipPlane, float)
VELTO_PROJECTOR_FRUSTUM_CALLS(FarClipPlane, float)
VELTO_PROJECTOR_FRUSTUM_CALLS(FieldOfView, float)
VELTO_PROJECTOR_FRUSTUM_CALLS(AspectRatio, float)
VELTO_PROJECTOR_FRUSTUM_CALLS(Orthographic, bool)
VELTO_PROJECTOR_FRUSTUM_CALLS(OrthographicSize, float)
#undef VELTO_PROJECTOR_FRUSTUM_CALLS
