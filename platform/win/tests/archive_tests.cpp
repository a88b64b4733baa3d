// Archives with class references over memory files, caller bytes and COM
// streams, as the toolkit stores its theme state and bitmaps.
#include "test_util.h"
#include <afxole.h>

#include <vector>

// Serial classes live outside the anonymous namespace: their archive
// operators are found by name.
class CShape : public CObject
{
    DECLARE_SERIAL(CShape)
public:
    int m_n = 0;
    CString m_name;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_n << m_name;
        else
            ar >> m_n >> m_name;
    }
};
IMPLEMENT_SERIAL(CShape, CObject, 1)

class CCircle : public CShape
{
    DECLARE_SERIAL(CCircle)
public:
    double m_r = 0;
    void Serialize(CArchive& ar) override
    {
        CShape::Serialize(ar);
        if (ar.IsStoring())
            ar << m_r;
        else
            ar >> m_r;
    }
};
IMPLEMENT_SERIAL(CCircle, CShape, VERSIONABLE_SCHEMA | 2)

class COther : public CObject
{
    DECLARE_SERIAL(COther)
};
IMPLEMENT_SERIAL(COther, CObject, 1)

class CNotSerial : public CObject
{
    DECLARE_DYNAMIC(CNotSerial)
};
IMPLEMENT_DYNAMIC(CNotSerial, CObject)

namespace
{

// Stores two class references and an object graph with a shared object.
void StoreSample(CFile& file)
{
    CArchive ar(&file, CArchive::store);
    ar << (DWORD)0 << (DWORD)0; // leading words, as the theme state has
    ar.WriteClass(RUNTIME_CLASS(CCircle));
    ar.WriteClass(RUNTIME_CLASS(CCircle)); // second time: a back reference
    CCircle c;
    c.m_n = 7;
    c.m_name = _T("round");
    c.m_r = 2.5;
    ar << &c << &c;
    ar << (CObject*)NULL;
    ar.Close();
}

void LoadAndCheckSample(CFile& file)
{
    CArchive ar(&file, CArchive::load);
    DWORD w1 = 1, w2 = 1;
    ar >> w1 >> w2;
    EXPECT_EQ(0u, w1 + w2);
    UINT nSchema = 0;
    EXPECT_EQ(RUNTIME_CLASS(CCircle), ar.ReadClass(RUNTIME_CLASS(CShape), &nSchema));
    EXPECT_EQ(2u, nSchema);
    EXPECT_EQ(RUNTIME_CLASS(CCircle), ar.ReadClass());
    CObject* p1 = NULL;
    CObject* p2 = NULL;
    CObject* p3 = (CObject*)1;
    ar >> p1 >> p2 >> p3;
    ASSERT_NE(nullptr, p1);
    EXPECT_EQ(p1, p2); // one object, referenced twice
    EXPECT_EQ(nullptr, p3);
    ASSERT_TRUE(p1->IsKindOf(RUNTIME_CLASS(CCircle)));
    CCircle* pc = (CCircle*)p1;
    EXPECT_EQ(7, pc->m_n);
    EXPECT_STREQ(_T("round"), (LPCTSTR)pc->m_name);
    EXPECT_EQ(2.5, pc->m_r);
    delete p1;
}

TEST(Archive, ClassReferencesRoundTripThroughAMemoryFile)
{
    CMemFile file;
    StoreSample(file);
    // The first class reference: new-class tag, schema, name length, name.
    file.SeekToBegin();
    BYTE head[8 + 2 + 2 + 2 + 7];
    ASSERT_EQ(sizeof(head), file.Read(head, sizeof(head)));
    const BYTE expected[] = {0xFF, 0xFF, 0x02, 0x00, 0x07, 0x00, 'C', 'C', 'i', 'r', 'c', 'l', 'e'};
    EXPECT_EQ(0, memcmp(head + 8, expected, sizeof(expected)));
    file.SeekToBegin();
    LoadAndCheckSample(file);
}

TEST(Archive, RoundTripThroughCallerBytesAndAComStream)
{
    // Caller bytes, without a copy.
    std::vector<BYTE> bytes(512, 0xCC);
    {
        CMemFile file(bytes.data(), (UINT)bytes.size());
        StoreSample(file);
    }
    EXPECT_EQ(0xFF, bytes[8]); // written in place
    {
        CMemFile file(bytes.data(), (UINT)bytes.size());
        LoadAndCheckSample(file);
    }

    // A COM stream, as the toolkit's synchronisation blobs.
    COleStreamFile stream;
    ASSERT_TRUE(stream.CreateMemoryStream());
    StoreSample(stream);
    EXPECT_GT(stream.GetLength(), 20u);
    stream.SeekToBegin();
    LoadAndCheckSample(stream);
}

TEST(Archive, BadClassReferencesAndShortDataThrow)
{
    CMemFile file;
    StoreSample(file);

    // A class reference that is not the kind asked for.
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        DWORD w;
        ar >> w >> w;
        bool bThrown = false;
        try
        {
            ar.ReadClass(RUNTIME_CLASS(COther));
        }
        catch (CArchiveException* e)
        {
            bThrown = true;
            e->Delete();
        }
        EXPECT_TRUE(bThrown);
        ar.Abort();
    }

    // Data that ends in the middle of a class reference.
    CMemFile shortFile;
    ULONGLONG n = file.GetLength();
    file.SeekToBegin();
    std::vector<BYTE> all((size_t)n);
    file.Read(all.data(), (UINT)n);
    shortFile.Write(all.data(), 12);
    shortFile.SeekToBegin();
    {
        CArchive ar(&shortFile, CArchive::load);
        DWORD w;
        ar >> w >> w;
        int nCause = -1;
        try
        {
            ar.ReadClass();
        }
        catch (CArchiveException* e)
        {
            nCause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(CArchiveException::endOfFile, nCause);
        ar.Abort();
    }

    // Storing a class that is not serial is refused.
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    bool bRefused = false;
    try
    {
        ar.WriteClass(RUNTIME_CLASS(CNotSerial));
    }
    catch (CException* e)
    {
        bRefused = true;
        e->Delete();
    }
    EXPECT_TRUE(bRefused);
    ar.Abort();
}

} // namespace
