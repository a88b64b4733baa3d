// Picture tile pyramids and the picture-format table. The packing of a
// folder tree into a zip archive is in ZipFolder.h; the picture and
// attachment lists of the open project are declared in ProjectSideFiles.h.
#pragma once

#include <afx.h>

#include "ProjectSideFiles.h"
#include "ZipFolder.h"

// Side of the square tiles, and the tile count below which no further
// (halved) level is made: a level of fewer than this many pixels ends the
// pyramid.
const int kPictureTileSize = 240;
const int kPictureLevelMinPixels = 160000;

// Format code of the picture layer for an extension without its dot
// (case-insensitive); 0 when it is not a picture.
int GetImageFormatFromExtension(LPCWSTR extension);

// True when the string equals the 8-bit text widened character by character.
bool StringEqualsAscii(LPCWSTR s, const char* text);

// Makes the tile pyramid of one picture in folder (which must exist):
// image_1.jpg ... image_K.jpg over all halving levels, thumbnail.jpg and
// index. False, with nothing left in folder, when the picture cannot be
// decoded or a file cannot be written.
bool MakePictureTiles(LPCWSTR picture, int format, LPCWSTR folder);
