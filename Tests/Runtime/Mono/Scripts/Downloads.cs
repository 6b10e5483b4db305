using System;
using System.Collections;
using System.Text;
using VeltoEngine;

namespace TestScripts
{
    // Script downloads from the tests' loopback server.
    public class Downloader : MonoBehaviour
    {
        // The last download started, for tests that stop its coroutine before it disposes it.
        static WWW s_Last;

        public static void DisposeLast()
        {
            if (s_Last != null)
                s_Last.Dispose();
            s_Last = null;
        }

        public IEnumerator Download(string url)
        {
            WWW www = new WWW(url);
            s_Last = www;
            Recorder.Add("Before");
            yield return www;
            Recorder.Add("After " + (www.isDone ? "done " : "running ") + www.bytes.Length);
            www.Dispose();
        }

        public IEnumerator DownloadDisposed(string url)
        {
            WWW www = new WWW(url);
            www.Dispose();
            Recorder.Add("Before");
            yield return www;
            Recorder.Add("After");
        }
    }

    public static class Downloads
    {
        static WWW s_Current;

        // headers: "name|value|name|value..." ("" for none).
        public static string Start(string url, string headers)
        {
            s_Current = new WWW(url, null, headers.Length == 0 ? new string[0] : headers.Split('|'));
            return "started";
        }

        public static string IsDone() { return s_Current.isDone ? "done" : "running"; }

        public static string State()
        {
            string error = s_Current.error;
            return (s_Current.isDone ? "done" : "running") + " bytes " + s_Current.bytes.Length + " size " + s_Current.size
                + " error " + (error == null ? "none" : error);
        }

        public static Texture2D Texture() { return s_Current.texture; }

        public static string Dispose()
        {
            s_Current.Dispose();
            s_Current.Dispose();
            return "disposed";
        }

        // Every read of a disposed download raises the same error.
        public static string ReadsAfterDispose()
        {
            Func<object>[] reads = {
                () => s_Current.bytes, () => s_Current.isDone, () => s_Current.error, () => s_Current.url,
                () => s_Current.progress, () => s_Current.size, () => s_Current.texture, () => s_Current.responseHeadersString,
            };
            StringBuilder results = new StringBuilder();
            foreach (Func<object> read in reads)
            {
                try { read(); results.Append("no exception;"); }
                catch (Exception e) { results.Append(e.GetType().FullName + "|" + e.Message + ";"); }
            }
            return results.ToString();
        }

        public static string End()
        {
            if (s_Current != null)
                s_Current.Dispose();
            s_Current = null;
            return "ended";
        }
    }
}
