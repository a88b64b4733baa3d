// One photo or video file of the photo manager, and the reader of the
// external tag tool's output.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "kivObj.h"
#include "utList.h"

class ZvImage;

// Values the tag tool writes about one photo ("-w exif" output beside it).
struct ExifToolInfo_S
{
    uint64_t time = 0;
    double latitude = 0;
    double longitude = 0;
    uint8_t hasGPS = 0;
    int orientation = 1;
    std::wstring make;
    std::wstring model;
    uint8_t flash = 0;
    double focalLength = 0;
    int exposure = 1;
    double fNumber = 0;
    int iso = 0;
    double exposureComp = 0;

    // Path of the file the tool read; true when its output could be opened.
    bool ReadFile(const wchar_t* path);
};

std::wstring GetExifToolValue(const std::wstring& line, const wchar_t* key);
// "%d:%d:%d %d:%d:%d" as a time without zone conversion; 0 for empty text.
uint64_t ParseExifDateTimeA(const char* text);
std::wstring WidenAscii(const char* text);
// Exposure time in seconds to the stored code (see CPhoto::GetExposure).
int ExposureCode(double seconds);
// Last-write time of the file, 0 when it cannot be read.
uint64_t GetFileWriteTime(const wchar_t* path);
std::wstring FormatTimeText(uint64_t time);
std::wstring FormatDateText(uint64_t time);

// The tag tool: "exiftool.exe" beside the program. Both run it hidden and
// wait at most the time-out; false when it could not be started or did not
// end in time.
bool RunExifTool(const std::string& args, const std::string& folder);
bool RunExifToolW(const std::wstring& args);
// Where the tool is looked for; tests point it elsewhere.
std::wstring GetExifToolPath();
void SetExifToolPath(const wchar_t* path);

namespace Gdiplus
{
class Image;
}
class CPhoto;
// One image at a time, opened through GDI+ with a start-up of its own. Every
// tag read, tag write and rotation lets it go first, so that the file is free
// to be replaced. Null when the photo cannot be opened.
Gdiplus::Image* GetSharedImage(const CPhoto& photo);
void ReleaseSharedImage();

class CPhoto
{
public:
    CPhoto(const wchar_t* path, int cameraOffset, int displayOffset, kivFileD_C* record, bool unused = false);
    virtual ~CPhoto();
    CPhoto(const CPhoto&) = delete;
    CPhoto& operator=(const CPhoto&) = delete;

    bool ReadTags(const wchar_t* path);
    bool ChangeTime(int64_t span);
    bool WriteGPS();
    // 13 a quarter turn clockwise, 15 counter-clockwise.
    bool Rotate(int value);
    void AutoRotate();

    // "%s%d.jpg" of the prefix and the file record id; empty without record.
    std::wstring GetThumbnailName(const wchar_t* prefix) const;
    bool MakeThumbnail(const wchar_t* target, int size);
    bool SaveSmallThumbnail(const wchar_t* target);
    const ZvImage* GetThumbnail(int height);

    void SetPOI(kivPOI_C* poi, bool manual);
    void SetPosition(double lat, double lon, double alt);
    bool GetPosition(double& lat, double& lon, double& alt) const;

    bool SetDescription(const wchar_t* text);
    const std::wstring& GetDescription() const { return m_description; }
    uint64_t GetTime() const { return m_time; }
    uint64_t GetUtcTime() const { return m_time + int64_t(m_cameraOffset) * 600000000LL; }
    std::wstring GetTimeText() const;
    std::wstring GetDateText() const;

    const std::wstring& GetPath() const { return m_path; }
    const std::wstring& GetFileName() const { return m_fileName; }
    kivFileD_C* GetFileRecord() const { return m_record; }
    kivPOI_C* GetPOI() const { return m_poi; }
    kivWayPoint_C* GetTrackPoint() const { return m_trackPoint; }
    void SetTrackPoint(kivWayPoint_C* wp) { m_trackPoint = wp; }
    bool IsManualPlace() const { return m_manual != 0; }
    bool IsValid() const { return m_valid != 0; }
    bool HasPosition() const { return m_hasPosition != 0; }
    bool IsPositionFromFile() const { return m_positionFromFile != 0; }
    bool IsPositionChanged() const { return m_positionChanged != 0; }
    int GetOrientation() const { return m_orientation; }
    const std::wstring& GetMake() const { return m_make; }
    const std::wstring& GetModel() const { return m_model; }
    bool GetFlash() const { return m_flash != 0; }
    double GetFocalLength() const { return m_focalLength; }
    // b > 0: 1/b second; 0 or below: that many whole seconds, negated.
    int GetExposure() const { return m_exposure; }
    double GetFNumber() const { return m_fNumber; }
    int GetISO() const { return m_iso; }
    double GetExposureBias() const { return m_exposureBias; }
    void SetOffsets(int camera, int display)
    {
        m_cameraOffset = camera;
        m_displayOffset = display;
    }
    const std::wstring& GetSavedPlaceName() const { return m_savedName; }
    const std::wstring& GetSavedPlaceDescription() const { return m_savedDescription; }
    void SetSavedPlace(const wchar_t* name, const wchar_t* description)
    {
        m_savedName = name ? name : L"";
        m_savedDescription = description ? description : L"";
    }

    CPhoto* m_next = nullptr;
    CPhoto* m_prev = nullptr;

private:
    bool ReadTagsByGdiPlus(const wchar_t* path);
    bool ReadTagsByExifTool(const wchar_t* path);
    bool RotateByGdiPlus(int value);
    bool RotateByImageLibrary(int value);
    bool ChangeTimeByExifTool(int64_t span);
    bool ChangeTimeByGdiPlus(int64_t span);
    bool WriteGPSByExifTool();
    bool WriteGPSByGdiPlus();
    // Rewrites the photo's tag block, keeping the pixels bit for bit.
    bool RewriteTags(const class ExifBlock_C& block, const wchar_t* suffix);

    std::wstring m_path, m_fileName;
    uint64_t m_time = 0;
    double m_lat = 0, m_lon = 0, m_alt = 0;
    kivPOI_C* m_poi = nullptr;
    uint8_t m_hasPosition = 0, m_positionFromFile = 0, m_positionChanged = 0;
    kivFileD_C* m_record = nullptr;
    int m_orientation = 0;
    std::wstring m_make, m_model;
    uint8_t m_flash = 0;
    double m_focalLength = 0;
    int m_exposure = 0;
    double m_fNumber = 0;
    int m_iso = 0;
    double m_exposureBias = 0;
    int m_cameraOffset = 0, m_displayOffset = 0;
    std::wstring m_description;
    uint8_t m_valid = 0;
    std::unique_ptr<ZvImage> m_thumbnail;
    kivWayPoint_C* m_trackPoint = nullptr;
    uint8_t m_manual = 0;
    std::wstring m_savedName, m_savedDescription;
};

CPhoto* FindPhotoOfPOI(const kivPOI_C* poi);

class CVideoFile
{
public:
    CVideoFile(const wchar_t* path, int cameraOffset, int displayOffset, kivFileD_C* record);
    ~CVideoFile();
    CVideoFile(const CVideoFile&) = delete;
    CVideoFile& operator=(const CVideoFile&) = delete;

    bool IsVideo() const;
    bool IsMovOrMp4() const;
    void SetPOI(kivPOI_C* poi);
    void SetPosition(double lat, double lon, double alt);
    bool GetPosition(double& lat, double& lon, double& alt) const;
    bool ChangeTime(int64_t span)
    {
        m_time += span;
        return true;
    }
    std::wstring GetTimeText() const;
    std::wstring GetDateText() const;
    uint64_t GetTime() const { return m_time; }
    const std::wstring& GetName() const { return m_fileName; }
    const std::wstring& GetPath() const { return m_path; }
    kivWayPoint_C* GetTrackPoint() const { return m_trackPoint; }
    void SetTrackPoint(kivWayPoint_C* wp) { m_trackPoint = wp; }
    bool HasPosition() const { return m_hasPosition != 0; }
    kivFileD_C* GetFileRecord() const { return m_record; }
    kivPOI_C* GetPOI() const { return m_poi; }
    void SetOffsets(int camera, int display)
    {
        m_cameraOffset = camera;
        m_displayOffset = display;
    }

    CVideoFile* m_next = nullptr;
    CVideoFile* m_prev = nullptr;

private:
    std::wstring m_path, m_ext;
    int m_cameraOffset = 0, m_displayOffset = 0;
    uint64_t m_time = 0;
    kivFileD_C* m_record = nullptr;
    std::wstring m_fileName;
    kivPOI_C* m_poi = nullptr;
    uint8_t m_hasPosition = 0;
    double m_lat = 0, m_lon = 0, m_alt = 0;
    kivWayPoint_C* m_trackPoint = nullptr;
};

CVideoFile* FindVideoOfPOI(const kivPOI_C* poi);

// POI values of the binding (see the photo manager).
bool IsAutobind(const kivPOI_C* poi);
bool IsManualBind(const kivPOI_C* poi);
std::wstring GetPOIDescription(const kivPOI_C* poi);
bool SetAutobind(kivProject_C* project, kivType_C* placeMark, kivPOI_C* poi);
bool SetManualBind(kivProject_C* project, kivType_C* placeMark, kivPOI_C* poi);
bool SetPOIDescription(kivPOI_C* poi, const wchar_t* text);
// The project's "Place Mark" POI type, made when missing.
kivType_C* GetPlaceMarkType(kivProject_C* project);
