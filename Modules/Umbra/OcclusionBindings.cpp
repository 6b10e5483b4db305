// The occlusion area's box and the portal's open flag from scripts. The occlusion module holds
// the components, so it defines their internal calls of the graphics group: the managed wrapper
// arrives untyped and is resolved here.
#include "GraphicsBindings.gen.h"

#include "Modules/Umbra/OcclusionPortal.h"
#include "Runtime/Bindings/BoundObjectAccess.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<OcclusionArea> AreaArg;
typedef ReadOnlyScriptingObjectOfType<OcclusionPortal> PortalArg;
} // namespace

void OcclusionArea_CUSTOM_INTERNAL_get_center(MonoObject* self, Vector3f& value)
{
    if (OcclusionArea* area = AreaArg(self).GetReference())
        value = area->GetCenter();
}
void OcclusionArea_CUSTOM_INTERNAL_set_center(MonoObject* self, const Vector3f& value)
{
    ChangeBoundObject(AreaArg(self), [&](OcclusionArea& area) { area.SetCenter(value); });
}
void OcclusionArea_CUSTOM_INTERNAL_get_size(MonoObject* self, Vector3f& value)
{
    if (OcclusionArea* area = AreaArg(self).GetReference())
        value = area->GetSize();
}
void OcclusionArea_CUSTOM_INTERNAL_set_size(MonoObject* self, const Vector3f& value)
{
    ChangeBoundObject(AreaArg(self), [&](OcclusionArea& area) { area.SetSize(value); });
}

bool OcclusionPortal_Get_Custom_PropOpen(MonoObject* self)
{
    return ReadBoundObject<bool>(PortalArg(self), [](OcclusionPortal& portal) { return portal.GetIsOpen(); });
}
void OcclusionPortal_Set_Custom_PropOpen(MonoObject* self, bool value)
{
    ChangeBoundObject(PortalArg(self), [&](OcclusionPortal& portal) { portal.SetIsOpen(value); });
}
