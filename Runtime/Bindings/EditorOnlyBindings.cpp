// Gizmo drawing and the light probe group's probe list exist in the editor only: in the player
// the calls keep scripts that use them running and change nothing.
#include "GizmoBindings.gen.h"
#include "LightProbeBindings.gen.h"

#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Mono/CoreScriptingClasses.h"

void Gizmos_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f&, const Vector3f&) { }
void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireSphere(const Vector3f&, float) { }
void Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere(const Vector3f&, float) { }
void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireCube(const Vector3f&, const Vector3f&) { }
void Gizmos_CUSTOM_INTERNAL_CALL_DrawCube(const Vector3f&, const Vector3f&) { }
void Gizmos_CUSTOM_INTERNAL_CALL_DrawMesh(
    ReadOnlyScriptingObjectOfType<Mesh>, const Vector3f&, const Quaternionf&, const Vector3f&, int)
{
}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireMesh(
    ReadOnlyScriptingObjectOfType<Mesh>, const Vector3f&, const Quaternionf&, const Vector3f&, int)
{
}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon(const Vector3f&, const ICallString&, bool) { }
void Gizmos_CUSTOM_INTERNAL_CALL_DrawGUITexture(
    const Rectf&, ReadOnlyScriptingObjectOfType<Texture>, int, int, int, int, ReadOnlyScriptingObjectOfType<Object>)
{
}

// Whatever was set, gizmos read as white drawn through the identity.
void Gizmos_CUSTOM_INTERNAL_get_color(ColorRGBAf& value)
{
    value = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}
void Gizmos_CUSTOM_INTERNAL_set_color(const ColorRGBAf&) { }
void Gizmos_CUSTOM_INTERNAL_get_matrix(Matrix4x4f& value)
{
    value.SetIdentity();
}
void Gizmos_CUSTOM_INTERNAL_set_matrix(const Matrix4x4f&) { }
void Gizmos_CUSTOM_INTERNAL_CALL_DrawFrustum(const Vector3f&, float, float, float, float) { }

MonoArray* LightProbeGroup_Get_Custom_PropProbePositions(MonoObject*)
{
    return CreateScriptingArray(nullptr, 0, GetCoreScriptingClasses().vector3);
}
void LightProbeGroup_Set_Custom_PropProbePositions(MonoObject*, MonoArray*) { }
