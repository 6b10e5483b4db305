// Object: copying, destroying, finding, naming and the hide flags of every
// engine object.
#include "VeltoEngineObjectBindings.gen.h"

#include "Runtime/Mono/ScriptingObjectRequests.h"
#include "Runtime/Objects/SceneGraph/CloneObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"

MonoObject* Object_CUSTOM_Internal_CloneSingle(ReadOnlyScriptingObjectOfType<Object> data)
{
    Object* source = data.GetReference();
    return source != nullptr ? Scripting::ScriptingWrapperFor(&CloneObject(*source)) : nullptr;
}

MonoObject* Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(
    ReadOnlyScriptingObjectOfType<Object> data, const Vector3f& pos, const Quaternionf& rot)
{
    Object* source = data.GetReference();
    return source != nullptr ? Scripting::ScriptingWrapperFor(&InstantiateObject(*source, pos, rot)) : nullptr;
}

void Object_CUSTOM_Destroy(ReadOnlyScriptingObjectOfType<Object> obj, float t)
{
    // By id: a destroyed object's wrapper keeps it, and an id naming nothing does
    // nothing.
    Scripting::DestroyObjectFromScripting(Object::IDToPointer(obj.GetInstanceID()), t);
}

void Object_CUSTOM_DestroyImmediate(ReadOnlyScriptingObjectOfType<Object> obj, bool allowDestroyingAssets)
{
    if (Object* object = obj.GetPtr())
        Scripting::DestroyObjectFromScriptingImmediate(object, allowDestroyingAssets);
}

MonoArray* Object_CUSTOM_FindObjectsOfType(MonoObject* type)
{
    return Scripting::FindObjectsOfType(type, Scripting::kFindSceneObjectsInUse);
}

void Object_CUSTOM_DontDestroyOnLoad(ReadOnlyScriptingObjectOfType<Object> target)
{
    if (Object* object = target.GetPtr())
        GetSceneManager().DontDestroyOnLoad(*object);
}

void Object_CUSTOM_DestroyObject(ReadOnlyScriptingObjectOfType<Object> obj, float t)
{
    Object_CUSTOM_Destroy(obj, t);
}

MonoArray* Object_CUSTOM_FindSceneObjectsOfType(MonoObject* type)
{
    return Scripting::FindObjectsOfType(type, Scripting::kFindSceneObjectsInUse);
}

MonoArray* Object_CUSTOM_FindObjectsOfTypeIncludingAssets(MonoObject* type)
{
    return Scripting::FindObjectsOfType(type, Scripting::kFindObjectsIncludingAssets);
}

MonoString* Object_CUSTOM_ToString(ReadOnlyScriptingObjectOfType<Object> self)
{
    const VeltoStr text = Velto::VeltoObjectToString(self.GetPtr());
    return MonoStringNewLength(text.c_str(), text.size());
}

bool Object_CUSTOM_DoesObjectWithInstanceIDExist(int instanceID)
{
    if (instanceID == 0)
        return false;
    // The preload thread may be adding objects: the map is read under the
    // creation lock.
    return Object::IDToPointerThreadSafe(instanceID) != nullptr || IsObjectAvailable(instanceID);
}
