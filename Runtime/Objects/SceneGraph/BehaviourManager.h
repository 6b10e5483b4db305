#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/LinkedList.h"

#include <functional>
#include <map>

class Behaviour;

// Calls one operation on every listed behaviour once per pass, ordered by execution order and then
// by insertion. Each order keeps two intrusive lists: the run list, walked by the pass, and the
// pending list, where additions wait for the next pass. A pass allocates nothing; only the first
// behaviour of a new execution order allocates that order's list heads.
class BaseBehaviourManager
{
public:
    typedef List<ListNode<Behaviour>> BehaviourList;

    BaseBehaviourManager() = default;
    // Frees the list heads; the behaviours are not visited.
    virtual ~BaseBehaviourManager();
    virtual void Update() = 0;

    // Appends to the order's pending list, taking the node out of any list first.
    void AddBehaviour(ListNode<Behaviour>& node, int executionOrder);
    void RemoveBehaviour(ListNode<Behaviour>& node);
    // Splices every pending list onto the end of its run list.
    void IntegrateLists();

    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

protected:
    struct Lists
    {
        BehaviourList run;
        BehaviourList pending;
    };
    // Map nodes never move, so the list roots (which their elements point at) stay in place.
    typedef std::map<int, Lists, std::less<int>, stl_allocator<std::pair<const int, Lists>, kMemManager>> ListMap;

    // The pass shared by all managers; Operation is the behaviour's member function to call.
    template<void (Behaviour::*Operation)()>
    void CommonUpdate();

    ListMap m_Lists;
};

// The per-frame script update.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Once per fixed time step.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// After the per-frame update.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// A second per-frame pass in the renderer-update stage.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();

// The four managers exist from the behaviour class's initialisation to its clean-up.
bool AreBehaviourManagersCreated();
void CreateInstanceBehaviourManager();
void CreateInstanceFixedBehaviourManager();
void CreateInstanceLateBehaviourManager();
void CreateInstanceUpdateManager();
void ReleaseInstanceBehaviourManager();
void ReleaseInstanceFixedBehaviourManager();
void ReleaseInstanceLateBehaviourManager();
void ReleaseInstanceUpdateManager();
