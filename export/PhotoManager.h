// The process-wide photo manager: its private temporary folder and the KMZ
// export and earth-viewer launch over a store project. The photo and video
// lists and the binding of photos to track points extend this class.
#pragma once

#include <windows.h>

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Photo.h"
#include "kivObj.h"
#include "utList.h"

// Progress of the photo manager: percent, text, user value; 0 cancels.
typedef uint8_t (*PhotoProgress_F)(int percent, const wchar_t* text, void* user);

class CPhotoManager
{
public:
    static CPhotoManager* GetInstance();
    virtual ~CPhotoManager();
    CPhotoManager(const CPhotoManager&) = delete;
    CPhotoManager& operator=(const CPhotoManager&) = delete;

    // Archive of the lines (and the photos, with their places) of the open
    // project: "track.kml", "photo/" and "icon/". With view set, the KML
    // document is opened with the shell instead and no archive is made.
    // Null photos export none.
    bool ExportKMZ(const wchar_t* kmzPath, utList_C<kivLine_C>* lines, utList_C<CPhoto>* photos, int thumbSize,
                   PhotoProgress_F progress, void* user, bool view);
    // The same over the whole open project.
    bool WriteEarthViewerFiles(const wchar_t* kmzPath, int thumbSize, PhotoProgress_F progress, void* user, bool view);
    // Opens the project in the earth viewer; true when it was started.
    bool ViewInGoogleEarth(int thumbSize);

    // Thumbnails of the photos at p-size ("p" names), with the t-flag also at
    // t-size ("t" names); false when cancelled.
    bool MakeThumbnails(const wchar_t* folder, int pSize, utList_C<CPhoto>* photos, PhotoProgress_F progress,
                        void* user, bool tFlag, int tSize);
    // The places of the photos, each once, then every project POI that the
    // binding did not make.
    void ListExportPOIs(utList_C<CPhoto>* photos, utList_C<kivPOI_C>& out);
    // Waits for a running thumbnail thread (tests, shutdown).
    void WaitForThumbnails();

    // Settings.
    void SetBindWindow(int minutes) { m_bindWindow = minutes; }
    void SetCameraOffset(int minutes);
    void SetDisplayOffset(int minutes);
    int GetBindWindow() const { return m_bindWindow; }
    int GetCameraOffset() const { return m_cameraOffset; }
    int GetDisplayOffset() const { return m_displayOffset; }
    int GetPlaceRadius() const { return m_placeRadius; }

    // Lists (user-interface thread; the thumbnail thread reads under the lock).
    void AddPhoto(CPhoto* photo);
    void AddVideo(CVideoFile* video);
    CPhoto* AddPhotoFile(const wchar_t* path);
    void AddVideoFile(const wchar_t* path);
    bool AddFolder(const wchar_t* folder, bool recursive, PhotoProgress_F progress, void* user);
    void LoadFromProject();
    void ClearPhotos();
    void ClearVideos();
    void Sort();
    CPhoto* GetFirstPhoto();
    CPhoto* GetLastPhoto();
    CVideoFile* GetFirstVideo();
    CVideoFile* GetLastVideo();
    CPhoto* GetCurrentPhoto() const { return m_currentPhoto; }
    void SetCurrentPhoto(CPhoto* photo) { m_currentPhoto = photo; }
    CVideoFile* GetCurrentVideo() const { return m_currentVideo; }
    void SetCurrentVideo(CVideoFile* video) { m_currentVideo = video; }
    int GetPhotoCount() const { return m_photoCount; }
    int GetVideoCount() const { return m_videoCount; }
    CPhoto* FindPhoto(const wchar_t* path) const;
    void GetPhotosOfPOI(const kivPOI_C* poi, utList_C<CPhoto>& out);
    void RemovePhoto(CPhoto* photo);
    void RemoveVideo(CVideoFile* video);
    void ListCameraModels(std::list<std::wstring>& out);
    void GetPhotosByModel(utList_C<CPhoto>& out, const wchar_t* model);
    bool RotatePhoto(CPhoto* photo, int rotation);

    // Named photo lists that commands refer to by name; the manager does
    // not own them. A null or empty name, or one already taken, is refused.
    bool RegisterPhotoList(const wchar_t* name, utList_C<CPhoto>* list);
    void UnregisterPhotoList(const wchar_t* name);
    utList_C<CPhoto>* FindPhotoList(const wchar_t* name) const;
    // Null for a list that is not registered.
    const wchar_t* GetPhotoListName(const utList_C<CPhoto>* list) const;

    // Times and positions.
    bool ShiftAllTimes(bool positive, int days, int hours, int minutes, int seconds, PhotoProgress_F progress,
                       void* user);
    bool ShiftListTimes(utList_C<CPhoto>* photos, bool positive, int days, int hours, int minutes, int seconds,
                        PhotoProgress_F progress, void* user);
    bool ShiftTimes(int64_t span, PhotoProgress_F progress, void* user);
    // Failures go to the message sink (a message box by default).
    bool SaveGPSToPhotos(PhotoProgress_F progress, void* user);

    // Binding of photos and videos to track points and places.
    void Bind();
    bool TryBindPhoto(CPhoto* photo, kivWayPoint_C* point, uint64_t time);
    bool TryBindVideo(CVideoFile* video, kivWayPoint_C* point, uint64_t time);
    void BindPhotoToPOI(CPhoto* photo);
    void BindVideoToPOI(CVideoFile* video);
    void SetBindIcon(kivVStyle_C* style, bool video);
    // Callback of the photo notification list: event 11 with data {1, ...}
    // binds; everything else is ignored.
    static void OnPhotoNotify(int sender, int event, const void* data, void* user);
    // The manager's id on the photo list (0 while it is not registered); its
    // own notifications carry it as the sender, so they skip the manager.
    static int GetNotifyId();
    // Registers OnPhotoNotify on the photo list once (the constructor and the
    // install of the registrar call it); the destructor leaves the list.
    static void JoinPhotoList();
    static void LeavePhotoList();

    const wchar_t* GetTempFolder() const { return m_tempFolder; }
    // "C:\Temp\GoogleEarth": made by the earth-viewer launch, removed at
    // construction and destruction, but only while it is empty.
    static const wchar_t* GetEarthFolder();
    static void RemoveEarthFolder();

private:
    CPhotoManager();
    // A fresh temporary folder with the icons, and the open project; null
    // without one (the folder then stays on disk).
    kivProject_C* PrepareFolder(wchar_t* folder, PhotoProgress_F progress, void* user);
    // Opens the folder in the viewer, or packs the photos and the archive.
    bool Finish(const wchar_t* folder, const wchar_t* kmzPath, utList_C<CPhoto>* photos, int thumbSize,
                PhotoProgress_F progress, void* user, bool view);
    bool PackAndClean(const wchar_t* folder, const wchar_t* kmzPath, PhotoProgress_F progress, void* user);
    bool Launch(const wchar_t* folder);
    void CopyDescriptions();
    // Thumbnails of the list into folder\photo; null takes every managed photo.
    bool PackPhotos(const wchar_t* folder, utList_C<CPhoto>* photos, int thumbSize, PhotoProgress_F progress,
                    void* user);
    void StartThumbnailThread(const wchar_t* folder, int size);
    static DWORD WINAPI ThumbnailThreadProc(void*);
    bool WalkFolder(const std::wstring& folder, bool recursive, PhotoProgress_F progress, void* user);
    bool ShiftPhotos(utList_C<CPhoto>* photos, int64_t span, PhotoProgress_F progress, void* user);

    std::recursive_mutex m_lock; // the photo list, against the thumbnail thread
    int m_photoCount = 0;
    CPhoto* m_firstPhoto = nullptr;
    CPhoto* m_lastPhoto = nullptr;
    CPhoto* m_currentPhoto = nullptr;
    int m_videoCount = 0;
    CVideoFile* m_firstVideo = nullptr;
    CVideoFile* m_lastVideo = nullptr;
    CVideoFile* m_currentVideo = nullptr;
    uint8_t m_unsorted = 0;
    std::wstring m_iconName;
    int m_bindWindow = 120;
    int m_cameraOffset = 0;
    int m_displayOffset = 0;
    wchar_t m_tempFolder[MAX_PATH];
    std::unordered_map<std::wstring, CPhoto*> m_pathMap;
    std::unordered_map<std::wstring, utList_C<CPhoto>*> m_namedLists;
    int m_placeRadius = 50;
    HANDLE m_thumbThread = nullptr;
    volatile LONG m_stopThumbs = 0;
};

// Where the manager's notifications go (the photo list of the notification
// centre of the trip model); by default nowhere.
typedef void (*PhotoNotifySend_F)(int sender, int event, const void* data, int size);
void SetPhotoNotifySender(PhotoNotifySend_F send);
// How the manager listens on that list: the registrar registers the callback
// and answers its id, the unregistrar takes the id back. The list sits above
// this library, so the program's start-up installs them; by default the
// manager does not listen. The manager registers when it is made (or at the
// install, when it was made before) and unregisters when it is destroyed.
typedef void (*PhotoNotifyCallback_F)(int sender, int event, const void* data, void* user);
typedef int (*PhotoNotifyRegister_F)(PhotoNotifyCallback_F callback);
typedef void (*PhotoNotifyUnregister_F)(int id);
void SetPhotoNotifyRegistrar(PhotoNotifyRegister_F registrar, PhotoNotifyUnregister_F unregistrar = nullptr);
// Where the failures of SaveGPSToPhotos are shown; by default a stop box.
typedef void (*PhotoMessage_F)(const wchar_t* text);
void SetPhotoMessageSink(PhotoMessage_F sink);
int CompareLineStartTime(const void* a, const void* b);
int ComparePhotoTime(const void* a, const void* b);
int CompareVideoTime(const void* a, const void* b);
void SavePOITextToPhoto(kivPOI_C* poi, CPhoto* photo);

// A new folder "TMP", "TMP1", "TMP2", ... under the user's temporary folder;
// empty when none can be made.
bool CreatePhotoTempFolder(wchar_t* folder, int size);
