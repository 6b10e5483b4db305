namespace VeltoEngine
{
    // The script on the hidden game object that asks the user for the webcam or the microphone.
    // The engine makes it while a request waits for an answer and removes it once the answer came;
    // the immediate-mode GUI draws the question through it.
    internal sealed class UserAuthorizationDialog : MonoBehaviour
    {
    }
}
