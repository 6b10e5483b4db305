#include "Runtime/IMGUI/IDList.h"

#include "Runtime/IMGUI/GUIState.h"

IDList::IDList()
    : m_TabControlSearchStatus(1)
    , m_FirstKeyControl(-1)
    , m_LastKeyControl(-1)
    , m_PreviousKeyControl(-1)
    , m_NextKeyControl(-1)
    , m_HasKeyboardControl(false)
    , m_IDs(kMemDynamicArray)
    , m_Details(kMemDynamicArray)
    , m_SearchEntry(nullptr)
    , m_EntriesEnd(nullptr)
{
}

void IDList::BeginOnGUI()
{
    m_TabControlSearchStatus = 1;
    m_FirstKeyControl = m_LastKeyControl = m_PreviousKeyControl = m_NextKeyControl = -1;
    m_HasKeyboardControl = false;
    m_SearchEntry = m_IDs.data();
}

int IDList::CalculateNextFromHintList(GUIState& state, int hint, bool focusable)
{
    for (const ID* entry = m_SearchEntry; entry != m_EntriesEnd; ++entry)
    {
        if (entry->hint != hint)
            continue;
        m_SearchEntry = entry + 1;
        if (entry->id != 0)
            return entry->id;
        break;
    }
    // A control the last passes did not have: a fresh id at the end, so that every later control
    // of this pass gets a fresh one too.
    ID entry;
    entry.hint = hint;
    entry.id = state.m_EternalGUIState->GetNextUniqueID();
    m_IDs.push_back(entry);
    Detail detail;
    detail.canHaveKeyboardFocus = focusable;
    detail.rect = Rectf(-1.0f, -1.0f, -1.0f, -1.0f);
    m_Details.push_back(detail);
    m_EntriesEnd = m_IDs.data() + m_IDs.size();
    m_SearchEntry = m_EntriesEnd;
    return entry.id;
}

int IDList::GetNext(GUIState& state, int hint, int focusType)
{
    if (state.GetCurrentEvent().type == InputEvent::kUsed)
        return -1;
    const int id = CalculateNextFromHintList(state, hint, ShouldBeKeyboardControl(focusType));
    NoteFocusableControl(state, id, focusType);
    return id;
}

int IDList::GetNext(GUIState& state, int hint, int focusType, const Rectf& rect)
{
    const int id = GetNext(state, hint, focusType);
    const uint32_t type = state.GetCurrentEvent().type;
    if (id != -1 && type != InputEvent::kLayout && type != InputEvent::kUsed && ShouldBeKeyboardControl(focusType))
        m_Details[GetSearchIndex() - 1].rect = rect;
    return id;
}

bool IDList::GetRectOfControl(int id, Rectf& out) const
{
    for (size_t i = 0; i < m_IDs.size(); ++i)
    {
        if (m_IDs[i].id == id && m_Details[i].rect.width != -1.0f)
        {
            out = m_Details[i].rect;
            return true;
        }
    }
    return false;
}

bool IDList::CanHaveKeyboardFocus(int id) const
{
    for (size_t i = 0; i < m_IDs.size(); ++i)
    {
        if (m_IDs[i].id == id)
            return m_Details[i].canHaveKeyboardFocus;
    }
    return false;
}

void IDList::SetSearchIndex(int index)
{
    if (index >= 0 && index < static_cast<int>(m_IDs.size()))
        m_SearchEntry = m_IDs.data() + index;
}
