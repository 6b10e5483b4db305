// The internal calls of OffMeshLink and of the link record agents report.
#include "OffMeshLinkBindings.gen.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<OffMeshLink> ScriptLink;

// A null wrapper or a destroyed transform is no transform; the call never raises for it.
Velto::Transform* ScriptLinkEndpoint(const ReadOnlyScriptingObjectOfType<Velto::Transform>& value)
{
    return value.GetPtr();
}

// A changed endpoint makes the next update reconnect the link only when it updates on its own.
void ReplaceScriptLinkEndpoint(OffMeshLink& link, Velto::Transform* transform, bool start)
{
    const int current = start ? link.GetStartTransformInstanceID() : link.GetEndTransformInstanceID();
    const int replacement = transform != nullptr ? transform->GetInstanceID() : 0;
    if (replacement == current)
        return;
    if (start)
        link.SetStartTransform(transform);
    else
        link.SetEndTransform(transform);
    link.SetShouldUpdatePositions(link.GetAutoUpdatePositions());
}
} // namespace

// The layer is the area's former name.

void OffMeshLink_Set_Custom_PropStartTransform(ScriptLink self, ReadOnlyScriptingObjectOfType<Velto::Transform> value)
{
    if (OffMeshLink* link = self.GetReference())
        ReplaceScriptLinkEndpoint(*link, ScriptLinkEndpoint(value), true);
}

void OffMeshLink_Set_Custom_PropEndTransform(ScriptLink self, ReadOnlyScriptingObjectOfType<Velto::Transform> value)
{
    if (OffMeshLink* link = self.GetReference())
        ReplaceScriptLinkEndpoint(*link, ScriptLinkEndpoint(value), false);
}

// The record the call is made on is not read: the id alone names the link.
MonoObject* OffMeshLinkData_CUSTOM_GetOffMeshLinkInternal(MonoObject*, int instanceID)
{
    OffMeshLink* link = dynamic_pptr_cast<OffMeshLink>(PPtr<Object>(instanceID));
    return link != nullptr ? Scripting::ScriptingWrapperFor(link) : nullptr;
}
