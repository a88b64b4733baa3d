// The navigation pane's saved state in the registry: the expanded count,
// the item order by insertion index, and the items' visibility and pane
// states.
#include "ExtPageNavigatorWnd.h"

#include <vector>

namespace
{
// Opens the key, creating it if needed, and closes it when the object goes out of scope, which
// covers the early returns of LoadState and SaveState. Get gives NULL after a failure, and callers
// test it before they read or write.
class RegKey
{
public:
    RegKey(HKEY root, LPCTSTR company, LPCTSTR product, LPCTSTR section)
    {
        CString path;
        path.Format(_T("Software\\%s\\%s\\Calvadi\\%s"), company != NULL ? company : _T(""),
                    product != NULL ? product : _T(""), section != NULL ? section : _T(""));
        // Write access is requested for loading too, so LoadState also fails on a key that may
        // only be read.
        if (::RegCreateKeyEx(root, path, 0, NULL, 0, KEY_READ | KEY_WRITE, NULL, &m_key, NULL) != ERROR_SUCCESS)
            m_key = NULL;
    }
    ~RegKey()
    {
        if (m_key != NULL)
            ::RegCloseKey(m_key);
    }
    HKEY Get() const { return m_key; }

    // Asks for the size first, then for the data. A missing value, another type or a size that
    // changed between the two calls gives false; an empty value succeeds with an empty vector.
    bool Read(LPCTSTR name, DWORD type, std::vector<BYTE>& bytes) const
    {
        DWORD actual = 0, size = 0;
        if (::RegQueryValueEx(m_key, name, NULL, &actual, NULL, &size) != ERROR_SUCCESS || actual != type)
            return false;
        bytes.assign(size, 0);
        return ::RegQueryValueEx(m_key, name, NULL, &actual, bytes.empty() ? NULL : bytes.data(), &size) ==
                   ERROR_SUCCESS &&
               actual == type && size == bytes.size();
    }
    bool Write(LPCTSTR name, DWORD type, const std::vector<BYTE>& bytes) const
    {
        return ::RegSetValueEx(m_key, name, 0, type, bytes.empty() ? NULL : bytes.data(), (DWORD)bytes.size()) ==
               ERROR_SUCCESS;
    }

private:
    HKEY m_key;
};

DWORD ReadU32(const BYTE* p)
{
    // Lowest byte first: 01 02 00 00 gives 513. The caller guarantees four readable bytes.
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

void PutU32(std::vector<BYTE>& out, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((BYTE)(v >> (8 * i)));
}

// The order's values, or false when the bytes do not hold a count and as
// many values.
bool ParseOrder(const std::vector<BYTE>& bytes, std::vector<DWORD>& values)
{
    size_t at = 2;
    if (bytes.size() < 2)
        return false;
    DWORD count = (DWORD)bytes[0] | ((DWORD)bytes[1] << 8);
    // 0xFFFF is not a count but a mark that the real count follows in four bytes. SaveState writes
    // the same form.
    if (count == 0xFFFF)
    {
        if (bytes.size() < 6)
            return false;
        count = ReadU32(&bytes[2]);
        at = 6;
    }
    // The division comes first so that a huge count is rejected before count * 4 could wrap in a
    // 32-bit size_t. Three values need exactly 2 + 12 bytes.
    if ((bytes.size() - at) / 4 < count || bytes.size() - at != (size_t)count * 4)
        return false;
    values.clear();
    for (DWORD i = 0; i < count; ++i)
        values.push_back(ReadU32(&bytes[at + 4 * i]));
    return true;
}
} // namespace

// One byte for the item, then one for each pane, without a pane count. The item must therefore
// have as many panes on loading as on saving, or the bytes of later items shift. SaveState builds
// the same bytes by hand, so the two must change together.
void CExtPageNavigatorWnd::PAGE_ITEM_INFO::SerializeState(CArchive& ar, bool setDefaults)
{
    if (ar.IsStoring())
    {
        BYTE visible = IsVisible() ? 1 : 0;
        ar << visible;
    }
    else
    {
        BYTE visible = 0;
        ar >> visible;
        SetVisible(visible != 0, setDefaults);
    }
    for (INT_PTR i = 0; i < m_arrPanes.GetSize(); ++i)
        m_arrPanes[i]->Serialize(ar);
}

// Restores the count, the order and the properties in turn and stops at the first failure; steps
// already done keep their effect. Saved order values are insertion indexes used here as positions
// in the present array, so the items must stand in insertion order when this runs.
bool CExtPageNavigatorWnd::LoadState(LPCTSTR company, LPCTSTR product, LPCTSTR section, bool setDefaults, HKEY root)
{
    RegKey key(root, company, product, section);
    if (key.Get() == NULL)
        return false;
    std::vector<BYTE> bytes;
    if (!key.Read(_T("ItemsExpandedCount"), REG_DWORD, bytes) || bytes.size() != 4)
        return false;
    SetItemsExpandedCount((int)ReadU32(bytes.data()));

    const int n = ItemGetCount();
    std::vector<DWORD> order;
    if (!key.Read(_T("ItemsOrder"), REG_BINARY, bytes) || !ParseOrder(bytes, order) || (int)order.size() != n)
        return false;
    // Check every value before moving anything: a bad or repeated value
    // would otherwise lose an item from the array.
    std::vector<bool> seen(n, false);
    for (DWORD v : order)
    {
        if (v >= (DWORD)n || seen[v])
            return false;
        seen[v] = true;
    }
    // The array is overwritten in place, so the old order is copied first, without the
    // configuration item at raw index 0. Items A, B, C with the order 2, 0, 1 become C, A, B.
    std::vector<PAGE_ITEM_INFO*> before(m_arrItems.GetData() + 1, m_arrItems.GetData() + 1 + n);
    for (int i = 0; i < n; ++i)
    {
        m_arrItems[i + 1] = before[order[i]];
        if (setDefaults)
            m_arrItems[i + 1]->m_nInsertionIndex = i;
    }

    if (!key.Read(_T("ItemsProperties"), REG_BINARY, bytes))
        return false;
    try
    {
        // The file reads straight from the vector's buffer, so bytes must not change until the
        // archive is closed.
        CMemFile file(bytes.empty() ? NULL : bytes.data(), (UINT)bytes.size());
        CArchive ar(&file, CArchive::load);
        // Too few bytes make the archive throw; items read before that keep their new state.
        for (int i = 1; i <= n; ++i)
            m_arrItems[i]->SerializeState(ar, setDefaults);
        ar.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }
    return true;
}

bool CExtPageNavigatorWnd::SaveState(LPCTSTR company, LPCTSTR product, LPCTSTR section, HKEY root)
{
    RegKey key(root, company, product, section);
    if (key.Get() == NULL)
        return false;
    std::vector<BYTE> bytes;
    // Saves the number of items the last layout showed expanded, which can be lower than the
    // number requested.
    PutU32(bytes, (DWORD)ItemGetExpandedCount());
    if (!key.Write(_T("ItemsExpandedCount"), REG_DWORD, bytes))
        return false;

    const int n = ItemGetCount();
    bytes.clear();
    // 0xFFFF itself needs the long form because it is the mark: 3 is written as 03 00, 65535 as FF
    // FF FF FF 00 00.
    if (n < 0xFFFF)
    {
        bytes.push_back((BYTE)n);
        bytes.push_back((BYTE)(n >> 8));
    }
    else
    {
        bytes.push_back(0xFF);
        bytes.push_back(0xFF);
        PutU32(bytes, (DWORD)n);
    }
    for (int i = 1; i <= n; ++i)
        PutU32(bytes, (DWORD)m_arrItems[i]->m_nInsertionIndex);
    if (!key.Write(_T("ItemsOrder"), REG_BINARY, bytes))
        return false;

    bytes.clear();
    for (int i = 1; i <= n; ++i)
    {
        bytes.push_back(m_arrItems[i]->IsVisible() ? 1 : 0);
        for (INT_PTR p = 0; p < m_arrItems[i]->m_arrPanes.GetSize(); ++p)
            bytes.push_back(m_arrItems[i]->m_arrPanes[p]->IsExpanded() ? 1 : 0);
    }
    return key.Write(_T("ItemsProperties"), REG_BINARY, bytes);
}
