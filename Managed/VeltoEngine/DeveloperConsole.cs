namespace VeltoEngine
{
    // The script of the developer console among the built-in resources. The player never shows the
    // console (the immediate-mode GUI keeps it hidden and empty), so nothing makes one; the script
    // is there for data that names it.
    internal sealed class DeveloperConsole : MonoBehaviour
    {
    }
}
