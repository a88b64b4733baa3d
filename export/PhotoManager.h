// The process-wide photo manager: its private temporary folder and the KMZ
// export and earth-viewer launch over a store project. The photo and video
// lists and the binding of photos to track points extend this class.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kivObj.h"
#include "utList.h"

class CPhoto;

// Progress of the photo manager: percent, text, user value; 0 cancels.
typedef uint8_t (*PhotoProgress_F)(int percent, const wchar_t* text, void* user);

class CPhotoManager {
public:
    static CPhotoManager* GetInstance();
    virtual ~CPhotoManager();
    CPhotoManager(const CPhotoManager&) = delete;
    CPhotoManager& operator=(const CPhotoManager&) = delete;

    // Archive of the lines (and the photos, with their places) of the open
    // project: "track.kml", "photo/" and "icon/". With view set, the KML
    // document is opened with the shell instead and no archive is made.
    bool ExportKMZ(const wchar_t* kmzPath, utList_C<kivLine_C>* lines, utList_C<CPhoto>* photos,
                   int thumbSize, PhotoProgress_F progress, void* user, bool view);
    // The same over the whole open project.
    bool WriteEarthViewerFiles(const wchar_t* kmzPath, int thumbSize, PhotoProgress_F progress,
                               void* user, bool view);
    // Opens the project in the earth viewer; true when it was started.
    bool ViewInGoogleEarth(int thumbSize);

    const wchar_t* GetTempFolder() const { return m_tempFolder; }
    // Folder of the earth-viewer launch, the program's own under the user's
    // temporary folder; emptied at construction and destruction.
    static const wchar_t* GetEarthFolder();

private:
    CPhotoManager();
    bool PackAndClean(const wchar_t* folder, const wchar_t* kmzPath, PhotoProgress_F progress,
                      void* user);
    bool Launch(const wchar_t* folder);

    wchar_t m_tempFolder[MAX_PATH];
};

// A new folder "TMP", "TMP1", "TMP2", ... under the user's temporary folder;
// empty when none can be made.
bool CreatePhotoTempFolder(wchar_t* folder, int size);
// Adds every file of the folder under "name/file" and every sub-folder as a
// folder entry followed by its contents; at depth 1 a sub-folder named
// "image" is left out.
bool ZipAddFolderContents(void* zip, const wchar_t* folder, const char* name, int depth);
