#pragma once

namespace testing
{
class TestEventListeners;
}

// Adds a listener that, once the program's tests have run, prints one line per failed check:
// "FAILED TEST Suite.Name at file:line: first line of the message". A test program runs as a
// few shards in CI; these lines keep each failing case findable in the long output, and
// Tools/run-tests.sh collects them at the end of the run.
void InstallFailureSummary(testing::TestEventListeners& listeners);
