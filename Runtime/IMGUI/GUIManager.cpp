#include "Runtime/IMGUI/GUIManager.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/InstanceIDMap.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>

namespace
{
GUIManager* s_GUIManager = nullptr;

const int kLayoutNone = 0;
const int kLayoutGame = 1;
// A locked cursor is over no control.
const float kLockedCursorPosition = -10000.0f;

void RepaintDisplayZero()
{
    if (s_GUIManager != nullptr)
        s_GUIManager->Repaint(0);
}

// Tab and Shift+Tab (character 9, or 25 with bit 4 set) move the keyboard focus.
int TabDirection(const InputEvent& event)
{
    if (event.type != InputEvent::kKeyDown || (event.character & ~0x10) != 9)
        return 0;
    return (event.modifiers & InputEvent::kShift) != 0 ? -1 : 1;
}

// Equal depths keep the order the scripts were collected in.
bool OldSortScript(int left, int right)
{
    return left < right;
}

class DisplayIndexScope
{
public:
    explicit DisplayIndexScope(int displayIndex)
        : m_Pushed(GUIStatePushDisplayIndex(displayIndex))
    {
    }
    ~DisplayIndexScope()
    {
        if (m_Pushed)
            GUIStatePopDisplayIndex();
    }
    DisplayIndexScope(const DisplayIndexScope&) = delete;
    DisplayIndexScope& operator=(const DisplayIndexScope&) = delete;

private:
    bool m_Pushed;
};

void EndWindowsInClip(GUIState& state, InputEvent& event, bool modal)
{
    state.m_ClipState.BeginOnGUI(event);
    IMGUI::EndWindows(state, !modal);
    state.m_ClipState.EndOnGUI(event);
}
} // namespace

GUIManager* GetGUIManagerPtr()
{
    return s_GUIManager;
}

// The live behaviour of a listed script; null once it was destroyed.
MonoBehaviour* GUIManager::LiveScript(const ListedScript& script) const
{
    if (GetInstanceIDMapEraseCount() == m_CollectedAt)
        return script.behaviour;
    return dynamic_pptr_cast<MonoBehaviour>(Object::IDToPointer(script.instanceID));
}

// One script's OnGUI for the pass; a destroyed script uses nothing.
bool GUIManager::DoScriptGUI(const ListedScript& script, int display) const
{
    MonoBehaviour* behaviour = LiveScript(script);
    return behaviour != nullptr && behaviour->DoGUI(kLayoutGame, 0, display);
}

GUIManager::GUIManager()
    : m_MouseUsed(false)
    , m_CollectedAt(0)
{
    for (int i = 0; i < kGUIDisplayCount; ++i)
    {
        m_DidGUIWindowsEatLastEvent[i] = false;
        m_CursorFlashTime[i] = 0.0f;
    }
}

GUIManager::~GUIManager()
{
    // The nodes belong to their behaviours, which unlink them; the list lets go of them here.
    m_GUIScripts.clear();
}

void GUIManager::InitGUIManager()
{
    gPlayerLoopCallbacks.slots[kPlayerLoopIMGUIRepaint] = &RepaintDisplayZero;
    gPlayerLoopCallbacks.slots[kPlayerLoopIMGUISendQueuedEvents] = &GUIManager::SendQueuedEvents;
    if (s_GUIManager == nullptr)
        s_GUIManager = VELTO_NEW(GUIManager, kMemManager)();
    for (int i = 0; i < kGUIDisplayCount; ++i)
        InitGUIState(i);
}

void GUIManager::CleanupGUIManager()
{
    gPlayerLoopCallbacks.slots[kPlayerLoopIMGUIRepaint] = nullptr;
    gPlayerLoopCallbacks.slots[kPlayerLoopIMGUISendQueuedEvents] = nullptr;
    for (int i = 0; i < kGUIDisplayCount; ++i)
        CleanupGUIState(i);
    VELTO_DELETE(s_GUIManager, kMemManager);
    s_GUIManager = nullptr;
    CleanupGlobalGUIState();
}

void GUIManager::ResetCursorFlash(int displayIndex)
{
    TimeManager* time = GetTimeManagerPtr();
    m_CursorFlashTime[GUIDisplayForLookup(displayIndex)]
        = time != nullptr ? static_cast<float>(time->GetRealtime()) : 0.0f;
}

float GUIManager::GetCursorFlashTime(int displayIndex) const
{
    return m_CursorFlashTime[GUIDisplayForLookup(displayIndex)];
}

void GUIManager::ProcessEventForCursorFlash(const InputEvent& event)
{
    if (event.type == InputEvent::kMouseDown || event.type == InputEvent::kMouseUp
        || event.type == InputEvent::kKeyDown)
        ResetCursorFlash(event.displayIndex);
}

GUIKeyboardState& GUIManager::GetMasterGUIState(int displayIndex)
{
    return m_MasterState[GUIDisplayForLookup(displayIndex)];
}

const InputEvent& GUIManager::GetLastInputEvent(int displayIndex) const
{
    return m_LastInputEvent[GUIDisplayForLookup(displayIndex)];
}

void GUIManager::SetDidGUIWindowsEatLastEvent(int displayIndex, bool ate)
{
    m_DidGUIWindowsEatLastEvent[GUIDisplayForLookup(displayIndex)] = ate;
}

bool GUIManager::GetDidGUIWindowsEatLastEvent(int displayIndex) const
{
    return m_DidGUIWindowsEatLastEvent[GUIDisplayForLookup(displayIndex)];
}

void GUIManager::SendQueuedEvents()
{
    GUIManager* manager = s_GUIManager;
    if (manager == nullptr)
        return;
    GUIEventManager& queue = GetGUIEventManager();
    for (int display = 0; display < kGUIDisplayCount; ++display)
    {
        if (const InputEvent* last = queue.GetLastEventForDisplay(display))
            manager->m_LastInputEvent[display] = *last;
    }
    std::vector<int> used;
    for (int i = 0; i < queue.GetEventCount(); ++i)
    {
        InputEvent event = queue.GetEventAtIndex(i);
        if (event.type == InputEvent::kMouseMove)
            continue;
        manager->ProcessEventForCursorFlash(event);
        manager->DoGUIEvent(event, true);
        if (event.type == InputEvent::kUsed)
            used.push_back(i);
    }
    // An OnGUI may have taken events off the queue (Event.PopEvent): an index the queue no longer
    // reaches is skipped.
    for (std::vector<int>::reverse_iterator it = used.rbegin(); it != used.rend(); ++it)
    {
        if (*it < queue.GetEventCount())
            queue.RemoveEventAtIndex(*it);
    }
}

void GUIManager::Repaint(int displayIndex)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    InputEvent event = m_LastInputEvent[GUIDisplayForLookup(displayIndex)];
    event.type = InputEvent::kRepaint;
    event.displayIndex = displayIndex;
    DoGUIEvent(event, false);
}

void GUIManager::CollectScripts(
    int display, MonoBehaviour* dialog, std::vector<ListedScript>& layoutScripts, bool& used)
{
    m_CollectedAt = GetInstanceIDMapEraseCount();
    if (dialog != nullptr)
    {
        layoutScripts.push_back(ListedScript { dialog->GetInstanceID(), dialog });
        return;
    }
    // Scripts may join or leave the list while it is walked: every node moves to a list of its own
    // first and comes back when the walk reaches it.
    List<ListNode<MonoBehaviour>> pending;
    pending.swap(m_GUIScripts);
    while (!pending.empty())
    {
        ListNode<MonoBehaviour>& node = pending.front();
        m_GUIScripts.push_back(node);
        MonoBehaviour* behaviour = node.GetData();
        if (behaviour == nullptr || (behaviour->GetGUIDisplayTarget() & (1 << display)) == 0)
            continue;
        if (behaviour->GetUseGUILayout())
            layoutScripts.push_back(ListedScript { behaviour->GetInstanceID(), behaviour });
        else if (!used)
            used = behaviour->DoGUI(kLayoutNone, 0, display);
    }
}

void GUIManager::LayoutPass(
    GUIState& state, InputEvent& event, int display, const std::vector<ListedScript>& scripts, bool modal)
{
    const uint32_t type = event.type;
    event.type = InputEvent::kLayout;
    IMGUI::BeginWindows(state, true, !modal);
    for (const ListedScript& script : scripts)
    {
        MonoBehaviour* behaviour = LiveScript(script);
        if (behaviour == nullptr)
            continue;
        behaviour->DoGUI(kLayoutGame, 0, display);
        SortedScript entry;
        entry.depth = GetSpecificGUIState(display).m_OnGUIState.depth;
        entry.script = ListedScript { script.instanceID, behaviour };
        m_SortedScripts.push_back(entry);
    }
    EndWindowsInClip(state, event, modal);
    const auto byDepth
        = [](const SortedScript& left, const SortedScript& right) { return OldSortScript(left.depth, right.depth); };
    // Scripts mostly keep the depth they had, in collection order: a sorted list is left as it is.
    if (!std::is_sorted(m_SortedScripts.begin(), m_SortedScripts.end(), byDepth))
        std::stable_sort(m_SortedScripts.begin(), m_SortedScripts.end(), byDepth);
    event.type = type;
}

bool GUIManager::EventPass(GUIState& state, int display, bool modal)
{
    bool used = false;
    const int count = static_cast<int>(m_SortedScripts.size());
    // The windows take the event around one script: the first with a modal window, else the first
    // in front of the windows' depth (0), else the last.
    int windowsAround = count - 1;
    if (!modal)
    {
        for (int i = 0; i < count; ++i)
        {
            if (m_SortedScripts[i].depth <= 0)
            {
                windowsAround = i;
                break;
            }
        }
    }
    else
        windowsAround = 0;
    for (int i = 0; i < count && !used; ++i)
    {
        const ListedScript script = m_SortedScripts[i].script;
        if (i == windowsAround)
        {
            IMGUI::BeginWindows(state, true, !modal);
            used = DoScriptGUI(script, display);
            IMGUI::EndWindows(state, !modal);
        }
        else
            used = DoScriptGUI(script, display);
    }
    return used;
}

void GUIManager::RepaintPass(GUIState& state, InputEvent& event, int display, bool modal)
{
    state.m_MouseUsed = false;
    m_MouseUsed = false;
    IMGUI::BeginWindows(state, true, !modal);
    bool windowsDrawn = false;
    for (int i = static_cast<int>(m_SortedScripts.size()) - 1; i >= 0; --i)
    {
        DoScriptGUI(m_SortedScripts[i].script, display);
        const bool last = i == 0;
        if (!windowsDrawn && (last || m_SortedScripts[i - 1].depth <= 0))
        {
            EndWindowsInClip(state, event, modal);
            windowsDrawn = true;
        }
    }
    if (!windowsDrawn)
        EndWindowsInClip(state, event, modal);
    if (modal)
    {
        state.m_ClipState.BeginOnGUI(event);
        IMGUI::RepaintModalWindow(state);
        state.m_ClipState.EndOnGUI(event);
    }
}

void GUIManager::CycleFocus(GUIState& state, int direction)
{
    std::vector<IDList*> lists;
    if (IDList* window = IMGUI::GetFocusedWindow(state))
        lists.push_back(window);
    else
    {
        for (const SortedScript& script : m_SortedScripts)
        {
            MonoBehaviour* behaviour = LiveScript(script.script);
            if (ObjectGUIState* ids = behaviour != nullptr ? behaviour->GetObjectGUIState() : nullptr)
                lists.push_back(ids);
        }
    }
    state.CycleKeyboardFocus(lists, direction == 1);
}

void GUIManager::DoGUIEvent(InputEvent& event, bool dispatch)
{
    const int display = GUIDisplayForLookup(event.displayIndex);
    GUIState& state = GetSpecificGUIState(display);
    state.SetEvent(event);
    DisplayIndexScope displayScope(display);
    GUIKeyboardState& master = m_MasterState[display];
    master.LoadIntoGUIState(state);
    state.BeginFrame(1.0f);
    InputEvent& current = state.GetCurrentEvent();

    Object* dialogObject = GetUserAuthorizationManager().GetAuthorizationDialog();
    MonoBehaviour* dialog = dynamic_pptr_cast<MonoBehaviour>(dialogObject);
    if (m_GUIScripts.empty() && dialog == nullptr)
    {
        master.SaveFromGUIState(state);
        master.EndFrame();
        state.EndFrame();
        m_MouseUsed = false;
        return;
    }

    ScreenManager* screen = GetScreenManagerPtr();
    if (screen != nullptr && screen->GetLockCursor() == 1)
        current.mousePosition = Vector2f(kLockedCursorPosition, kLockedCursorPosition);

    const uint32_t originalType = current.type;
    const int tabDirection = TabDirection(current);

    // Taken out of the manager while the scripts run: an event an OnGUI sends on starts a list of
    // its own.
    std::vector<ListedScript> layoutScripts;
    layoutScripts.swap(m_LayoutScripts);
    const uint32_t outerCollectedAt = m_CollectedAt;
    layoutScripts.clear();
    bool used = false;
    CollectScripts(display, dialog, layoutScripts, used);

    const bool modal
        = state.m_MultiFrameGUIState.windows != nullptr && state.m_MultiFrameGUIState.windows->HasModalWindow();
    m_SortedScripts.clear();
    if (!layoutScripts.empty())
        LayoutPass(state, current, display, layoutScripts, modal);

    if (dispatch)
    {
        state.m_MouseUsed = m_MouseUsed;
        if (!used)
            used = EventPass(state, display, modal);
        // A click on no control takes the keyboard focus away.
        if (originalType == InputEvent::kMouseDown && !used)
            state.m_MultiFrameGUIState.keyboardControl = 0;
        if (originalType == InputEvent::kMouseDown || originalType == InputEvent::kMouseUp)
            state.m_MouseUsed = state.m_MouseUsed || used;
    }
    else
        RepaintPass(state, current, display, modal);

    if (tabDirection != 0 && !used && !m_SortedScripts.empty())
        CycleFocus(state, tabDirection);

    layoutScripts.swap(m_LayoutScripts);
    m_CollectedAt = outerCollectedAt;
    master.SaveFromGUIState(state);
    master.EndFrame();
    state.EndFrame();
    m_MouseUsed = state.m_MouseUsed;
    if (m_MouseUsed && IMGUIScriptingAvailable())
    {
        const ScriptingMethodMono& setMouseMoved = GetCoreScriptingClasses().setMouseMoved;
        if (!setMouseMoved.IsNull())
        {
            ScriptingInvocation invocation(setMouseMoved);
            MonoObject* exception = nullptr;
            invocation.Invoke(&exception);
        }
    }
    event.type = current.type;
}

bool MonoBehaviourDoGUI(int displayIndex, ObjectGUIState& objectGUIState, int layoutType, int skinMode,
    ScriptingMethodMono* method, PPtr<MonoBehaviour> behaviourPtr)
{
    MonoBehaviour* behaviour = behaviourPtr;
    if (behaviour == nullptr || method == nullptr || !IMGUIScriptingAvailable())
        return false;
    // Kept apart from the behaviour, which its own OnGUI may destroy.
    const int instanceID = behaviour->GetInstanceID();
    GUIState& state = GetSpecificGUIState(displayIndex);
    InputEvent& event = state.GetCurrentEvent();
    state.m_ClipState.BeginOnGUI(event);
    state.BeginOnGUI(&objectGUIState);

    const IMGUIScriptingClasses& classes = GetIMGUIScriptingClasses();
    MonoObject* exception = nullptr;
    if (classes.beginGUIEntry != nullptr)
        classes.beginGUIEntry(skinMode, instanceID, layoutType, &exception);
    if (exception == nullptr)
    {
        // Handed to the managed GUI code below, which decides whether it is reported. OnGUI takes
        // no arguments, so the call carries no argument list to clear on every script.
        ScriptingInvocationNoArgs onGUI(behaviour->GetInstance(), *method);
        onGUI.objectInstanceIDContextForException = instanceID;
        onGUI.logException = false;
        onGUI.Invoke(&exception);
    }
    if (exception == nullptr)
    {
        MonoObject* endException = nullptr;
        if (classes.endGUIEntry != nullptr)
            classes.endGUIEntry(layoutType, &endException);
        if (endException != nullptr)
            Scripting::LogException(endException, instanceID, std::string());
        state.EndOnGUI();
        state.m_ClipState.EndOnGUI(state.GetCurrentEvent());
    }
    else
    {
        ScriptingInvocation handler(classes.endGUIFromException);
        handler.arguments.AddObject(exception);
        const bool handled = handler.Invoke<bool>();
        state.m_ClipState.EndThroughException(state.GetCurrentEvent());
        state.EndOnGUI();
        if (!handled)
        {
            Scripting::LogException(exception, instanceID, std::string());
            return false;
        }
    }
    return state.GetCurrentEvent().type == InputEvent::kUsed;
}
