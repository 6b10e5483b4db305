// The test scripts carry a version of their own, so a search for them by a strong name of another
// version misses them unless versions are ignored.
[assembly: System.Reflection.AssemblyVersion("1.2.3.4")]
