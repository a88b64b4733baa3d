// The system's URL download into a file, as the logger-on-a-drive updates
// use it: the cached copy is dropped first, the download is bounded by the
// web services' total time-out, an HTTP error status counts as failure, and
// the bytes land under a temporary name beside the target that becomes the
// target only when the download succeeded and the caller's check accepts it.
#pragma once

#include <afxstr.h>

// Judges the downloaded file (its temporary path) before it is renamed.
typedef bool (*DownloadCheckFn)(const wchar_t* path);

struct UrlDownloadOptions
{
    DownloadCheckFn check = nullptr; // null: any successful download
    bool replaceExisting = true;     // false: an existing target stays and the download counts as failed
};

// True when the target now holds the downloaded bytes; on failure no
// temporary file is left and an existing target is untouched.
bool DownloadUrlToFile(const CString& url, const CString& target, const UrlDownloadOptions& options);
