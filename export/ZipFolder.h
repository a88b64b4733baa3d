// Packing of a folder tree into an open zip archive: the one implementation,
// used by the KMZ export and by the data model's side files.
#pragma once

#include <afx.h>

#include <minizip/zip.h>

// Adds the tree below folder to an open archive in ascending path order:
// files under prefix/name, folders as folder entries followed by their
// contents. At depth 1 a folder named "image" (any case) is left out. Entry
// names use '/' and UTF-8. False when an entry could not be added (the
// others still are).
bool AddFolderToZip(zipFile archive, LPCWSTR folder, LPCWSTR prefix, int depth);

// The name the KMZ export knows AddFolderToZip by.
inline bool ZipAddFolderContents(zipFile archive, LPCWSTR folder, LPCWSTR prefix, int depth)
{
    return AddFolderToZip(archive, folder, prefix, depth);
}
