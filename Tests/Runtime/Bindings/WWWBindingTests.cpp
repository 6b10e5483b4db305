// The script download over libcurl against a loopback server: coroutines that yield it, the
// header pairs, reads before the end and after disposal.
#include "Modules/Networking/WWWCurl.h"
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/CoroutineDownloadWait.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Textures/ImageEncoding.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Web/WWWDelayCall.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/HangLimit.h"
#include "Tests/Helpers/LoopbackServer.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
class WWWBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_PreviousFactory = InstallWWWCurlTransfer();
        m_PreviousHooks = InstallWWWCoroutineWait();
        ASSERT_TRUE(m_Server.Start());
    }
    void TearDown() override
    {
        CallTestScriptForString("Downloads", "End");
        m_Server.Stop();
        SetCoroutineDownloadHooks(m_PreviousHooks);
        SetWWWTransferFactory(m_PreviousFactory);
        ScriptComponentTest::TearDown();
    }

    std::string Call(const char* method, const std::string& first = std::string(), const char* second = nullptr)
    {
        void* arguments[] = { MonoStringNew(first.c_str()), second != nullptr ? MonoStringNew(second) : nullptr };
        return CallTestScriptForString("Downloads", method, arguments);
    }

    // Frames until the condition holds, or a hang is plain.
    template<class Condition>
    bool FramesUntil(Condition condition)
    {
        const auto until = std::chrono::steady_clock::now() + kHangLimit;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > until)
                return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    LoopbackServer m_Server;
    WWWTransferFactory m_PreviousFactory = nullptr;
    CoroutineDownloadHooks m_PreviousHooks = { nullptr, nullptr };
};

MonoObject* ManagedText(const std::string& text)
{
    return reinterpret_cast<MonoObject*>(MonoStringNew(text));
}

LoopbackServer::Response Body(const std::string& body, bool stall = false)
{
    LoopbackServer::Response response;
    response.body = body;
    response.stall = stall;
    if (stall)
        response.blockSize = 1;
    return response;
}
} // namespace

TEST_F(WWWBindingTest, ACoroutineYieldingADownloadResumesOnceWhenItIsDone)
{
    ASSERT_TRUE(MonoStarted());
    m_Server.Route("/slow",
        []
        {
            LoopbackServer::Response response = Body("0123456789");
            response.blockSize = 5;
            response.pauseSeconds = 0.2;
            return response;
        }());
    MonoBehaviour* behaviour = AddScript(*MakeGameObject("Fetcher"), TestScriptClass("Downloader"));
    ASSERT_NE(nullptr, behaviour->StartCoroutine("Download", ManagedText(m_Server.URL("/slow"))));
    EXPECT_EQ("Before", Recorded());
    // The first frames come while the body is still on its way.
    Frame();
    EXPECT_EQ("", Recorded());
    std::string recorded;
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            recorded += Recorded();
            return !recorded.empty();
        }));
    EXPECT_EQ("After done 10", recorded);
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ("", Recorded());
    EXPECT_TRUE(behaviour->GetActiveCoroutines().empty());
}

TEST_F(WWWBindingTest, ADisposedDownloadEndsTheCoroutineThatYieldsIt)
{
    ASSERT_TRUE(MonoStarted());
    m_Server.Route("/data", Body("abc"));
    MonoBehaviour* behaviour = AddScript(*MakeGameObject("Fetcher"), TestScriptClass("Downloader"));
    behaviour->StartCoroutine("DownloadDisposed", ManagedText(m_Server.URL("/data")));
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ("Before", Recorded());
}

TEST_F(WWWBindingTest, StoppingAllCoroutinesDropsTheDownloadPoll)
{
    ASSERT_TRUE(MonoStarted());
    m_Server.Route("/stall", Body("abcdef", true));
    MonoBehaviour* behaviour = AddScript(*MakeGameObject("Fetcher"), TestScriptClass("Downloader"));
    behaviour->StartCoroutine("Download", ManagedText(m_Server.URL("/stall")));
    EXPECT_EQ("Before", Recorded());
    EXPECT_TRUE(m_Manager->HasDelayedCall(PPtr<Object>(behaviour), &WWWDelayCall::Callback));
    behaviour->StopAllCoroutines();
    EXPECT_FALSE(m_Manager->HasDelayedCall(PPtr<Object>(behaviour), &WWWDelayCall::Callback));
    Frame();
    EXPECT_EQ("", Recorded());
    // The stopped coroutine never disposed its download: its transfer thread ends with the dispose.
    CallTestScript("Downloader", "DisposeLast", nullptr);
}

TEST_F(WWWBindingTest, HeaderPairsSendEachCompletePairAndALaterValueWins)
{
    ASSERT_TRUE(MonoStarted());
    struct Case
    {
        const char* pairs;
        const char* path;
        const char* a;
        const char* b;
        int countA;
        bool hasC;
    };
    const Case cases[] = {
        { "A|1|B|2|C", "/odd", "1", "2", 1, false },
        { "A|1|A|2", "/twice", "2", "", 1, false },
    };
    for (const Case& row : cases)
    {
        m_Server.Route(row.path, Body("ok"));
        ASSERT_EQ("started", Call("Start", m_Server.URL(row.path), row.pairs));
        ASSERT_TRUE(FramesUntil([&] { return Call("IsDone") == "done"; })) << row.pairs;
        Call("End");
    }
    const std::vector<LoopbackServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(2u, requests.size());
    for (size_t index = 0; index < 2; ++index)
    {
        const Case& row = cases[index];
        const LoopbackServer::Request& request = requests[index];
        EXPECT_EQ(row.path, request.target);
        EXPECT_EQ(row.a, request.Header("A")) << row.pairs;
        EXPECT_EQ(row.countA, request.CountHeader("A")) << row.pairs;
        EXPECT_EQ(row.b, request.Header("B")) << row.pairs;
        EXPECT_EQ(row.hasC, request.HasHeader("C")) << row.pairs;
        EXPECT_EQ("5.3.4z4", request.Header("X-Velto-Version"));
    }
}

TEST_F(WWWBindingTest, BytesBeforeTheEndAreEmptyAndTheWholeBodyAfterIt)
{
    ASSERT_TRUE(MonoStarted());
    m_Server.Route("/stall", Body("abcdef", true));
    m_Server.Route("/whole", Body("abcdef"));
    ASSERT_EQ("started", Call("Start", m_Server.URL("/stall"), ""));
    {
        ConsoleCapture capture;
        EXPECT_EQ("running bytes 0 size 0 error none", Call("State"));
        EXPECT_NE(std::string::npos, capture.Get().find("which has not completed the download yet"));
    }
    // Disposing a running download cancels it, so the stalled worker ends.
    EXPECT_EQ("disposed", Call("Dispose"));

    ASSERT_EQ("started", Call("Start", m_Server.URL("/whole"), ""));
    ASSERT_TRUE(FramesUntil([&] { return Call("IsDone") == "done"; }));
    EXPECT_EQ("done bytes 6 size 6 error none", Call("State"));
}

TEST_F(WWWBindingTest, EveryReadAfterDisposeRaisesTheDisposedError)
{
    ASSERT_TRUE(MonoStarted());
    m_Server.Route("/data", Body("abc"));
    ASSERT_EQ("started", Call("Start", m_Server.URL("/data"), ""));
    EXPECT_EQ("disposed", Call("Dispose"));
    std::string expected;
    for (int read = 0; read < 8; ++read)
        expected += "System.NullReferenceException|WWW class has already been disposed.;";
    EXPECT_EQ(expected, Call("ReadsAfterDispose"));
}

TEST_F(WWWBindingTest, TheTextureOfAServedPngHasItsSizeAndBeforeTheEndIsTheErrorImage)
{
    ASSERT_TRUE(MonoStarted());
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().maxTextureSize = 4096;
    GetGraphicsCaps().npot = 2;
    std::vector<uint8_t> pixels(5 * 3 * 4, 200);
    dynamic_array<uint8_t> png(kMemTempAlloc);
    ASSERT_TRUE(ConvertImageToPNGBuffer(ImageReference(5, 3, 20, kTexFormatRGBA32, pixels.data()), png));
    m_Server.Route("/image.png", Body(std::string(png.begin(), png.end())));
    m_Server.Route("/stall.png", Body(std::string(png.begin(), png.end()), true));
    struct Case
    {
        const char* path;
        bool waitForTheEnd;
        int width;
        int height;
    };
    const Case cases[] = { { "/image.png", true, 5, 3 }, { "/stall.png", false, 8, 8 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.path);
        ASSERT_EQ("started", Call("Start", m_Server.URL(row.path), ""));
        if (row.waitForTheEnd)
        {
            ASSERT_TRUE(FramesUntil([&] { return Call("IsDone") == "done"; }));
        }
        ConsoleCapture capture;
        Texture2D* texture = ReadOnlyScriptingObjectOfType<Texture2D>(CallTestScript("Downloads", "Texture")).GetPtr();
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(row.width, texture->GetDataWidth());
        EXPECT_EQ(row.height, texture->GetDataHeight());
        DestroySingleObject(texture);
        Call("End");
    }
    GetGraphicsCaps() = savedCaps;
}
