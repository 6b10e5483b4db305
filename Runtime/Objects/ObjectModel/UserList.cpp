#include "Runtime/Objects/ObjectModel/UserList.h"

#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

void UserListNode::Clear()
{
    if (m_List == nullptr)
        return;
    m_List->RemoveIndex(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void UserList::AddUser(UserList& other)
{
    const int indexHere = GetSize();
    // A list linked to itself gets two entries; the second lands behind the first.
    const int indexThere = &other == this ? indexHere + 1 : other.GetSize();
    m_Entries.push_back(Entry { &other, indexThere });
    other.m_Entries.push_back(Entry { this, indexHere });
}

void UserList::AddUser(UserListNode& node)
{
    node.Clear();
    node.m_List = this;
    node.m_Index = GetSize();
    m_Entries.push_back(Entry { &node, -1 });
}

void UserList::SetPartnerBackIndex(const Entry& entry, int index)
{
    if (entry.indexInOther < 0)
        static_cast<UserListNode*>(entry.other)->m_Index = index;
    else
        static_cast<UserList*>(entry.other)->m_Entries[entry.indexInOther].indexInOther = index;
}

void UserList::RemoveIndex(int index)
{
    const int last = GetSize() - 1;
    if (index != last)
    {
        m_Entries[index] = m_Entries[last];
        SetPartnerBackIndex(m_Entries[index], index);
    }
    m_Entries.pop_back();
}

UserListBase::Entry UserList::GetEntryInOther(int index) const
{
    const Entry& entry = m_Entries[index];
    if (entry.indexInOther < 0)
    {
        const UserListNode* node = static_cast<const UserListNode*>(entry.other);
        return Entry { node->m_List, node->m_Index };
    }
    return static_cast<const UserList*>(entry.other)->m_Entries[entry.indexInOther];
}

void UserList::Clear()
{
    // Walk from the back: unlinking a partner list may swap one of our own entries (when the
    // partner's last entry points here), which only ever rewrites a back index, never our order.
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        const Entry entry = m_Entries[i];
        if (entry.indexInOther < 0)
        {
            UserListNode* node = static_cast<UserListNode*>(entry.other);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else if (entry.other != this)
            static_cast<UserList*>(entry.other)->RemoveIndex(entry.indexInOther);
    }
    m_Entries.clear();
}

void UserList::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        if (Object* owner = m_Entries[i].other->GetOwner())
            Velto::SendMessageDirect(*owner, message, data);
        // Users that left during the delivery shrink the list; continue below the new end.
        if (i > GetSize())
            i = GetSize();
    }
}

void UserList::SendMessage(const MessageIdentifier& message)
{
    MessageData data;
    SendMessage(message, data);
}
