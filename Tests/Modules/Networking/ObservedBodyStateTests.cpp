#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/ObservedBodyState.h"
#include "Platform/RakNet/BitStream.h"
#include "Runtime/Core/Interfaces/IAnimationStateNetworkProvider.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Two animation states as the animation module would report them, and what it was given back.
class FakeAnimationStates : public IAnimationStateNetworkProvider
{
public:
    int GetNetworkAnimationStateCount(Animation&) override { return 2; }
    void GetNetworkAnimationState(Animation&, AnimationStateForNetwork* states, int count) override
    {
        for (int index = 0; index < count; ++index)
            states[index] = current[index];
    }
    void SetNetworkAnimationState(Animation&, const AnimationStateForNetwork* states, int count) override
    {
        received.assign(states, states + count);
    }
    AnimationStateForNetwork current[2] = { { true, 1.0f, 0.5f }, { false, 0.25f, 2.0f } };
    std::vector<AnimationStateForNetwork> received;
};

class ObservedAnimationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetIAnimationStateNetworkProvider();
        m_Animation = VELTO_NEW(Animation, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    }
    void TearDown() override
    {
        SetIAnimationStateNetworkProvider(m_Previous);
        VELTO_DELETE(m_Animation, kMemBaseObject);
    }
    IAnimationStateNetworkProvider* m_Previous = nullptr;
    Animation* m_Animation = nullptr;
    FakeAnimationStates m_States;
};
} // namespace

TEST_F(ObservedAnimationTest, WithoutAProviderNothingIsPacked)
{
    SetIAnimationStateNetworkProvider(nullptr);
    RakNet::BitStream stream;
    std::vector<uint8_t> state;
    BitstreamPacker packer(stream, &state, nullptr, 0, false);
    EXPECT_FALSE(SerializeAnimation(*m_Animation, packer));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
}

TEST_F(ObservedAnimationTest, StatesTravelAsDeltasAndAreGivenBackWhole)
{
    SetIAnimationStateNetworkProvider(&m_States);
    RakNet::BitStream stream;
    std::vector<uint8_t> sent;
    BitstreamPacker writer(stream, &sent, nullptr, 0, false);
    EXPECT_TRUE(SerializeAnimation(*m_Animation, writer));

    std::vector<uint8_t> received;
    BitstreamPacker reader(stream, &received, nullptr, 0, true);
    SerializeAnimation(*m_Animation, reader);
    ASSERT_EQ(m_States.received.size(), 2u);
    EXPECT_TRUE(m_States.received[0].enabled);
    EXPECT_EQ(m_States.received[1].weight, 0.25f);
    EXPECT_EQ(m_States.received[1].time, 2.0f);
    EXPECT_EQ(sent, received);

    // Weight and time within 0.01 of what was sent last do not count as a change.
    m_States.current[0].weight = 0.995f;
    m_States.current[1].time = 2.005f;
    RakNet::BitStream next;
    std::vector<uint8_t> nextState;
    BitstreamPacker unchanged(next, &nextState, sent.data(), static_cast<int>(sent.size()), false);
    EXPECT_FALSE(SerializeAnimation(*m_Animation, unchanged));
}
