#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Player/InputEvent.h"

#include <cstdint>
#include <vector>

class MonoBehaviour;
template<class T>
class PPtr;
struct ScriptingMethodMono;

// Drives the immediate-mode GUI: delivers the frame's queued input events to the scripts with an
// OnGUI method and runs the repaint pass, for each display apart.
class GUIManager
{
public:
    GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;
    ~GUIManager();

    // Installs the two player-loop hooks and makes the manager and the displays' GUI states.
    static void InitGUIManager();
    static void CleanupGUIManager();

    void AddGUIScript(ListNode<MonoBehaviour>& node) { m_GUIScripts.push_back(node); }

    // Every queued event of the frame, oldest first; used events leave the queue.
    static void SendQueuedEvents();
    void Repaint(int displayIndex);
    // One event to every GUI script: layout pass, then the event pass (dispatch) or the repaint
    // pass. A used event comes back with type kUsed.
    void DoGUIEvent(InputEvent& event, bool dispatch);

    void ResetCursorFlash(int displayIndex);
    float GetCursorFlashTime(int displayIndex) const;
    void ProcessEventForCursorFlash(const InputEvent& event);

    GUIKeyboardState& GetMasterGUIState(int displayIndex);
    const InputEvent& GetLastInputEvent(int displayIndex) const;
    bool GetMouseUsed() const { return m_MouseUsed; }
    void SetMouseUsed(bool used) { m_MouseUsed = used; }
    void SetDidGUIWindowsEatLastEvent(int displayIndex, bool ate);
    bool GetDidGUIWindowsEatLastEvent(int displayIndex) const;

private:
    // A script is held by its instance id: an OnGUI may destroy another GUI script at once
    // (DestroyImmediate) while a pass still has it listed, and a destroyed one looks up to null.
    // The behaviour found when it was listed is kept beside the id and taken while no object has
    // left the id map since the scripts were collected.
    struct ListedScript
    {
        int instanceID;
        MonoBehaviour* behaviour;
    };
    struct SortedScript
    {
        int depth;
        ListedScript script;
    };

    MonoBehaviour* LiveScript(const ListedScript& script) const;
    bool DoScriptGUI(const ListedScript& script, int display) const;
    void CollectScripts(int display, MonoBehaviour* dialog, std::vector<ListedScript>& layoutScripts, bool& used);
    void LayoutPass(
        GUIState& state, InputEvent& event, int display, const std::vector<ListedScript>& scripts, bool modal);
    bool EventPass(GUIState& state, int display, bool modal);
    void RepaintPass(GUIState& state, InputEvent& event, int display, bool modal);
    void CycleFocus(GUIState& state, int direction);

    List<ListNode<MonoBehaviour>> m_GUIScripts;
    bool m_MouseUsed;
    bool m_DidGUIWindowsEatLastEvent[kGUIDisplayCount];
    std::vector<SortedScript> m_SortedScripts;
    // The layout scripts' list, kept between events so that no event grows one anew.
    std::vector<ListedScript> m_LayoutScripts;
    // The id map's erase count when the scripts were collected.
    uint32_t m_CollectedAt;
    float m_CursorFlashTime[kGUIDisplayCount];
    InputEvent m_LastInputEvent[kGUIDisplayCount];
    GUIKeyboardState m_MasterState[kGUIDisplayCount];
};

GUIManager* GetGUIManagerPtr();

// One script's OnGUI inside the managed begin and end of GUI code; whether it used the event.
bool MonoBehaviourDoGUI(int displayIndex, ObjectGUIState& objectGUIState, int layoutType, int skinMode,
    ScriptingMethodMono* method, PPtr<MonoBehaviour> behaviour);
