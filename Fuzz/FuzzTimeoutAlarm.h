#pragma once

// Makes libFuzzer's -timeout see a hang of an input on the calling thread (the one running the
// inputs) in a process with threads of its own, such as the managed runtime's. Does nothing when no
// handler of the timeout's signal is installed (the replay program, a run with -timeout=0).
void FuzzKeepTimeoutOnThisThread();
