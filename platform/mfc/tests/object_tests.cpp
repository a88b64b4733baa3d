/*
 * Builds a small class tree with one class for each level of run-time support, then checks type
 * tests, casts, lookup by name and creation by name on it. The exception tests throw through the
 * library's helpers and compare type, cause and message. Thrown exceptions travel as pointers, so
 * each handler calls Delete() on what it caught after its last look at it.
 */
#include <afx.h>
#include <gtest/gtest.h>

// Has type information but no creator, so it can be tested for and cast to but not created through
// its runtime class.
class CShape : public CObject
{
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape
{
    DECLARE_DYNCREATE(CCircle)
public:
    // A non-zero initial value lets the creation test see that the constructor ran.
    int radius = 5;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

class CSquare : public CShape
{
    DECLARE_SERIAL(CSquare)
public:
    int side = 3;
};
// The last argument is the schema number stored with serialized objects. The serial macros include
// creation by name.
IMPLEMENT_SERIAL(CSquare, CShape, 1)

TEST(RuntimeClassTest, KindOfAndDowncast)
{
    CCircle c;
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CObject)));
    // IsKindOf() climbs from the object's class to its bases, so a sibling under the same base
    // does not match.
    EXPECT_FALSE(c.IsKindOf(RUNTIME_CLASS(CSquare)));
    EXPECT_STREQ("CCircle", c.GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(RUNTIME_CLASS(CShape), RUNTIME_CLASS(CCircle)->m_pBaseClass);
    EXPECT_FALSE(c.IsSerializable());
    EXPECT_TRUE(CSquare().IsSerializable());

    CObject* p = &c;
    EXPECT_EQ(&c, DYNAMIC_DOWNCAST(CShape, p));
    // A mismatch gives NULL instead of throwing, and so does a null pointer.
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CSquare, p));
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CSquare, (CObject*)NULL));
}

TEST(RuntimeClassTest, RegistryByNameAndDynamicCreation)
{
    // Narrow and wide names find the same CRuntimeClass object, so comparing addresses is enough.
    EXPECT_EQ(RUNTIME_CLASS(CCircle), CRuntimeClass::FromName("CCircle"));
    EXPECT_EQ(RUNTIME_CLASS(CSquare), CRuntimeClass::FromName(L"CSquare"));
    EXPECT_EQ(RUNTIME_CLASS(CFileException), CRuntimeClass::FromName("CFileException"));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("CNoSuchClass"));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName((LPCSTR)NULL));

    CObject* o = CRuntimeClass::CreateObject(L"CCircle");
    ASSERT_NE(nullptr, o);
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_EQ(5, static_cast<CCircle*>(o)->radius);
    // The object was created on the heap and belongs to the caller.
    delete o;

    // A class without a creator cannot be made by name.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CShape)->CreateObject());
    EXPECT_EQ(nullptr, CRuntimeClass::CreateObject("CNoSuchClass"));
}

TEST(ExceptionTest, ThrownAsPointersCaughtAndDeleted)
{
    struct Case
    {
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*thrower)();
        CRuntimeClass* cls;
    };
    const Case cases[] = {
        {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
        {[] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException)},
        {[] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException)},
        {[] { AfxThrowInvalidArgException(); }, RUNTIME_CLASS(CInvalidArgException)},
        {[] { AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, L"f.bin"); },
         RUNTIME_CLASS(CFileException)},
        {[] { AfxThrowArchiveException(CArchiveException::badClass); }, RUNTIME_CLASS(CArchiveException)},
    };
    for (const Case& c : cases)
    {
        // Set only in the handler, so a thrower that simply returns fails the check after
        // END_CATCH.
        bool caught = false;
        TRY
        {
            c.thrower();
        }
        // Catching the common base lets one handler serve every row; IsKindOf() then checks the
        // exact class.
        CATCH(CException, e)
        {
            caught = true;
            EXPECT_TRUE(e->IsKindOf(c.cls)) << c.cls->m_lpszClassName;
            e->Delete();
        }
        END_CATCH
        EXPECT_TRUE(caught) << c.cls->m_lpszClassName;
    }
}

TEST(ExceptionTest, FileErrorsMapToCauses)
{
    struct Case
    {
        LONG os;
        int cause;
    };
    // The last code has no cause of its own and falls back to genericException, while m_lOsError
    // still keeps 12345.
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {12345, CFileException::genericException},
    };
    for (const Case& c : cases)
    {
        try
        {
            CFileException::ThrowOsError(c.os, L"C:\\x\\name.dat");
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << c.os;
        }
        catch (CFileException* e)
        {
            EXPECT_EQ(c.cause, e->m_cause) << c.os;
            EXPECT_EQ(c.os, e->m_lOsError);
            EXPECT_STREQ(L"C:\\x\\name.dat", e->m_strFileName);
            e->Delete();
        }
    }
    // Code 0 means no error, so the call has to return normally.
    EXPECT_NO_THROW(CFileException::ThrowOsError(0));
}

TEST(ExceptionTest, MessagesAndUserException)
{
    CFileException fe(CFileException::accessDenied, ERROR_ACCESS_DENIED, L"log.txt");
    TCHAR msg[256];
    ASSERT_TRUE(fe.GetErrorMessage(msg, 256));
    EXPECT_NE(nullptr, wcsstr(msg, L"log.txt"));
    TCHAR tiny[4];
    ASSERT_TRUE(fe.GetErrorMessage(tiny, 4)); // cut, still terminated
    // The size counts the terminator: 4 leaves room for 3 characters.
    EXPECT_EQ(3u, wcslen(tiny));

    CMemoryException me;
    EXPECT_TRUE(me.GetErrorMessage(msg, 256));
    EXPECT_STRNE(L"", msg);

    CUserException ue;
    EXPECT_EQ(0, ue.ReportError()); // says nothing: the user knows

    // An exception that is not auto-deleted survives Delete().
    CException* keep = new CNotSupportedException(FALSE);
    // FALSE at construction makes this call leave the object alone, so it may still be used.
    keep->Delete();
    EXPECT_TRUE(keep->IsKindOf(RUNTIME_CLASS(CNotSupportedException)));
    // With the flag set, the next Delete() really frees the object, and keep must not be used
    // after it.
    keep->m_bAutoDelete = TRUE;
    keep->Delete();
}
