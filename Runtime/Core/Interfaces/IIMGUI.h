#pragma once

#include <cstddef>

class ObjectGUIState;
class MonoBehaviour;
template<class T>
class PPtr;
template<class T>
class ListNode;
struct _MonoClass;
struct ScriptingMethodMono;
struct ScriptingObject;

// Published by its module while the module is initialised; null otherwise.
class IIMGUI
{
public:
    virtual bool MonoBehaviourDoGUI(int displayIndex, ObjectGUIState& state, int guiLayoutType, int skin,
        ScriptingMethodMono* method, PPtr<MonoBehaviour> behaviour)
        = 0;
    virtual void AddGUIScript(ListNode<MonoBehaviour>& node) = 0;
    virtual _MonoClass* GetGUIStyleScriptingClass() = 0;
    virtual void ClearDeveloperConsole() = 0;
    virtual void SetDeveloperConsoleVisible(bool visible) = 0;
    virtual bool IsDeveloperConsoleVisible() = 0;
    virtual int QueryGUIDisplayTarget(_MonoClass* scriptClass) = 0;
    // A behaviour's control-id list lives in the GUI module: made on the behaviour's first OnGUI,
    // freed with the behaviour.
    virtual ObjectGUIState* CreateObjectGUIState() = 0;
    virtual void DestroyObjectGUIState(ObjectGUIState* state) = 0;
    // A behaviour that ran OnGUI is being destroyed: what the managed GUI keeps for it goes too.
    virtual void ForgetObjectGUI(int instanceID) = 0;

protected:
    // Owned and freed by the module, never through the interface.
    ~IIMGUI() { }
};

IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* value);
