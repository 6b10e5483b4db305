namespace TestScripts
{
    public delegate void AdsIdCallback(string advertisingId, bool trackingEnabled, string errorMessage);

    // Callbacks of advertising-id requests, and what they were told.
    public static class AdsIdRecorder
    {
        static string s_Log = "";
        public static AdsIdCallback Make()
        {
            return (id, tracking, error) => { s_Log += id + "|" + tracking + "|" + error + ";"; };
        }
        public static AdsIdCallback MakeThrowing()
        {
            return (id, tracking, error) => { throw new System.InvalidOperationException("callback failed"); };
        }
        public static string Take() { string log = s_Log; s_Log = ""; return log; }
    }
}
