CLASS = {
    "registrar": "VeltoEngineInput",
    "managed": "VeltoEngine.Input",
    "order": 3,
    "includes": ["Platform/TV/Input/ZRKInput.h", "Platform/TV/Input/ZRKSensors.h", "Runtime/Player/InputManager.h"],
    "calls": [
        {"call": "static int mainGyroIndex_Internal()", "forward": "ZRKSensors::GetGyro"},
        # Checks the key code and raises for one outside the key table.
        "static bool GetKeyInt(KeyCode key)",
        # Looks the key's name up and raises for an unknown one.
        "static bool GetKeyString(string name)",
        # Checks the key code and raises for one outside the key table.
        "static bool GetKeyUpInt(KeyCode key)",
        # Looks the key's name up and raises for an unknown one.
        "static bool GetKeyUpString(string name)",
        # Checks the key code and raises for one outside the key table.
        "static bool GetKeyDownInt(KeyCode key)",
        # Looks the key's name up and raises for an unknown one.
        "static bool GetKeyDownString(string name)",
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "public static float GetAxis(string axisName)",
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "public static float GetAxisRaw(string axisName)",
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "public static bool GetButton(string buttonName)",
        {"call": "public static bool compensateSensors { get; set; }", "get": "IsCompensatingSensors", "set": "SetCompensatingSensors"},
        {"call": "public static bool isGyroAvailable { get; }", "get": "ZRKSensors::IsGyroAvailable"},
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "public static bool GetButtonDown(string buttonName)",
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "public static bool GetButtonUp(string buttonName)",
        # Copies the names into a managed string array.
        "public static string[] GetJoystickNames()",
        # Checks the button index and raises for one outside the buttons.
        "public static bool GetMouseButton(int button)",
        # Checks the button index and raises for one outside the buttons.
        "public static bool GetMouseButtonDown(int button)",
        # Checks the button index and raises for one outside the buttons.
        "public static bool GetMouseButtonUp(int button)",
        {"call": "public static void ResetInputAxes()", "forward": "ResetInput"},
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "static void INTERNAL_get_mousePosition(out Vector3 value)",
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "static void INTERNAL_get_mouseScrollDelta(out Vector2 value)",
        {"call": "public static bool mousePresent { get; }", "get": "GetMousePresent"},
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "public static bool simulateMouseWithTouches { get; set; }",
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "public static bool anyKey { get; }",
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "public static bool anyKeyDown { get; }",
        # Reads the input manager only while it exists, and makes a managed string.
        "public static string inputString { get; }",
        {"call": "static void INTERNAL_get_acceleration(out Vector3 value)", "forward": "ZRKSensors::GetAcceleration"},
        # Records come back through a reference: structures never travel by value.
        "public static void GetAccelerationEvent(int index, out AccelerationEvent value)",
        {"call": "public static int accelerationEventCount { get; }", "get": "GetAccelerationCount"},
        # Checks the index and raises for one outside the touches.
        "public static void GetTouch(int index, out Touch value)",
        {"call": "public static int touchCount { get; }", "get": "GetTouchCount"},
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "public static bool eatKeyPressOnTextFieldFocus { get; set; }",
        {"call": "public static bool touchPressureSupported { get; }", "get": "IsTouchPressureSupported"},
        {"call": "public static bool stylusTouchSupported { get; }", "get": "IsStylusTouchSupported"},
        {"call": "public static bool multiTouchEnabled { get; set; }", "get": "IsMultiTouchEnabled", "set": "SetMultiTouchEnabled"},
        {"call": "public static DeviceOrientation deviceOrientation { get; }", "get": "GetOrientation"},
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "public static IMECompositionMode imeCompositionMode { get; set; }",
        # Reads the input manager only while it exists, and makes a managed string.
        "public static string compositionString { get; }",
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "public static bool imeIsSelected { get; }",
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "static void INTERNAL_get_compositionCursorPos(out Vector2 value)",
        # Reads or writes the input manager only while it exists (none before the player's managers load).
        "static void INTERNAL_set_compositionCursorPos(ref Vector2 value)",
        {"call": "public static bool backButtonLeavesApp { get; set; }", "get": "GetBackButtonLeavesApp", "set": "SetBackButtonLeavesApp"},
    ],
}
