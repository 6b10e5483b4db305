#include "Modules/Animation/Director/ConnectionPool.h"
#include "Modules/Animation/Director/RecursivePlayableTraverser.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/Director/DirectorTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class PlayableGraphTest : public DirectorTest
{
protected:
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const RecordingPlayable::Call& call : RecordingPlayable::s_Calls)
            names.push_back(call.what);
        return names;
    }

    // The topology hash of a walk from root; the prepare walk also enters playing inputs of
    // weight 0.
    static uint64_t HashOf(Playable& root, bool prepareWalk)
    {
        RecursivePlayableTraverser walk;
        walk.m_Visitor = prepareWalk ? &Playable::PrepareFrameVisitor : &Playable::ProcessVisitor;
        walk.m_DescendIntoPlayingUnweightedInputs = prepareWalk;
        FrameData frame;
        walk.Traverse(frame, &root, nullptr, nullptr, 0, nullptr, 1.0f);
        return walk.m_TopologyHash;
    }
};

TEST_F(PlayableGraphTest, InputsMoveUpTheBucketsAsTheyGrowAndDoubleInTheLastOne)
{
    RecordingPlayable& mixer = MakeNode("mixer");
    RecordingPlayable& source = MakeNode("source");
    EXPECT_EQ(0, mixer.GetInputCount());
    ASSERT_EQ(1, mixer.GetOutputCount());
    EXPECT_EQ(nullptr, mixer.GetOutput(0).playable);

    struct Row
    {
        int inputs;
        int bucket;
        unsigned capacity;
    };
    // The move happens when one more input would no longer stay below the capacity.
    const Row rows[] = { { 3, 0, 4 }, { 4, 1, 8 }, { 8, 2, 16 }, { 16, 3, 32 }, { 32, 4, 64 }, { 63, 4, 64 },
        { 64, 4, 128 }, { 128, 4, 256 } };
    for (const Row& row : rows)
    {
        while (mixer.GetInputCount() < row.inputs)
            ASSERT_TRUE(mixer.SetInputConnection(&source, -1));
        EXPECT_EQ(row.bucket, mixer.GetConnections().m_Bucket) << row.inputs << " inputs";
        EXPECT_EQ(row.capacity, mixer.GetConnections().m_Inputs.capacity()) << row.inputs << " inputs";
        EXPECT_EQ(&source, mixer.GetInput(row.inputs - 1).playable);
        EXPECT_EQ(1.0f, mixer.GetInput(row.inputs - 1).weight);
    }
}

TEST_F(PlayableGraphTest, AnOutputFeedsOneNodeButAPlayerMarkerMayBeTakenOver)
{
    RecordingPlayable& source = MakeNode("source");
    RecordingPlayable& first = MakeNode("first");
    RecordingPlayable& second = MakeNode("second");
    ConsoleCapture console;

    // Binding to a player touches no input and leaves the output free for a real consumer.
    EXPECT_TRUE(Playable::Connect(&source, kPlayerOutputMarker, -1, -1));
    EXPECT_EQ(kPlayerOutputMarker, source.GetOutput(0).playable);
    EXPECT_TRUE(Playable::Connect(&source, &first, -1, -1));
    EXPECT_EQ(&first, source.GetOutput(0).playable);
    EXPECT_TRUE(console.Get().empty());

    // The input side is made first and stays when the output side refuses.
    EXPECT_FALSE(Playable::Connect(&source, &second, -1, -1));
    EXPECT_TRUE(console.Contains("Cannot connect output 0, it is already connected, the tree topology will be "
                                 "invalid. Disconnect it first"));
    EXPECT_EQ(&first, source.GetOutput(0).playable);
    ASSERT_EQ(1, second.GetInputCount());
    EXPECT_EQ(&source, second.GetInput(0).playable);

    console.Clear();
    EXPECT_FALSE(source.SetOutputConnection(&second, 1));
    EXPECT_FALSE(source.SetOutputConnection(&second, -2));
    EXPECT_EQ(2, console.Count("attempting to explicitely set an output connection to a non-existing port"));
}

TEST_F(PlayableGraphTest, InputPortsAreReplacedOnlyWhenTheyExistAndNeverOverAPlayerMarker)
{
    RecordingPlayable& mixer = MakeNode("mixer");
    RecordingPlayable& a = MakeNode("a");
    RecordingPlayable& b = MakeNode("b");
    ASSERT_TRUE(mixer.SetInputConnection(&a, -1));
    EXPECT_TRUE(mixer.SetInputConnection(&b, 0));
    EXPECT_EQ(&b, mixer.GetInput(0).playable);
    EXPECT_FALSE(mixer.SetInputConnection(&a, 1));
    EXPECT_FALSE(mixer.SetInputConnection(&a, -2));
    ASSERT_TRUE(mixer.SetInputConnection(kPlayerOutputMarker, 0));
    EXPECT_FALSE(mixer.SetInputConnection(&a, 0));
}

TEST_F(PlayableGraphTest, DisconnectingKeepsThePortAndItsWeightAndFreesTheSourcesOutput)
{
    RecordingPlayable& mixer = MakeNode("mixer");
    RecordingPlayable& a = MakeNode("a");
    RecordingPlayable& b = MakeNode("b");
    ASSERT_TRUE(Playable::Connect(&a, &mixer, -1, -1));
    mixer.SetInputWeight(0, 0.25f);
    ConsoleCapture console;

    Playable::Disconnect(&mixer, 0);
    EXPECT_EQ(1, mixer.GetInputCount());
    EXPECT_EQ(nullptr, mixer.GetInput(0).playable);
    EXPECT_EQ(0.25f, mixer.GetInputWeight(0));
    EXPECT_EQ(nullptr, a.GetOutput(0).playable);
    ASSERT_TRUE(Playable::Connect(&b, &mixer, -1, -1));
    EXPECT_EQ(2, mixer.GetInputCount());
    EXPECT_EQ(&b, mixer.GetInput(1).playable);
    EXPECT_TRUE(console.Get().empty());

    Playable::Disconnect(&mixer, 5);
    Playable::Disconnect(&mixer, -1);
    EXPECT_TRUE(console.Contains("Attempt to disconnect invalid input (5)"));
    EXPECT_TRUE(console.Contains("Attempt to disconnect invalid input (-1)"));
    Playable::Disconnect(nullptr, 0);
}

TEST_F(PlayableGraphTest, WeightsOfMissingPortsReadMinusOneAndNegativeWeightsAreIgnored)
{
    RecordingPlayable& mixer = MakeNode("mixer");
    RecordingPlayable& a = MakeNode("a");
    ASSERT_TRUE(mixer.SetInputConnection(&a, -1));
    ASSERT_TRUE(mixer.SetInputConnection(&a, -1));
    mixer.SetInputWeight(1, 0.5f);
    mixer.SetInputWeight(1, -0.1f);
    mixer.SetInputWeight(7, 0.3f);
    EXPECT_EQ(0.5f, mixer.GetInputWeight(1));
    EXPECT_EQ(-1.0f, mixer.GetInputWeight(5));
    EXPECT_EQ(-1.0f, mixer.GetInputWeight(-1));
}

TEST_F(PlayableGraphTest, ClearInputsKeepsTheOutputSoTheConsumerCanStillDisconnect)
{
    RecordingPlayable& mixer = MakeNode("mixer");
    RecordingPlayable& middle = MakeNode("middle");
    RecordingPlayable& leaf = MakeNode("leaf");
    ASSERT_TRUE(Playable::Connect(&leaf, &middle, -1, -1));
    ASSERT_TRUE(Playable::Connect(&middle, &mixer, -1, -1));

    middle.ClearInputs();
    EXPECT_EQ(0, middle.GetInputCount());
    EXPECT_EQ(0, middle.GetConnections().m_Bucket);
    EXPECT_EQ(nullptr, leaf.GetOutput(0).playable);
    EXPECT_EQ(&mixer, middle.GetOutput(0).playable);
    Playable::Disconnect(&mixer, 0);
    EXPECT_EQ(nullptr, middle.GetOutput(0).playable);
}

TEST_F(PlayableGraphTest, WalksVisitWeightedBranchesAndThePrepareWalkHashesPlayingUnweightedOnes)
{
    RecordingPlayable& mixer = MakeNode("mixer");
    RecordingPlayable& silent = MakeNode("silent");
    RecordingPlayable& silentLeaf = MakeNode("silentLeaf");
    RecordingPlayable& heard = MakeNode("heard");
    ASSERT_TRUE(Playable::Connect(&silentLeaf, &silent, -1, -1));
    ASSERT_TRUE(Playable::Connect(&silent, &mixer, -1, -1));
    ASSERT_TRUE(Playable::Connect(&heard, &mixer, -1, -1));
    mixer.SetInputWeight(0, 0.0f);

    const uint64_t processHash = HashOf(mixer, false);
    EXPECT_EQ((std::vector<std::string> { "Process mixer", "Process heard" }), Names());
    RecordingPlayable::s_Calls.clear();
    const uint64_t prepareHash = HashOf(mixer, true);
    EXPECT_EQ((std::vector<std::string> { "Prepare mixer", "Prepare heard" }), Names());
    // Only the prepare walk entered the silent branch, whose input slot joined its hash.
    EXPECT_NE(processHash, prepareHash);

    // A paused branch of weight 0 is not entered by either walk.
    silent.SetPlayState(kPlayStatePaused);
    EXPECT_EQ(processHash, HashOf(mixer, true));
}

// The director's own frame walks keep no stack of calls: a comb 40 nodes deep (each node over the
// next and a leaf) is deeper than the walks keep in one go, and they must still visit it in the
// order of the generic walk and hash it alike, with one leaf of weight 0 entered by the prepare
// walk only.
TEST_F(PlayableGraphTest, TheFrameWalksVisitAndHashDeepGraphsAsTheGenericWalk)
{
    const int kDepth = 40;
    std::vector<RecordingPlayable*> spine;
    std::vector<RecordingPlayable*> leaves;
    for (int i = 0; i < kDepth; ++i)
        spine.push_back(&MakeNode(("n" + std::to_string(i)).c_str()));
    for (int i = 0; i + 1 < kDepth; ++i)
    {
        leaves.push_back(&MakeNode(("leaf" + std::to_string(i)).c_str()));
        ASSERT_TRUE(Playable::Connect(spine[i + 1], spine[i], -1, -1));
        ASSERT_TRUE(Playable::Connect(leaves[i], spine[i], -1, -1));
    }
    const int kSilentLeaf = 5;
    spine[kSilentLeaf]->SetInputWeight(1, 0.0f);

    // Depth first in port order: down the spine, then each spine node's leaf on the way back up.
    std::vector<std::string> expected;
    for (int i = 0; i < kDepth; ++i)
        expected.push_back("n" + std::to_string(i));
    for (int i = kDepth - 2; i >= 0; --i)
        if (i != kSilentLeaf)
            expected.push_back("leaf" + std::to_string(i));
    auto prefixed = [&expected](const char* what)
    {
        std::vector<std::string> names;
        for (const std::string& name : expected)
            names.push_back(std::string(what) + " " + name);
        return names;
    };

    FrameData frame;
    const uint64_t prepareHash = RecursivePlayableTraverser::PrepareFrameWalk(frame, spine[0]);
    EXPECT_EQ(prefixed("Prepare"), Names());
    RecordingPlayable::s_Calls.clear();
    EXPECT_EQ(HashOf(*spine[0], true), prepareHash);
    EXPECT_EQ(prefixed("Prepare"), Names());

    RecordingPlayable::s_Calls.clear();
    RecursivePlayableTraverser::ProcessWalk(frame, spine[0], nullptr, 0);
    EXPECT_EQ(prefixed("Process"), Names());
}

TEST_F(PlayableGraphTest, TheTopologyHashFollowsSlotsAndSubtreesButNotPositiveWeights)
{
    RecordingPlayable& mixer = MakeNode("mixer");
    RecordingPlayable& a = MakeNode("a");
    RecordingPlayable& b = MakeNode("b");
    ASSERT_TRUE(mixer.SetInputConnection(&a, -1));
    ASSERT_TRUE(mixer.SetInputConnection(&b, -1));
    const uint64_t before = HashOf(mixer, false);

    mixer.SetInputWeight(0, 0.3f);
    EXPECT_EQ(before, HashOf(mixer, false));
    ASSERT_TRUE(mixer.SetInputConnection(&b, 0));
    ASSERT_TRUE(mixer.SetInputConnection(&a, 1));
    EXPECT_NE(before, HashOf(mixer, false));

    // The hash of one slot is the source's address times the multiplier, rotated by slot + 1.
    RecordingPlayable& single = MakeNode("single");
    ASSERT_TRUE(single.SetInputConnection(&a, -1));
    const uint64_t product
        = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&a)) * RecursivePlayableTraverser::kTopologyHashMultiplier;
    EXPECT_EQ((product << 1) | (product >> 63), HashOf(single, false));
}

TEST_F(PlayableGraphTest, PlayStateAndTimeReachEveryInputOfANativeNode)
{
    // A node with a time of its own, to see what reaches the inputs.
    class TimedPlayable : public Playable
    {
    public:
        void SetTime(double time) override
        {
            m_Time = time;
            Playable::SetTime(time);
        }
        double m_Time = -1.0;
    };
    TimedPlayable* leaf = VELTO_NEW(TimedPlayable, kMemDirector)();
    m_Nodes.push_back(leaf);
    RecordingPlayable& mixer = MakeNode("mixer");
    ASSERT_TRUE(Playable::Connect(leaf, &mixer, -1, -1));
    ASSERT_TRUE(mixer.SetInputConnection(nullptr, -1));

    EXPECT_EQ(kPlayStatePlaying, mixer.GetPlayState());
    mixer.SetPlayState(kPlayStatePaused);
    EXPECT_EQ(kPlayStatePaused, leaf->GetPlayState());
    mixer.SetTime(2.5);
    EXPECT_EQ(2.5, leaf->m_Time);
    EXPECT_TRUE(mixer.IsMultithreadable());
    EXPECT_EQ(nullptr, Playable::GetScriptInstance(kPlayerOutputMarker));
    EXPECT_EQ(nullptr, Playable::GetScriptInstance(nullptr));
}

TEST_F(PlayableGraphTest, ThePoolRecyclesListsAndRefillsAnExhaustedBucketBetweenFrames)
{
    ConnectionPool& pool = DirectorManager::GetConnectionPool();
    const int inFlight = pool.NumInFlightConnections();
    {
        RecordingPlayable node("temporary");
        EXPECT_EQ(inFlight + 1, pool.NumInFlightConnections());
    }
    EXPECT_EQ(inFlight, pool.NumInFlightConnections());

    // Taking more lists than the free stack holds creates them on demand; the next frame's grow
    // step then doubles the bucket's population.
    ConnectionList* taken[3];
    const int createdBefore = pool.NumCreated(2);
    for (ConnectionList*& list : taken)
        list = pool.Allocate(2);
    EXPECT_EQ(16u, taken[0]->m_Inputs.capacity());
    const int created = pool.NumCreated(2);
    EXPECT_EQ(createdBefore + 3, created);
    pool.GrowEmptyBuckets();
    EXPECT_EQ(created * 2, pool.NumCreated(2));
    for (ConnectionList* list : taken)
        pool.Free(list);
    EXPECT_EQ(inFlight, pool.NumInFlightConnections());
}
} // namespace
