// Component: its game object, component searches and messages on that game object.
#include "VeltoEngineComponentBindings.gen.h"

#include "Runtime/Objects/SceneGraph/GameObject.h"

MonoObject* Component_Get_Custom_PropGameObject(ReadOnlyScriptingObjectOfType<Velto::Component> self)
{
    Velto::Component* component = self.GetReference();
    return component != nullptr ? Scripting::ScriptingWrapperFor(component->GetGameObjectPtr()) : nullptr;
}
