#pragma once

#include <cstddef>

// Intrusive doubly linked lists: objects carry their own links, so linking an object into a
// manager's list allocates nothing. An element in no list has both links null.
class ListElement
{
public:
    ListElement()
        : m_Prev(nullptr)
        , m_Next(nullptr)
    {
    }
    // A copy is a new object: it belongs to no list.
    ListElement(const ListElement&)
        : ListElement()
    {
    }
    ListElement& operator=(const ListElement&) { return *this; }

    bool IsInList() const { return m_Prev != nullptr; }

    // Unlinks the element, joining its neighbours; answers whether it was linked.
    bool RemoveFromList()
    {
        if (!IsInList())
            return false;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
        return true;
    }

    // Links the element just before position, taking it out of any list first.
    void InsertInList(ListElement* position)
    {
        if (position == this)
            return;
        RemoveFromList();
        m_Next = position;
        m_Prev = position->m_Prev;
        position->m_Prev->m_Next = this;
        position->m_Prev = this;
    }

    ListElement* GetPrev() const { return m_Prev; }
    ListElement* GetNext() const { return m_Next; }

private:
    template<typename>
    friend class List;

    ListElement* m_Prev;
    ListElement* m_Next;
};

// An element that points at the object it links.
template<typename T>
class ListNode : public ListElement
{
public:
    explicit ListNode(T* data = nullptr)
        : m_Data(data)
    {
    }

    T* GetData() const { return m_Data; }
    void SetData(T* data) { m_Data = data; }
    T& operator*() const { return *m_Data; }
    T* operator->() const { return m_Data; }

private:
    T* m_Data;
};

// Walks the ring of a List; Node is the list's node type (const for const iteration).
template<typename Node>
class ListIterator
{
public:
    explicit ListIterator(ListElement* element = nullptr)
        : m_Element(element)
    {
    }

    Node& operator*() const { return *static_cast<Node*>(m_Element); }
    Node* operator->() const { return static_cast<Node*>(m_Element); }
    ListIterator& operator++()
    {
        m_Element = m_Element->GetNext();
        return *this;
    }
    ListIterator operator++(int)
    {
        ListIterator previous = *this;
        ++*this;
        return previous;
    }
    ListIterator& operator--()
    {
        m_Element = m_Element->GetPrev();
        return *this;
    }
    bool operator==(const ListIterator& other) const { return m_Element == other.m_Element; }
    bool operator!=(const ListIterator& other) const { return m_Element != other.m_Element; }

    ListElement* GetElement() const { return m_Element; }

private:
    ListElement* m_Element;
};

// A ring closed by a root element: the element after the root is the front, the one before it
// the back; an empty list's root points to itself both ways. Node derives from ListElement.
template<typename Node>
class List
{
public:
    typedef ListIterator<Node> iterator;
    typedef ListIterator<const Node> const_iterator;

    List() { m_Root.m_Prev = m_Root.m_Next = &m_Root; }
    // Only the root is dismantled: the nodes are left exactly as they are.
    ~List() { m_Root.m_Prev = m_Root.m_Next = nullptr; }

    List(const List&) = delete;
    List& operator=(const List&) = delete;

    bool empty() const { return m_Root.m_Next == &m_Root; }
    size_t size_slow() const
    {
        size_t count = 0;
        for (const ListElement* element = m_Root.m_Next; element != &m_Root; element = element->m_Next)
            ++count;
        return count;
    }

    void push_back(Node& node) { Insert(node, &m_Root); }
    void push_front(Node& node) { Insert(node, m_Root.m_Next); }
    // Links node just before position (which may be end()).
    void insert(iterator position, Node& node) { Insert(node, position.GetElement()); }
    // Unlinks the node at position and returns the one after it.
    iterator erase(iterator position)
    {
        iterator next = position;
        ++next;
        position->RemoveFromList();
        return next;
    }

    Node& front() { return *static_cast<Node*>(m_Root.m_Next); }
    Node& back() { return *static_cast<Node*>(m_Root.m_Prev); }
    const Node& front() const { return *static_cast<const Node*>(m_Root.m_Next); }
    const Node& back() const { return *static_cast<const Node*>(m_Root.m_Prev); }

    iterator begin() { return iterator(m_Root.m_Next); }
    iterator end() { return iterator(&m_Root); }
    const_iterator begin() const { return const_iterator(m_Root.m_Next); }
    const_iterator end() const { return const_iterator(const_cast<ListElement*>(&m_Root)); }

    // Unlinks every node (links set to null) and leaves the root self-linked.
    void clear()
    {
        ListElement* element = m_Root.m_Next;
        while (element != &m_Root)
        {
            ListElement* next = element->m_Next;
            element->m_Prev = element->m_Next = nullptr;
            element = next;
        }
        m_Root.m_Prev = m_Root.m_Next = &m_Root;
    }

    void swap(List& other)
    {
        if (&other == this)
            return;
        ListElement* first = m_Root.m_Next;
        ListElement* last = m_Root.m_Prev;
        ListElement* otherFirst = other.m_Root.m_Next;
        ListElement* otherLast = other.m_Root.m_Prev;
        bool wasEmpty = empty();
        bool otherWasEmpty = other.empty();
        AdoptRing(otherWasEmpty, otherFirst, otherLast);
        other.AdoptRing(wasEmpty, first, last);
    }

private:
    void Insert(Node& node, ListElement* position)
    {
        ListElement& element = node;
        if (&element == &m_Root)
            return;
        element.InsertInList(position);
    }

    void AdoptRing(bool ringIsEmpty, ListElement* first, ListElement* last)
    {
        if (ringIsEmpty)
        {
            m_Root.m_Prev = m_Root.m_Next = &m_Root;
            return;
        }
        m_Root.m_Next = first;
        m_Root.m_Prev = last;
        first->m_Prev = &m_Root;
        last->m_Next = &m_Root;
    }

    ListElement m_Root;
};
