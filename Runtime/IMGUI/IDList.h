#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"

class GUIState;

// The controls one OnGUI (or one window) asked for in its last passes, so that a control keeps
// its id from frame to frame as long as the hints before it stay the same. It also records, per
// pass, the focusable controls around the keyboard control, for moving the focus with Tab.
class IDList
{
public:
    IDList();
    // The search cursor points into the list's own entries.
    IDList(const IDList&) = delete;
    IDList& operator=(const IDList&) = delete;

    // Focus types 1 and above 2 may take the keyboard focus; 0 and the passive type 2 may not.
    static bool ShouldBeKeyboardControl(int focusType) { return focusType == 1 || focusType > 2; }

    void BeginOnGUI();
    // The id of the entry at the search index when the last passes had this hint there, which
    // moves on past it: in a frame like the one before every control finds its id here. False
    // when the full lookup (GetNext) must run. Ids are handed out from 1 up, so no entry holds
    // the 0 the full lookup would replace, and the id itself needs no test.
    bool TakeStableID(int hint, int& id)
    {
        const ID* entry = m_SearchEntry;
        if (entry == m_EntriesEnd || entry->hint != hint)
            return false;
        m_SearchEntry = entry + 1;
        id = entry->id;
        return true;
    }
    // A key-down pass notes the focusable controls around the keyboard control, for Tab (inline,
    // in GUIState.h).
    inline void NoteFocusableControl(GUIState& state, int id, int focusType);
    // -1 for a used event; otherwise the control's id for this hint.
    int GetNext(GUIState& state, int hint, int focusType);
    int GetNext(GUIState& state, int hint, int focusType, const Rectf& rect);

    bool GetRectOfControl(int id, Rectf& out) const;
    bool CanHaveKeyboardFocus(int id) const;
    void SetSearchIndex(int index);
    int GetSearchIndex() const { return static_cast<int>(m_SearchEntry - m_IDs.data()); }

    int GetFirstKeyboardControlID() const { return m_FirstKeyControl; }
    int GetLastKeyboardControlID() const { return m_LastKeyControl; }
    int GetPreviousKeyboardControlID() const { return m_PreviousKeyControl; }
    int GetNextKeyboardControlID() const { return m_NextKeyControl; }
    bool HasKeyboardControl() const { return m_HasKeyboardControl; }
    int GetEntryCount() const { return static_cast<int>(m_IDs.size()); }

private:
    // An entry is split in two arrays of the same length: the id lookup of every control reads
    // only the hint and the id; whether the control may take the keyboard focus and its rect
    // lie beside them at the same index.
    struct ID
    {
        int hint;
        int id;
    };
    struct Detail
    {
        bool canHaveKeyboardFocus;
        Rectf rect; // (-1, -1, -1, -1) until one was recorded
    };

    int CalculateNextFromHintList(GUIState& state, int hint, bool focusable);

    // Tab states: 1 the keyboard control not met yet in this pass, 2 just met, 3 the control after
    // it recorded.
    int m_TabControlSearchStatus;
    int m_FirstKeyControl;
    int m_LastKeyControl;
    int m_PreviousKeyControl;
    int m_NextKeyControl;
    bool m_HasKeyboardControl;
    dynamic_array<ID> m_IDs;
    dynamic_array<Detail> m_Details;
    // The search index as the entry it names, and the end of m_IDs, so that a stable lookup reads
    // and moves one pointer; both follow m_IDs when it grows.
    const ID* m_SearchEntry;
    const ID* m_EntriesEnd;
};

// What a script behaviour keeps of its controls between passes; made on its first OnGUI.
class ObjectGUIState : public IDList
{
};
