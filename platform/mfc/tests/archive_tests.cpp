/*
 * Checks the byte format CArchive writes and how it reads that format back, using CMemFile as the
 * backing store. The pattern is to store inside an inner scope, let the archive's destructor flush
 * to the file, rewind, then load through a second archive. Expected bytes are spelled out as
 * literals, so a change to the stored format shows up even when a round trip would still succeed.
 * CNode supplies a linkable serial class for class tags and object graphs, and CPlain a class
 * without serial support.
 */
#include <afx.h>
#include <gtest/gtest.h>

#include <string>

namespace
{

// Storing and loading must handle the fields in the same order, since the stream carries no field
// names. Writing next recurses into the linked node's own Serialize, so a chain is stored depth
// first. The node does not own next: it has no destructor that follows the pointer.
class CNode : public CObject
{
    DECLARE_SERIAL(CNode)
public:
    int value = 0;
    CString name;
    CNode* next = nullptr;
    UINT loadedSchema = 0;

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << value << name << next;
        else
        {
            // The schema is taken before the nested object read below, while it still describes
            // this node.
            loadedSchema = ar.GetObjectSchema();
            CObject* p;
            ar >> value >> name >> p;
            // The cast is unchecked and relies on the stream holding a CNode or null at this
            // point. In a cycle the pointer may refer to a node whose own Serialize has not
            // finished yet, so it may be kept here but its fields should not be read.
            next = static_cast<CNode*>(p);
        }
    }
};
IMPLEMENT_SERIAL(CNode, CObject, 3)

class CPlain : public CObject
{
    DECLARE_DYNCREATE(CPlain)
};
IMPLEMENT_DYNCREATE(CPlain, CObject)

std::string Stored(CMemFile& f)
{
    // Rewinds before reading, because the position is at the end after a store, and again
    // afterwards so that the caller can load from the same file.
    ULONGLONG n = f.GetLength();
    f.SeekToBegin();
    std::string out((size_t)n, '\0');
    f.Read(&out[0], (UINT)n);
    f.SeekToBegin();
    return out;
}

template <class Fn> std::string Store(Fn fn)
{
    CMemFile f;
    {
        // The archive buffers its output, so it has to be destroyed before Stored measures the
        // file; without the inner scope, bytes still in the buffer would be missing.
        CArchive ar(&f, CArchive::store);
        fn(ar);
    }
    return Stored(f);
}

TEST(CArchiveTest, ValuesRoundTripLittleEndian)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar << (BYTE)1 << (WORD)0x0203 << (DWORD)0x04050607 << (LONG)-2 << 1.5 << 2.5f << (LONGLONG)-3
           << (ULONGLONG)0x1122334455667788ull << true << L'w';
    }
    std::string bytes = Stored(f);
    EXPECT_EQ(std::string("\x01\x03\x02\x07\x06\x05\x04", 7), bytes.substr(0, 7));
    // Seven bytes for the three unsigned values checked above, then LONG, double, float, LONGLONG,
    // ULONGLONG, bool and a two-byte wchar_t: 42 in all.
    EXPECT_EQ(7u + 4 + 8 + 4 + 8 + 8 + 1 + 2, bytes.size());

    CArchive ar(&f, CArchive::load);
    BYTE b;
    WORD w;
    DWORD dw;
    LONG l;
    double d;
    float fl;
    LONGLONG ll;
    ULONGLONG ull;
    bool flag;
    wchar_t ch;
    ar >> b >> w >> dw >> l >> d >> fl >> ll >> ull >> flag >> ch;
    EXPECT_EQ(1, b);
    EXPECT_EQ(0x0203, w);
    EXPECT_EQ(0x04050607u, dw);
    EXPECT_EQ(-2, l);
    EXPECT_EQ(1.5, d);
    EXPECT_EQ(2.5f, fl);
    EXPECT_EQ(-3, ll);
    EXPECT_EQ(0x1122334455667788ull, ull);
    EXPECT_TRUE(flag);
    EXPECT_EQ(L'w', ch);
    // All 42 bytes have been consumed, so one more byte must raise instead of yielding a leftover
    // value.
    EXPECT_THROW(ar >> b, CArchiveException*);
}

TEST(CArchiveTest, StringAndCountForms)
{
    struct Case
    {
        const char* name;
        std::string expected;
        std::string actual;
    };
    CString longText(L'x', 300);
    // Explicit lengths keep the embedded zero bytes, and the split literals stop a hex escape from
    // absorbing the letters after it. FF FE FF marks UTF-16 text. A length of 300 does not fit the
    // single length byte, so FF is followed by 2C 01 (0x012C). Likewise 70000 is 0x00011170,
    // written as FF FF and then 70 11 01 00.
    const Case cases[] = {
        {"short UTF-16",
         std::string("\xFF\xFE\xFF\x02"
                     "a\0b\0",
                     8),
         Store([](CArchive& ar) { ar << CString(L"ab"); })},
        {"empty", std::string("\xFF\xFE\xFF\x00", 4), Store([](CArchive& ar) { ar << CString(); })},
        {"8-bit",
         std::string("\x02"
                     "ab",
                     3),
         Store([](CArchive& ar) { ar << CStringA("ab"); })},
        {"300 units", std::string("\xFF\xFE\xFF\xFF\x2C\x01", 6),
         Store([&](CArchive& ar) { ar << longText; }).substr(0, 6)},
        {"count 5", std::string("\x05\x00", 2), Store([](CArchive& ar) { ar.WriteCount(5); })},
        {"count 70000", std::string("\xFF\xFF\x70\x11\x01\x00", 6), Store([](CArchive& ar) { ar.WriteCount(70000); })},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.name;

    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar << longText << CStringA("narrow") << CString(L"wide\u00e9");
        ar.WriteCount(70000);
    }
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CString a, widened;
    CStringA narrowed;
    ar >> a >> widened >> narrowed; // either width reads either form
    EXPECT_TRUE(a == longText);
    EXPECT_STREQ(L"narrow", (LPCTSTR)widened);
    // The narrow result depends on an ANSI code page that maps U+00E9 to byte E9, as 1252 does.
    EXPECT_STREQ("wide\xE9", (LPCSTR)narrowed);
    EXPECT_EQ(70000u, ar.ReadCount());
}

TEST(CArchiveTest, ClassReferenceForm)
{
    std::string bytes = Store(
        [](CArchive& ar)
        {
            ar.WriteClass(RUNTIME_CLASS(CNode));
            ar.WriteClass(RUNTIME_CLASS(CNode));
        });
    // New class: tag FFFF, schema, name length, name; then a reference to index 1.
    EXPECT_EQ(std::string("\xFF\xFF\x03\x00\x05\x00"
                          "CNode"
                          "\x01\x80",
                          13),
              bytes);

    CMemFile f;
    f.Write(bytes.data(), (UINT)bytes.size());
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    UINT schema = 0;
    EXPECT_EQ(RUNTIME_CLASS(CNode), ar.ReadClass(RUNTIME_CLASS(CNode), &schema));
    EXPECT_EQ(3u, schema);
    // The second tag, 0x8001, is the class bit plus index 1. It resolves only because this same
    // archive read the full class record first.
    EXPECT_EQ(RUNTIME_CLASS(CNode), ar.ReadClass());

    // A class that is not serial has no reference form.
    CMemFile g;
    CArchive st(&g, CArchive::store);
    EXPECT_THROW(st.WriteClass(RUNTIME_CLASS(CPlain)), CNotSupportedException*);
    // Nor can one be asked for when reading.
    f.SeekToBegin();
    CArchive again(&f, CArchive::load);
    EXPECT_THROW(again.ReadClass(RUNTIME_CLASS(CPlain)), CArchiveException*);
}

TEST(CArchiveTest, ObjectGraphsKeepSharedReferences)
{
    CMemFile f;
    {
        CNode a, b;
        a.value = 1;
        a.name = L"first";
        b.value = 2;
        b.name = L"second";
        a.next = &b;
        b.next = &a; // a cycle
        CArchive ar(&f, CArchive::store);
        // Storing a reaches b through next, and b's link back to a becomes a reference, which ends
        // the recursion. The explicit b is then a reference too, and the last entry is a null tag.
        ar << &a << &b << (CObject*)NULL;
    }
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CNode* a = NULL;
    CNode* b = NULL;
    // Starts non-null so that the check below proves the load really stored a null.
    CObject* none = reinterpret_cast<CObject*>(1);
    ar >> a >> b >> none;
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(1, a->value);
    EXPECT_STREQ(L"second", (LPCTSTR)b->name);
    EXPECT_EQ(b, a->next);
    EXPECT_EQ(a, b->next);
    EXPECT_EQ(3u, a->loadedSchema);
    EXPECT_EQ(nullptr, none);
    // Two deletes suffice because the load built one object per stored node; the pointers compared
    // above are shared, not copies.
    delete a;
    delete b;
}

TEST(CArchiveTest, BadInputRaisesArchiveExceptions)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int cause;
    };
    // Each entry breaks one step of reading an object: looking up the name, matching schema 9
    // against the registered 3, resolving class index 5 or object index 7, reading a five-letter
    // name from three bytes, and reading a two-byte tag from one. The short name is reported as
    // badClass, the short tag as endOfFile.
    const Case cases[] = {
        {"unknown class",
         std::string("\xFF\xFF\x01\x00\x03\x00"
                     "CXy",
                     9),
         CArchiveException::badClass},
        {"wrong schema",
         std::string("\xFF\xFF\x09\x00\x05\x00"
                     "CNode",
                     11),
         CArchiveException::badSchema},
        {"class index never seen", std::string("\x05\x80", 2), CArchiveException::badIndex},
        {"object index never seen", std::string("\x07\x00", 2), CArchiveException::badIndex},
        {"truncated name",
         std::string("\xFF\xFF\x03\x00\x05\x00"
                     "CNo",
                     9),
         CArchiveException::badClass},
        {"truncated tag", std::string("\xFF", 1), CArchiveException::endOfFile},
    };
    for (const Case& c : cases)
    {
        CMemFile f;
        f.Write(c.bytes.data(), (UINT)c.bytes.size());
        f.SeekToBegin();
        CArchive ar(&f, CArchive::load);
        try
        {
            CObject* p = ar.ReadObject(RUNTIME_CLASS(CNode));
            delete p;
            ADD_FAILURE() << c.name;
        }
        catch (CArchiveException* e)
        {
            EXPECT_EQ(c.cause, e->m_cause) << c.name;
            // MFC exceptions thrown by pointer are released with Delete, after the last use of
            // m_cause.
            e->Delete();
        }
    }

    // A string whose length runs past the data.
    CMemFile f;
    // After the UTF-16 marker, FF and FF FF escape to a 32-bit length, which takes in the letter
    // a: FF FF 7F 61 is 0x617FFFFF units, with one byte left to read.
    f.Write("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\x7F"
            "ab",
            11);
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CString s;
    EXPECT_THROW(ar >> s, CArchiveException*);
}

TEST(CArchiveTest, CollectionsSerialize)
{
    CMemFile f;
    {
        CStringArray sa;
        sa.Add(L"one");
        sa.Add(L"two");
        CArray<int, int> ia;
        ia.Add(5);
        ia.Add(-6);
        CMapStringToString ms;
        ms[L"k"] = L"v";
        CArchive ar(&f, CArchive::store);
        // Serialize is called directly, so no class tags separate the collections; the load below
        // must use the same types in the same order.
        sa.Serialize(ar);
        ia.Serialize(ar);
        ms.Serialize(ar);
    }
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CStringArray sa;
    CArray<int, int> ia;
    CMapStringToString ms;
    sa.Serialize(ar);
    ia.Serialize(ar);
    ms.Serialize(ar);
    ASSERT_EQ(2, sa.GetSize());
    EXPECT_STREQ(L"two", (LPCTSTR)sa[1]);
    ASSERT_EQ(2, ia.GetSize());
    EXPECT_EQ(-6, ia[1]);
    CString v;
    EXPECT_TRUE(ms.Lookup(L"k", v));
    EXPECT_STREQ(L"v", (LPCTSTR)v);
}

TEST(CArchiveTest, WritesThroughToAFileOnClose)
{
    CMemFile f;
    // A 16-byte buffer is smaller than the 43 bytes written (ten DWORDs plus three), so data has
    // to spill to the file before Close.
    CArchive ar(&f, CArchive::store, 16);
    for (int i = 0; i < 10; i++)
        ar << (DWORD)i;
    ar.Write("abc", 3);
    ar.Close();
    EXPECT_EQ(43u, f.GetLength());

    f.SeekToBegin();
    CArchive in(&f, CArchive::load, 16);
    DWORD v = 0;
    for (int i = 0; i < 10; i++)
        in >> v;
    EXPECT_EQ(9u, v);
    char buf[8] = {};
    // Asking for 8 bytes with 3 left returns the short count without raising. The zeroed buffer
    // keeps the text terminated.
    EXPECT_EQ(3u, in.Read(buf, 8));
    EXPECT_STREQ("abc", buf);
    EXPECT_THROW(in << (BYTE)1, CArchiveException*);
}

} // namespace
