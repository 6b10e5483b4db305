#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/Player/InputEvent.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// Displays the GUI keeps apart; every per-display table has this many entries.
const int kGUIDisplayCount = 8;

// The display whose tables an event's display index looks up: a script may set any index on an
// event, and an index outside the tables reads display 0 (the event keeps its own value).
int GUIDisplayForLookup(int displayIndex);

// Shared by every display: the control-id counter and the control that holds the mouse.
struct EternalGUIState
{
    int nextControlID = 1;
    int hotControl = 0;
    bool allowHover = true;

    int GetNextUniqueID() { return nextControlID++; }
};

namespace IMGUI
{
struct NamedControl
{
    int id;
    int windowID;
};
typedef std::map<std::string, NamedControl> NamedKeyControlList;
} // namespace IMGUI

// What outlives one event of a display, moved in and out of the GUI manager's keyboard state.
struct MultiFrameGUIState
{
    MultiFrameGUIState() = default;
    MultiFrameGUIState(const MultiFrameGUIState&) = delete;
    MultiFrameGUIState& operator=(const MultiFrameGUIState&) = delete;
    ~MultiFrameGUIState() { Reset(); }

    void AddNamedControl(const std::string& name, int id, int windowID);
    const IMGUI::NamedControl* GetControlNamed(const std::string& name) const;
    void ClearNamedControls();
    void Reset();

    int keyboardControl = 0;
    IMGUI::NamedKeyControlList* namedControls = nullptr;
    IMGUI::GUIWindowState* windows = nullptr;
};

// The colours and flags of the OnGUI that runs.
struct OnGUIState
{
    void BeginOnGUI();
    void EndOnGUI();

    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ColorRGBAf backgroundColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ColorRGBAf contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    bool enabled = true;
    bool changed = false;
    int depth = 0;
    // Whether the controls of this OnGUI may show and take the keyboard focus.
    bool showKeyboardControl = true;
    std::optional<std::string> mouseTooltip;
    std::optional<std::string> keyTooltip;
};

// The GUI context of one display.
class GUIState
{
public:
    explicit GUIState(int displayIndex);
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;
    ~GUIState();

    void BeginFrame(float pixelsPerPoint);
    void EndFrame();
    void BeginOnGUI(ObjectGUIState* objectGUIState);
    void EndOnGUI();

    // Makes the managed master event current and copies the event into the current event.
    void SetEvent(const InputEvent& event);
    // The current event becomes one a managed Event owns.
    void Internal_SetManagedEvent(InputEvent* event);
    InputEvent& GetCurrentEvent() { return *m_CurrentEvent; }

    inline int GetControlID(int hint, int focusType);
    int GetControlID(int hint, int focusType, const Rectf& rect);

    // The id list of the OnGUI that runs (null outside any OnGUI); a window's OnGUI puts back the
    // list of the code that opened it.
    ObjectGUIState* GetObjectGUIState() const { return m_ObjectGUIState; }
    void SetObjectGUIState(ObjectGUIState* objectGUIState);
    // The next control of an OnGUI to ask for its id, unless a passive one (focus type 2), is known
    // by this name; the name waits for it until the OnGUI ends.
    void SetNameOfNextControl(std::string name);

    int GetIDOfNamedControl(const std::string& name) const;
    std::string GetNameOfFocusedControl() const;
    void FocusKeyboardControl(const std::string& name);
    void CycleKeyboardFocus(const std::vector<IDList*>& lists, bool forward);
    static int GetNextKeyboardControlID(const std::vector<IDList*>& lists, bool forward);

    // A display's whole state set aside and brought back: the pushed state takes over every datum
    // of the display's state and a copy of its current event; PopAndDelete hands them back, the
    // saved event becoming the display's current event again, and frees the pushed state.
    static GUIState* GetPushState(int displayIndex);
    static void PopAndDelete(GUIState* pushed);
    // Saving copies the current event into the target's embedded event; restoring copies the
    // embedded event into the target's current event.
    void MoveAllDataTo(GUIState& target, bool saving);

    MultiFrameGUIState m_MultiFrameGUIState;
    OnGUIState m_OnGUIState;
    GUIClipState m_ClipState;
    bool m_MouseUsed;
    EternalGUIState* m_EternalGUIState;
    int m_OnGUIDepth;
    float m_PixelsPerPoint;
    int m_DisplayIndex;

private:
    void NameNextControl(int id, int focusType);
    int GetControlIDFullLookup(int hint, int focusType);
    void UpdateStableIDs();

    ObjectGUIState* m_ObjectGUIState;
    std::optional<std::string> m_NameOfNextControl;
    // Where the inline GetControlID looks for a control's stable id: the OnGUI's list while no name
    // waits, otherwise m_NoStableIDs, empty, so that every control takes the full lookup. Kept by
    // the setters of the two, it spares each control the tests of both.
    IDList* m_StableIDs;
    IDList m_NoStableIDs;
    InputEvent* m_CurrentEvent;
    bool m_OwnsCurrentEvent;
    // Holds the current event of a state that was pushed aside.
    InputEvent m_EmbeddedEvent;
};

// Every control of an OnGUI asks for its id, so the common case stays in the header: a frame
// like the one before, in an event that is not used and with no name waiting for the control (a
// key down still notes the control for Tab). The rest take the full lookup.
inline int GUIState::GetControlID(int hint, int focusType)
{
    const uint32_t type = m_CurrentEvent->type;
    int id;
    if (type != InputEvent::kUsed && m_StableIDs->TakeStableID(hint, id))
    {
        if (type == InputEvent::kKeyDown)
            m_StableIDs->NoteFocusableControl(*this, id, focusType);
        return id;
    }
    return GetControlIDFullLookup(hint, focusType);
}

// Inline beside GetControlID, which calls it for every control of a key-down pass.
inline void IDList::NoteFocusableControl(GUIState& state, int id, int focusType)
{
    if (state.GetCurrentEvent().type != InputEvent::kKeyDown || !state.m_OnGUIState.enabled
        || !ShouldBeKeyboardControl(focusType))
        return;
    if (m_TabControlSearchStatus == 1)
    {
        if (m_FirstKeyControl == -1)
            m_FirstKeyControl = id;
        if (id == state.m_MultiFrameGUIState.keyboardControl)
        {
            m_TabControlSearchStatus = 2;
            m_HasKeyboardControl = true;
        }
        else
            m_PreviousKeyControl = id;
    }
    else if (m_TabControlSearchStatus == 2)
    {
        m_NextKeyControl = id;
        m_TabControlSearchStatus = 3;
    }
    m_LastKeyControl = id;
}

// The master keyboard state of a display, kept by the GUI manager between events.
struct GUIKeyboardState
{
    GUIKeyboardState() = default;
    GUIKeyboardState(const GUIKeyboardState&) = delete;
    GUIKeyboardState& operator=(const GUIKeyboardState&) = delete;
    ~GUIKeyboardState() { Reset(); }

    void LoadIntoGUIState(GUIState& state);
    void SaveFromGUIState(GUIState& state);
    void EndFrame();
    void Reset();

    int keyboardControl = 0;
    bool showKeyboardControl = true;
    IMGUI::GUIWindowState* windows = nullptr;
    IMGUI::NamedKeyControlList* namedControls = nullptr;
};

void InitGUIState(int displayIndex);
void CleanupGUIState(int displayIndex);
void CleanupGlobalGUIState();
// The state of the display (display 0 for an index outside the tables); null before
// InitGUIState and after CleanupGUIState.
// The innermost display, or 0 when none is pushed.
int GetGUIStateCurrentDisplayIndex();
GUIState* GetSpecificGUIStatePtr(int displayIndex);
GUIState& GetSpecificGUIState(int displayIndex);
// The state of the innermost display, kept up to date by the tables and the display stack so the
// many calls of a control's sizing and drawing read one pointer; null while that display has none.
extern GUIState* gCurrentGUIState;
// The innermost display's state, made when it has none yet.
inline GUIState& GetGUIState()
{
    if (GUIState* state = gCurrentGUIState)
        return *state;
    return GetSpecificGUIState(GetGUIStateCurrentDisplayIndex());
}
EternalGUIState& GetEternalGUIState();

// The displays whose events are being delivered, innermost last. It holds one entry per display;
// a push beyond that is refused with an error and returns false.
bool GUIStatePushDisplayIndex(int displayIndex);
void GUIStatePopDisplayIndex();

namespace IMGUI
{
// The event type a control should act on.
InputEvent::Type GetEventType(const GUIState& state, const InputEvent& event);
InputEvent::Type GetEventTypeForControl(const GUIState& state, const InputEvent& event, int controlID);
} // namespace IMGUI

bool IsUserActive(int eventType);
