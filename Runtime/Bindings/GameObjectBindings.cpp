// GameObject: creation, component searches, activity, layer and tag, messages and its scene.
#include "VeltoEngineGameObjectBindings.gen.h"

#include "Runtime/Mono/ScriptingComponentQueries.h"

MonoObject* GameObject_CUSTOM_GetComponent(ReadOnlyScriptingObjectOfType<Velto::GameObject> self, MonoObject* type)
{
    Velto::GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return nullptr;
    ScriptingGetComponentsArgs args;
    args.gameObject = gameObject;
    args.type = type;
    args.firstOnly = true;
    args.includeInactive = true;
    args.typeAsElementType = true;
    args.fastPathFlag1 = true;
    args.fastPathFlag2 = true;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}

MonoObject* GameObject_CUSTOM_GetComponentsInternal(ReadOnlyScriptingObjectOfType<Velto::GameObject> self,
    MonoObject* type, bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive, bool reverse,
    MonoObject* resultList)
{
    Velto::GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return nullptr;
    ScriptingGetComponentsArgs args;
    args.gameObject = gameObject;
    args.type = type;
    args.resultList = resultList;
    args.recursive = recursive;
    args.includeInactive = includeInactive;
    args.direction = reverse ? 1 : 0;
    args.typeAsElementType = useSearchTypeAsArrayReturnType;
    args.fastPathFlag1 = true;
    args.fastPathFlag2 = true;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}

void GameObject_CUSTOM_SendMessage(
    ReadOnlyScriptingObjectOfType<Velto::GameObject> self, const ICallString& methodName, MonoObject* value, int)
{
    if (Velto::GameObject* gameObject = self.GetReference())
        Scripting::SendScriptingMessage(*gameObject, ICallStringToUTF8(methodName).c_str(), value);
}
