# This player has no profiler: the switches refuse, the samples do nothing, the memory totals are
# the memory manager's.
CLASS = {
    "registrar": "BaseClass",
    "managed": "VeltoEngine.Profiler",
    "order": 3,
    "includes": ["Runtime/Core/Allocator/MemoryManager.h"],
    "calls": [
        # Fixed on the player: answers true.
        "public static bool supported { get; }",
        # Fixed on the player: answers null.
        "public static string logFile { get; set; }",
        # Fixed on the player: answers false.
        "public static bool enableBinaryLog { get; set; }",
        # Fixed on the player: answers false.
        "public static bool enabled { get; set; }",
        # No profiler on the player: does nothing.
        "public static void AddFramesFromFile(string file)",
        # No profiler on the player: does nothing.
        "public static void BeginSample(string name, Object targetObject)",
        # No profiler on the player: does nothing.
        "static void BeginSampleOnly(string name)",
        # No profiler on the player: does nothing.
        "public static void EndSample()",
        # Fixed on the player: answers 0.
        "public static int maxNumberOfSamplesPerFrame { get; set; }",
        # Fixed on the player: answers 0.
        "public static uint usedHeapSize { get; }",
        # Fixed on the player: answers 0.
        "public static int GetRuntimeMemorySize(Object o)",
        # Fixed on the player: answers 0.
        "public static uint GetMonoHeapSize()",
        # Fixed on the player: answers 0.
        "public static uint GetMonoUsedSize()",
        # The totals are cut to the 32 bits scripts read.
        {"call": "public static uint GetTotalAllocatedMemory()", "forward": "GetMemoryManager().GetTotalAllocatedMemory"},
        {"call": "public static uint GetTotalUnusedReservedMemory()", "forward": "GetMemoryManager().GetTotalUnusedReservedMemory"},
        {"call": "public static uint GetTotalReservedMemory()", "forward": "GetMemoryManager().GetTotalReservedMemory"},
    ],
}
