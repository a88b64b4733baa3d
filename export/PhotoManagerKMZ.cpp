/*
 * Builds a KMZ archive, or a folder opened through the shell, from the open project. ExportKMZ and
 * WriteEarthViewerFiles share one path: PrepareFolder makes a temporary folder with "photo" and
 * "icon", the exporter writes "track.kml" into it, and Finish takes over. With view set, Finish
 * launches the KML and lets a thread fill in thumbnails, and the folder stays on disk for the
 * viewer. Otherwise it makes the thumbnails in the calling thread, zips the folder and deletes it.
 * The thread takes its folder and size from two globals and holds m_lock while it walks the photo
 * list.
 */
#include "PhotoManager.h"

#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "FileOp.h"
#include "kivExpProjectMgr.h"
#include "kivKMLExport.h"
#include "kivProject.h"
#include "UniqueTempFolder.h"
#include "ZipFolder.h"
#include "minizip/zip.h"
#ifndef OF
// The minizip headers wrap their prototype arguments in OF(), so iowin32.h does not compile where
// zlib's own headers leave the macro undefined.
#define OF(args) args
#endif
#include "minizip/iowin32.h"

namespace
{

// Adds the backslash only where it is missing: "C:\a" and "C:\a\" with "b" both give "C:\a\b". An
// empty folder gives the bare name.
std::wstring Join(const std::wstring& folder, const wchar_t* name)
{
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    return path + name;
}

// Entry names are UTF-8 (general purpose flag bit 11).
const unsigned long kUtf8Names = 1 << 11;

// The last write time of a file for its archive entry. A null path, or a file whose times cannot
// be read, gives an all-zero record, which AddFolderEntry uses on purpose.
zip_fileinfo FileInfo(const wchar_t* path)
{
    zip_fileinfo info = {};
    WIN32_FILE_ATTRIBUTE_DATA data;
    SYSTEMTIME st;
    FILETIME local;
    // ZIP's DOS date fields carry no time zone and hold local time by convention, hence the
    // conversion from UTC.
    if (path && GetFileAttributesExW(path, GetFileExInfoStandard, &data) &&
        FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &st))
    {
        info.tmz_date.tm_sec = st.wSecond;
        info.tmz_date.tm_min = st.wMinute;
        info.tmz_date.tm_hour = st.wHour;
        info.tmz_date.tm_mday = st.wDay;
        // SYSTEMTIME counts months from 1 and minizip from 0: March is 3 here and is stored as 2.
        info.tmz_date.tm_mon = st.wMonth - 1;
        info.tmz_date.tm_year = st.wYear;
    }
    return info;
}

bool AddFolderEntry(zipFile zip, const std::string& name)
{
    zip_fileinfo info = FileInfo(nullptr);
    // The trailing slash is what marks an entry as a folder. It has no data, so it is stored with
    // method 0 and closed at once.
    std::string entry = name + "/";
    if (zipOpenNewFileInZip4_64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, kUtf8Names, 0) != ZIP_OK)
        return false;
    return zipCloseFileInZip(zip) == ZIP_OK;
}

bool AddFile(zipFile zip, const wchar_t* path, const std::string& name)
{
    // Sharing for reading only makes the open fail while another program has the file open for
    // writing, so a half-written file is not packed.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    zip_fileinfo info = FileInfo(path);
    // The negative window size selects raw deflate without a zlib header, as ZIP entries need. The
    // last argument turns on zip64, so an entry may pass 4 GB.
    bool ok = zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                      0, 0, kUtf8Names, 1) == ZIP_OK;
    char buffer[65536];
    DWORD n = 0;
    while (ok && ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0)
        ok = zipWriteInFileInZip(zip, buffer, n) == ZIP_OK;
    CloseHandle(file);
    if (zipCloseFileInZip(zip) != ZIP_OK)
        ok = false;
    return ok;
}

// Without a callback the answer is 1, "go on", because 0 means cancel.
uint8_t Report(PhotoProgress_F progress, int percent, const wchar_t* text, void* user)
{
    return progress ? progress(percent, text, user) : 1;
}
} // namespace

bool CreatePhotoTempFolder(wchar_t* folder, int size)
{
    if (!folder || size <= 0)
        return false;
    // Emptied first, so that each later failure leaves an empty string behind.
    folder[0] = 0;
    CString made = CreateNumberedTempFolder(L"TMP");
    if (made.IsEmpty())
        return false;
    // The size counts the terminating null: a buffer of 260 takes at most 259 characters. A longer
    // path is refused, and the folder just made is removed so that it is not left behind.
    if (made.GetLength() >= size)
    {
        RemoveDirectoryW(made);
        return false;
    }
    wcscpy(folder, made);
    return true;
}

const wchar_t* CPhotoManager::GetEarthFolder()
{
    return L"C:\\Temp\\GoogleEarth";
}

void CPhotoManager::RemoveEarthFolder()
{
    // Nothing of this program is ever written there, and the folder is shared
    // by every program (and every running copy of this one): deleting its
    // contents could only remove files others wrote.
    RemoveDirectoryW(GetEarthFolder());
}

CPhotoManager* CPhotoManager::GetInstance()
{
    // Built on the first call, which is also when the private temporary folder is made, and
    // destroyed at process exit.
    static CPhotoManager instance;
    return &instance;
}

CPhotoManager::CPhotoManager()
{
    m_tempFolder[0] = 0;
    RemoveEarthFolder();
    CreatePhotoTempFolder(m_tempFolder, MAX_PATH);
    JoinPhotoList();
}

CPhotoManager::~CPhotoManager()
{
    // Must come before the deletes below: the thread walks the same photo chain.
    WaitForThumbnails();
    LeavePhotoList();
    // At process exit the store may be gone: leave the file records alone.
    for (CPhoto* p = m_firstPhoto; p;)
    {
        // The link is read before the delete, since it lives inside the photo.
        CPhoto* next = p->m_next;
        delete p;
        p = next;
    }
    for (CVideoFile* v = m_firstVideo; v;)
    {
        CVideoFile* next = v->m_next;
        delete v;
        v = next;
    }
    RemoveEarthFolder();
    // The name is empty when the constructor could not make the folder; there is nothing to delete
    // then.
    if (m_tempFolder[0])
        FileOpDeleteFolder(m_tempFolder, TRUE);
}

bool CPhotoManager::Launch(const wchar_t* folder)
{
    std::wstring kml = Join(folder, L"track.kml");
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    // No "open with" dialog when no viewer is installed: the caller reports.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"Open";
    info.lpFile = kml.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

bool CPhotoManager::PackAndClean(const wchar_t* folder, const wchar_t* kmzPath, PhotoProgress_F progress, void* user)
{
    zlib_filefunc64_def io;
    // The wide-character file functions make minizip take the archive path as UTF-16, so kmzPath
    // can be passed as it is.
    fill_win32_filefunc64W(&io);
    // An existing archive of that name is overwritten. A null kmzPath counts as a failure, yet the
    // folder is still cleaned up below.
    zipFile zip = kmzPath ? zipOpen2_64(kmzPath, APPEND_STATUS_CREATE, nullptr, &io) : nullptr;
    // An archive that cannot be made or finished is a failed export.
    bool written = zip != nullptr;
    if (zip)
    {
        // Failures of single entries leave them out of the archive.
        AddFile(zip, Join(folder, L"track.kml").c_str(), "track.kml");
        AddFolderEntry(zip, "photo");
        ZipAddFolderContents(zip, Join(folder, L"photo").c_str(), L"photo", 1);
        AddFolderEntry(zip, "icon");
        ZipAddFolderContents(zip, Join(folder, L"icon").c_str(), L"icon", 1);
        // Closing writes the central directory, without which the archive cannot be read, so its
        // failure fails the export.
        if (zipClose(zip, nullptr) != ZIP_OK)
            written = false;
    }
    Report(progress, 98, L"Cleaning temp files", user);
    // Comes after zipClose, when the contents have been read, and runs whether or not the archive
    // was written.
    FileOpDeleteFolder(folder, TRUE);
    Report(progress, 100, L"Done", user);
    return written;
}

void CPhotoManager::CopyDescriptions()
{
    // The thumbnail thread holds this lock for its whole run, so a new export waits here until a
    // running one ends.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (CPhoto* p = m_firstPhoto; p; p = p->m_next)
        if (p->GetFileRecord())
            p->GetFileRecord()->SetUserText(p->GetDescription().c_str());
}

void CPhotoManager::ListExportPOIs(utList_C<CPhoto>* photos, utList_C<kivPOI_C>& out)
{
    if (photos)
    {
        utListNode_S* pos = photos->GetHeadPosition();
        // Several photos may share a place, hence the Find: photos at P, P and Q add P and Q.
        while (CPhoto* photo = utList_C<CPhoto>::GetNext(pos))
            if (photo->GetPOI() && !out.Find(photo->GetPOI()))
                out.AddTail(photo->GetPOI());
    }
    kivProject_C* project = kivExpGetOpenProject();
    if (!project || !project->IsOpen())
        return;
    utList_C<kivPOI_C> all;
    project->GetPOIList(all, nullptr, nullptr);
    utListNode_S* pos = all.GetHeadPosition();
    // Places made by the binding get in through their photos above, not from here. If P is already
    // listed and the project holds P, an autobound R and a plain S, only S is added.
    while (kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos))
        if (!IsAutobind(poi) && !out.Find(poi))
            out.AddTail(poi);
}

bool CPhotoManager::MakeThumbnails(const wchar_t* folder, int pSize, utList_C<CPhoto>* photos, PhotoProgress_F progress,
                                   void* user, bool tFlag, int tSize)
{
    // Done before the null check, so the descriptions reach the file records even when no
    // thumbnails are asked for.
    CopyDescriptions();
    if (!photos || !folder)
        return true;
    int total = photos->GetCount(), count = 0;
    utListNode_S* pos = photos->GetHeadPosition();
    while (CPhoto* photo = utList_C<CPhoto>::GetNext(pos))
    {
        ++count;
        if (progress && total)
        {
            std::wstring text = L"Preparing " + photo->GetFileName();
            // Asked before the photo is processed: with four photos, a cancel at 75 percent leaves
            // the thumbnails of the first two on disk and skips the third.
            if (!progress(count * 100 / total, text.c_str(), user))
                return false;
        }
        std::wstring name = photo->GetThumbnailName(L"p");
        if (!name.empty())
            photo->MakeThumbnail(Join(folder, name.c_str()).c_str(), pSize);
        name = photo->GetThumbnailName(L"t");
        if (tFlag && !name.empty())
            photo->MakeThumbnail(Join(folder, name.c_str()).c_str(), tSize);
    }
    return true;
}

namespace
{
// Parameters of the thumbnail thread. StartThumbnailThread writes them only after the previous
// thread has ended, so no two runs share them.
wchar_t g_thumbFolder[MAX_PATH];
int g_thumbSize;
} // namespace

DWORD WINAPI CPhotoManager::ThumbnailThreadProc(void*)
{
    CPhotoManager* self = GetInstance();
    std::wstring folder = g_thumbFolder;
    int size = g_thumbSize;
    // The user-interface thread may change the list meanwhile: it waits.
    std::lock_guard<std::recursive_mutex> lock(self->m_lock);
    for (CPhoto* photo = self->GetFirstPhoto(); photo && !self->m_stopThumbs; photo = photo->m_next)
    {
        std::wstring name = photo->GetThumbnailName(L"p");
        if (!name.empty())
            photo->MakeThumbnail(Join(folder, name.c_str()).c_str(), size);
    }
    return 0;
}

void CPhotoManager::StartThumbnailThread(const wchar_t* folder, int size)
{
    WaitForThumbnails();
    // At most MAX_PATH - 1 characters are copied; the last element of this static array keeps its
    // initial zero and ends the string.
    wcsncpy(g_thumbFolder, folder, MAX_PATH - 1);
    g_thumbSize = size;
    m_thumbThread = CreateThread(nullptr, 0, ThumbnailThreadProc, nullptr, 0, nullptr);
}

// Blocks until the thread ends, then clears the handle, so repeated calls are harmless. Do not
// call it while holding m_lock: a thread still waiting for that lock would never finish.
void CPhotoManager::WaitForThumbnails()
{
    if (!m_thumbThread)
        return;
    WaitForSingleObject(m_thumbThread, INFINITE);
    CloseHandle(m_thumbThread);
    m_thumbThread = nullptr;
}

// The folder buffer must hold MAX_PATH characters. The project is checked last, so the folder and
// icons are prepared even when the result is null.
kivProject_C* CPhotoManager::PrepareFolder(wchar_t* folder, PhotoProgress_F progress, void* user)
{
    if (!CreatePhotoTempFolder(folder, MAX_PATH))
        return nullptr;
    // Made here because both the packing and the thumbnail thread write straight into it.
    CreateDirectoryW(Join(folder, L"photo").c_str(), nullptr);
    Report(progress, 5, L"Preparing kml file", user);
    CopyDescriptions();
    Report(progress, 10, L"Packing icons", user);
    std::wstring icons = kivExpGetIconPoolFolder();
    while (!icons.empty() && icons.back() == L'\\')
        icons.pop_back();
    if (!icons.empty())
        FileOpCopyFolder(icons.c_str(), Join(folder, L"icon").c_str(), TRUE);
    kivProject_C* project = kivExpGetOpenProject();
    return project && project->IsOpen() ? project : nullptr;
}

bool CPhotoManager::Finish(const wchar_t* folder, const wchar_t* kmzPath, utList_C<CPhoto>* photos, int thumbSize,
                           PhotoProgress_F progress, void* user, bool view)
{
    if (view)
    {
        // The viewer starts before any thumbnail is made, so the user does not wait for them; a
        // failed launch starts no thread.
        if (!Launch(folder))
            return false;
        StartThumbnailThread(Join(folder, L"photo").c_str(), thumbSize);
        return true;
    }
    // On a cancel PackPhotos has already deleted the folder, so there is nothing left to clean
    // here.
    if (!PackPhotos(folder, photos, thumbSize, progress, user))
        return false;
    return PackAndClean(folder, kmzPath, progress, user);
}

bool CPhotoManager::ExportKMZ(const wchar_t* kmzPath, utList_C<kivLine_C>* lines, utList_C<CPhoto>* photos,
                              int thumbSize, PhotoProgress_F progress, void* user, bool view)
{
    wchar_t folder[MAX_PATH];
    kivProject_C* project = PrepareFolder(folder, progress, user);
    if (!project)
        return false;

    utList_C<kivFileD_C> files;
    if (photos)
    {
        utListNode_S* pos = photos->GetHeadPosition();
        while (CPhoto* photo = utList_C<CPhoto>::GetNext(pos))
            if (photo->GetFileRecord())
                files.AddTail(photo->GetFileRecord());
    }
    utList_C<kivPOI_C> pois;
    ListExportPOIs(photos, pois);
    kivExportOption_S options(0);
    options.outputPath = Join(folder, L"track.kml").c_str();
    options.photoFolder = L"photo";
    options.iconFolder = L"icon";
    // Stands in for null lines, so the exporter gets a valid, empty list.
    utList_C<kivLine_C> none;
    {
        // The block ends the exporter's life before Finish opens or packs the KML.
        kivProjExportKML_C exporter(project, &options, lines ? lines : &none, &pois, &files);
        exporter.Export();
    }
    // No list exports no photos: the archive holds thumbnails of the
    // exported photos only.
    utList_C<CPhoto> noPhotos;
    return Finish(folder, kmzPath, photos ? photos : &noPhotos, thumbSize, progress, user, view);
}

bool CPhotoManager::PackPhotos(const wchar_t* folder, utList_C<CPhoto>* photos, int thumbSize, PhotoProgress_F progress,
                               void* user)
{
    // Both sources, the given list and the managed chain, are gathered here so that one loop
    // serves them.
    std::vector<CPhoto*> items;
    if (photos)
    {
        utListNode_S* pos = photos->GetHeadPosition();
        while (CPhoto* photo = utList_C<CPhoto>::GetNext(pos))
            items.push_back(photo);
    }
    else
    {
        for (CPhoto* photo = GetFirstPhoto(); photo; photo = photo->m_next)
            items.push_back(photo);
    }
    int total = m_photoCount > 0 ? m_photoCount : 1, count = 0;
    std::wstring photoFolder = Join(folder, L"photo");
    for (CPhoto* photo : items)
    {
        std::wstring name = photo->GetThumbnailName(L"p");
        if (!name.empty())
            photo->MakeThumbnail(Join(photoFolder, name.c_str()).c_str(), thumbSize);
        ++count;
        if (progress)
        {
            std::wstring text = L"Packing " + photo->GetFileName();
            if (!progress((count * 85 + 10) / total, text.c_str(), user))
            {
                // Removes the whole export folder, "track.kml" and icons included, because Finish
                // returns without reaching PackAndClean.
                FileOpDeleteFolder(folder, TRUE);
                return false;
            }
        }
    }
    return true;
}

bool CPhotoManager::WriteEarthViewerFiles(const wchar_t* kmzPath, int thumbSize, PhotoProgress_F progress, void* user,
                                          bool view)
{
    wchar_t folder[MAX_PATH];
    kivProject_C* project = PrepareFolder(folder, progress, user);
    if (!project)
        return false;
    ExportProjectKML(project, Join(folder, L"track.kml").c_str(), L"photo", L"icon");
    // Null photos make PackPhotos take the managed list, in contrast to ExportKMZ, which passes an
    // empty list to export none.
    return Finish(folder, kmzPath, nullptr, thumbSize, progress, user, view);
}

bool CPhotoManager::ViewInGoogleEarth(int thumbSize)
{
    // CreateDirectoryW makes one level at a time, so the parent comes first. Folders that already
    // exist just make the calls fail, which is ignored.
    CreateDirectoryW(L"C:\\Temp", nullptr);
    CreateDirectoryW(GetEarthFolder(), nullptr);
    // The null archive path is fine because the view branch of Finish does not use it. The files
    // go to a numbered temporary folder, not to the one made above.
    return WriteEarthViewerFiles(nullptr, thumbSize, nullptr, nullptr, true);
}
