// libFuzzer's -timeout is an interval timer whose signal the kernel gives to any thread of the
// process that does not block it, and its handler looks at the input's time only when the signal
// lands on the thread running the inputs. The managed runtime starts threads that take those
// signals (and may leave the signal blocked on the thread that started it), so an input that hung
// in the runtime's compiler was never reported. A timer of the inputs' thread's own sends the same
// signal to that thread every second, where the handler measures the input against the limit.
#include "Fuzz/FuzzTimeoutAlarm.h"

#include <csignal>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

void FuzzKeepTimeoutOnThisThread()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    struct sigaction handler = {};
    if (sigaction(SIGALRM, nullptr, &handler) != 0 || handler.sa_handler == SIG_DFL || handler.sa_handler == SIG_IGN)
        return;
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
    sigevent event = {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGALRM;
    event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
    timer_t timer;
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0)
        return;
    const itimerspec everySecond = { { 1, 0 }, { 1, 0 } };
    s_Started = timer_settime(timer, 0, &everySecond, nullptr) == 0;
}
