// Plays the TV's game-player host: loads the player library, enters Game_Main with an application
// folder and a storage folder on this thread, and from a thread of its own runs the steps the
// options give, in order:
//
//   velto-host <libVeltoPlayer.so> <application folder> <storage folder> [steps]
//     --wait <seconds>                     sleeps
//     --wait-for <text>                    waits until the player has printed a line holding text
//                                          (two minutes at most, then goes on with a line saying so)
//     --screenshot                         asks for a screenshot and prints the path it got, or
//                                          that none was taken when no file was written there
//     --send <object> <method> <message>   sends a message to a game object
//     --quit                               asks the player to quit
//     --key <symbol>                       presses and lets go of a remote key (333 is the home-hub
//                                          key; a keyboard key's symbol is its key code, 119 "w")
//                                          through the host's event queue
//     --click <x> <y>                      moves the pointer to (x, y), pixels from the top left,
//                                          and clicks there
//     --drag <x> <y> <x2> <y2>             presses the pointer at (x, y), moves it to (x2, y2) in
//                                          steps and lets go there
//   and, anywhere among the steps, the setting
//     --no-graphics                        the player plays on the null device: everything runs
//                                          and nothing is drawn; a screenshot
//                                          request logs that none can be taken, and the host
//                                          says it took none
//
// It prints "Game_Main returned <code>" and exits with that code; after a --quit step it also
// prints the shut-down time, from the quit to Game_Main's return.
#include "Platform/TV/Host/HostEventFeed.h"
#include "Platform/TV/Host/HostGraphicsChoice.h"
#include "Platform/TV/Input/HostEventRecords.h"
#include "Tools/HostStandIn/OutputWatch.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{
typedef int (*GameMainFunction)(const char*, const char*);
typedef void (*QuitFunction)();
typedef char* (*ScreenshotFunction)(char*, int);
typedef void (*SendMessageFunction)(const char*, const char*, const char*);

struct Step
{
    enum Kind
    {
        kWait,
        kWaitFor,
        kScreenshot,
        kSend,
        kQuit,
        kKey,
        kClick,
        kDrag
    };
    Kind kind;
    double seconds;
    int symbol;
    std::string text;
    std::string object;
    std::string method;
    std::string message;
    int x, y, x2, y2;
};

struct PlayerLibrary
{
    GameMainFunction gameMain = nullptr;
    QuitFunction quit = nullptr;
    ScreenshotFunction screenshot = nullptr;
    SendMessageFunction sendMessage = nullptr;
    // The writing end of the pipe the player's host layer reads its events from.
    int eventPipe = -1;
};

bool ParseSteps(int argc, char** argv, std::vector<Step>& steps)
{
    for (int index = 4; index < argc; ++index)
    {
        const std::string option = argv[index];
        Step step = {};
        if (option == "--wait" && index + 1 < argc)
        {
            step.kind = Step::kWait;
            step.seconds = atof(argv[++index]);
        }
        else if (option == "--wait-for" && index + 1 < argc)
        {
            step.kind = Step::kWaitFor;
            step.text = argv[++index];
        }
        else if (option == "--screenshot")
            step.kind = Step::kScreenshot;
        else if (option == "--send" && index + 3 < argc)
        {
            step.kind = Step::kSend;
            step.object = argv[++index];
            step.method = argv[++index];
            step.message = argv[++index];
        }
        else if (option == "--quit")
            step.kind = Step::kQuit;
        else if (option == "--no-graphics")
        {
            setenv(HostGraphicsChoice::kNoGraphicsVariable, "1", 1);
            continue;
        }
        else if (option == "--click" && index + 2 < argc)
        {
            step.kind = Step::kClick;
            step.x = step.x2 = atoi(argv[++index]);
            step.y = step.y2 = atoi(argv[++index]);
        }
        else if (option == "--drag" && index + 4 < argc)
        {
            step.kind = Step::kDrag;
            step.x = atoi(argv[++index]);
            step.y = atoi(argv[++index]);
            step.x2 = atoi(argv[++index]);
            step.y2 = atoi(argv[++index]);
        }
        else if (option == "--key" && index + 1 < argc)
        {
            step.kind = Step::kKey;
            step.symbol = atoi(argv[++index]);
        }
        else
        {
            fprintf(stderr, "velto-host: unknown step %s\n", option.c_str());
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

// When the quit step asked the player to quit, in seconds since the start; negative before that.
std::atomic<double> s_QuitAt(-1.0);

// A game that never prints what a step waits for must not hold a test for ever.
constexpr double kLongestWaitForSeconds = 120.0;

// Seconds since the stand-in started, for the stamps of its own lines.
double SecondsSinceStart()
{
    static const std::chrono::steady_clock::time_point s_Start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Start).count();
}

// The wall clock as the file system stamps files: its coarse reading, so that a file written after
// this moment never carries an earlier time.
timespec WallClockNow()
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

bool WrittenSince(const char* path, const timespec& since)
{
    struct stat file = {};
    if (stat(path, &file) != 0 || !S_ISREG(file.st_mode))
        return false;
    return file.st_mtim.tv_sec > since.tv_sec
        || (file.st_mtim.tv_sec == since.tv_sec && file.st_mtim.tv_nsec >= since.tv_nsec);
}

// The player writes a captured screenshot on a thread of its own after the frame that took it:
// a file still being encoded is there a moment later, one never captured is not.
constexpr double kLongestScreenshotWriteSeconds = 20.0;

bool WaitUntilWrittenSince(const char* path, const timespec& since)
{
    const auto giveUp
        = std::chrono::steady_clock::now() + std::chrono::duration<double>(kLongestScreenshotWriteSeconds);
    while (!WrittenSince(path, since))
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void SendEvent(const PlayerLibrary& library, const HostSDL::Event& event)
{
    if (write(library.eventPipe, event.bytes, sizeof(event.bytes)) != sizeof(event.bytes))
        fprintf(stderr, "velto-host: an event did not reach the player\n");
}

// The player keeps one pointer motion and one button state per frame: each part of a click or a
// drag goes in a frame of its own.
void WaitAFewFrames()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

// Where the stand-in's pointer is; motions carry the move from there.
int s_PointerX = 0, s_PointerY = 0;

void MovePointer(const PlayerLibrary& library, int x, int y)
{
    SendEvent(library,
        HostEventRecords::MakeMotion(static_cast<uint16_t>(x), static_cast<uint16_t>(y),
            static_cast<int16_t>(x - s_PointerX), static_cast<int16_t>(y - s_PointerY)));
    s_PointerX = x;
    s_PointerY = y;
    WaitAFewFrames();
}

void PressAndMovePointer(const PlayerLibrary& library, const Step& step)
{
    MovePointer(library, step.x, step.y);
    SendEvent(library, HostEventRecords::MakeEvent(HostSDL::kEventMouseButtonDown));
    WaitAFewFrames();
    const int kSteps = 4;
    for (int i = 1; step.kind == Step::kDrag && i <= kSteps; ++i)
        MovePointer(library, step.x + (step.x2 - step.x) * i / kSteps, step.y + (step.y2 - step.y) * i / kSteps);
    SendEvent(library, HostEventRecords::MakeEvent(HostSDL::kEventMouseButtonUp));
    WaitAFewFrames();
}

void RunSteps(const PlayerLibrary& library, const std::vector<Step>& steps, OutputWatch* watch)
{
    for (const Step& step : steps)
    {
        switch (step.kind)
        {
        case Step::kWait:
            std::this_thread::sleep_for(std::chrono::duration<double>(step.seconds));
            break;
        case Step::kWaitFor:
            if (!watch->WaitFor(step.text, kLongestWaitForSeconds))
            {
                printf("velto-host: gave up waiting for \"%s\" at %.3f s\n", step.text.c_str(), SecondsSinceStart());
                fflush(stdout);
            }
            break;
        case Step::kScreenshot:
        {
            char path[1024];
            const timespec asked = WallClockNow();
            library.screenshot(path, sizeof(path));
            // The player answers with the path it would write even when it draws nothing or drops
            // the request: only a file written there since the request is a screenshot.
            if (getenv(HostGraphicsChoice::kNoGraphicsVariable) != nullptr)
                printf("velto-host: no screenshot was taken: nothing is drawn on the null device\n");
            else if (WaitUntilWrittenSince(path, asked))
                printf("velto-host: screenshot %s\n", path);
            else
                printf("velto-host: no screenshot was taken: %s was not written\n", path);
            fflush(stdout);
            break;
        }
        case Step::kSend:
            library.sendMessage(step.object.c_str(), step.method.c_str(), step.message.c_str());
            break;
        case Step::kQuit:
        {
            // Stamped, so that the player's shut-down time reads from here to Game_Main's return.
            const double quitAt = SecondsSinceStart();
            printf("velto-host: quit at %.3f s\n", quitAt);
            fflush(stdout);
            s_QuitAt = quitAt;
            library.quit();
            break;
        }
        case Step::kKey:
            for (bool down : { true, false })
                SendEvent(library, HostEventRecords::MakeKey(down, step.symbol));
            break;
        case Step::kClick:
        case Step::kDrag:
            PressAndMovePointer(library, step);
            break;
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    SecondsSinceStart();
    if (argc < 4)
    {
        fprintf(stderr, "usage: %s <libVeltoPlayer.so> <application folder> <storage folder> [steps]\n", argv[0]);
        return 2;
    }
    std::vector<Step> steps;
    if (!ParseSteps(argc, argv, steps))
        return 2;

    void* handle = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        fprintf(stderr, "velto-host: %s\n", dlerror());
        return 2;
    }
    PlayerLibrary library;
    library.gameMain = reinterpret_cast<GameMainFunction>(dlsym(handle, "Game_Main"));
    library.quit = reinterpret_cast<QuitFunction>(dlsym(handle, "Quit"));
    library.screenshot = reinterpret_cast<ScreenshotFunction>(dlsym(handle, "GetScreenshotFilePath"));
    library.sendMessage = reinterpret_cast<SendMessageFunction>(dlsym(handle, "VeltoSendMessage"));
    if (library.gameMain == nullptr || library.quit == nullptr || library.screenshot == nullptr
        || library.sendMessage == nullptr)
    {
        fprintf(stderr, "velto-host: the library lacks a host entry point\n");
        return 2;
    }

    // The host's own threads feed its event queue; here the steps do, through a pipe the player's
    // host layer reads.
    int pipeEnds[2];
    if (pipe(pipeEnds) == 0)
    {
        library.eventPipe = pipeEnds[1];
        setenv(HostEventFeed::kDescriptorVariable, std::to_string(pipeEnds[0]).c_str(), 1);
    }

    OutputWatch watch;
    bool watching = false;
    for (const Step& step : steps)
    {
        if (step.kind == Step::kWaitFor && !watching && !(watching = watch.Start()))
        {
            fprintf(stderr, "velto-host: cannot watch the player's output\n");
            return 2;
        }
    }

    printf("velto-host: Game_Main called at %.3f s\n", SecondsSinceStart());
    fflush(stdout);
    std::thread host(RunSteps, library, steps, &watch);
    const int exitCode = library.gameMain(argv[2], argv[3]);
    const double returnedAt = SecondsSinceStart();
    printf("velto-host: Game_Main returned %d at %.3f s\n", exitCode, returnedAt);
    const double quitAt = s_QuitAt;
    if (quitAt >= 0.0)
        printf("velto-host: shut-down %.3f s from the quit to Game_Main's return\n", returnedAt - quitAt);
    fflush(stdout);
    if (watching)
        watch.Stop();
    // The host's thread may still wait for a screenshot the player will no longer take.
    host.detach();
    _exit(exitCode == -1 ? 255 : exitCode);
}
