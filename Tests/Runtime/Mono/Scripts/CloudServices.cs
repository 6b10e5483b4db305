using System;
using VeltoEngine.Cloud.Service;

namespace TestScripts
{
    // Script cloud services; an exception comes back as "Type|message".
    public static class CloudServices
    {
        static string Describe(Exception e) { return e.GetType().FullName + "|" + e.Message; }

        public static string UnknownType()
        {
            CloudService service = new CloudService(CloudServiceType.Unknown);
            string result = "";
            try { service.Initialize("proj"); result += "initialized"; }
            catch (Exception e) { result += Describe(e); }
            try { service.QueueEvent("{}", CloudEventFlags.None); }
            catch (Exception e) { result += ";" + Describe(e); }
            service.Dispose();
            service.Dispose();
            return result;
        }

        public static string Analytics(string projectId)
        {
            CloudService service = new CloudService(CloudServiceType.Analytics);
            string result = service.QueueEvent("{}", CloudEventFlags.None) + " " + service.Initialize(projectId) + " "
                + service.QueueEvent("{}", CloudEventFlags.None) + " " + service.StartEventHandler("{}", 10, 100) + " "
                + service.QueueEvent("{\"n\":1}", CloudEventFlags.None) + " " + service.SaveFile("../x", "data") + " "
                + service.SaveFile("kept", "data") + " " + service.RestoreFile("kept") + " "
                + (service.RestoreFile("missing") == null) + " " + service.serviceFolderName.EndsWith("/Velto/" + projectId + "/Analytics");
            try { service.SaveFile(null, "x"); }
            catch (Exception e) { result += " " + Describe(e); }
            service.StopEventHandler();
            service.Dispose();
            return result;
        }
    }
}
