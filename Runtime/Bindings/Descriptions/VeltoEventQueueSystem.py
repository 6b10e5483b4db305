# The player has no global event queue; scripts asking for it get none.
CLASS = {
    "registrar": "Utils",
    "managed": "VeltoEngine.VeltoEventQueueSystem",
    "order": 1,
    "calls": [
        # Fixed on the player: answers null.
        "public static IntPtr GetGlobalEventQueue()",
    ],
}
