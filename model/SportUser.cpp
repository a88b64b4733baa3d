#include "SportUser.h"

#include <algorithm>
#include <vector>

#include "SportDate.h"
#include "SportTrack.h"
#include "SportTypes.h"
#include "kivObj.h"

namespace {

int CompareDate(int y1, int m1, int d1, int y2, int m2, int d2)
{
    if (y1 != y2)
        return y1 < y2 ? -1 : 1;
    if (m1 != m2)
        return m1 < m2 ? -1 : 1;
    if (d1 != d2)
        return d1 < d2 ? -1 : 1;
    return 0;
}

}  // namespace

int CompareTrackStart(CSportTrack* a, CSportTrack* b)
{
    uint64_t ta = FileTimeToU64(a->GetStartTime()), tb = FileTimeToU64(b->GetStartTime());
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

CSportUser::CSportUser(kivPOI_C* poi)
    : m_nGender(0), m_dWeight(0.0), m_dHeight(0.0), m_nBirthYear(0), m_nBirthMonth(0),
      m_nBirthDay(0), m_pPOI(poi), m_bSorted(0), m_bActive(0)
{
    if (m_pPOI && m_pPOI->GetName())
        m_strName = m_pPOI->GetName();
    if (!GetUserType())
        return;
    CString gender = GetField(L"FieldGender");
    m_nGender = gender.IsEmpty() ? 0 : (gender == L"ValueMale" ? 0 : 1);
    m_strCompany = GetField(L"UserFieldCompany");
    m_strAddress = GetField(L"UserFieldAddress");
    m_strPhoneNum = GetField(L"UserFieldPhoneNum");
    m_strMakeOfCar = GetField(L"UserFieldMakeOfCar");
    m_strModelOfCar = GetField(L"UserFieldModelOfCar");
    m_strRegNum = GetField(L"UserFieldRegNum");
    m_strCarPeriod = GetField(L"UserFieldCarPeriod");
    m_dWeight = (double)SportParseInt(GetField(L"FieldWeight"));
    m_dHeight = (double)SportParseInt(GetField(L"FieldHeight"));
    SportParseDate(GetField(L"FieldBirth"), m_nBirthYear, m_nBirthMonth, m_nBirthDay);
    m_bActive = GetField(L"ActiveUser") == L"1" ? 1 : 0;
}

CSportUser::~CSportUser() {}

int CSportUser::GetUserID() const { return m_pPOI ? (int)m_pPOI->GetID() : 0; }

CString CSportUser::GetField(LPCWSTR name) const
{
    if (!m_pPOI)
        return CString();
    return ReadValueText(GetUserFieldDef(name), m_pPOI);
}

void CSportUser::SetActive(bool active)
{
    m_bActive = active ? 1 : 0;
    if (m_pPOI && GetUserType())
        WriteValueText(GetUserFieldDef(L"ActiveUser"), m_pPOI, active ? L"1" : L"0");
}

void CSportUser::AddTrack(CSportTrack* track)
{
    m_Tracks.AddTail(track);
    m_bSorted = 0;
}

void CSportUser::RemoveTrack(CSportTrack* track)
{
    if (utListNode_S* node = m_Tracks.Find(track))
        m_Tracks.RemoveNode(node);
}

bool CSportUser::HasTrack(uint64_t start, uint64_t end)
{
    utListNode_S* pos = m_Tracks.GetHeadPosition();
    while (pos) {
        CSportTrack* t = utList_C<CSportTrack>::GetNext(pos);
        if (FileTimeToU64(t->GetStartTime()) == start && FileTimeToU64(t->GetEndTime()) == end)
            return true;
    }
    return false;
}

void CSportUser::SortTracks()
{
    std::vector<CSportTrack*> tracks;
    tracks.reserve(m_Tracks.GetCount());
    utListNode_S* pos = m_Tracks.GetHeadPosition();
    while (pos)
        tracks.push_back(utList_C<CSportTrack>::GetNext(pos));
    std::sort(tracks.begin(), tracks.end(),
              [](CSportTrack* a, CSportTrack* b) { return CompareTrackStart(a, b) < 0; });
    m_Tracks.RemoveAll();
    for (CSportTrack* t : tracks)
        m_Tracks.AddTail(t);
}

int CSportUser::FilterTracks(const struTrackFilter& filter, utList_C<CSportTrack>& out,
                             bool local)
{
    if (!m_bSorted) {
        m_bSorted = 1;
        SortTracks();
    }
    utListNode_S* pos = m_Tracks.GetHeadPosition();
    while (pos) {
        CSportTrack* t = utList_C<CSportTrack>::GetNext(pos);
        // The stages of the filter applied to one trip at a time keep the
        // same trips in the same order as stage lists would.
        if (filter.bByDay || filter.bByRange) {
            FILETIME start, end;
            t->GetTimeSpan(start, end, local);
            int y, m, d, hh, mm, ss;
            FileTimeToLocalParts(start, y, m, d, hh, mm, ss, 0, false);
            if (filter.bByDay && CompareDate(y, m, d, filter.nYear, filter.nMonth, filter.nDay) != 0)
                continue;
            if (filter.bByRange &&
                (CompareDate(y, m, d, filter.nFromYear, filter.nFromMonth, filter.nFromDay) < 0 ||
                 CompareDate(y, m, d, filter.nToYear, filter.nToMonth, filter.nToDay) > 0))
                continue;
        }
        if (filter.bByPurpose) {
            int purpose = t->GetSportType();
            if (purpose < 0 || purpose > 7 || !filter.bPurpose[purpose])
                continue;
        }
        out.AddTail(t);
    }
    return out.GetCount();
}

void CSportUser::SaveGoals() {}
