# A script's cloud service: its first field holds one reference to the service's handler.
CLASS = {
    "registrar": "CloudServiceHandler",
    "module": True,
    "managed": "VeltoEngine.Cloud.Service.CloudService",
    "intptr": "VeltoEngine::CloudWebService::CloudServiceHandler",
    "header": "Modules/CloudWebServices/CloudServiceHandler.h",
    "calls": [
        # Refuses a bad value with a message.
        "void InternalCreate(int serviceType)",
        # A missing native object reads the neutral value without raising.
        "void InternalDestroy()",
        # Checks the handler and its text arguments, naming a missing one.
        "public bool Initialize(string projectId)",
        # Checks the handler and its text arguments, naming a missing one.
        "public bool StartEventHandler(string sessionInfo, int maxNumberOfEventInQueue, int maxEventTimeoutInSec)",
        # Checks the handler and its text arguments, naming a missing one.
        "public bool PauseEventHandler(bool flushEvents)",
        # Checks the handler and its text arguments, naming a missing one.
        "public bool StopEventHandler()",
        # Checks the handler and its text arguments, naming a missing one.
        "bool InternalStartEventDispatcher(CloudServiceConfig serviceConfig, string[] headers)",
        # Checks the handler and its text arguments, naming a missing one.
        "public bool PauseEventDispatcher()",
        # Checks the handler and its text arguments, naming a missing one.
        "public bool StopEventDispatcher()",
        # Checks the handler and its text arguments, naming a missing one.
        "public void ResetNetworkRetryIndex()",
        # Checks the handler and its text arguments, naming a missing one.
        "public bool QueueEvent(string eventData, int flags)",
        # Makes the native object and ties it to the wrapper.
        "bool InternalSaveFileFromServer(string fileName, string url, string[] headers, object d, string methodName)",
        # Checks the handler and its text arguments, naming a missing one.
        "public bool SaveFile(string fileName, string data)",
        # Checks the handler and its text arguments, naming a missing one.
        "public string RestoreFile(string fileName)",
        # Checks the handler and its text arguments, naming a missing one.
        "public string serviceFolderName { get; }",
    ],
}
