#pragma once

#include <cstdint>

// A managed object, opaque to the object layer.
struct ScriptingObject;
typedef ScriptingObject* ScriptingObjectPtr;

// What the object layer needs of the managed runtime for the wrappers it caches. The scripting
// bridge installs its implementation when the runtime starts; with none installed no wrapper
// exists, handles are 0 and every call is skipped.
class ScriptingObjectBridge
{
public:
    virtual ~ScriptingObjectBridge() { }
    virtual uint32_t GCHandleNew(ScriptingObjectPtr object) = 0; // strong, non-zero
    virtual uint32_t GCHandleWeakNew(ScriptingObjectPtr object) = 0;
    virtual ScriptingObjectPtr GCHandleGetTarget(uint32_t handle) = 0; // null once collected
    virtual void GCHandleFree(uint32_t handle) = 0;
    virtual void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* nativeObject) = 0;
    virtual void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID) = 0;
};

ScriptingObjectBridge* GetScriptingObjectBridge();
// Null uninstalls.
void SetScriptingObjectBridge(ScriptingObjectBridge* bridge);
