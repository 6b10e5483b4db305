#pragma once

// The managed assembly's experimental web request with its upload and download handlers has no
// native side in this player: downloads go through WWW. Each registrar binds one internal call
// that does nothing, and none is in the start-up list, so the three calls stay unregistered.
void ExportUploadHandlerBindings();
void ExportDownloadHandlerBindings();
void ExportWebRequestBindings();
