#pragma once

#include <string>

// The scene-import library reads a glTF accessor's elements wherever its offsets point, past the
// end of the buffer holding them too. Before a .gltf or .glb file goes to it, every buffer is
// checked against the bytes it really has (the binary chunk, a data URI, a file beside the model),
// every buffer view against its buffer and every accessor, sparse parts included, against its view,
// every index of a mesh's primitives against its vertices and every skin's inverse bind matrices
// against its joints.
// True for a file whose buffers hold together and for files of other kinds; false with `error`
// naming the file and the buffer, view or accessor that does not fit.
bool CheckGltfBufferBounds(const std::string& path, std::string& error);
