#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
GUIState* s_GUIStates[kGUIDisplayCount] = {};
EternalGUIState* s_EternalGUIState = nullptr;

int s_DisplayIndexStack[kGUIDisplayCount];
int s_DisplayIndexTop = -1;

InputEvent* NewOwnedEvent(int displayIndex)
{
    return VELTO_NEW(InputEvent, kMemEditorGui)(displayIndex);
}
} // namespace

GUIState* gCurrentGUIState = nullptr;

int GUIDisplayForLookup(int displayIndex)
{
    return displayIndex >= 0 && displayIndex < kGUIDisplayCount ? displayIndex : 0;
}

namespace
{
void UpdateCurrentGUIState()
{
    gCurrentGUIState = s_GUIStates[GUIDisplayForLookup(GetGUIStateCurrentDisplayIndex())];
}
} // namespace

// Multi-frame state -----------------------------------------------------------------------------

void MultiFrameGUIState::AddNamedControl(const std::string& name, int id, int windowID)
{
    if (namedControls == nullptr)
        namedControls = VELTO_NEW(IMGUI::NamedKeyControlList, kMemEditorGui)();
    // One id carries one name: an earlier name of the same id goes first.
    for (IMGUI::NamedKeyControlList::iterator it = namedControls->begin(); it != namedControls->end(); ++it)
    {
        if (it->second.id == id)
        {
            namedControls->erase(it);
            break;
        }
    }
    IMGUI::NamedControl& control = (*namedControls)[name];
    control.id = id;
    control.windowID = windowID;
}

const IMGUI::NamedControl* MultiFrameGUIState::GetControlNamed(const std::string& name) const
{
    if (namedControls == nullptr)
        return nullptr;
    IMGUI::NamedKeyControlList::const_iterator found = namedControls->find(name);
    return found != namedControls->end() ? &found->second : nullptr;
}

void MultiFrameGUIState::ClearNamedControls()
{
    if (namedControls != nullptr)
        namedControls->clear();
}

void MultiFrameGUIState::Reset()
{
    VELTO_DELETE(windows, kMemEditorGui);
    windows = nullptr;
    VELTO_DELETE(namedControls, kMemEditorGui);
    namedControls = nullptr;
}

// OnGUI state -----------------------------------------------------------------------------------

void OnGUIState::BeginOnGUI()
{
    enabled = true;
    color = backgroundColor = contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    changed = false;
    depth = 1;
}

void OnGUIState::EndOnGUI()
{
    mouseTooltip.reset();
    keyTooltip.reset();
}

// GUI state -------------------------------------------------------------------------------------

GUIState::GUIState(int displayIndex)
    : m_MouseUsed(false)
    , m_EternalGUIState(&GetEternalGUIState())
    , m_OnGUIDepth(0)
    , m_PixelsPerPoint(1.0f)
    , m_DisplayIndex(displayIndex)
    , m_ObjectGUIState(nullptr)
    , m_StableIDs(&m_NoStableIDs)
    , m_CurrentEvent(NewOwnedEvent(displayIndex))
    , m_OwnsCurrentEvent(true)
{
}

GUIState::~GUIState()
{
    if (m_OwnsCurrentEvent)
        VELTO_DELETE(m_CurrentEvent, kMemEditorGui);
}

void GUIState::BeginFrame(float pixelsPerPoint)
{
    m_PixelsPerPoint = pixelsPerPoint;
    m_ClipState.SetPixelsPerPoint(pixelsPerPoint);
}

void GUIState::EndFrame()
{
    BeginFrame(1.0f);
}

void GUIState::BeginOnGUI(ObjectGUIState* objectGUIState)
{
    SetObjectGUIState(objectGUIState);
    m_OnGUIState.BeginOnGUI();
    if (objectGUIState != nullptr)
        objectGUIState->BeginOnGUI();
    ++m_OnGUIDepth;
}

void GUIState::EndOnGUI()
{
    m_OnGUIState.EndOnGUI();
    m_NameOfNextControl.reset();
    SetObjectGUIState(nullptr);
    --m_OnGUIDepth;
}

void GUIState::SetObjectGUIState(ObjectGUIState* objectGUIState)
{
    m_ObjectGUIState = objectGUIState;
    UpdateStableIDs();
}

void GUIState::SetNameOfNextControl(std::string name)
{
    m_NameOfNextControl = std::move(name);
    UpdateStableIDs();
}

void GUIState::UpdateStableIDs()
{
    m_StableIDs = m_ObjectGUIState != nullptr && !m_NameOfNextControl ? m_ObjectGUIState : &m_NoStableIDs;
}

void GUIState::SetEvent(const InputEvent& event)
{
    if (IMGUIScriptingAvailable())
    {
        const IMGUIScriptingClasses& classes = GetIMGUIScriptingClasses();
        if (!classes.makeMasterEventCurrent.IsNull())
        {
            ScriptingInvocation invocation(classes.makeMasterEventCurrent);
            invocation.arguments.AddInt(event.displayIndex);
            MonoObject* exception = nullptr;
            invocation.Invoke(&exception);
        }
    }
    *m_CurrentEvent = event;
}

void GUIState::Internal_SetManagedEvent(InputEvent* event)
{
    if (event == nullptr || event == m_CurrentEvent)
        return;
    if (m_OwnsCurrentEvent)
        VELTO_DELETE(m_CurrentEvent, kMemEditorGui);
    m_CurrentEvent = event;
    m_OwnsCurrentEvent = false;
}

namespace
{
// The named list or window state moves to the target; what the target held goes.
template<class T>
void MoveOwned(T*& from, T*& to)
{
    if (to != from)
        VELTO_DELETE(to, kMemEditorGui);
    to = from;
    from = nullptr;
}
} // namespace

void GUIState::MoveAllDataTo(GUIState& target, bool saving)
{
    target.m_MultiFrameGUIState.keyboardControl = m_MultiFrameGUIState.keyboardControl;
    MoveOwned(m_MultiFrameGUIState.namedControls, target.m_MultiFrameGUIState.namedControls);
    MoveOwned(m_MultiFrameGUIState.windows, target.m_MultiFrameGUIState.windows);
    target.m_OnGUIState = m_OnGUIState;
    target.m_NameOfNextControl = m_NameOfNextControl;
    target.SetObjectGUIState(m_ObjectGUIState);
    target.m_ClipState = m_ClipState;
    target.m_MouseUsed = m_MouseUsed;
    target.m_EternalGUIState = m_EternalGUIState;
    target.m_OnGUIDepth = m_OnGUIDepth;
    target.m_PixelsPerPoint = m_PixelsPerPoint;
    if (saving)
        target.m_EmbeddedEvent = *m_CurrentEvent;
    else
        *target.m_CurrentEvent = m_EmbeddedEvent;
}

GUIState* GUIState::GetPushState(int displayIndex)
{
    const int display = GUIDisplayForLookup(displayIndex);
    GUIState* pushed = VELTO_NEW(GUIState, kMemEditorGui)(display);
    GetSpecificGUIState(display).MoveAllDataTo(*pushed, true);
    return pushed;
}

void GUIState::PopAndDelete(GUIState* pushed)
{
    if (pushed == nullptr)
        return;
    pushed->MoveAllDataTo(GetSpecificGUIState(pushed->m_DisplayIndex), false);
    VELTO_DELETE(pushed, kMemEditorGui);
}

void GUIState::NameNextControl(int id, int focusType)
{
    if (focusType == 2 || !m_NameOfNextControl)
        return;
    m_MultiFrameGUIState.AddNamedControl(*m_NameOfNextControl, id, IMGUI::GetCurrentWindowID(*this));
    m_NameOfNextControl.reset();
    UpdateStableIDs();
}

int GUIState::GetControlIDFullLookup(int hint, int focusType)
{
    // GUI code outside any OnGUI has no id list to keep its ids stable.
    if (m_ObjectGUIState == nullptr)
        return m_EternalGUIState->GetNextUniqueID();
    const int id = m_ObjectGUIState->GetNext(*this, hint, focusType);
    NameNextControl(id, focusType);
    return id;
}

int GUIState::GetControlID(int hint, int focusType, const Rectf& rect)
{
    if (m_ObjectGUIState == nullptr)
        return m_EternalGUIState->GetNextUniqueID();
    const int id = m_ObjectGUIState->GetNext(*this, hint, focusType, rect);
    NameNextControl(id, focusType);
    return id;
}

int GUIState::GetIDOfNamedControl(const std::string& name) const
{
    const IMGUI::NamedControl* control = m_MultiFrameGUIState.GetControlNamed(name);
    return control != nullptr ? control->id : 0;
}

std::string GUIState::GetNameOfFocusedControl() const
{
    const IMGUI::NamedKeyControlList* names = m_MultiFrameGUIState.namedControls;
    if (names != nullptr)
    {
        for (const auto& entry : *names)
        {
            if (entry.second.id == m_MultiFrameGUIState.keyboardControl)
                return entry.first;
        }
    }
    return std::string();
}

void GUIState::FocusKeyboardControl(const std::string& name)
{
    const IMGUI::NamedControl* control = m_MultiFrameGUIState.GetControlNamed(name);
    if (control == nullptr)
    {
        m_MultiFrameGUIState.keyboardControl = 0;
        IMGUI::FocusWindow(*this, -1);
        return;
    }
    m_MultiFrameGUIState.keyboardControl = control->id;
    IMGUI::FocusWindow(*this, control->windowID);
}

void GUIState::CycleKeyboardFocus(const std::vector<IDList*>& lists, bool forward)
{
    m_MultiFrameGUIState.keyboardControl = GetNextKeyboardControlID(lists, forward);
}

int GUIState::GetNextKeyboardControlID(const std::vector<IDList*>& lists, bool forward)
{
    const int count = static_cast<int>(lists.size());
    int owner = -1;
    for (int i = 0; i < count; ++i)
    {
        if (lists[i]->HasKeyboardControl())
        {
            owner = i;
            break;
        }
    }
    if (forward)
    {
        if (owner != -1 && lists[owner]->GetNextKeyboardControlID() != -1)
            return lists[owner]->GetNextKeyboardControlID();
        const int start = owner != -1 ? owner + 1 : 0;
        for (int step = 0; step < count; ++step)
        {
            const int id = lists[(start + step) % count]->GetFirstKeyboardControlID();
            if (id != -1)
                return id;
        }
        return 0;
    }
    if (owner != -1 && lists[owner]->GetPreviousKeyboardControlID() != -1)
        return lists[owner]->GetPreviousKeyboardControlID();
    const int start = owner != -1 ? owner - 1 + count : count - 1;
    for (int step = 0; step < count; ++step)
    {
        const int id = lists[(start - step + count) % count]->GetLastKeyboardControlID();
        if (id != -1)
            return id;
    }
    return 0;
}

// Keyboard state --------------------------------------------------------------------------------

void GUIKeyboardState::LoadIntoGUIState(GUIState& state)
{
    MultiFrameGUIState& target = state.m_MultiFrameGUIState;
    target.keyboardControl = keyboardControl;
    MoveOwned(namedControls, target.namedControls);
    MoveOwned(windows, target.windows);
    state.m_OnGUIState.showKeyboardControl = showKeyboardControl;
}

void GUIKeyboardState::SaveFromGUIState(GUIState& state)
{
    MultiFrameGUIState& source = state.m_MultiFrameGUIState;
    keyboardControl = source.keyboardControl;
    MoveOwned(source.namedControls, namedControls);
    MoveOwned(source.windows, windows);
    showKeyboardControl = state.m_OnGUIState.showKeyboardControl;
}

void GUIKeyboardState::EndFrame()
{
    if (windows != nullptr)
        windows->ReleaseScriptingObjects();
}

void GUIKeyboardState::Reset()
{
    keyboardControl = 0;
    VELTO_DELETE(windows, kMemEditorGui);
    windows = nullptr;
    VELTO_DELETE(namedControls, kMemEditorGui);
    namedControls = nullptr;
}

// Tables ----------------------------------------------------------------------------------------

void InitGUIState(int displayIndex)
{
    const int display = GUIDisplayForLookup(displayIndex);
    if (s_GUIStates[display] == nullptr)
        s_GUIStates[display] = VELTO_NEW(GUIState, kMemEditorGui)(display);
    UpdateCurrentGUIState();
}

void CleanupGUIState(int displayIndex)
{
    const int display = GUIDisplayForLookup(displayIndex);
    VELTO_DELETE(s_GUIStates[display], kMemEditorGui);
    s_GUIStates[display] = nullptr;
    UpdateCurrentGUIState();
}

void CleanupGlobalGUIState()
{
    VELTO_DELETE(s_EternalGUIState, kMemEditorGui);
    s_EternalGUIState = nullptr;
    s_DisplayIndexTop = -1;
    UpdateCurrentGUIState();
}

GUIState* GetSpecificGUIStatePtr(int displayIndex)
{
    return s_GUIStates[GUIDisplayForLookup(displayIndex)];
}

GUIState& GetSpecificGUIState(int displayIndex)
{
    const int display = GUIDisplayForLookup(displayIndex);
    // GUI calls may come before the module made the states (a script's GUI code outside OnGUI).
    if (s_GUIStates[display] == nullptr)
        InitGUIState(display);
    return *s_GUIStates[display];
}

EternalGUIState& GetEternalGUIState()
{
    if (s_EternalGUIState == nullptr)
        s_EternalGUIState = VELTO_NEW(EternalGUIState, kMemEditorGui)();
    return *s_EternalGUIState;
}

bool GUIStatePushDisplayIndex(int displayIndex)
{
    if (s_DisplayIndexTop + 1 >= kGUIDisplayCount)
    {
        ErrorStringMsg("GUI display stack is full (%d entries): display %d not pushed", kGUIDisplayCount, displayIndex);
        return false;
    }
    s_DisplayIndexStack[++s_DisplayIndexTop] = displayIndex;
    UpdateCurrentGUIState();
    return true;
}

void GUIStatePopDisplayIndex()
{
    if (s_DisplayIndexTop >= 0)
        --s_DisplayIndexTop;
    UpdateCurrentGUIState();
}

int GetGUIStateCurrentDisplayIndex()
{
    return s_DisplayIndexTop >= 0 ? s_DisplayIndexStack[s_DisplayIndexTop] : 0;
}

// Event types seen by controls ------------------------------------------------------------------

namespace
{
const uint32_t kTypeUserActive16 = 16;

bool IsMouseButtonOrDrop(uint32_t type)
{
    return type == InputEvent::kMouseDown || type == InputEvent::kMouseUp || type == InputEvent::kDragUpdated
        || type == InputEvent::kDragPerform || type == kTypeUserActive16;
}
} // namespace

namespace IMGUI
{
InputEvent::Type GetEventType(const GUIState& state, const InputEvent& event)
{
    const InputEvent::Type type = static_cast<InputEvent::Type>(event.type);
    if (!state.m_OnGUIState.enabled)
    {
        return type == InputEvent::kUsed || type == InputEvent::kRepaint || type == InputEvent::kLayout
            ? type
            : InputEvent::kIgnore;
    }
    if (!state.m_ClipState.GetEnabled() && IsMouseButtonOrDrop(type))
        return InputEvent::kIgnore;
    return type;
}

InputEvent::Type GetEventTypeForControl(const GUIState& state, const InputEvent& event, int controlID)
{
    const int hot = state.m_EternalGUIState->hotControl;
    if (hot == 0)
        return GetEventType(state, event);
    const InputEvent::Type type = static_cast<InputEvent::Type>(event.type);
    if (type <= InputEvent::kMouseDrag)
    {
        if (!state.m_OnGUIState.enabled)
            return InputEvent::kIgnore;
        if (state.m_ClipState.GetEnabled() || controlID == hot)
            return type;
        return InputEvent::kIgnore;
    }
    if (type <= InputEvent::kScrollWheel)
    {
        if (!state.m_OnGUIState.enabled)
            return InputEvent::kIgnore;
        if (state.m_ClipState.GetEnabled() || controlID == hot
            || controlID == state.m_MultiFrameGUIState.keyboardControl)
            return type;
        return InputEvent::kIgnore;
    }
    return type;
}
} // namespace IMGUI

bool IsUserActive(int eventType)
{
    return eventType == InputEvent::kMouseDown || eventType == InputEvent::kMouseDrag
        || eventType == InputEvent::kKeyDown || eventType == InputEvent::kScrollWheel
        || eventType == InputEvent::kExecuteCommand || eventType == 16;
}
