// The stream over an archive and the VARIANT stored form.
#include <gtest/gtest.h>

#include "ExtArchiveIStream.h"
#include "ExtGridVariantStream.h"
#include "GridTestUtil.h"

#include <string>
#include <vector>

namespace
{

// A target stream that keeps what it is given, accepting at most m_nAccept per write.
class Sink : public IStream
{
public:
    std::vector<ULONG> m_writes;
    std::string m_data;
    ULONG m_nAccept = 0xFFFFFFFF;
    STDMETHOD(QueryInterface)(REFIID, void** ppv) override
    {
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(Read)(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    STDMETHOD(Write)(const void* pv, ULONG cb, ULONG* pcb) override
    {
        ULONG n = cb < m_nAccept ? cb : m_nAccept;
        m_writes.push_back(cb);
        m_data.append((const char*)pv, n);
        *pcb = n;
        return S_OK;
    }
    STDMETHOD(Seek)(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHOD(SetSize)(ULARGE_INTEGER) override { return E_NOTIMPL; }
    STDMETHOD(CopyTo)(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHOD(Commit)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Revert)() override { return E_NOTIMPL; }
    STDMETHOD(LockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(UnlockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Stat)(STATSTG*, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Clone)(IStream**) override { return E_NOTIMPL; }
};

LARGE_INTEGER Li(LONGLONG n)
{
    LARGE_INTEGER li;
    li.QuadPart = n;
    return li;
}
ULARGE_INTEGER Uli(ULONGLONG n)
{
    ULARGE_INTEGER li;
    li.QuadPart = n;
    return li;
}

class ComScope
{
public:
    ComScope() { CoInitialize(NULL); }
    ~ComScope() { CoUninitialize(); }
};
} // namespace

TEST(ArchiveStream, DirectionDecidesWhatIsAnswered)
{
    CExtArchiveIStream none(NULL, false);
    BYTE buf[8] = {};
    ULONG n = 5;
    EXPECT_EQ(S_FALSE, none.Read(buf, 4, &n));
    EXPECT_EQ(0u, n);
    EXPECT_EQ(S_FALSE, none.Write(buf, 4, &n));
    EXPECT_EQ(S_FALSE, none.Seek(Li(0), STREAM_SEEK_SET, NULL));
    EXPECT_EQ(STG_E_ACCESSDENIED, none.Commit(0));
    EXPECT_EQ(STG_E_INVALIDFUNCTION, none.LockRegion(Uli(0), Uli(1), 0));
    STATSTG st;
    EXPECT_EQ(STG_E_ACCESSDENIED, none.Stat(&st, 0));
    EXPECT_EQ(E_INVALIDARG, none.Stat(NULL, 0));

    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        CExtArchiveIStream s(&ar, false);
        EXPECT_EQ(S_FALSE, s.Read(buf, 4, &n));
        EXPECT_EQ(S_OK, s.Write("abcd", 0, &n));
        EXPECT_EQ(0u, n);
        EXPECT_EQ(E_INVALIDARG, s.Write(NULL, 4, &n));
        EXPECT_EQ(S_OK, s.Write("abcdefgh", 8, &n));
        EXPECT_EQ(8u, n);
        EXPECT_EQ(S_OK, s.SetSize(Uli(1)));
        EXPECT_EQ(E_NOTIMPL, s.Revert());
        IStream* pClone = (IStream*)1;
        EXPECT_EQ(E_NOTIMPL, s.Clone(&pClone));
        EXPECT_EQ(S_OK, s.Commit(0));
        EXPECT_EQ(8u, f.GetLength()) << "commit writes the archive's buffer out";
    }
    std::string data = MemFileBytes(f);
    EXPECT_EQ("abcdefgh", data);
    CMemFile in((BYTE*)data.data(), (UINT)data.size());
    CArchive ar(&in, CArchive::load);
    CExtArchiveIStream s(&ar, false);
    EXPECT_EQ(S_FALSE, s.Write("x", 1, &n));
    EXPECT_EQ(S_OK, s.Read(buf, 0, &n));
    EXPECT_EQ(E_INVALIDARG, s.Read(NULL, 1, &n));
    EXPECT_EQ(S_OK, s.Read(buf, 3, &n));
    EXPECT_EQ(3u, n);
    EXPECT_EQ(0, memcmp(buf, "abc", 3));
    EXPECT_EQ(S_OK, s.Read(buf, 8, &n));
    EXPECT_EQ(5u, n) << "a short read reports what it got";
    EXPECT_EQ(S_OK, s.Commit(0));
}

TEST(ArchiveStream, SeekMovesTheFileWithoutLosingBufferedBytes)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        CExtArchiveIStream s(&ar, false);
        ULONG n = 0;
        s.Write("0123456789", 10, &n);
        ULARGE_INTEGER pos;
        EXPECT_EQ(S_OK, s.Seek(Li(4), STREAM_SEEK_SET, &pos));
        EXPECT_EQ(4u, pos.QuadPart);
        s.Write("XY", 2, &n);
        EXPECT_EQ(S_OK, s.Seek(Li(0), STREAM_SEEK_END, &pos));
        EXPECT_EQ(10u, pos.QuadPart);
    }
    std::string data = MemFileBytes(f);
    EXPECT_EQ("0123XY6789", data);

    CMemFile in((BYTE*)data.data(), (UINT)data.size());
    CArchive ar(&in, CArchive::load);
    CExtArchiveIStream s(&ar, false);
    char buf[4] = {};
    ULONG n = 0;
    ULARGE_INTEGER pos;
    s.Read(buf, 2, &n);
    EXPECT_EQ(S_OK, s.Seek(Li(0), STREAM_SEEK_CUR, &pos));
    EXPECT_EQ(2u, pos.QuadPart) << "the position the reader is at, not the read-ahead";
    EXPECT_EQ(S_OK, s.Seek(Li(-1), STREAM_SEEK_CUR, &pos));
    s.Read(buf, 3, &n);
    EXPECT_EQ(std::string("123"), std::string(buf, 3));
    EXPECT_EQ(S_OK, s.Seek(Li(-2), STREAM_SEEK_END, &pos));
    EXPECT_EQ(8u, pos.QuadPart);
    s.Read(buf, 4, &n);
    EXPECT_EQ(2u, n);
    EXPECT_EQ(std::string("89"), std::string(buf, 2));
}

TEST(ArchiveStream, CopyToGoesInChunksOf4096)
{
    std::string data(10000, 'q');
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (char)('a' + i % 26);
    CMemFile in((BYTE*)data.data(), (UINT)data.size());
    CArchive ar(&in, CArchive::load);
    CExtArchiveIStream s(&ar, false);
    Sink sink;
    ULARGE_INTEGER nRead = Uli(9), nWritten = Uli(9);
    EXPECT_EQ(E_POINTER, s.CopyTo(NULL, Uli(10), &nRead, &nWritten));
    EXPECT_EQ(0u, nRead.QuadPart);
    EXPECT_EQ(S_OK, s.CopyTo(&sink, Uli(0), &nRead, &nWritten));
    EXPECT_EQ(S_OK, s.CopyTo(&sink, Uli(20000), &nRead, &nWritten));
    EXPECT_EQ((std::vector<ULONG>{4096, 4096, 1808}), sink.m_writes);
    EXPECT_EQ(10000u, nRead.QuadPart);
    EXPECT_EQ(10000u, nWritten.QuadPart);
    EXPECT_EQ(data, sink.m_data);

    // A target that takes less ends the copy; what was wanted caps the chunks.
    CMemFile in2((BYTE*)data.data(), (UINT)data.size());
    CArchive ar2(&in2, CArchive::load);
    CExtArchiveIStream s2(&ar2, false);
    Sink partial;
    partial.m_nAccept = 100;
    EXPECT_EQ(S_OK, s2.CopyTo(&partial, Uli(5000), &nRead, &nWritten));
    EXPECT_EQ((std::vector<ULONG>{4096}), partial.m_writes);
    EXPECT_EQ(4096u, nRead.QuadPart);
    EXPECT_EQ(100u, nWritten.QuadPart);

    // From a storing archive nothing can be read: the read's answer is returned.
    CMemFile out;
    CArchive arOut(&out, CArchive::store);
    CExtArchiveIStream s3(&arOut, false);
    EXPECT_EQ(S_FALSE, s3.CopyTo(&sink, Uli(10), &nRead, &nWritten));
}

TEST(ArchiveStream, StatLocksAndCommitOverARealFile)
{
    TCHAR dir[MAX_PATH], path[MAX_PATH];
    GetTempPath(MAX_PATH, dir);
    GetTempFileName(dir, L"zvg", 0, path);
    {
        CFile f(path, CFile::modeCreate | CFile::modeReadWrite);
        CArchive ar(&f, CArchive::store);
        CExtArchiveIStream s(&ar, false);
        ULONG n = 0;
        s.Write("twelve bytes", 12, &n);
        EXPECT_EQ(S_OK, s.Commit(0));
        STATSTG st;
        memset(&st, 0xCC, sizeof(st));
        EXPECT_EQ(S_OK, s.Stat(&st, 0));
        EXPECT_EQ((DWORD)STGTY_STREAM, st.type);
        EXPECT_EQ((DWORD)STGM_WRITE, st.grfMode);
        EXPECT_EQ(nullptr, st.pwcsName);
        EXPECT_EQ(12u, st.cbSize.QuadPart);
        EXPECT_NE(0u, st.mtime.dwHighDateTime);
        EXPECT_EQ(S_OK, s.LockRegion(Uli(0), Uli(4), LOCK_EXCLUSIVE));
        EXPECT_EQ(S_OK, s.UnlockRegion(Uli(0), Uli(4), LOCK_EXCLUSIVE));
        EXPECT_EQ(STG_E_INVALIDFUNCTION, s.UnlockRegion(Uli(0), Uli(4), LOCK_EXCLUSIVE)) << "nothing locked";
    }
    DeleteFile(path);

    CMemFile mem;
    CArchive ar(&mem, CArchive::store);
    CExtArchiveIStream s(&ar, false);
    EXPECT_EQ(STG_E_INVALIDFUNCTION, s.LockRegion(Uli(0), Uli(4), 0)) << "a memory file cannot lock";
    STATSTG st;
    EXPECT_EQ(S_OK, s.Stat(&st, 0));
    EXPECT_EQ((DWORD)STGTY_STREAM, st.type);
}

TEST(ArchiveStream, InterfacesCountsAndTheOwningFlag)
{
    CMemFile* pFile = new CMemFile;
    CArchive* pAr = new CArchive(pFile, CArchive::store);
    CExtArchiveIStream* s = new CExtArchiveIStream(pAr, true);
    void* p = NULL;
    EXPECT_EQ(S_OK, s->QueryInterface(IID_IStream, &p));
    EXPECT_EQ(S_OK, s->QueryInterface(IID_ISequentialStream, &p));
    EXPECT_EQ(S_OK, s->QueryInterface(IID_IUnknown, &p));
    EXPECT_EQ(E_NOINTERFACE, s->QueryInterface(IID_IStorage, &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(E_NOINTERFACE, s->QueryInterface(IID_IStream, NULL));
    EXPECT_EQ(4u, s->GetRefCount());
    ULONG n = 0;
    s->Write("kept", 4, &n);
    s->Release();
    s->Release();
    s->Release();
    EXPECT_EQ(0u, pFile->GetLength()) << "still in the archive's buffer";
    EXPECT_EQ(0u, s->Release()); // the last release flushes, closes and deletes the archive
    EXPECT_EQ(4u, pFile->GetLength());
    delete pFile;

    CMemFile f;
    CArchive ar(&f, CArchive::store);
    CExtArchiveIStream* t = new CExtArchiveIStream(&ar, false);
    t->Release();
    ar << (DWORD)7; // a stream that does not own the archive leaves it open
    ar.Flush();
    EXPECT_EQ(4u, f.GetLength());
}

// ---------------------------------------------------------------------------
// The VARIANT stored form

namespace
{
std::string Write(const VARIANT& v, HRESULT* pHr = NULL)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        CExtArchiveIStream s(&ar, false);
        HRESULT hr = VariantStreamWrite(&v, &s);
        if (pHr)
            *pHr = hr;
        else
            EXPECT_EQ(S_OK, hr);
    }
    return MemFileBytes(f);
}

HRESULT Read(const std::string& data, VARIANT& v)
{
    CMemFile f((BYTE*)data.data(), (UINT)data.size());
    CArchive ar(&f, CArchive::load);
    CExtArchiveIStream s(&ar, false);
    return VariantStreamRead(&v, &s);
}

template <class T> std::string Le(T v)
{
    return std::string((const char*)&v, sizeof(v));
}
} // namespace

TEST(VariantStream, StoredFormPerTypeGroupAndBack)
{
    ComScope com;
    struct Row
    {
        VARTYPE vt;
        LONGLONG value;
        std::string bytes;
    } rows[] = {
        {VT_UI1, 0xAB, std::string("\x11\0\xAB", 3)},
        {VT_I2, -2, std::string("\x02\0\xFE\xFF", 4)},
        {VT_BOOL, VARIANT_TRUE, std::string("\x0B\0\xFF\xFF", 4)},
        {VT_I4, 0x01020304, std::string("\x03\0\x04\x03\x02\x01", 6)},
        {VT_ERROR, 5, std::string("\x0A\0\x05\0\0\0", 6)},
        {VT_I8, 0x0102030405060708LL, std::string("\x14\0\x08\x07\x06\x05\x04\x03\x02\x01", 10)},
        {VT_EMPTY, 0, std::string("\0\0\x02\0\0\0\0\0", 8)},
    };
    for (const Row& r : rows)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = r.vt;
        v.llVal = r.value;
        if (r.vt == VT_UI1)
            v.llVal = 0, v.bVal = (BYTE)r.value;
        if (r.vt == VT_I2 || r.vt == VT_BOOL)
            v.llVal = 0, v.iVal = (SHORT)r.value;
        if (r.vt == VT_I4 || r.vt == VT_ERROR)
            v.llVal = 0, v.lVal = (LONG)r.value;
        std::string s = Write(v);
        EXPECT_EQ(r.bytes, s) << r.vt;
        VARIANT back;
        VariantInit(&back);
        EXPECT_EQ(S_OK, Read(s, back)) << r.vt;
        EXPECT_EQ(r.vt, back.vt);
        ULONG n = r.vt == VT_EMPTY ? 0 : (ULONG)s.size() - 2;
        EXPECT_EQ(0, memcmp(&back.bVal, &v.bVal, n)) << r.vt;
    }

    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(L"ab");
    std::string s = Write(text);
    EXPECT_EQ(std::string("\x08\0\x06\0\0\0a\0b\0\0\0", 12), s);
    VARIANT back;
    VariantInit(&back);
    EXPECT_EQ(S_OK, Read(s, back));
    EXPECT_EQ(VT_BSTR, back.vt);
    EXPECT_STREQ(L"ab", back.bstrVal);
    VariantClear(&back);
    VariantClear(&text);

    // Other types travel as text and are converted back.
    VARIANT dec;
    VariantInit(&dec);
    VARIANT r8;
    VariantInit(&r8);
    r8.vt = VT_R8;
    r8.dblVal = 12.5;
    VariantChangeType(&dec, &r8, 0, VT_DECIMAL);
    s = Write(dec);
    EXPECT_EQ(std::string("\x0E\0\x0A\0\0\0"
                          "1\0"
                          "2\0.\0"
                          "5\0\0\0",
                          16),
              s);
    EXPECT_EQ(S_OK, Read(s, back));
    EXPECT_EQ(VT_DECIMAL, back.vt);
    VariantChangeType(&back, &back, 0, VT_R8);
    EXPECT_EQ(12.5, back.dblVal);
}

TEST(VariantStream, NullAndUnregisteredObjects)
{
    ComScope com;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UNKNOWN;
    v.punkVal = NULL;
    std::string s = Write(v);
    EXPECT_EQ(std::string("\x0D\0", 2) + std::string(16, '\0'), s);
    VARIANT back;
    VariantInit(&back);
    EXPECT_EQ(S_OK, Read(s, back));
    EXPECT_EQ(VT_UNKNOWN, back.vt);
    EXPECT_EQ(nullptr, back.punkVal);

    GUID unknown = {0x5a4f4a1c, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99}};
    std::string stored = std::string("\x09\0", 2) + std::string((const char*)&unknown, 16);
    EXPECT_EQ(S_OK, Read(stored, back)) << "a class that is not registered loads as null";
    EXPECT_EQ(VT_DISPATCH, back.vt);
    EXPECT_EQ(nullptr, back.pdispVal);

    // An object that cannot persist is refused with the lookup's error.
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    CExtArchiveIStream holder(&ar, false);
    v.punkVal = &holder;
    HRESULT hr = S_OK;
    Write(v, &hr);
    EXPECT_EQ(E_NOINTERFACE, hr);
}

TEST(VariantStream, DamagedFormsAreRefused)
{
    ComScope com;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = 1;
    struct Row
    {
        std::string data;
        HRESULT hr;
        const char* what;
    } rows[] = {
        {std::string("\x03", 1), E_FAIL, "short type"},
        {std::string("\x03\0\x01\x02", 4), E_FAIL, "short value"},
        {std::string("\x08\0\0\0\0\0", 6), E_FAIL, "byte count 0"},
        {std::string("\x08\0\x01\0\0\0\0", 7), E_FAIL, "byte count 1"},
        {std::string("\x08\0\x00\x00\x00\x40", 6) + "a\0", E_FAIL, "a count the file cannot hold"},
        {std::string("\x08\0\xFF\xFF\xFF\xFF", 6), E_FAIL, "the largest count"},
        {std::string("\x08\0\x08\0\0\0a\0b\0", 10), E_FAIL, "text cut short"},
        {std::string("\x0D\0\x01\x02", 4), E_FAIL, "class id cut short"},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.hr, Read(r.data, v)) << r.what;
        EXPECT_EQ(VT_EMPTY, v.vt) << r.what << ": cleared before reading";
    }
    EXPECT_EQ(E_INVALIDARG, VariantStreamRead(NULL, NULL));
    EXPECT_EQ(E_INVALIDARG, VariantStreamWrite(&v, NULL));
}

TEST(VariantStream, ValuesShareTheArchiveWithItsOtherData)
{
    ComScope com;
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        CExtArchiveIStream s(&ar, false);
        ar << (DWORD)0xAABBCCDD;
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(L"between");
        EXPECT_EQ(S_OK, VariantStreamWrite(&v, &s));
        VariantClear(&v);
        ar << (DWORD)0x11223344;
    }
    std::string data = MemFileBytes(f);
    CMemFile in((BYTE*)data.data(), (UINT)data.size());
    CArchive ar(&in, CArchive::load);
    CExtArchiveIStream s(&ar, false);
    DWORD a = 0, b = 0;
    ar >> a;
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(S_OK, VariantStreamRead(&v, &s));
    ar >> b;
    EXPECT_EQ(0xAABBCCDDu, a);
    EXPECT_STREQ(L"between", v.bstrVal);
    EXPECT_EQ(0x11223344u, b);
    VariantClear(&v);
}

TEST(VariantStream, ClearAndCopyHandleEightByteIntegersByHand)
{
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = VT_I8;
    a.llVal = -5;
    EXPECT_EQ(S_OK, VariantCopySafe(&b, &a));
    EXPECT_EQ(VT_I8, b.vt);
    EXPECT_EQ(-5, b.llVal);
    EXPECT_EQ(S_OK, VariantClearSafe(&b));
    EXPECT_EQ(VT_EMPTY, b.vt);
    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(L"copy");
    EXPECT_EQ(S_OK, VariantCopySafe(&b, &a));
    EXPECT_STREQ(L"copy", b.bstrVal);
    EXPECT_NE(a.bstrVal, b.bstrVal);
    VariantClearSafe(&a);
    VariantClearSafe(&b);
    EXPECT_EQ(E_INVALIDARG, VariantCopySafe(NULL, &a));
}
