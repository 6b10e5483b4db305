#pragma once

#include "Runtime/Core/Interfaces/IIMGUI.h"

// The immediate-mode GUI as core code reaches it.
class IMGUIModule : public IIMGUI
{
public:
    virtual ~IMGUIModule() { }

    bool MonoBehaviourDoGUI(int displayIndex, ObjectGUIState& state, int layoutType, int skinMode,
        ScriptingMethodMono* method, PPtr<MonoBehaviour> behaviour) override;
    void AddGUIScript(ListNode<MonoBehaviour>& node) override;
    _MonoClass* GetGUIStyleScriptingClass() override;
    // The player has no developer console.
    void ClearDeveloperConsole() override { }
    void SetDeveloperConsoleVisible(bool) override { }
    bool IsDeveloperConsoleVisible() override { return false; }
    int QueryGUIDisplayTarget(_MonoClass* scriptClass) override;
    ObjectGUIState* CreateObjectGUIState() override;
    void DestroyObjectGUIState(ObjectGUIState* state) override;
    void ForgetObjectGUI(int instanceID) override;
};

// The module's start-up and clean-up: publish the interface and run the GUI manager, then stop
// both. Between clean-up and the next start-up the interface is null.
void InitializeIMGUIModule();
void CleanupIMGUIModule();
