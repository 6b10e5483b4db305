#include "Modules/Animation/Legacy/AnimationListManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// A component stand-in that records its updates and may act on the lists while updated.
struct SteppedMember
{
    explicit SteppedMember(const char* memberName, std::vector<std::string>& updates)
        : name(memberName)
        , log(updates)
        , node(this)
    {
    }
    void UpdateAnimation(double time)
    {
        log.push_back(name + "@" + std::to_string(int(time)));
        if (onUpdate)
            onUpdate();
    }

    std::string name;
    std::vector<std::string>& log;
    ListNode<SteppedMember> node;
    std::function<void()> onUpdate;
};

std::vector<std::string> Names(AnimationListManager<SteppedMember>::MemberList& list)
{
    std::vector<std::string> names;
    for (ListNode<SteppedMember>& node : list)
        names.push_back(node.GetData()->name);
    return names;
}
} // namespace

TEST(AnimationListManagerTest, EachMemberStepsOnceInOrderWhileLeaversAndJoinersWait)
{
    std::vector<std::string> log;
    AnimationListManager<SteppedMember> manager;
    manager.Update(1.0, false);
    EXPECT_TRUE(log.empty()) << "an empty list returns at once";

    SteppedMember a("a", log), b("b", log), c("c", log), d("d", log), e("e", log);
    for (SteppedMember* member : { &a, &b, &c, &e })
        manager.AddDynamic(member->node);
    // b leaves and lets d join; c takes e out before e's turn.
    b.onUpdate = [&]
    {
        b.node.RemoveFromList();
        manager.AddDynamic(d.node);
    };
    c.onUpdate = [&] { e.node.RemoveFromList(); };
    manager.Update(2.0, false);
    EXPECT_EQ((std::vector<std::string> { "a@2", "b@2", "c@2" }), log);
    // d was appended while c still waited its turn, so it comes before c from now on.
    EXPECT_EQ((std::vector<std::string> { "a", "d", "c" }), Names(manager.GetFrameList()));

    log.clear();
    c.onUpdate = nullptr;
    manager.Update(3.0, false);
    EXPECT_EQ((std::vector<std::string> { "a@3", "d@3", "c@3" }), log) << "the joiner's first update";
}

TEST(AnimationListManagerTest, TheFixedStepStepsTheMembersAnimatingWithPhysics)
{
    std::vector<std::string> log;
    AnimationListManager<SteppedMember> manager;
    SteppedMember frame("frame", log), physics("physics", log);
    manager.AddDynamic(frame.node);
    manager.GetFixedList().push_back(physics.node);
    manager.Update(5.0, true);
    manager.Update(6.0, false);
    EXPECT_EQ((std::vector<std::string> { "physics@5", "frame@6" }), log);

    // Switching to physics moves the member: the frame step no longer updates it.
    log.clear();
    manager.GetFixedList().push_back(frame.node);
    manager.Update(7.0, false);
    manager.Update(8.0, true);
    EXPECT_EQ((std::vector<std::string> { "physics@8", "frame@8" }), log);
}
