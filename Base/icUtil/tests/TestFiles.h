// Scratch files for the tests: a private folder under the temporary path.
#pragma once

#include <windows.h>
#include <stdio.h>
#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

// Removes the scratch folder and its files when the test run ends.
inline void RemoveScratch(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    // The pattern and the paths below are plain joins, so the folder must end in a backslash.
    HANDLE h = FindFirstFileW((folder + L"*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE)
    {
        // The listing also returns the dot entries and subfolders; DeleteFileW just fails on
        // those.
        do
            DeleteFileW((folder + found.cFileName).c_str());
        while (FindNextFileW(h, &found));
        // An open search handle can keep the folder from being removed.
        FindClose(h);
    }
    RemoveDirectoryW(folder.c_str());
}

inline std::wstring ScratchFolder()
{
    static std::wstring folder;
    if (folder.empty())
    {
        struct Cleanup
        {
            ~Cleanup() { RemoveScratch(ScratchFolder()); }
        };
        // Constructed after the string, so it is destroyed first and can still read the path. By
        // then the path is set, so its call skips this block.
        static Cleanup cleanup;
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"icUtilTests" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    return folder;
}

inline std::wstring ScratchPath(const wchar_t* name)
{
    return ScratchFolder() + name;
}

inline Bytes ReadAll(const std::wstring& path)
{
    Bytes bytes;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return bytes;
    // An int keeps the byte 0xFF apart from EOF.
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back((unsigned char)c);
    fclose(f);
    return bytes;
}

inline void WriteAll(const std::wstring& path, const Bytes& bytes)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    // Opening with wb has already emptied the file.
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

inline bool Exists(const std::wstring& path)
{
    // True for folders as well as files.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
