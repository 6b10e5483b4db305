#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

namespace Velto
{
class Component;
}

// A managed class, opaque to the object layer.
struct ScriptingClass;
typedef ScriptingClass* ScriptingClassPtr;

// What the game-object operations need to know about one runtime script.
struct RuntimeScriptInfo
{
    ScriptingClassPtr scriptClass = nullptr; // null while the script is not compiled
    // 0 a usable behaviour script; -1 still compiling; -3 file name does not match the class;
    // -4 abstract class; -5 interface; -6 generic class; anything else: not a behaviour.
    int scriptType = 0;
    bool isEditorScript = false;
    const char* name = "";
};

// What adding, removing and finding components asks of the script runtime and of its script
// behaviour component (class 114). The scripting layer installs its implementation when the
// runtime starts; with none installed no script exists and every script request is refused.
class ScriptBehaviourBridge
{
public:
    virtual ~ScriptBehaviourBridge() { }

    // ---- scripts and managed classes ----
    virtual bool FindRuntimeScriptByName(const char* name, RuntimeScriptInfo& result) = 0;
    virtual bool FindRuntimeScriptForClass(ScriptingClassPtr scriptClass, RuntimeScriptInfo& result) = 0;
    // The managed class of a native class, or null.
    virtual ScriptingClassPtr ClassIDToScriptingClass(int classID) = 0;
    // The class is the base or derives from it.
    virtual bool IsSameOrSubclass(ScriptingClassPtr scriptClass, ScriptingClassPtr baseClass) = 0;
    virtual const char* GetClassName(ScriptingClassPtr scriptClass) = 0;
    virtual const char* GetClassNamespace(ScriptingClassPtr scriptClass) = 0;
    // The nearest base script class marked as allowed once per game object, or null.
    virtual ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr scriptClass) = 0;
    // The classes the script declares as required; entries may be null.
    virtual void GetRequiredComponents(ScriptingClassPtr scriptClass, dynamic_array<ScriptingClassPtr>& result) = 0;

    // ---- one script behaviour ----
    virtual ScriptingClassPtr GetBehaviourClass(Velto::Component& behaviour) = 0;
    // Attaches the script to a newly produced behaviour; the behaviour may destroy itself meanwhile.
    virtual void AttachScript(Velto::Component& behaviour, ScriptingClassPtr scriptClass) = 0;
    virtual bool IsBehaviourBeingDestroyed(Velto::Component& behaviour) = 0;
    // The class name with its namespace and ".", or the bare name without a namespace.
    virtual const char* GetScriptFullClassName(Velto::Component& behaviour) = 0;
    // A cloned behaviour takes over its source's script set-up before its fields are copied.
    virtual void SetScriptingDataFrom(Velto::Component& copy, Velto::Component& source) { }
};

ScriptBehaviourBridge* GetScriptBehaviourBridge();
// Null uninstalls.
void SetScriptBehaviourBridge(ScriptBehaviourBridge* bridge);
