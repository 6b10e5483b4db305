// Lets the host's steps wait for a line the player prints. Once started, everything written to
// standard output (the player's log and the stand-in's own lines) goes through a pipe that a
// thread copies to the real output line by line, remembering what it has seen, so a step can wait
// on game progress instead of guessing wall-clock time on a machine of unknown speed.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class OutputWatch
{
public:
    // Routes standard output through the watch; false (output left as it was) when no pipe could be made.
    bool Start();
    // Flushes what is left to the real output and puts standard output back.
    void Stop();

    // Waits until a line holding `text` has been printed since Start, or `seconds` have passed;
    // true when it was seen.
    bool WaitFor(const std::string& text, double seconds);

private:
    void Copy();

    int m_RealOutput = -1;
    int m_ReadEnd = -1;
    std::thread m_Copier;
    std::mutex m_Mutex;
    std::condition_variable m_Printed;
    // Every whole line seen so far; a log of a few hundred kilobytes at most in a host test.
    std::string m_Seen;
    bool m_Ended = false;
};
