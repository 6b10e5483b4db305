using System;

namespace VeltoEngine.Cloud.Service
{
    public enum CloudServiceType { Unknown = 0, Analytics = 1, EditorAnalytics = 2 }
    [Flags] public enum CloudEventFlags { None = 0, HighPriority = 1, CacheImmediately = 2 }

    // How the service's dispatcher sends events; the events endpoint is the script's to give.
    public class CloudServiceConfig
    {
        public int maxNumberOfEventInGroup = 1;
        public int archivedSessionExpiryTimeInSec = 2592000;
        public int maxContinuousRequest = 20;
        public int maxContinuousRequestTimeoutInSec = 60;
        public string sessionHeaderName = "header";
        public string eventsHeaderName = "events";
        public string eventsEndPoint = "";
        public int[] networkFailureTimeoutInSec = new int[0];
    }

    // A script's handle on one online service; the first field holds the native handler.
    public sealed partial class CloudService : IDisposable
    {
        internal IntPtr m_Ptr;

        public CloudService(CloudServiceType serviceType) { InternalCreate((int)serviceType); }
        ~CloudService() { InternalDestroy(); }
        public void Dispose() { InternalDestroy(); GC.SuppressFinalize(this); }

        public bool QueueEvent(string eventData, CloudEventFlags flags) { return QueueEvent(eventData, (int)flags); }
        public bool StartEventDispatcher(CloudServiceConfig serviceConfig, string[] headers)
        {
            return InternalStartEventDispatcher(serviceConfig, headers);
        }
        // The object's method is called with (file name, ETag, modified, status) when it is done.
        public bool SaveFileFromServer(string fileName, string url, string[] headers, object d, string methodName)
        {
            return InternalSaveFileFromServer(fileName, url, headers, d, methodName);
        }
    }
}
