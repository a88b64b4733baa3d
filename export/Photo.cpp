/*
 * Loads photos and video files for the open project, reads their capture time, position and camera
 * data, and writes changed times, positions and rotations back into the photos. A photo's tags
 * come from the program's own EXIF reader or, if that fails, from an external tool run on a
 * temporary copy. A record in the project holds a pointer back to the photo or video, which the
 * lookups by POI follow. Changes are built in a second file that then takes the photo's place. The
 * tool path and the shared GDI+ image are global, each behind its own mutex, and the shared image
 * is released before tags are read or a photo is rewritten.
 */
#include "Photo.h"

#include <gdiplus.h>
#include <shellapi.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <mutex>
#include <sstream>

#include "ExifBlock.h"
#include "FileOp.h"
#include "ZvImage.h"
#include "kivExpProjectMgr.h"
#include "kivProject.h"

namespace
{

// One minute in the 100-nanosecond ticks of FILETIME: 60 s times 10,000,000.
const uint64_t kMinute = 600000000ULL;

// A path without a separator comes back whole, and one that ends in a separator gives an empty
// name.
std::wstring NameOf(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Packs the two FILETIME halves into one number so times can be added and compared. An impossible
// date gives 0, which therefore doubles as "no time".
uint64_t FromSystemTime(const SYSTEMTIME& st)
{
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft))
        return 0;
    return uint64_t(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
}

// The reverse of FromSystemTime. It fails for values with the top bit set, so callers have to test
// the result before they use st.
bool ToSystemTime(uint64_t time, SYSTEMTIME& st)
{
    FILETIME ft;
    ft.dwHighDateTime = DWORD(time >> 32);
    ft.dwLowDateTime = DWORD(time);
    return FileTimeToSystemTime(&ft, &st) != FALSE;
}

// Builds the fixed EXIF layout, such as "2021:07:04 15:30:00", which ParseExifDateTimeA can read
// back. A time that can't be converted gives an empty text.
std::string ExifTimeText(uint64_t time)
{
    SYSTEMTIME st = {};
    if (!ToSystemTime(time, st))
        return std::string();
    char text[32];
    snprintf(text, sizeof text, "%.4d:%.2d:%.2d %.2d:%.2d:%.2d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
             st.wSecond);
    return text;
}

// Reads the number at the start of the text and ignores what follows, so "50.0 mm" gives 50; a
// text without a number gives 0.
double ParseDouble(const std::wstring& text)
{
    std::wistringstream in(text);
    // The classic locale keeps '.' as the decimal point whatever locale the program has set
    // globally.
    in.imbue(std::locale::classic());
    double d = 0;
    in >> d;
    return in.fail() ? 0 : d;
}

// Size and kind of a picture through GDI+, with a start-up of its own.
struct PictureInfo
{
    // Both stay 0 unless the picture opens, and OpenPicture takes a zero size as failure.
    UINT width = 0, height = 0;
    bool jpeg = false, tiff = false;
};

bool OpenPicture(const wchar_t* path, PictureInfo& info)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return false;
    {
        // The inner block ends the image's life before GdiplusShutdown, because GDI+ objects must
        // be destroyed while the library is still running.
        Gdiplus::Image image(path);
        if (image.GetLastStatus() == Gdiplus::Ok)
        {
            info.width = image.GetWidth();
            info.height = image.GetHeight();
            GUID format;
            if (image.GetRawFormat(&format) == Gdiplus::Ok)
            {
                info.jpeg = format == Gdiplus::ImageFormatJPEG;
                info.tiff = format == Gdiplus::ImageFormatTIFF;
            }
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return info.width && info.height;
}

// Copies the tag block of the source JPEG into the JPEG file just written.
bool CarryTags(const wchar_t* source, const wchar_t* target, const ExifBlock_C* replacement)
{
    // A given replacement is written instead of the source's own block, so a rotation can hand
    // over its corrected orientation.
    ExifBlock_C block;
    if (replacement)
        block = *replacement;
    else if (!block.ReadJpegFile(source))
        return false;
    // Nothing to carry is a success, and the target is left untouched.
    if (block.Items().empty())
        return true;
    std::string bytes, out;
    return ExifReadFile(target, bytes) && block.WriteJpeg(bytes, out) && ExifWriteFile(target, out);
}

// Paths handed to the tool as 8-bit texts: the low byte of each unit.
std::string NarrowLow(const std::wstring& text)
{
    // WidenAscii turns the result back into the same text as long as each unit is at most U+00FF.
    std::string out;
    for (wchar_t c : text)
        out += char(c & 0xFF);
    return out;
}

std::wstring TempPath()
{
    wchar_t temp[4096];
    DWORD n = GetTempPathW(4096, temp);
    // A buffer that is too small makes GetTempPathW return the size it needs, so a count of 4096
    // or more means the text was not filled in.
    return n && n < 4096 ? std::wstring(temp) : std::wstring();
}

// Gives the tool a private copy to work on, so the photo itself is not touched until CopyTempBack.
// Both texts are set only on success.
bool CopyToTempJpe(const std::wstring& path, std::string& tempFile, std::string& tempFolder)
{
    std::wstring folder = TempPath();
    if (folder.empty())
        return false;
    wchar_t file[MAX_PATH + 16];
    // The 0 asks Windows for a unique name and also creates an empty file under it. That is why
    // the copy below must be allowed to overwrite, and why a failed copy has to delete the file.
    if (!GetTempFileNameW(folder.c_str(), L"JPE", 0, file))
        return false;
    if (!CopyFileW(path.c_str(), file, FALSE))
    {
        DeleteFileW(file);
        return false;
    }
    tempFile = NarrowLow(file);
    tempFolder = NarrowLow(folder);
    return true;
}

// Works in two steps: the slow copy goes to a staged file beside the photo, and only a complete
// one replaces it. The temporary file is deleted last, once the photo has its new content.
bool CopyTempBack(const std::string& temp, const std::wstring& path)
{
    std::wstring wide = WidenAscii(temp.c_str());
    std::wstring staged = path + L".t";
    if (!CopyFileW(wide.c_str(), staged.c_str(), FALSE))
        return false;
    if (!ExifReplaceFile(staged.c_str(), path.c_str()))
    {
        DeleteFileW(staged.c_str());
        return false;
    }
    DeleteFileW(wide.c_str());
    return true;
}

// Guards g_toolPath, which GetExifToolPath reads and SetExifToolPath changes.
std::mutex g_toolMutex;

// The slot of GetSharedImage; its lock also covers the GDI+ start-up.
std::mutex g_sharedMutex;
// 0 means GDI+ is not started for the slot.
ULONG_PTR g_sharedToken = 0;
// Owned by the slot; a caller of GetSharedImage only borrows it, until the next call of that
// function or of ReleaseSharedImage.
Gdiplus::Image* g_sharedImage = nullptr;

// The caller must hold g_sharedMutex. The image goes before the shutdown because it needs a
// running GDI+, and resetting both variables makes a repeated call do nothing.
void ReleaseSharedImageLocked()
{
    delete g_sharedImage;
    g_sharedImage = nullptr;
    if (g_sharedToken)
        Gdiplus::GdiplusShutdown(g_sharedToken);
    g_sharedToken = 0;
}
// Empty means the default place beside the program.
std::wstring g_toolPath;

// Runs the tool hidden and blocks until it ends, with no time limit. True means only that the
// process ran: its exit code is not looked at, so callers judge success by the file or backup it
// leaves.
bool RunTool(const std::wstring& args, const std::wstring& folder)
{
    std::wstring tool = GetExifToolPath();
    if (tool.empty() || GetFileAttributesW(tool.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    // Asks for the process handle that the wait below needs; with this flag, closing it is our
    // duty.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"Open";
    info.lpFile = tool.c_str();
    info.lpParameters = args.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_HIDE;
    if (!ShellExecuteExW(&info) || !info.hProcess)
        return false;
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
    return true;
}

// The tool's backup of a file it changed.
bool TakeBackup(const std::string& temp)
{
    // The tool keeps the old content of a file it rewrites under the name with "_original" added,
    // as in "JPE1.tmp_original". Finding it shows that the tool really changed the file; it is
    // then removed.
    std::wstring backup = WidenAscii(temp.c_str()) + L"_original";
    if (GetFileAttributesW(backup.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    DeleteFileW(backup.c_str());
    return true;
}

// Names are compared exactly, case included, and the first match wins. A null type or an unknown
// name gives null.
kivValD_C* FindValD(kivType_C* type, const wchar_t* name)
{
    if (!type)
        return nullptr;
    utList_C<kivValD_C> defs;
    type->GetValDs(defs, true);
    utListNode_S* pos = defs.GetHeadPosition();
    while (kivValD_C* def = utList_C<kivValD_C>::GetNext(pos))
        if (def->GetName() && !wcscmp(def->GetName(), name))
            return def;
    return nullptr;
}

// Null means that the POI has no value of this name, which differs from a value with an empty
// text.
const wchar_t* ReadPOIValue(const kivPOI_C* poi, const wchar_t* name)
{
    if (!poi)
        return nullptr;
    utList_C<kivVal_C> values;
    poi->GetValues(values, nullptr);
    utListNode_S* pos = values.GetHeadPosition();
    while (kivVal_C* val = utList_C<kivVal_C>::GetNext(pos))
    {
        kivValD_C* def = val->GetValD();
        if (def && def->GetName() && !wcscmp(def->GetName(), name))
            return val->GetText();
    }
    return nullptr;
}

// Finds or creates on two levels, first the definition in the type and then the POI's value for
// it. The kind and flag count only when the definition has to be created.
bool WritePOIValue(kivProject_C* project, kivType_C* type, kivPOI_C* poi, const wchar_t* name, uint8_t kind, bool flag,
                   const wchar_t* text)
{
    if (!project || !type || !poi)
        return false;
    kivValD_C* def = FindValD(type, name);
    if (!def)
        def = kivValD_C::CreateValD(project, name, type, kind, nullptr, flag);
    if (!def)
        return false;
    // An existing value is changed in place, so writing the same name again adds no second one.
    if (kivVal_C* val = def->FindPOIValue(poi))
    {
        val->SetText(text);
        return true;
    }
    return kivVal_C::CreateVal(project, text, poi, def) != nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Module helpers.

uint64_t ParseExifDateTimeA(const char* text)
{
    if (!text || !*text)
        return 0;
    // Fields the text doesn't supply stay 0: "2021:07:04" alone means midnight, while a text
    // without a month or day is no valid date and ends as 0.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    sscanf(text, "%d:%d:%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    SYSTEMTIME st = {};
    st.wYear = WORD(y);
    st.wMonth = WORD(mo);
    st.wDay = WORD(d);
    st.wHour = WORD(h);
    st.wMinute = WORD(mi);
    st.wSecond = WORD(s);
    return FromSystemTime(st);
}

std::wstring WidenAscii(const char* text)
{
    std::wstring out;
    // The cast to an unsigned byte stops sign extension: byte 0xE9 becomes U+00E9 and not U+FFE9.
    for (; text && *text; ++text)
        out += wchar_t(uint8_t(*text));
    return out;
}

// Packs an exposure in seconds into one integer whose sign tells the unit. One second or longer
// gives negative whole seconds, so 2.5 becomes -2; a shorter time gives its rounded reciprocal, so
// 0.008 becomes 125. Zero or less gives 0.
int ExposureCode(double x)
{
    if (x >= 1)
        return -int(x);
    if (x <= 0)
        return 0;
    // The small addend keeps a reciprocal that lands a hair below a whole number from being cut to
    // the one before it.
    int b = int(1 / x + 1e-9);
    // The last digit is rounded to the nearest ten, but a 5 stays. With 0.0169 s the reciprocal is
    // cut to 59 and goes up to 60; 81 goes down to 80, and 125 is kept.
    int r = b % 10;
    if (r > 5)
        b = b + 10 - r;
    else if (r > 0 && r < 5)
        b = b - r;
    return b;
}

// Gives the last write time in UTC, or 0 if the file can't be opened or asked. Sharing for writing
// lets it work while another program still has the file open for writing.
uint64_t GetFileWriteTime(const wchar_t* path)
{
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    FILETIME write;
    bool ok = GetFileTime(f, nullptr, nullptr, &write) != FALSE;
    CloseHandle(f);
    return ok ? uint64_t(write.dwHighDateTime) << 32 | write.dwLowDateTime : 0;
}

// Uses the system locale's standard format and ignores the user's own changes to it. A time that
// can't be converted gives an empty text.
std::wstring FormatTimeText(uint64_t time)
{
    SYSTEMTIME st;
    wchar_t text[256];
    if (!ToSystemTime(time, st) ||
        !GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, nullptr, text, 256))
        return std::wstring();
    return text;
}

std::wstring FormatDateText(uint64_t time)
{
    SYSTEMTIME st;
    wchar_t text[256];
    if (!ToSystemTime(time, st) ||
        !GetDateFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, nullptr, text, 256))
        return std::wstring();
    return text;
}

// A path that was set wins; otherwise exiftool.exe is expected in the program's own folder.
// Whether the file exists is tested later, in RunTool.
std::wstring GetExifToolPath()
{
    std::lock_guard<std::mutex> lock(g_toolMutex);
    if (!g_toolPath.empty())
        return g_toolPath;
    wchar_t module[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
    // A count equal to the buffer size means the path was cut off, so it can't be used.
    if (!n || n >= MAX_PATH)
        return std::wstring();
    std::wstring folder(module, n);
    size_t slash = folder.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1)) + L"exiftool.exe";
}

// Null or an empty text brings back the default path.
void SetExifToolPath(const wchar_t* path)
{
    std::lock_guard<std::mutex> lock(g_toolMutex);
    g_toolPath = path ? path : L"";
}

// There is one slot for the whole program, so each call destroys the image handed out before. The
// caller must not delete the result, which is null if GDI+ or the file can't be opened.
Gdiplus::Image* GetSharedImage(const CPhoto& photo)
{
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    ReleaseSharedImageLocked();
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&g_sharedToken, &input, nullptr) != Gdiplus::Ok)
    {
        g_sharedToken = 0;
        return nullptr;
    }
    g_sharedImage = new Gdiplus::Image(photo.GetPath().c_str());
    // The release also sets g_sharedImage to null, so the return below reports the failure.
    if (g_sharedImage->GetLastStatus() != Gdiplus::Ok)
        ReleaseSharedImageLocked();
    return g_sharedImage;
}

// GDI+ keeps the file open as long as the image lives, so this has to come before the photo is
// replaced.
void ReleaseSharedImage()
{
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    ReleaseSharedImageLocked();
}

bool RunExifTool(const std::string& args, const std::string& folder)
{
    return RunTool(WidenAscii(args.c_str()), WidenAscii(folder.c_str()));
}

// Names no folder of its own, so the tool starts in the temporary folder.
bool RunExifToolW(const std::wstring& args)
{
    return RunTool(args, TempPath());
}

// Takes one line of the tool's listing, such as "ISO     : 200", and returns "200" if the trimmed
// name equals the key, case included. Another name or a missing value gives an empty text.
std::wstring GetExifToolValue(const std::wstring& line, const wchar_t* key)
{
    // Only the first colon divides name from value, so the colons inside a date and time stay in
    // the value.
    size_t colon = line.find(L':');
    if (colon == std::wstring::npos)
        return std::wstring();
    std::wstring name = line.substr(0, colon);
    size_t a = name.find_first_not_of(L" \t\r\n");
    size_t b = name.find_last_not_of(L" \t\r\n");
    name = a == std::wstring::npos ? std::wstring() : name.substr(a, b - a + 1);
    if (name != key || colon + 2 >= line.size())
        return std::wstring();
    // Skips the colon and the one blank after it.
    return line.substr(colon + 2);
}

bool ExifToolInfo_S::ReadFile(const wchar_t* path)
{
    if (!path)
        return false;
    std::wstring p(path);
    size_t dot = p.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0)
        return false;
    // The tool's "-w exif" option swaps the extension, so the listing of "JPE1.tmp" is
    // "JPE1.exif".
    std::wstring output = p.substr(0, dot) + L".exif";
    FILE* f = _wfopen(output.c_str(), L"r");
    if (!f)
        return false;
    // Labels exactly as the tool prints them. A label that is absent or has no value leaves its
    // field as it was.
    static const wchar_t* const kKeys[] = {L"Date/Time Original",
                                           L"GPS Latitude",
                                           L"GPS Longitude",
                                           L"Orientation",
                                           L"Make",
                                           L"Camera Model Name",
                                           L"Flash",
                                           L"Focal Length",
                                           L"Exposure Time",
                                           L"F Number",
                                           L"ISO",
                                           L"Exposure Compensation"};
    std::string raw;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, f))
    {
        raw += buffer;
        // A line longer than the buffer arrives in pieces, which are gathered in raw until the
        // newline shows. A last line without a newline is accepted at the end of the file.
        if (raw.empty() || raw.back() != '\n')
        {
            if (!feof(f))
                continue;
        }
        else
        {
            raw.pop_back();
        }
        // The first call only measures. The length passed excludes the terminator, so none ends up
        // in the line; an empty line gives 0 and skips the conversion.
        int n = MultiByteToWideChar(CP_UTF8, 0, raw.c_str(), int(raw.size()), nullptr, 0);
        std::wstring line(size_t(n), L'\0');
        if (n > 0)
            MultiByteToWideChar(CP_UTF8, 0, raw.c_str(), int(raw.size()), &line[0], n);
        raw.clear();
        for (const wchar_t* key : kKeys)
        {
            std::wstring value = GetExifToolValue(line, key);
            if (value.empty())
                continue;
            std::wstring k(key);
            if (k == L"Date/Time Original")
            {
                std::string narrow;
                // The date parser takes 8-bit text; anything outside ASCII becomes '?', which is
                // no digit and so stops the parse there.
                for (wchar_t c : value)
                    narrow += char(c < 128 ? c : '?');
                time = ParseExifDateTimeA(narrow.c_str());
            }
            else if (k == L"GPS Latitude")
            {
                latitude = ParseDouble(value);
                hasGPS = 1;
            }
            else if (k == L"GPS Longitude")
            {
                longitude = ParseDouble(value);
                hasGPS = 1;
            }
            else if (k == L"Orientation")
            {
                orientation = int(ParseDouble(value));
            }
            else if (k == L"ISO")
            {
                iso = int(ParseDouble(value));
            }
            else if (k == L"Make")
            {
                make = value;
            }
            else if (k == L"Camera Model Name")
            {
                model = value;
            }
            else if (k == L"Flash")
            {
                // Either of the two lowest bits counts as flash, the same test ReadTagsByGdiPlus
                // makes.
                if (int(ParseDouble(value)) & 3)
                    flash = 1;
            }
            else if (k == L"Focal Length")
            {
                focalLength = ParseDouble(value);
            }
            else if (k == L"F Number")
            {
                fNumber = ParseDouble(value);
            }
            else if (k == L"Exposure Compensation")
            {
                exposureComp = ParseDouble(value);
            }
            else if (k == L"Exposure Time")
            {
                exposure = ExposureCode(ParseDouble(value));
            }
        }
    }
    fclose(f);
    return true;
}

// ---------------------------------------------------------------------------
// POI values of the binding.

// The project's own lookup, which the data model uses too: a second one
// would create a second "Place Mark" type.
kivType_C* GetPlaceMarkType(kivProject_C* project)
{
    return project ? project->GetPlaceMarkType() : nullptr;
}

// Only the exact text "1" counts; a missing value or any other text means not bound.
bool IsAutobind(const kivPOI_C* poi)
{
    const wchar_t* text = ReadPOIValue(poi, L"autobind");
    return text && !wcscmp(text, L"1");
}

bool IsManualBind(const kivPOI_C* poi)
{
    const wchar_t* text = ReadPOIValue(poi, L"manualbind");
    return text && !wcscmp(text, L"1");
}

std::wstring GetPOIDescription(const kivPOI_C* poi)
{
    const wchar_t* text = ReadPOIValue(poi, L"Description");
    return text ? text : L"";
}

bool SetAutobind(kivProject_C* project, kivType_C* placeMark, kivPOI_C* poi)
{
    return WritePOIValue(project, placeMark, poi, L"autobind", 3, true, L"1");
}

bool SetManualBind(kivProject_C* project, kivType_C* placeMark, kivPOI_C* poi)
{
    return WritePOIValue(project, placeMark, poi, L"manualbind", 3, true, L"1");
}

// The project comes from the POI itself. A null POI leads to a null project and type, which
// WritePOIValue refuses; a null text is stored as an empty one.
bool SetPOIDescription(kivPOI_C* poi, const wchar_t* text)
{
    kivProject_C* project = poi ? poi->GetProject() : nullptr;
    return WritePOIValue(project, GetPlaceMarkType(project), poi, L"Description", 12, false, text ? text : L"");
}

// ---------------------------------------------------------------------------
// CPhoto.

CPhoto::CPhoto(const wchar_t* path, int cameraOffset, int displayOffset, kivFileD_C* record, bool)
    : m_path(path ? path : L"")
{
    // A photo is valid only if one of the two readers got its tags. An invalid one stops before it
    // gets a record, so the project never learns of it.
    m_valid = path && ReadTags(path);
    m_cameraOffset = cameraOffset;
    m_displayOffset = displayOffset;
    if (!m_valid)
        return;
    m_fileName = NameOf(m_path);
    m_record = record;
    kivProject_C* project = kivExpGetOpenProject();
    // A record is created only if the caller brought none and a project is open; without either,
    // the photo lives in memory alone.
    if (!m_record && project && project->IsOpen())
        m_record =
            kivFileD_C::CreateFile(project, m_fileName.c_str(), m_path.c_str(), kivFileD_C::kPhoto, nullptr, nullptr);
    // FindPhotoOfPOI returns this pointer, so the photo must stay alive as long as its record can
    // be looked up.
    if (m_record)
        m_record->SetUserData(this);
    // May rewrite the file on disk, so loading a photo is not a read-only step.
    AutoRotate();
}

CPhoto::~CPhoto() {}

// The altitude reference as EXIF defines it (BYTE 1), or as earlier
// versions of this program wrote it (ASCII "1").
static bool BelowSeaLevel(const ExifBlock_C& block)
{
    // A missing or empty reference counts as above sea level.
    const ExifItem_S* ref = block.Find(5);
    if (!ref || ref->value.empty())
        return false;
    if (ref->type == kExifByte)
        return ref->value[0] == 1;
    return ref->type == kExifAscii && ref->value[0] == '1';
}

// Tries the reader inside the program first, since the tool costs a file copy and a new process.
// The first reader stores nothing before its last point of failure, so the second starts with
// untouched members.
bool CPhoto::ReadTags(const wchar_t* path)
{
    ReleaseSharedImage();
    return ReadTagsByGdiPlus(path) || ReadTagsByExifTool(path);
}

// The picture is opened through GDI+; its tags come from our own reader of
// the EXIF block, since Wine's GDI+ hands out no property items for JPEG.
bool CPhoto::ReadTagsByGdiPlus(const wchar_t* path)
{
    PictureInfo info;
    if (!OpenPicture(path, info))
        return false;
    ExifBlock_C block;
    // Other formats, TIFF among them, are left to the tool.
    if (!info.jpeg || !block.ReadJpegFile(path))
        return false;
    std::string text;
    // The capture time is required here: a JPEG without it goes to the tool instead.
    if (!block.GetAscii(36867, text))
        return false;
    m_time = ParseExifDateTimeA(text.c_str());
    std::string ref;
    // The latitude reference decides whether the photo has a position at all.
    if (block.GetAscii(1, ref))
    {
        // South and west become negative degrees; a missing or empty longitude reference counts as
        // east.
        double latSign = !ref.empty() && ref[0] == 'S' ? -1 : 1;
        std::string lonRef;
        double lonSign = block.GetAscii(3, lonRef) && !lonRef.empty() && lonRef[0] == 'W' ? -1 : 1;
        auto dms = [&block](uint16_t id)
        {
            // Degrees, minutes and seconds become decimal degrees: 48, 30 and 36 give 48 + 0.5 +
            // 0.01 = 48.51. A part that can't be read makes the whole value 0, while a zero
            // denominator only makes its own part 0.
            double parts[3] = {0, 0, 0};
            for (int i = 0; i < 3; ++i)
            {
                int32_t n, d;
                if (!block.GetRational(id, i, n, d))
                    return 0.0;
                parts[i] = d ? double(n) / d : 0;
            }
            return parts[0] + parts[1] / 60 + parts[2] / 3600;
        };
        m_lat = latSign * dms(2);
        m_lon = lonSign * dms(4);
        m_hasPosition = m_positionFromFile = 1;
        int32_t n, d;
        // The altitude is an unsigned fraction, hence the casts; its sign comes from the separate
        // reference.
        if (block.GetRational(6, 0, n, d) && d)
            m_alt = double(uint32_t(n)) / uint32_t(d) * (BelowSeaLevel(block) ? -1 : 1);
    }
    int value;
    // The orientation is taken only from pictures wider than high, so one whose pixels already
    // stand upright is not turned again.
    if (info.width > info.height && block.GetShort(274, value))
        m_orientation = value;
    if (block.GetAscii(271, text))
        m_make = WidenAscii(text.c_str());
    if (block.GetAscii(272, text))
        m_model = WidenAscii(text.c_str());
    if (block.GetShort(37385, value) && (value & 3))
        m_flash = 1;
    int32_t num, den;
    if (block.GetRational(37386, 0, num, den) && den)
        m_focalLength = double(num) / den;
    if (block.GetRational(33437, 0, num, den) && den)
        m_fNumber = double(num) / den;
    // The bias may be negative, so unlike the exposure below it is divided as signed numbers.
    if (block.GetRational(37380, 0, num, den) && den)
        m_exposureBias = double(num) / den;
    if (block.GetRational(33434, 0, num, den) && den)
        m_exposure = ExposureCode(double(uint32_t(num)) / uint32_t(den));
    if (block.GetShort(34855, value))
        m_iso = value;
    return true;
}

bool CPhoto::ReadTagsByExifTool(const wchar_t* path)
{
    PictureInfo info;
    // Rejects files GDI+ can't decode before the tool is started, and supplies the size for the
    // orientation test.
    if (!OpenPicture(path, info))
        return false;
    std::string temp, folder;
    if (!CopyToTempJpe(path, temp, folder))
        return false;
    // The "-n" option prints plain numbers in place of formatted text, which ParseDouble needs.
    bool ran = RunExifTool("-n " + temp + " -w exif", folder);
    std::wstring wideTemp = WidenAscii(temp.c_str());
    // Deleted whether the run worked or not; ReadFile needs only the name, to derive that of the
    // listing.
    DeleteFileW(wideTemp.c_str());
    if (!ran)
        return false;
    ExifToolInfo_S tool;
    if (!tool.ReadFile(wideTemp.c_str()))
        return false;
    m_time = tool.time;
    m_hasPosition = m_positionFromFile = tool.hasGPS;
    if (tool.hasGPS)
    {
        m_lat = tool.latitude;
        m_lon = tool.longitude;
    }
    if (info.width > info.height)
        m_orientation = tool.orientation;
    m_make = tool.make;
    m_model = tool.model;
    m_flash = tool.flash;
    m_focalLength = tool.focalLength;
    m_exposure = tool.exposure;
    m_fNumber = tool.fNumber;
    m_iso = tool.iso;
    m_exposureBias = tool.exposureComp;
    return true;
}

void CPhoto::AutoRotate()
{
    // Only the two quarter turns are handled; any other orientation leaves the file alone. A
    // successful turn sets the orientation to 1, so it isn't repeated.
    if (m_orientation == 6)
        Rotate(13);
    else if (m_orientation == 8)
        Rotate(15);
}

bool CPhoto::Rotate(int value)
{
    // Wine's GDI+ encoders ignore the transformation parameter and drop the
    // tags, so the pixels are turned by the image layer.
    return RotateByImageLibrary(value);
}

bool CPhoto::RotateByGdiPlus(int value)
{
    return RotateByImageLibrary(value);
}

bool CPhoto::RotateByImageLibrary(int value)
{
    ReleaseSharedImage();
    // The cached thumbnail shows the old orientation and has to be built again on the next
    // request.
    m_thumbnail.reset();
    ZvImage image;
    // Remembers which loader succeeded, so the picture is saved in the format it came in.
    int format = ZVIMG_JPG;
    if (!image.Load(m_path.c_str(), ZVIMG_JPG))
    {
        format = ZVIMG_TIF;
        if (!image.Load(m_path.c_str(), ZVIMG_TIF))
            return false;
    }
    if (value == 13)
        image.RotateRight();
    else if (value == 15)
        image.RotateLeft();
    // The turned picture is complete, tags included, before it replaces the photo; each failure up
    // to then leaves the original in place.
    std::wstring turned = m_path + L".r";
    image.SetJpegQuality(98);
    if (!image.Save(turned.c_str(), format))
        return false;
    if (format == ZVIMG_JPG)
    {
        ExifBlock_C block;
        block.ReadJpegFile(m_path.c_str());
        // The pixels are now upright, so the tag must say so; otherwise a viewer that honours it
        // would turn the picture again.
        block.SetShort(274, 1);
        if (!CarryTags(m_path.c_str(), turned.c_str(), &block))
        {
            DeleteFileW(turned.c_str());
            return false;
        }
    }
    if (!ExifReplaceFile(turned.c_str(), m_path.c_str()))
    {
        DeleteFileW(turned.c_str());
        return false;
    }
    m_orientation = 1;
    return true;
}

// Rebuilds the photo in memory with the given tag block and writes it beside the original, the
// suffix added to the full name, before the swap.
bool CPhoto::RewriteTags(const ExifBlock_C& block, const wchar_t* suffix)
{
    std::string bytes, out;
    if (!ExifReadFile(m_path.c_str(), bytes) || !block.WriteJpeg(bytes, out))
        return false;
    std::wstring staged = m_path + suffix;
    if (!ExifWriteFile(staged.c_str(), out))
        return false;
    // The photo stays as it was until the new file has taken its place.
    if (!ExifReplaceFile(staged.c_str(), m_path.c_str()))
    {
        DeleteFileW(staged.c_str());
        return false;
    }
    return true;
}

// The span is in 100-nanosecond ticks and may be negative. Either way sets m_time only after its
// file is in place, so the fallback starts from the old time and the span isn't applied twice.
bool CPhoto::ChangeTime(int64_t span)
{
    return ChangeTimeByExifTool(span) || ChangeTimeByGdiPlus(span);
}

bool CPhoto::ChangeTimeByExifTool(int64_t span)
{
    ReleaseSharedImage();
    uint64_t time = m_time + span;
    std::string temp, folder;
    if (!CopyToTempJpe(m_path, temp, folder))
        return false;
    // The quotes hold the date and the time together as one argument, since a blank stands between
    // them.
    if (!RunExifTool("-DateTimeOriginal=\"" + ExifTimeText(time) + "\" " + temp, folder))
    {
        DeleteFileW(WidenAscii(temp.c_str()).c_str());
        return false;
    }
    // Without a backup the tool changed nothing, so the copy is not put back and ChangeTime goes
    // on to the other way.
    if (!TakeBackup(temp) || !CopyTempBack(temp, m_path))
        return false;
    m_time = time;
    return true;
}

bool CPhoto::ChangeTimeByGdiPlus(int64_t span)
{
    ReleaseSharedImage();
    uint64_t time = m_time + span;
    ExifBlock_C block;
    if (!block.ReadJpegFile(m_path.c_str()))
        return false;
    std::string text = ExifTimeText(time);
    // A time that can't be expressed as a date is refused before the tag is touched.
    if (text.empty())
        return false;
    block.SetAscii(36867, text.c_str());
    if (!RewriteTags(block, L".t"))
        return false;
    m_time = time;
    return true;
}

// With no position, or one that hasn't changed since it was read or written, there is nothing to
// do and the call succeeds. The flags change only after a successful write, so a failed one can be
// tried again.
bool CPhoto::WriteGPS()
{
    if (!m_hasPosition || !m_positionChanged)
        return true;
    if (!WriteGPSByExifTool() && !WriteGPSByGdiPlus())
        return false;
    m_positionFromFile = 1;
    m_positionChanged = 0;
    return true;
}

bool CPhoto::WriteGPSByExifTool()
{
    ReleaseSharedImage();
    std::string temp, folder;
    if (!CopyToTempJpe(m_path, temp, folder))
        return false;
    char args[512];
    // The signs travel in the reference tags, so the numbers are absolute: latitude -33.5 becomes
    // reference S with 33.500000. The blank at the end separates the options from the file name
    // added below.
    snprintf(args, sizeof args,
             "-GPSVersionID=0.0.2.2 -GPSLatitudeRef=%s -GPSLatitude=%f -GPSLongitudeRef=%s "
             "-GPSLongitude=%f -GPSAltitudeRef=%s -GPSAltitude=%f ",
             m_lat > 0 ? "N" : "S", fabs(m_lat), m_lon > 0 ? "E" : "W", fabs(m_lon), m_alt >= 0 ? "0" : "1",
             fabs(m_alt));
    // %f follows the C locale of the runtime, which keeps '.'.
    if (!RunExifTool(args + temp, folder))
    {
        DeleteFileW(WidenAscii(temp.c_str()).c_str());
        return false;
    }
    return TakeBackup(temp) && CopyTempBack(temp, m_path);
}

bool CPhoto::WriteGPSByGdiPlus()
{
    ReleaseSharedImage();
    ExifBlock_C block;
    if (!block.ReadJpegFile(m_path.c_str()))
        return false;
    // The rationals below are unsigned, so the hemisphere has to be kept in these letters.
    block.SetAscii(1, m_lat > 0 ? "N" : "S");
    block.SetAscii(3, m_lon > 0 ? "E" : "W");
    // EXIF defines the altitude reference as a BYTE; readers take the
    // ASCII form for above sea level.
    uint8_t altRef = m_alt >= 0 ? 0 : 1;
    block.Set(5, kExifByte, 1, &altRef);
    // Splits degrees into whole degrees, minutes and seconds, each paired with the denominator 1,
    // and drops fractions of a second. For 48.2578125 the rest is 15.46875 minutes, then 28.125
    // seconds, so 48, 15 and 28 are stored.
    auto dms = [](double v, uint32_t* r)
    {
        v = fabs(v);
        double d = floor(v), rest = (v - d) * 60;
        if (rest < 0)
            rest = 0;
        double m = floor(rest), s = floor((rest - m) * 60);
        uint32_t out[6] = {uint32_t(d), 1, uint32_t(m), 1, uint32_t(s), 1};
        memcpy(r, out, sizeof out);
    };
    uint32_t lat[6], lon[6];
    dms(m_lat, lat);
    dms(m_lon, lon);
    block.SetRationals(2, lat, 3);
    block.SetRationals(4, lon, 3);
    // The altitude is cut to a whole number, so 12.7 is stored as 12; its sign is in the reference
    // set above.
    uint32_t alt[2] = {uint32_t(int64_t(fabs(m_alt))), 1};
    block.SetRationals(6, alt, 1);
    uint8_t version[4] = {0, 0, 2, 2};
    block.Set(0, kExifByte, 4, version);
    return RewriteTags(block, L".t");
}

// Built from the record's ID, not the file name: prefix "t" and ID 42 give "t42.jpg". A photo
// without a record gets an empty name.
std::wstring CPhoto::GetThumbnailName(const wchar_t* prefix) const
{
    if (!m_record)
        return std::wstring();
    return std::wstring(prefix ? prefix : L"") + std::to_wstring(int(m_record->GetID())) + L".jpg";
}

// Size 0 copies the photo unchanged. Any other size limits the longer side, and a picture that
// already fits keeps its dimensions.
bool CPhoto::MakeThumbnail(const wchar_t* target, int size)
{
    if (!target)
        return false;
    if (size == 0)
        return CopyFileW(m_path.c_str(), target, FALSE) != FALSE;
    ZvImage image;
    if (!image.Load(m_path.c_str()) || !image.GetWidth() || !image.GetHeight())
        return false;
    int format = image.GetType();
    if (format != ZVIMG_JPG && format != ZVIMG_TIF)
        return false;
    int w = image.GetWidth(), h = image.GetHeight();
    // The shorter side is worked out first because it needs the old longer one. With 4000 by 3000
    // and size 800, the height becomes 800 * 3000 / 4000 = 600 and then the width 800.
    if (w > h && w > size)
    {
        h = size * h / w;
        w = size;
    }
    else if (w <= h && h > size)
    {
        w = size * w / h;
        h = size;
    }
    // A very narrow picture can round to 0, so each side is at least 1: 10000 by 10 at size 100
    // becomes 100 by 1.
    if ((w != image.GetWidth() || h != image.GetHeight()) && !image.Shrink(w > 0 ? w : 1, h > 0 ? h : 1))
        return false;
    image.SetJpegQuality(98);
    if (!image.Save(target, format))
        return false;
    // The tags travel with the thumbnail.
    if (format == ZVIMG_JPG)
        CarryTags(m_path.c_str(), target, nullptr);
    // Reached even if the tags could not be carried over; the picture alone counts as success.
    return true;
}

namespace
{

// The thumbnail has the asked size also when that is larger than the image:
// the library only shrinks, so a larger one is sampled pixel by pixel.
bool ScaleTo(ZvImage& image, int width, int height)
{
    if (width <= image.GetWidth() && height <= image.GetHeight())
        return image.Shrink(width, height);
    // Allocate prepares the image for its new size, so the old pixels are read from this copy.
    ZvImage source = image;
    if (!image.Allocate(width, height))
        return false;
    // Each target pixel takes the source pixel at the same relative place. Going from 100 to 200
    // wide, x = 199 reads column 99, so the index stays inside the source; the 64-bit product
    // can't overflow.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y,
                           source.GetPixel(int(int64_t(x) * source.GetWidth() / width),
                                           int(int64_t(y) * source.GetHeight() / height)));
    return true;
}

} // namespace

// The first successful call fixes the size: later calls return the same image whatever height they
// ask for, until a rotation drops it. The photo owns the result, which is null if none could be
// made.
const ZvImage* CPhoto::GetThumbnail(int height)
{
    if (!m_thumbnail && height > 0)
    {
        std::unique_ptr<ZvImage> image(new ZvImage);
        if (image->Load(m_path.c_str()) && image->GetWidth())
        {
            // Keeps the proportions: a 4000 by 3000 photo at height 120 gives 120 / 0.75 = 160.
            int width = int(float(height) / (float(image->GetHeight()) / float(image->GetWidth())));
            if (width > 0 && ScaleTo(*image, width, height))
                m_thumbnail = std::move(image);
        }
    }
    return m_thumbnail.get();
}

bool CPhoto::SaveSmallThumbnail(const wchar_t* target)
{
    const ZvImage* thumb = GetThumbnail(120);
    if (!thumb || !target)
        return false;
    // The quality is set on a copy, because the cached thumbnail is shared and handed out as
    // const.
    ZvImage copy = *thumb;
    copy.SetJpegQuality(100);
    return copy.Save(target, thumb->GetType() == ZVIMG_TIF ? ZVIMG_TIF : ZVIMG_JPG);
}

// A null POI removes the record's links. Without a record only the members change and the project
// is not told.
void CPhoto::SetPOI(kivPOI_C* poi, bool manual)
{
    m_poi = poi;
    m_manual = manual;
    if (!m_record)
        return;
    if (!poi)
    {
        m_record->Unlink(nullptr);
        return;
    }
    m_record->LinkObj(poi, true);
    kivProject_C* project = kivExpGetOpenProject();
    // Stores the mark with the POI itself, where IsManualBind finds it.
    if (manual && project && project->IsOpen())
        SetManualBind(project, GetPlaceMarkType(project), poi);
}

// Changes memory only; the raised flag makes the next WriteGPS put the position into the file.
void CPhoto::SetPosition(double lat, double lon, double alt)
{
    m_lat = lat;
    m_lon = lon;
    m_alt = alt;
    m_hasPosition = m_positionChanged = 1;
}

// The three outputs are filled even if the result is false, so callers must check it before using
// them.
bool CPhoto::GetPosition(double& lat, double& lon, double& alt) const
{
    lat = m_lat;
    lon = m_lon;
    alt = m_alt;
    return m_hasPosition != 0;
}

bool CPhoto::SetDescription(const wchar_t* text)
{
    m_description = text ? text : L"";
    if (m_record)
        m_record->SetUserText(m_description.c_str());
    return true;
}

std::wstring CPhoto::GetTimeText() const
{
    // Moves the camera's clock time to the display zone, both offsets in minutes: camera 60 and
    // display -60 add 120 minutes, so 10:00 shows as 12:00. The 64-bit signed casts matter because
    // 120 minutes are already 72,000,000,000 ticks and the difference may be negative.
    return FormatTimeText(m_time + (int64_t(m_cameraOffset) - m_displayOffset) * int64_t(kMinute));
}

std::wstring CPhoto::GetDateText() const
{
    return FormatDateText(m_time + (int64_t(m_cameraOffset) - m_displayOffset) * int64_t(kMinute));
}

// Looks only at the first photo linked to the POI. The cast relies on the pointer the CPhoto
// constructor left in the record.
CPhoto* FindPhotoOfPOI(const kivPOI_C* poi)
{
    if (!poi)
        return nullptr;
    utList_C<kivFileD_C> files;
    poi->GetFileList(files, kivFileD_C::kPhoto);
    kivFileD_C* first = files.GetHeadPosition() ? files.GetHead() : nullptr;
    return first ? static_cast<CPhoto*>(first->GetUserData()) : nullptr;
}

// ---------------------------------------------------------------------------
// CVideoFile.

namespace
{
// Lower case and without the dot. Audio and playlist types such as wav and m3u are on the list
// too, so they pass IsVideo.
const wchar_t* const kVideoExtensions[] = {L"asx",  L"wax",  L"m3u", L"wpl", L"wvx", L"wmx", L"dvr-ms", L"mid", L"rmi",
                                           L"midi", L"mpge", L"mpg", L"mlv", L"mp2", L"mpa", L"wav",    L"snd", L"au",
                                           L"aif",  L"asf",  L"wm",  L"wma", L"wmv", L"avi", L"mov",    L"mp4"};
}

// The extension alone decides here, as no content is read. A file of another type keeps its path
// and extension but gets no time, name or record.
CVideoFile::CVideoFile(const wchar_t* path, int cameraOffset, int displayOffset, kivFileD_C* record)
    : m_path(path ? path : L""), m_cameraOffset(cameraOffset), m_displayOffset(displayOffset)
{
    std::wstring name = NameOf(m_path);
    size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        m_ext = name.substr(dot + 1);
    if (!IsVideo())
        return;
    // The file's last write time stands in for a capture time.
    m_time = GetFileWriteTime(m_path.c_str());
    m_fileName = name;
    m_record = record;
    kivProject_C* project = kivExpGetOpenProject();
    // FindVideoOfPOI asks for this same kind, 7, so the two must be changed together.
    if (!m_record && project && project->IsOpen())
        m_record = kivFileD_C::CreateFile(project, m_fileName.c_str(), m_path.c_str(), 7, nullptr, nullptr);
    if (m_record)
        m_record->SetUserData(this);
}

CVideoFile::~CVideoFile() {}

bool CVideoFile::IsVideo() const
{
    for (const wchar_t* ext : kVideoExtensions)
        if (!_wcsicmp(ext, m_ext.c_str()))
            return true;
    return false;
}

bool CVideoFile::IsMovOrMp4() const
{
    return !_wcsicmp(m_ext.c_str(), L"mov") || !_wcsicmp(m_ext.c_str(), L"mp4");
}

// Links or unlinks the record as a photo does, but leaves no manual mark on the POI.
void CVideoFile::SetPOI(kivPOI_C* poi)
{
    m_poi = poi;
    if (!m_record)
        return;
    if (poi)
        m_record->LinkObj(poi, true);
    else
        m_record->Unlink(nullptr);
}

void CVideoFile::SetPosition(double lat, double lon, double alt)
{
    m_lat = lat;
    m_lon = lon;
    m_alt = alt;
    m_hasPosition = 1;
}

bool CVideoFile::GetPosition(double& lat, double& lon, double& alt) const
{
    lat = m_lat;
    lon = m_lon;
    alt = m_alt;
    return m_hasPosition != 0;
}

std::wstring CVideoFile::GetTimeText() const
{
    // A file's write time is already UTC, so the camera offset plays no part and only the display
    // offset is taken off: with -60, 12:00 shows as 13:00.
    return FormatTimeText(m_time - int64_t(m_displayOffset) * int64_t(kMinute));
}

std::wstring CVideoFile::GetDateText() const
{
    return FormatDateText(m_time - int64_t(m_displayOffset) * int64_t(kMinute));
}

// Takes the first linked file of the kind the constructor registers; its user data is the
// CVideoFile set there.
CVideoFile* FindVideoOfPOI(const kivPOI_C* poi)
{
    if (!poi)
        return nullptr;
    utList_C<kivFileD_C> files;
    poi->GetFileList(files, 7);
    kivFileD_C* first = files.GetHeadPosition() ? files.GetHead() : nullptr;
    return first ? static_cast<CVideoFile*>(first->GetUserData()) : nullptr;
}
