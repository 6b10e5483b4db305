#pragma once

// How urgently a message goes out: high before medium before low; immediate skips the queue.
enum PacketPriority
{
    SYSTEM_PRIORITY = 0,
    HIGH_PRIORITY = 1,
    MEDIUM_PRIORITY = 2,
    LOW_PRIORITY = 3,
    NUMBER_OF_PRIORITIES
};

// What delivery a message gets. Sequenced kinds drop what arrives behind a newer message of their
// channel; ordered kinds hold it back until the ones before have arrived.
enum PacketReliability
{
    UNRELIABLE = 0,
    UNRELIABLE_SEQUENCED = 1,
    RELIABLE = 2,
    RELIABLE_ORDERED = 3,
    RELIABLE_SEQUENCED = 4
};
