# A GUI input event: its first field holds the native event it reads and writes.
CLASS = {
    "registrar": "Event",
    "module": True,
    "managed": "VeltoEngine.Event",
    "intptr": "InputEvent",
    "header": "Runtime/Player/InputEvent.h",
    "includes": ["Runtime/Player/GUIEventManager.h"],
    "calls": [
        # Makes the native event the managed one owns.
        "void Init(int displayIndex)",
        # Frees the native event the managed one owns.
        "void Cleanup()",
        # Copies the other event into a native one the managed one owns.
        "void InitCopy(Event other)",
        # Adopts the native event the pointer names.
        "void InitPtr(IntPtr ptr)",
        {"call": "public EventType rawType { get; }", "get": "type"},
        # The type a script reads is the one for the control the event is sent to.
        {"call": "public EventType type { get; set; }", "set": "type"},
        # Answers the event's type as the control sees it.
        "public EventType GetTypeForControl(int controlID)",
        # Converts the script's Vector2 into the engine's.
        "void INTERNAL_CALL_Internal_SetMousePosition(ref Vector2 value)",
        # Converts the position to the script's Vector2.
        "void Internal_GetMousePosition(out Vector2 value)",
        # Converts the script's Vector2 into the engine's.
        "void INTERNAL_CALL_Internal_SetMouseDelta(ref Vector2 value)",
        # Converts the delta to the script's Vector2.
        "void Internal_GetMouseDelta(out Vector2 value)",
        {"call": "public int button { get; set; }", "get": "button", "set": "button"},
        {"call": "public EventModifiers modifiers { get; set; }", "get": "modifiers", "set": "modifiers"},
        {"call": "public float pressure { get; set; }", "get": "pressure", "set": "pressure"},
        {"call": "public int clickCount { get; set; }", "get": "clickCount", "set": "clickCount"},
        {"call": "public char character { get; set; }", "get": "character", "set": "character"},
        # Reads and writes the command name as a managed string, the empty one for none.
        "public string commandName { get; set; }",
        {"call": "public KeyCode keyCode { get; set; }", "get": "keyCode", "set": "keyCode"},
        # Makes the native event the current one.
        "static void Internal_SetNativeEvent(IntPtr ptr)",
        {"call": "public int displayIndex { get; set; }", "get": "displayIndex", "set": "displayIndex"},
        # Marks the event used.
        "public void Use()",
        # Fills the script's event with the next one, false when none is left.
        "public static bool PopEvent(Event outEvent)",
        {"call": "public static int GetEventCount()", "forward": "GetGUIEventManager().GetEventCount"},
    ],
}
