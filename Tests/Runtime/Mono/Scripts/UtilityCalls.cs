using System;
using VeltoEngine;

namespace TestScripts
{
    // The hash text, colour text and progress-object calls as scripts make them; an exception
    // comes back as "Type|message".
    public static class UtilityCalls
    {
        static string Describe(Exception e) { return e.GetType().FullName + "|" + e.Message; }

        public static string HashRoundTrip(string text) { return Hash128.Parse(text).ToString(); }
        public static string HashOfWords() { return new Hash128(1, 0xabcdef00, 0, 0xffffffff).ToString(); }

        public static string ParseColor(string text)
        {
            Color color;
            bool parsed = ColorUtility.TryParseHtmlString(text, out color);
            return parsed + " " + Math.Round(color.r * 255) + "," + Math.Round(color.g * 255) + ","
                + Math.Round(color.b * 255) + "," + Math.Round(color.a * 255);
        }

        public static string OperationState(AsyncOperation operation)
        {
            try
            {
                return operation.isDone + " " + operation.progress + " " + operation.priority + " "
                    + operation.allowSceneActivation;
            }
            catch (Exception e) { return Describe(e); }
        }

        // The finalizer's release run twice, as a second finalizer reaching the object would.
        public static string DestroyTwice(AsyncOperation operation)
        {
            var destroy = typeof(AsyncOperation).GetMethod("InternalDestroy",
                System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance);
            destroy.Invoke(operation, null);
            destroy.Invoke(operation, null);
            return OperationState(operation);
        }

        public static string SetOperation(AsyncOperation operation, int priority, bool allowActivation)
        {
            try
            {
                operation.priority = priority;
                operation.allowSceneActivation = allowActivation;
                return OperationState(operation);
            }
            catch (Exception e) { return Describe(e); }
        }
    }
}
