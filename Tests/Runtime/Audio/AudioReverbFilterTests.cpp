#include "Runtime/Audio/AudioReverbFilter.h"
#include "Tests/Runtime/Audio/AudioSceneTestSupport.h"

namespace
{
class AudioReverbFilterTest : public AudioSceneFixture
{
};
} // namespace

TEST_F(AudioReverbFilterTest, AReverbFilterPresetReplacesTheRoomButKeepsTheDryLevel)
{
    AudioReverbFilter& filter = LooseComponent<AudioReverbFilter>();
    filter.Set(AudioReverbFilter::kDryLevel, -500.0f);
    filter.Set(AudioReverbFilter::kRoom, -300.0f);
    EXPECT_EQ(-300.0f, filter.Get(AudioReverbFilter::kRoom));
    filter.SetReverbPreset(4);
    EXPECT_EQ(-500.0f, filter.Get(AudioReverbFilter::kDryLevel));
    EXPECT_EQ(-1000.0f, filter.Get(AudioReverbFilter::kRoom));
    EXPECT_EQ(1030.0f, filter.Get(AudioReverbFilter::kReverbLevel));
    EXPECT_EQ(60.0f, filter.Get(AudioReverbFilter::kDensity));
    // While a row is selected, a stored room gives way at the next push.
    filter.Set(AudioReverbFilter::kRoom, -200.0f);
    EXPECT_EQ(-1000.0f, filter.Get(AudioReverbFilter::kRoom));
    filter.SetReverbPreset(27);
    filter.Set(AudioReverbFilter::kRoom, -200.0f);
    EXPECT_EQ(-200.0f, filter.Get(AudioReverbFilter::kRoom));
}
