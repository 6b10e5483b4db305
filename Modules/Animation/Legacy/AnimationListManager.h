#pragma once

#include "Runtime/Core/Containers/LinkedList.h"

// The stepping of the legacy animation manager: the components updated once per frame and those
// animating with physics, updated once per fixed step. Member is the component class; it provides
// UpdateAnimation(double time). The manager owns neither the components nor their list nodes.
template<class Member>
class AnimationListManager
{
public:
    typedef List<ListNode<Member>> MemberList;

    ~AnimationListManager()
    {
        m_FrameList.clear();
        m_FixedList.clear();
    }

    // Joins the frame list; components that animate with physics link their node into the fixed list.
    void AddDynamic(ListNode<Member>& node) { m_FrameList.push_back(node); }
    MemberList& GetFrameList() { return m_FrameList; }
    MemberList& GetFixedList() { return m_FixedList; }

    // Updates every member of one list once, in list order, with time: the fixed list while the
    // fixed step runs, the frame list otherwise. A member that leaves during the pass is not updated
    // and one that joins waits for the next pass; the order stays the same from pass to pass.
    void Update(double time, bool insideFixedStep)
    {
        MemberList& list = insideFixedStep ? m_FixedList : m_FrameList;
        MemberList pending;
        pending.swap(list);
        while (!pending.empty())
        {
            ListNode<Member>& node = pending.front();
            list.push_back(node);
            node.GetData()->UpdateAnimation(time);
        }
    }

private:
    MemberList m_FrameList;
    MemberList m_FixedList;
};
