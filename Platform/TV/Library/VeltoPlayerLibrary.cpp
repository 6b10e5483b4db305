// The shared library the host loads. The whole engine is linked in and the version script
// (VeltoPlayer.map) picks what leaves it; the host entry points are added with the player loop.
