#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;
struct MessageIdentifier;
struct MessageData;
class UserList;

// Common part of both ends of a user link: the engine object that holds the end.
class UserListBase
{
public:
    // One link as seen from a list: the partner (a UserList or a UserListNode) and the index of the
    // matching entry in the partner's list, -1 when the partner is a node.
    struct Entry
    {
        UserListBase* other;
        int indexInOther;
    };

    explicit UserListBase(Object* owner)
        : m_Owner(owner)
    {
    }

    Object* GetOwner() const { return m_Owner; }

    UserListBase(const UserListBase&) = delete;
    UserListBase& operator=(const UserListBase&) = delete;

protected:
    Object* m_Owner;
};

// The user's end of a one-to-many link: at most one list at a time.
class UserListNode : public UserListBase
{
public:
    explicit UserListNode(Object* owner)
        : UserListBase(owner)
        , m_List(nullptr)
        , m_Index(-1)
    {
    }
    ~UserListNode() { Clear(); }

    // Leaves the list it is linked into, if any.
    void Clear();
    bool IsConnected() const { return m_List != nullptr; }
    UserList* GetList() const { return m_List; }
    int GetIndex() const { return m_Index; }

private:
    friend class UserList;
    UserList* m_List;
    int m_Index;
};

// Both-way record of which objects use which. Every link and unlink is constant time: entries are
// swap-removed and each side keeps the other's index, so no side ever searches.
class UserList : public UserListBase
{
public:
    explicit UserList(Object* owner, MemLabelIdentifier label = kMemBaseObject)
        : UserListBase(owner)
        , m_Entries(label)
    {
    }
    ~UserList() { Clear(); }

    // Two-way link between two lists.
    void AddUser(UserList& other);
    // Links the node here, taking it out of any list it was in first.
    void AddUser(UserListNode& node);
    void Reserve(int count) { m_Entries.reserve(static_cast<dynamic_array<Entry>::size_type>(count)); }

    // Drops entry i only (its partner is the caller's business); the last entry takes its slot.
    void RemoveIndex(int index);
    // The partner's record of entry i: (this list, i) when both ends are kept correctly.
    Entry GetEntryInOther(int index) const;
    // Unlinks every partner, then frees the storage.
    void Clear();

    // Delivers the message to the owner of every partner, last entry first. A partner may leave
    // (or make others leave) while it is being messaged.
    void SendMessage(const MessageIdentifier& message, MessageData& data);
    void SendMessage(const MessageIdentifier& message);

    int GetSize() const { return static_cast<int>(m_Entries.size()); }
    const Entry& GetEntry(int index) const { return m_Entries[index]; }

private:
    void SetPartnerBackIndex(const Entry& entry, int index);

    dynamic_array<Entry> m_Entries;
};
