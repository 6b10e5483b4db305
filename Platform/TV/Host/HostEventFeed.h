#pragma once

// On the TV the host's own threads push their input events on the SDL queue. Off the TV a host
// stand-in process plays that part: it writes whole host event records into a pipe and names the
// pipe's reading end in the environment variable VELTO_HOST_EVENT_FD; the feed pushes every record
// it reads, as the host's threads would.
namespace HostEventFeed
{
// The name of the environment variable that holds the descriptor.
constexpr const char kDescriptorVariable[] = "VELTO_HOST_EVENT_FD";

// Starts the reading thread when the environment names a descriptor; once per process, later
// calls do nothing. False when nothing was started.
bool StartFromEnvironment();

// Reads records from the descriptor until it ends or fails and pushes each whole one on the
// queue; a short record at the end is dropped. Answers how many were pushed.
int PushRecordsUntilEnd(int descriptor);
} // namespace HostEventFeed
