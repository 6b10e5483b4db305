CLASS = {
    "registrar": "VeltoEngineApplication",
    "managed": "VeltoEngine.Application",
    "order": 1,
    "includes": ["Runtime/Core/Misc/CommandLine.h", "Runtime/Core/Misc/UserAuthorizationManager.h", "Runtime/Mono/ScriptingLogCallback.h", "Runtime/Objects/ObjectModel/MessageHandler.h", "Runtime/Player/ApplicationInfo.h", "Runtime/Player/PlayerLoop.h", "Runtime/Player/PlayerPause.h", "Runtime/Player/SystemInfo.h", "Runtime/Player/ScreenshotQueue.h", "Runtime/Core/Strings/NumberConversion.h"],
    "calls": [
        # Reaches the input manager only while it exists, answering the neutral value otherwise.
        "public static void Quit()",
        # Reaches the input manager only while it exists, answering the neutral value otherwise.
        "public static void CancelQuit()",
        # Reaches the preload manager only while it exists, answering the neutral value otherwise.
        "public static bool isLoadingLevel { get; }",
        # Counts the scenes of the build, 0 before the build settings load.
        "public static int levelCount { get; }",
        # Nothing streams on the player: every scene is there.
        "public static float GetStreamProgressForLevelByName(string levelName)",
        # Nothing streams on the player: a scene of the build is all there, any other not at all.
        "public static float GetStreamProgressForLevel(int levelIndex)",
        # Fixed on the player: answers 0.
        "public static int streamedBytes { get; }",
        # Looks the scene up by name or path in the build.
        "public static bool CanStreamedLevelBeLoadedByName(string levelName)",
        # Nothing streams on the player: only a scene of the build can load.
        "public static bool CanStreamedLevelBeLoaded(int levelIndex)",
        {"call": "public static bool isPlaying { get; }", "get": "IsWorldPlaying"},
        # Fixed on the player: answers false.
        "public static bool isEditor { get; }",
        # Compares the platform with both web player platforms.
        "public static bool isWebPlayer { get; }",
        {"call": "public static RuntimePlatform platform { get; }", "get": "systeminfo::GetRuntimePlatform"},
        {"call": "public static void CaptureScreenshot(string filename, int superSize)", "forward": "QueueScreenshot"},
        {"call": "public static bool runInBackground { get; set; }", "get": "GetPlayerRunInBackground", "set": "SetPlayerRunInBackground"},
        {"call": "internal static bool isBatchmode { get; }", "get": "IsBatchmode"},
        {"call": "internal static bool isHumanControllingUs { get; }", "get": "IsHumanControllingUs"},
        {"call": "internal static bool isRunningUnitTests { get; }", "get": "IsRunningUnitTests"},
        {"call": "internal static bool HasARGV(string name)", "forward": "HasARGV"},
        # Reads the command line's value for the name.
        "internal static string GetValueForARGV(string name)",
        # Reaches the scene manager only while it exists.
        "public static void DontDestroyOnLoad(Object target)",
        # Returns the text as a new managed string.
        "public static string dataPath { get; }",
        # Returns the text as a new managed string.
        "public static string streamingAssetsPath { get; }",
        # Returns the text as a new managed string.
        "public static string persistentDataPath { get; }",
        # Returns the text as a new managed string.
        "public static string temporaryCachePath { get; }",
        # Returns the text as a new managed string.
        "public static string srcValue { get; }",
        # Returns the text as a new managed string.
        "public static string absoluteURL { get; }",
        # No page hosts the player: the call is only logged.
        "static void Internal_ExternalCall(string script)",
        # Returns the player's version as a new managed string.
        "public static string veltoVersion { get; }",
        # Reaches the build settings only while they exist, answering the neutral value otherwise.
        "internal static int GetBuildVeltoVersion()",
        {"call": "internal static int GetNumericVeltoVersion(string version)", "forward": "GetNumericVersion"},
        # Returns the text as a new managed string.
        "public static string version { get; }",
        # Returns the text as a new managed string.
        "public static string bundleIdentifier { get; }",
        {"call": "public static ApplicationInstallMode installMode { get; }", "get": "GetApplicationInfo().GetInstallMode"},
        {"call": "public static ApplicationSandboxType sandboxType { get; }", "get": "GetApplicationInfo().GetSandboxType"},
        # Returns the text as a new managed string.
        "public static string productName { get; }",
        # Returns the text as a new managed string.
        "public static string companyName { get; }",
        # Returns the text as a new managed string.
        "public static string cloudProjectId { get; }",
        # Hands the script's delegate to the advertising id handler.
        "public static bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback delegateMethod)",
        # Fixed on the player: answers true.
        "public static bool webSecurityEnabled { get; }",
        # Fixed on the player: answers the empty string.
        "public static string webSecurityHostUrl { get; }",
        {"call": "public static void OpenURL(string url)", "forward": "OpenURL"},
        # Crashes the player in the way the mode names.
        "static void ForceCrash(int mode)",
        {"call": "public static int targetFrameRate { get; set; }", "get": "GetTargetFrameRateFromScripting", "set": "SetTargetFrameRate"},
        {"call": "public static SystemLanguage systemLanguage { get; }", "get": "systeminfo::GetSystemLanguage"},
        {"call": "static void SetLogCallbackDefined(bool defined)", "forward": "SetManagedLogCallbackDefined"},
        # Fixed on the player: answers kStackTraceLogTypeScriptOnly.
        "public static StackTraceLogType stackTraceLogType { get; set; }",
        # Reaches the preload manager only while it exists, answering the neutral value otherwise.
        "public static ThreadPriority backgroundLoadingPriority { get; set; }",
        {"call": "public static NetworkReachability internetReachability { get; }", "get": "GetInternetReachability"},
        # Returns the authorization request as a managed operation.
        "public static AsyncOperation RequestUserAuthorization(UserAuthorization mode)",
        {"call": "public static bool HasUserAuthorization(UserAuthorization mode)", "forward": "GetUserAuthorizationManager().HasUserAuthorization"},
        # Only the authorization dialog answers: a script cannot grant itself a permission.
        "static void ReplyToUserAuthorizationRequest(bool reply, bool remember)",
        {"call": "static int GetUserAuthorizationRequestMode_Internal()", "forward": "GetUserAuthorizationManager().GetAuthorizationRequestMode"},
        # Reaches the player settings only while they exist, answering the neutral value otherwise.
        "public static bool submitAnalytics { get; }",
        # Answers until the splash screen has faded.
        "public static bool isShowingSplashScreen { get; }",
    ],
}
