// Copying, moving, renaming and deleting files and folders through the
// shell's file operation; paths of at most MAX_PATH units.
#pragma once

#include <windows.h>

#include <string>

// Last error set when a file operation is refused because its source names
// folders only.
const DWORD FileOpErrorFoldersOnly = 0x10000000;

enum FileOpMatch
{
    FileOpNoMatch = 0,
    FileOpFoldersOnly = 1,
    FileOpFileMatch = 2
};

BOOL FileOpCopyFiles(LPCWSTR from, LPCWSTR to, BOOL silent);
BOOL FileOpDeleteFiles(LPCWSTR path, BOOL silent);
BOOL FileOpRenameFiles(LPCWSTR from, LPCWSTR to, BOOL silent);
BOOL FileOpCopyFolder(LPCWSTR from, LPCWSTR to, BOOL silent);
BOOL FileOpDeleteFolder(LPCWSTR path, BOOL silent);
BOOL FileOpMoveFolder(LPCWSTR from, LPCWSTR to, BOOL silent);
int FileOpMatchKind(LPCWSTR pattern);

// Moves the process's current directory out of a folder that is about to be
// deleted or moved, up to the folder's parent; a current directory outside
// the folder stays where it is. The folder delete and move put it back when
// it still exists afterwards.
void FileOpLeaveFolder(LPCWSTR folder);

BOOL FileOpCreateDir(LPCWSTR path);
BOOL FileOpRemoveDir(LPCWSTR path);
DWORD FileOpGetAttributes(LPCWSTR path);
BOOL FileOpSetAttributes(LPCWSTR path, DWORD attributes);
