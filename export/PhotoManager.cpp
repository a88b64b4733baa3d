/*
 * Holds photos and videos in two linked lists owned by the manager and ties them to places through
 * recorded GPS tracks. Items come from folders or from the open project's file records; adding
 * puts them at the list head and raises a shared flag, and Sort later restores time order. Bind is
 * the centre: it sorts, builds one table of timed track points, gives items a point close in time,
 * removes the automatic places of an earlier run and finds or makes new ones. Notification hooks
 * are file-level pointers installed from outside, and an incoming notice can start Bind again.
 */
#include "PhotoManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kivExpProjectMgr.h"
#include "kivGeo.h"
#include "kivProject.h"

namespace
{

// Times count units of 100 nanoseconds, so one minute is 60 * 10,000,000 of them and one day
// 86,400 * 10,000,000.
const int64_t kMinute = 600000000LL;
const uint64_t kOneDay = 864000000000ULL;

// The three hooks stay null until they are installed, so they are tested before use. An id of 0
// means that the manager has not joined the notification list.
PhotoNotifySend_F g_notify = nullptr;
PhotoNotifyRegister_F g_register = nullptr;
PhotoNotifyUnregister_F g_unregister = nullptr;
int g_notifyId = 0;
bool g_managerLives = false;
void StopBox(const wchar_t* text)
{
    MessageBoxW(nullptr, text, L"Zentrova", MB_OK | MB_ICONSTOP);
}
PhotoMessage_F g_message = StopBox;
// Runs on over all folders added while the program lives and is never set back; it serves only as
// the number shown in WalkFolder's progress text.
int g_photosAdded = 0;

// Joins the two 32-bit halves of the start time. A null line or one without a time gives 0 and
// sets has to false, so callers can tell a missing time from a real one.
uint64_t LineStart(kivLine_C* line, bool& has)
{
    uint32_t high = 0, low = 0;
    has = line && line->GetTime(high, low);
    return has ? uint64_t(high) << 32 | low : 0;
}

// An empty folder yields the bare name, without a leading backslash that would point at the
// drive's root.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/')
        return folder + name;
    return folder + L"\\" + name;
}

// Rebuilds both link directions and both ends from the vector's order, so no old link survives a
// sort. An empty vector sets both ends to null.
template <class T> void Relink(std::vector<T*>& items, T*& first, T*& last)
{
    first = items.empty() ? nullptr : items.front();
    last = items.empty() ? nullptr : items.back();
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i]->m_prev = i ? items[i - 1] : nullptr;
        items[i]->m_next = i + 1 < items.size() ? items[i + 1] : nullptr;
    }
}

} // namespace

void SetPhotoNotifySender(PhotoNotifySend_F send)
{
    g_notify = send;
}
void SetPhotoNotifyRegistrar(PhotoNotifyRegister_F registrar, PhotoNotifyUnregister_F unregistrar)
{
    // Both hooks must be stored before JoinPhotoList runs, because it registers through g_register
    // at once.
    g_register = registrar;
    g_unregister = unregistrar;
    // A manager made before start-up installed the list joins it now.
    if (g_managerLives)
        CPhotoManager::JoinPhotoList();
}
void SetPhotoMessageSink(PhotoMessage_F sink)
{
    // Null brings back the message box, so g_message can be called without a test.
    g_message = sink ? sink : StopBox;
}

// Takes pointers to the line pointers, as qsort passes them. Lines without a start time compare as
// 0 and so come first. The result comes from comparisons, since a 64-bit difference would not fit
// an int.
int CompareLineStartTime(const void* a, const void* b)
{
    bool ha, hb;
    uint64_t ta = LineStart(*(kivLine_C*const*)a, ha), tb = LineStart(*(kivLine_C*const*)b, hb);
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

int ComparePhotoTime(const void* a, const void* b)
{
    uint64_t ta = (*(CPhoto*const*)a)->GetTime(), tb = (*(CPhoto*const*)b)->GetTime();
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

int CompareVideoTime(const void* a, const void* b)
{
    uint64_t ta = (*(CVideoFile*const*)a)->GetTime(), tb = (*(CVideoFile*const*)b)->GetTime();
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

// Keeps the name and description of a place on the photo. Bind calls this just before it deletes
// the place, and BindPhotoToPOI reads the text back when it makes a new one.
void SavePOITextToPhoto(kivPOI_C* poi, CPhoto* photo)
{
    if (!poi || !photo)
        return;
    photo->SetSavedPlace(poi->GetName(), GetPOIDescription(poi).c_str());
}

// ---------------------------------------------------------------------------
// Settings and lists.

void CPhotoManager::SetCameraOffset(int minutes)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_cameraOffset = minutes;
    // Items hold their own copy of the offsets, so a change has to be passed to those already
    // listed; later ones get it in their constructor. GetTime leaves the offsets out, so the lists
    // need no new sort.
    for (CPhoto* p = m_firstPhoto; p; p = p->m_next)
        p->SetOffsets(m_cameraOffset, m_displayOffset);
    for (CVideoFile* v = m_firstVideo; v; v = v->m_next)
        v->SetOffsets(m_cameraOffset, m_displayOffset);
}

void CPhotoManager::SetDisplayOffset(int minutes)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_displayOffset = minutes;
    for (CPhoto* p = m_firstPhoto; p; p = p->m_next)
        p->SetOffsets(m_cameraOffset, m_displayOffset);
    for (CVideoFile* v = m_firstVideo; v; v = v->m_next)
        v->SetOffsets(m_cameraOffset, m_displayOffset);
}

// Takes ownership: ClearPhotos and RemovePhoto delete the photo. It goes in at the head, so until
// the next Sort the list runs from the newest addition to the oldest.
void CPhotoManager::AddPhoto(CPhoto* photo)
{
    if (!photo)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    photo->m_prev = nullptr;
    photo->m_next = m_firstPhoto;
    if (m_firstPhoto)
        m_firstPhoto->m_prev = photo;
    m_firstPhoto = photo;
    if (!m_lastPhoto)
        m_lastPhoto = photo;
    // Only the first photo added becomes current; later additions leave the user's selection
    // alone.
    if (!m_currentPhoto)
        m_currentPhoto = photo;
    ++m_photoCount;
    m_pathMap[photo->GetPath()] = photo;
    m_unsorted = 1;
}

void CPhotoManager::AddVideo(CVideoFile* video)
{
    if (!video)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    video->m_prev = nullptr;
    video->m_next = m_firstVideo;
    if (m_firstVideo)
        m_firstVideo->m_prev = video;
    m_firstVideo = video;
    if (!m_lastVideo)
        m_lastVideo = video;
    if (!m_currentVideo)
        m_currentVideo = video;
    ++m_videoCount;
    m_unsorted = 1;
}

// Gives back the photo already listed under this path, or a new one. A file that is not a valid
// photo is offered to AddVideoFile, and the result is then null even if it was taken as a video.
CPhoto* CPhotoManager::AddPhotoFile(const wchar_t* path)
{
    if (!path)
        return nullptr;
    if (CPhoto* known = FindPhoto(path))
        return known;
    CPhoto* photo = new CPhoto(path, m_cameraOffset, m_displayOffset, nullptr);
    if (!photo->IsValid())
    {
        delete photo;
        AddVideoFile(path);
        return nullptr;
    }
    ++g_photosAdded;
    AddPhoto(photo);
    std::wstring name = photo->GetThumbnailName(L"p");
    // The name is empty for a photo without a file record; no thumbnail is saved then.
    if (!name.empty())
        photo->SaveSmallThumbnail(JoinPath(m_tempFolder, name).c_str());
    return photo;
}

// Builds the object first, because IsVideo is a question to the finished object, and deletes it
// again if the answer is no.
void CPhotoManager::AddVideoFile(const wchar_t* path)
{
    CVideoFile* video = new CVideoFile(path, m_cameraOffset, m_displayOffset, nullptr);
    if (video->IsVideo())
        AddVideo(video);
    else
        delete video;
}

// The folder must end in a backslash, as names are appended to it directly. Returns false only
// when the progress callback asks to stop, which then ends every level of the recursion; a folder
// that cannot be listed counts as empty.
bool CPhotoManager::WalkFolder(const std::wstring& folder, bool recursive, PhotoProgress_F progress, void* user)
{
    // Entries are collected before any is handled. That gives a total for the percentage, allows
    // sorting by path, and closes the search handle before the walk goes down into subfolders.
    std::vector<std::pair<std::wstring, bool>> entries;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
        {
            if (!wcscmp(found.cFileName, L".") || !wcscmp(found.cFileName, L".."))
                continue;
            entries.emplace_back(folder + found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    std::sort(entries.begin(), entries.end());
    int n = int(entries.size());
    for (int i = 0; i < n; ++i)
    {
        const std::wstring& path = entries[i].first;
        if (progress)
        {
            std::wstring text = std::to_wstring(g_photosAdded) + L" " + path;
            // The percentage covers the current folder only and starts again in each subfolder:
            // the third of four entries reports 2 * 100 / 4 = 50.
            if (!progress(i * 100 / n, text.c_str(), user))
                return false;
        }
        if (entries[i].second)
        {
            if (recursive && !WalkFolder(path + L"\\", recursive, progress, user))
                return false;
        }
        else
        {
            AddPhotoFile(path.c_str());
        }
    }
    return true;
}

// Returns false for a null folder or when the walk was stopped; files added up to that point stay
// in the lists.
bool CPhotoManager::AddFolder(const wchar_t* folder, bool recursive, PhotoProgress_F progress, void* user)
{
    if (!folder)
        return false;
    bool wasEmpty = m_firstPhoto == nullptr;
    std::wstring base(folder);
    if (base.empty() || base.back() != L'\\')
        base += L'\\';
    bool done = WalkFolder(base, recursive, progress, user);
    m_unsorted = 1;
    // Adding to an empty list ends with the earliest photo as the current one. If photos were
    // there before, the current one is kept and sorting waits until it is needed.
    if (wasEmpty)
    {
        Sort();
        m_currentPhoto = m_firstPhoto;
    }
    return done;
}

// Replaces both lists with what the open project holds. With no open project they end up empty and
// both current items null.
void CPhotoManager::LoadFromProject()
{
    ClearPhotos();
    ClearVideos();
    kivProject_C* project = kivExpGetOpenProject();
    if (project && project->IsOpen())
    {
        utList_C<kivFileD_C> files;
        project->GetFileList(files, kivFileD_C::kPhoto);
        utListNode_S* pos = files.GetHeadPosition();
        while (kivFileD_C* file = utList_C<kivFileD_C>::GetNext(pos))
        {
            CPhoto* photo = new CPhoto(file->GetDescription(), m_cameraOffset, m_displayOffset, file);
            // A record whose path no longer gives a valid photo is deleted from the project too,
            // not merely skipped.
            if (!photo->IsValid())
            {
                delete photo;
                file->Delete();
                continue;
            }
            // The record points back at its photo, and ClearPhotos takes this link away again
            // before the photo is deleted.
            file->SetUserData(photo);
            photo->SetDescription(file->GetUserText());
            if (kivPOI_C* poi = file->GetFirstLinkedPOI())
            {
                photo->SetPOI(poi, false);
                // A point carries longitude in x and latitude in y, while SetPosition wants
                // latitude first, hence the swapped order.
                kivGeoPoint_C g = poi->GetGeoPoint();
                photo->SetPosition(g.y, g.x, g.z);
            }
            AddPhoto(photo);
            std::wstring name = photo->GetThumbnailName(L"p");
            if (!name.empty())
                photo->SaveSmallThumbnail(JoinPath(m_tempFolder, name).c_str());
        }
        utList_C<kivFileD_C> videos;
        project->GetFileList(videos, 7);
        pos = videos.GetHeadPosition();
        while (kivFileD_C* file = utList_C<kivFileD_C>::GetNext(pos))
        {
            CVideoFile* video = new CVideoFile(file->GetDescription(), m_cameraOffset, m_displayOffset, file);
            if (!video->IsVideo())
            {
                delete video;
                file->Delete();
                continue;
            }
            file->SetUserData(video);
            if (kivPOI_C* poi = file->GetFirstLinkedPOI())
            {
                video->SetPOI(poi);
                kivGeoPoint_C g = poi->GetGeoPoint();
                video->SetPosition(g.y, g.x, g.z);
            }
            AddVideo(video);
        }
    }
    Sort();
    // Must follow Sort: AddPhoto made the first record's photo current, which need not be the
    // earliest.
    m_currentPhoto = m_firstPhoto;
    m_currentVideo = m_firstVideo;
}

void CPhotoManager::ClearPhotos()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (CPhoto* p = m_firstPhoto; p;)
    {
        CPhoto* next = p->m_next;
        // Clears the back link only while it still points at this photo, so that a record since
        // given to another object keeps its value.
        if (p->GetFileRecord() && p->GetFileRecord()->GetUserData() == p)
            p->GetFileRecord()->SetUserData(nullptr);
        delete p;
        p = next;
    }
    m_photoCount = 0;
    m_firstPhoto = m_lastPhoto = m_currentPhoto = nullptr;
    m_pathMap.clear();
    m_unsorted = 0;
}

void CPhotoManager::ClearVideos()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The next pointer is read before the delete, as the links live inside the deleted object.
    for (CVideoFile* v = m_firstVideo; v;)
    {
        CVideoFile* next = v->m_next;
        if (v->GetFileRecord() && v->GetFileRecord()->GetUserData() == v)
            v->GetFileRecord()->SetUserData(nullptr);
        delete v;
        v = next;
    }
    m_videoCount = 0;
    m_firstVideo = m_lastVideo = m_currentVideo = nullptr;
    m_unsorted = 0;
}

void CPhotoManager::Sort()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // One flag stands for both lists, so a change to either sorts both, and a call with nothing
    // changed costs almost nothing.
    if (!m_unsorted)
        return;
    m_unsorted = 0;
    std::vector<CVideoFile*> videos;
    for (CVideoFile* v = m_firstVideo; v; v = v->m_next)
        videos.push_back(v);
    // The sort is stable: items with equal times keep the order they had in the list, so repeated
    // sorts do not shuffle a burst taken within one time step.
    std::stable_sort(videos.begin(), videos.end(),
                     [](CVideoFile* a, CVideoFile* b) { return a->GetTime() < b->GetTime(); });
    Relink(videos, m_firstVideo, m_lastVideo);
    std::vector<CPhoto*> photos;
    for (CPhoto* p = m_firstPhoto; p; p = p->m_next)
        photos.push_back(p);
    std::stable_sort(photos.begin(), photos.end(), [](CPhoto* a, CPhoto* b) { return a->GetTime() < b->GetTime(); });
    Relink(photos, m_firstPhoto, m_lastPhoto);
}

// Sorting is put off until an end of the list is asked for, so adding many files costs one sort
// and not one for each file.
CPhoto* CPhotoManager::GetFirstPhoto()
{
    Sort();
    return m_firstPhoto;
}
CPhoto* CPhotoManager::GetLastPhoto()
{
    Sort();
    return m_lastPhoto;
}
CVideoFile* CPhotoManager::GetFirstVideo()
{
    Sort();
    return m_firstVideo;
}
CVideoFile* CPhotoManager::GetLastVideo()
{
    Sort();
    return m_lastVideo;
}

CPhoto* CPhotoManager::FindPhoto(const wchar_t* path) const
{
    if (!path)
        return nullptr;
    auto it = m_pathMap.find(path);
    return it == m_pathMap.end() ? nullptr : it->second;
}

// The first list under a name wins: a second registration with the same name returns false and
// changes nothing. The list still belongs to the caller, and unregistering drops only the entry.
bool CPhotoManager::RegisterPhotoList(const wchar_t* name, utList_C<CPhoto>* list)
{
    if (!name || !*name || !list)
        return false;
    return m_namedLists.emplace(name, list).second;
}

void CPhotoManager::UnregisterPhotoList(const wchar_t* name)
{
    if (name)
        m_namedLists.erase(name);
}

utList_C<CPhoto>* CPhotoManager::FindPhotoList(const wchar_t* name) const
{
    if (!name)
        return nullptr;
    auto it = m_namedLists.find(name);
    return it == m_namedLists.end() ? nullptr : it->second;
}

// Searches by value, so a list registered under two names gives the one that comes first in the
// map. The text belongs to the map entry and ends with it when the name is unregistered.
const wchar_t* CPhotoManager::GetPhotoListName(const utList_C<CPhoto>* list) const
{
    if (!list)
        return nullptr;
    for (const auto& entry : m_namedLists)
        if (entry.second == list)
            return entry.first.c_str();
    return nullptr;
}

// Adds to the end of the caller's list without emptying it first.
void CPhotoManager::GetPhotosOfPOI(const kivPOI_C* poi, utList_C<CPhoto>& out)
{
    if (!poi)
        return;
    for (CPhoto* p = m_firstPhoto; p; p = p->m_next)
        if (p->GetPOI() == poi)
            out.AddTail(p);
}

// Takes the photo out of the path map and the list, deletes its file record and the object, and
// then its place if that was made automatically and has no files left.
void CPhotoManager::RemovePhoto(CPhoto* photo)
{
    if (!photo)
        return;
    // Read now, because the photo is gone by the time the place is looked at.
    kivPOI_C* place = photo->GetPOI();
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_pathMap.erase(photo->GetPath());
        // The selection moves to the next photo, or to the previous one at the end of the list;
        // removing the only photo leaves null. It must be done while the links are still whole.
        if (m_currentPhoto == photo)
            m_currentPhoto = photo->m_next ? photo->m_next : photo->m_prev;
        if (photo->m_prev)
            photo->m_prev->m_next = photo->m_next;
        else
            m_firstPhoto = photo->m_next;
        if (photo->m_next)
            photo->m_next->m_prev = photo->m_prev;
        else
            m_lastPhoto = photo->m_prev;
        if (photo->GetFileRecord())
            photo->GetFileRecord()->Delete();
        delete photo;
        --m_photoCount;
    }
    utList_C<kivFileD_C> files;
    // Asked after the photo's own record is deleted, so that this record does not keep the place
    // alive. Places without the automatic mark stay even when empty.
    if (place && place->GetFileList(files, 0) == 0 && IsAutobind(place))
    {
        // The id has to be fetched before DeletePOI. The leading 4 tells receivers what happened;
        // OnPhotoNotify acts only on a 1, so this notice does not start Bind.
        int32_t data[2] = {4, int32_t(place->GetID())};
        place->DeletePOI();
        if (g_notify)
            g_notify(g_notifyId, 11, data, sizeof data);
    }
}

// Follows the same steps as RemovePhoto, but there is no path map entry to erase, as that map
// holds photos only, and no notice is sent for a deleted place.
void CPhotoManager::RemoveVideo(CVideoFile* video)
{
    if (!video)
        return;
    kivPOI_C* place = video->GetPOI();
    if (m_currentVideo == video)
        m_currentVideo = video->m_next ? video->m_next : video->m_prev;
    if (video->m_prev)
        video->m_prev->m_next = video->m_next;
    else
        m_firstVideo = video->m_next;
    if (video->m_next)
        video->m_next->m_prev = video->m_prev;
    else
        m_lastVideo = video->m_prev;
    if (video->GetFileRecord())
        video->GetFileRecord()->Delete();
    delete video;
    --m_videoCount;
    utList_C<kivFileD_C> files;
    if (place && place->GetFileList(files, 0) == 0 && IsAutobind(place))
        place->DeletePOI();
}

// Adds each model once, in list order, and skips names already in the caller's list. Photos
// without a model add nothing.
void CPhotoManager::ListCameraModels(std::list<std::wstring>& out)
{
    for (CPhoto* p = m_firstPhoto; p; p = p->m_next)
        if (!p->GetModel().empty() && std::find(out.begin(), out.end(), p->GetModel()) == out.end())
            out.push_back(p->GetModel());
}

// The model must match exactly; null matches nothing.
void CPhotoManager::GetPhotosByModel(utList_C<CPhoto>& out, const wchar_t* model)
{
    for (CPhoto* p = m_firstPhoto; p; p = p->m_next)
        if (model && p->GetModel() == model)
            out.AddTail(p);
}

// The rotation code goes unchanged to CPhoto::Rotate. If that fails, the old thumbnail stays. Once
// the photo is turned the result is true, whether or not the new thumbnail could be saved.
bool CPhotoManager::RotatePhoto(CPhoto* photo, int rotation)
{
    if (!photo || !photo->Rotate(rotation))
        return false;
    std::wstring name = photo->GetThumbnailName(L"p");
    if (!name.empty())
    {
        std::wstring path = JoinPath(m_tempFolder, name);
        DeleteFileW(path.c_str());
        photo->SaveSmallThumbnail(path.c_str());
    }
    return true;
}

// ---------------------------------------------------------------------------
// Times and positions.

namespace
{
int64_t Span(bool positive, int days, int hours, int minutes, int seconds)
{
    // The long long factors make each product 64 bits wide, so large day counts do not overflow an
    // int. One hour and 30 minutes give 36,000,000,000 + 18,000,000,000 = 54,000,000,000, negated
    // when positive is false.
    int64_t span = days * 864000000000LL + hours * 36000000000LL + minutes * 600000000LL + seconds * 10000000LL;
    return positive ? span : -span;
}
} // namespace

// A span of zero returns false without touching a file.
bool CPhotoManager::ShiftAllTimes(bool positive, int days, int hours, int minutes, int seconds,
                                  PhotoProgress_F progress, void* user)
{
    int64_t span = Span(positive, days, hours, minutes, seconds);
    return span && ShiftTimes(span, progress, user);
}

bool CPhotoManager::ShiftListTimes(utList_C<CPhoto>* photos, bool positive, int days, int hours, int minutes,
                                   int seconds, PhotoProgress_F progress, void* user)
{
    int64_t span = Span(positive, days, hours, minutes, seconds);
    // A null list must be stopped here, because ShiftPhotos takes null to mean all photos.
    if (!span || !photos)
        return false;
    ShiftPhotos(photos, span, progress, user);
    return true;
}

// Works on the given list, or on the whole photo list when it is null. Returns false when the
// callback asks to stop; photos shifted by then keep their new time.
bool CPhotoManager::ShiftPhotos(utList_C<CPhoto>* photos, int64_t span, PhotoProgress_F progress, void* user)
{
    std::vector<CPhoto*> items;
    if (photos)
    {
        utListNode_S* pos = photos->GetHeadPosition();
        while (CPhoto* p = utList_C<CPhoto>::GetNext(pos))
            items.push_back(p);
    }
    else
    {
        for (CPhoto* p = m_firstPhoto; p; p = p->m_next)
            items.push_back(p);
    }
    // At least 1, so the percentage never divides by zero.
    int count = 0, total = m_photoCount > 0 ? m_photoCount : 1;
    for (CPhoto* photo : items)
    {
        // One photo that cannot be changed does not end the run. The failure is reported only
        // through the callback, and the pause leaves its text standing for three seconds before
        // the next report replaces it.
        if (!photo->ChangeTime(span) && progress)
        {
            std::wstring text = L"Can not change time of " + photo->GetFileName();
            if (!progress(count * 100 / total, text.c_str(), user))
                return false;
            Sleep(3000);
        }
        if (progress)
        {
            ++count;
            if (!progress(count * 100 / total, photo->GetFileName().c_str(), user))
                return false;
        }
    }
    m_unsorted = 1;
    return true;
}

bool CPhotoManager::ShiftTimes(int64_t span, PhotoProgress_F progress, void* user)
{
    // A stop during the photos leaves the video times as they were, and the result is still true.
    if (!ShiftPhotos(nullptr, span, progress, user))
        return true;
    // For videos the shift changes only the time held in memory; ChangeTime writes nothing to the
    // file.
    for (CVideoFile* v = m_firstVideo; v; v = v->m_next)
        v->ChangeTime(span);
    return true;
}

bool CPhotoManager::SaveGPSToPhotos(PhotoProgress_F progress, void* user)
{
    int count = 0, total = m_photoCount > 0 ? m_photoCount : 1;
    for (CPhoto* photo = m_firstPhoto; photo; photo = photo->m_next)
    {
        // A failed photo is reported through the message sink and the loop goes on, so false means
        // only that the callback stopped the run. With the default sink each failure waits for the
        // user to close the box.
        if (!photo->WriteGPS())
        {
            std::wstring text = L"Can not save GPS data to " + photo->GetFileName();
            g_message(text.c_str());
        }
        if (progress)
        {
            ++count;
            if (!progress(count * 100 / total, photo->GetFileName().c_str(), user))
                return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Binding.

int CPhotoManager::GetNotifyId()
{
    return g_notifyId;
}

void CPhotoManager::JoinPhotoList()
{
    // Set even when no registrar is installed yet; SetPhotoNotifyRegistrar sees it and joins
    // later. The test of the id prevents a second registration.
    g_managerLives = true;
    if (g_register && !g_notifyId)
        g_notifyId = g_register(&CPhotoManager::OnPhotoNotify);
}

void CPhotoManager::LeavePhotoList()
{
    // Lowered first, so that a registrar installed afterwards does not sign up a manager that has
    // left.
    g_managerLives = false;
    // Nothing may call into a manager that is gone.
    if (g_notifyId && g_unregister)
        g_unregister(g_notifyId);
    g_notifyId = 0;
}

void CPhotoManager::OnPhotoNotify(int, int event, const void* data, void*)
{
    // The data begins with a 32-bit code, and only event 11 with code 1 leads to a new binding.
    if (event == 11 && data && *static_cast<const int32_t*>(data) == 1)
        GetInstance()->Bind();
}

// Gives the photo this track point if it has a GPS record and lies within the binding window. On
// false the photo is unchanged, which lets ScanAndTry go on to another point.
bool CPhotoManager::TryBindPhoto(CPhoto* photo, kivWayPoint_C* point, uint64_t time)
{
    uint32_t t1, t2;
    double speed;
    if (!photo || !point || !point->GetGPSLog(t1, t2, speed))
        return false;
    uint64_t pt = uint64_t(t1) << 32 | t2;
    // The times are unsigned, so the smaller is taken from the larger to avoid wrapping. The limit
    // is inclusive: with a window of 10 minutes, a point exactly 10 minutes away still binds.
    int64_t d = int64_t(pt > time ? pt - time : time - pt);
    if (d > int64_t(m_bindWindow) * kMinute)
        return false;
    photo->SetTrackPoint(point);
    return true;
}

// Same test as for photos; the caller decides which time is compared.
bool CPhotoManager::TryBindVideo(CVideoFile* video, kivWayPoint_C* point, uint64_t time)
{
    uint32_t t1, t2;
    double speed;
    if (!video || !point || !point->GetGPSLog(t1, t2, speed))
        return false;
    uint64_t pt = uint64_t(t1) << 32 | t2;
    int64_t d = int64_t(pt > time ? pt - time : time - pt);
    if (d > int64_t(m_bindWindow) * kMinute)
        return false;
    video->SetTrackPoint(point);
    return true;
}

namespace
{
// Keeps the time beside the point, so the scan need not ask for the GPS record again. Entries
// stand in strictly rising time.
struct TablePoint
{
    kivWayPoint_C* point;
    uint64_t time;
};

// Index of the entry to try first for time t, scanning on from p.
template <class TryF> void ScanAndTry(const std::vector<TablePoint>& table, size_t& p, uint64_t t, TryF tryBind)
{
    // Stops at the first entry not earlier than t. The index only moves forward and is kept
    // between calls, so callers must come with rising times and start again from 0 for another
    // list.
    while (p < table.size() && table[p].time < t)
        ++p;
    // Times after the last entry are brought back onto it. The table must not be empty, or size()
    // - 1 would wrap.
    if (p == table.size())
        p = table.size() - 1;
    if (p > 0)
    {
        // The point before t has first claim, and the one at or after it is tried only if that
        // fails. With entries at 100, 200 and 300 and t = 250, p is 2, so 200 is tried and then
        // 300.
        if (!tryBind(table[p - 1]))
            tryBind(table[p]);
    }
    else
    {
        tryBind(table[0]);
    }
}
} // namespace

void CPhotoManager::Bind()
{
    // ScanAndTry depends on this order; out of order, items would be tried against points far from
    // their time.
    Sort();
    for (CPhoto* p = m_firstPhoto; p; p = p->m_next)
    {
        // Results of an earlier run are dropped before the project is checked, so without an open
        // project no photo or video keeps a track point.
        p->SetTrackPoint(nullptr);
        p->SetSavedPlace(nullptr, nullptr);
    }
    for (CVideoFile* v = m_firstVideo; v; v = v->m_next)
        v->SetTrackPoint(nullptr);
    kivProject_C* project = kivExpGetOpenProject();
    if (!project || !project->IsOpen())
        return;

    uint8_t types[kivTypeCount] = {};
    // The array is indexed by type number minus one. Asking for lines alone is what makes the
    // static_cast below valid.
    types[kivTypeLine - 1] = 1;
    utList_C<kivObj_C> objs;
    kivGeoRect_C none;
    project->GetObjByCoordA(objs, nullptr, &none, types, nullptr, -1);
    std::vector<kivLine_C*> lines;
    utListNode_S* pos = objs.GetHeadPosition();
    while (kivObj_C* obj = utList_C<kivObj_C>::GetNext(pos))
        lines.push_back(static_cast<kivLine_C*>(obj));
    if (!lines.empty())
    {
        // Lines are put in order of their start, so that their points can be joined into one
        // rising sequence.
        std::stable_sort(lines.begin(), lines.end(),
                         [](kivLine_C* a, kivLine_C* b) { return CompareLineStartTime(&a, &b) < 0; });
        std::vector<std::vector<kivWayPoint_C*>> points;
        size_t sum = 0;
        for (kivLine_C* line : lines)
        {
            bool has;
            LineStart(line, has);
            std::vector<kivWayPoint_C*> wps;
            // A line without a start time adds an empty entry, so its points take no part in the
            // binding.
            if (has)
            {
                utList_C<kivWayPoint_C> list;
                line->GetWPList(list, false, -1);
                utListNode_S* wpos = list.GetHeadPosition();
                while (kivWayPoint_C* wp = utList_C<kivWayPoint_C>::GetNext(wpos))
                    wps.push_back(wp);
            }
            sum += wps.size();
            points.push_back(std::move(wps));
        }
        if (sum < 1)
            return;
        std::vector<TablePoint> table;
        table.reserve(sum);
        uint64_t last = 0;
        for (const auto& wps : points)
            for (kivWayPoint_C* wp : wps)
            {
                uint32_t t1, t2;
                double speed;
                if (!wp->GetGPSLog(t1, t2, speed))
                    continue;
                uint64_t t = uint64_t(t1) << 32 | t2;
                // Only points later than the last one kept are entered. If one track runs from
                // 10:00 to 11:00 and the next starts at 10:30, the second adds nothing until after
                // 11:00.
                if (t > last)
                {
                    table.push_back({wp, t});
                    last = t;
                }
            }
        // Points without GPS records make no table: nothing to bind to, but
        // the places are still rebuilt.
        if (!table.empty())
        {
            size_t p = 0;
            for (CPhoto* photo = m_firstPhoto; photo; photo = photo->m_next)
            {
                // Skips photos without a usable time. The limit of one day also means that a
                // camera offset down to minus 1,440 minutes cannot take the sum below zero.
                if (photo->GetTime() < kOneDay)
                    continue;
                // The same offset is added for every photo, so the times still rise as the scan
                // requires.
                uint64_t t = photo->GetTime() + int64_t(m_cameraOffset) * kMinute;
                ScanAndTry(table, p, t, [&](const TablePoint& e) { return TryBindPhoto(photo, e.point, t); });
            }
            // Videos are a separate sorted list, so the scan has to start from the beginning
            // again.
            p = 0;
            for (CVideoFile* video = m_firstVideo; video; video = video->m_next)
            {
                if (video->GetTime() < kOneDay)
                    continue;
                // The video time is compared as it is, without the camera offset.
                uint64_t t = video->GetTime();
                ScanAndTry(table, p, t, [&](const TablePoint& e) { return TryBindVideo(video, e.point, t); });
            }
        }
    }

    // Place pass.
    utList_C<kivPOI_C> pois;
    project->GetPOIList(pois, nullptr, &none);
    pos = pois.GetHeadPosition();
    while (kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos))
    {
        // Only places made automatically and not bound by hand are removed and built again.
        if (!IsAutobind(poi) || IsManualBind(poi))
            continue;
        // One photo is enough to carry the text over: the earliest one that was not placed by
        // hand.
        for (CPhoto* photo = m_firstPhoto; photo; photo = photo->m_next)
            if (photo->GetPOI() == poi && !photo->IsManualPlace())
            {
                SavePOITextToPhoto(poi, photo);
                break;
            }
        // Every photo and video lets go of the place before it is deleted, so none is left with a
        // pointer to a dead object. The photo's manual mark is passed on unchanged.
        for (CPhoto* photo = m_firstPhoto; photo; photo = photo->m_next)
            if (photo->GetPOI() == poi)
                photo->SetPOI(nullptr, photo->IsManualPlace());
        for (CVideoFile* video = m_firstVideo; video; video = video->m_next)
            if (video->GetPOI() == poi)
                video->SetPOI(nullptr);
        poi->DeletePOI();
    }
    // Runs after all old automatic places are gone, so they cannot be found again. Photos come in
    // time order and a new place can be found by those after it, so shots taken close together
    // share one. Videos follow and can join places made for photos.
    for (CPhoto* photo = m_firstPhoto; photo; photo = photo->m_next)
        if (!photo->IsManualPlace())
            BindPhotoToPOI(photo);
    for (CVideoFile* video = m_firstVideo; video; video = video->m_next)
        BindVideoToPOI(video);
}

namespace
{
// The nearest POI strictly within the radius (metres), or null.
kivPOI_C* NearestPOI(kivProject_C* project, double lon, double lat, int radius)
{
    // The box is only a coarse choice in degrees; the distance below decides. A radius of 200
    // gives half = 0.1 degree, about 11 km of latitude, against a limit of 0.2 km.
    double half = radius / 2000.0;
    kivGeoRect_C box;
    box.SetBox(lon - half, lat - half, lon + half, lat + half);
    utList_C<kivPOI_C> candidates;
    project->GetPOIList(candidates, nullptr, &box);
    // The distance is compared in kilometres. Starting above the limit lets the first hit win, and
    // the strict comparison keeps the first of two equally near places.
    double limit = radius / 1000.0, best = limit + 1;
    kivPOI_C* taken = nullptr;
    utListNode_S* pos = candidates.GetHeadPosition();
    while (kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos))
    {
        kivGeoPoint_C g = poi->GetGeoPoint();
        double d = kivGeoDistance(lon, lat, g.x, g.y);
        if (d < limit && d < best)
        {
            best = d;
            taken = poi;
        }
    }
    return taken;
}

// On false the three outputs are not written, so callers must fill them from elsewhere or give up.
bool PointPosition(kivWayPoint_C* wp, double& lat, double& lon, double& alt)
{
    if (!wp)
        return false;
    kivGeoPoint_C g = wp->GetGeoPoint();
    lon = g.x;
    lat = g.y;
    alt = g.z;
    return true;
}
} // namespace

// Finds a place near the photo's track point, or near the position from its file, and makes one if
// there is none within m_placeRadius. Without either position the photo is left with no place.
void CPhotoManager::BindPhotoToPOI(CPhoto* photo)
{
    kivProject_C* project = kivExpGetOpenProject();
    if (!photo || !project || !project->IsOpen())
        return;
    // Done before anything can fail, so an early return leaves the photo without a place rather
    // than with its former one.
    photo->SetPOI(nullptr, false);
    double lat, lon, alt;
    kivWayPoint_C* wp = photo->GetTrackPoint();
    if (!PointPosition(wp, lat, lon, alt))
    {
        // Without a track point, only a position that came from the file itself counts; one set by
        // an earlier binding is not used to place the photo.
        if (!photo->IsPositionFromFile() || !photo->GetPosition(lat, lon, alt))
            return;
    }
    kivPOI_C* place = NearestPOI(project, lon, lat, m_placeRadius);
    if (!place)
    {
        // Text saved by Bind goes first, so a place that is built again keeps its name; otherwise
        // it is named after the photo file.
        const std::wstring& name =
            photo->GetSavedPlaceName().empty() ? photo->GetFileName() : photo->GetSavedPlaceName();
        kivType_C* placeMark = GetPlaceMarkType(project);
        place = kivPOI_C::CreatePOI(project, name.c_str(), placeMark, kivPoint_C(0, 0), kivGeoPoint_C(lon, lat, alt),
                                    project->GetGlobalMap(), false);
        if (!place)
            return;
        // The mark is what later allows Bind and RemovePhoto to delete this place.
        SetAutobind(project, placeMark, place);
        uint32_t t1, t2;
        double speed;
        // The track point's own time is preferred, and the photo's time stands in when there is no
        // point. SetTime takes the 64-bit value as two halves.
        uint64_t time = wp && wp->GetGPSLog(t1, t2, speed) ? uint64_t(t1) << 32 | t2 : photo->GetTime();
        place->SetTime(uint32_t(time >> 32), uint32_t(time));
        if (!photo->GetSavedPlaceDescription().empty())
            SetPOIDescription(place, photo->GetSavedPlaceDescription().c_str());
        // Ties the new place to the track at the matched point. A place made from the file's
        // position has no track to be tied to.
        if (wp)
            kivVP_C::CreateVP(project, name.c_str(), nullptr, wp->GetLine(), place, wp, nullptr);
        SetBindIcon(kivVStyle_C::CreateObjStyle(project, place), false);
    }
    photo->SetPOI(place, false);
    // Stores the position used for the search, not that of the place found, which can lie up to
    // the radius away.
    photo->SetPosition(lat, lon, alt);
}

// Works like BindPhotoToPOI with three differences: any position the video holds will do, a new
// place always takes the file name, and no time is set on it.
void CPhotoManager::BindVideoToPOI(CVideoFile* video)
{
    kivProject_C* project = kivExpGetOpenProject();
    if (!video || !project || !project->IsOpen())
        return;
    video->SetPOI(nullptr);
    double lat, lon, alt;
    kivWayPoint_C* wp = video->GetTrackPoint();
    if (!PointPosition(wp, lat, lon, alt) && !video->GetPosition(lat, lon, alt))
        return;
    kivPOI_C* place = NearestPOI(project, lon, lat, m_placeRadius);
    if (place)
    {
        // A place that already exists is switched to the video icon, so one shared with photos
        // shows it once Bind has reached the videos.
        SetBindIcon(place->GetVStyle(), true);
    }
    else
    {
        kivType_C* placeMark = GetPlaceMarkType(project);
        place = kivPOI_C::CreatePOI(project, video->GetName().c_str(), placeMark, kivPoint_C(0, 0),
                                    kivGeoPoint_C(lon, lat, alt), project->GetGlobalMap(), false);
        if (!place)
            return;
        SetAutobind(project, placeMark, place);
        if (wp)
            kivVP_C::CreateVP(project, video->GetName().c_str(), nullptr, wp->GetLine(), place, wp, nullptr);
        SetBindIcon(kivVStyle_C::CreateObjStyle(project, place), true);
    }
    // Reached with either a found or a new place; a failed creation has returned above and leaves
    // the video without one.
    video->SetPOI(place);
    video->SetPosition(lat, lon, alt);
}

void CPhotoManager::SetBindIcon(kivVStyle_C* style, bool video)
{
    const wchar_t* icon = video ? L"media" : L"camera";
    // The project's icon is made sure of once, through the import the
    // start-up installs; the first call names the style after what it got.
    std::wstring name = icon;
    if (m_iconName.empty())
        name = m_iconName = kivExpImportIcon(icon);
    // A null style is allowed and simply gets no icon. If the import gave an empty name, no style
    // is changed and the next call tries the import again.
    if (style && !m_iconName.empty())
        style->SetIconName((name + L".png").c_str());
}
