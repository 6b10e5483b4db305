#pragma once

// Compresses RGBA32 pixels (rows width x 4 bytes apart) into DXT5 blocks with alpha, else DXT1,
// blocks packed row of blocks after row, top to bottom as the rows are given. Edge blocks repeat
// the pixels they have. dst holds ceil(width / 4) x ceil(height / 4) x (16 or 8) bytes. The
// block compressor has no dithering: dither has no effect.
void FastCompressImage(int width, int height, const unsigned char* src, unsigned char* dst, bool alpha, bool dither);
