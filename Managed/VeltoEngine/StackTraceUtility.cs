using System;
using System.Diagnostics;
using System.Text;

namespace VeltoEngine
{
    public class StackTraceUtility
    {
        static string projectFolder = "";

        static void SetProjectFolder(string folder) { projectFolder = folder; }

        public static string ExtractStackTrace()
        {
            return PostprocessStacktrace(new StackTrace(1, true).ToString(), false);
        }

        // Frames as "Class:Method (arguments) (at file:line)", paths relative to the project.
        static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return string.Empty;
            string[] lines = oldString.Split('\n');
            StringBuilder result = new StringBuilder(oldString.Length);
            foreach (string raw in lines)
            {
                string line = raw.Trim();
                if (line.Length == 0)
                    continue;
                if (line.StartsWith("at "))
                    line = line.Substring(3);
                int inFile = line.IndexOf(" in ");
                if (inFile >= 0)
                {
                    string location = line.Substring(inFile + 4);
                    if (location.StartsWith("<"))
                        line = line.Substring(0, inFile);
                    else
                    {
                        if (projectFolder.Length > 0 && location.StartsWith(projectFolder))
                            location = location.Substring(projectFolder.Length);
                        line = line.Substring(0, inFile) + " (at " + location + ")";
                    }
                }
                int bracket = line.IndexOf(" [0x");
                if (bracket >= 0)
                {
                    int end = line.IndexOf(']', bracket);
                    if (end > bracket)
                        line = line.Remove(bracket, end - bracket + 1);
                }
                result.Append(line);
                result.Append('\n');
            }
            return result.ToString();
        }

        static void ExtractStringFromExceptionInternal(object exceptiono, out string message, out string stackTrace)
        {
            Exception exception = exceptiono as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with null exception");
            StringBuilder trace = new StringBuilder();
            message = exception.GetType().Name + (string.IsNullOrEmpty(exception.Message) ? "" : ": " + exception.Message);
            for (Exception current = exception; current != null; current = current.InnerException)
            {
                if (current.StackTrace != null)
                    trace.Append(current.StackTrace).Append('\n');
            }
            stackTrace = trace.ToString();
        }
    }
}
