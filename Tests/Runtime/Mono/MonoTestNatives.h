#pragma once

// The internal calls of the test scripts (TestScripts.Natives), bound once before the scripts
// run: raisers by exception name, a long message, the null test and the tag lookup.
void RegisterTestInternalCalls();
