// Core of our class library stand-in: helpers, run-time classes, exceptions,
// files, archives. Including this header brings in the strings and the
// collections too.
#pragma once

#ifndef _AFX_H_ZV
#define _AFX_H_ZV

#include <windows.h>
#include <commdlg.h> // its GetFileTitle macro renames CFile::GetFileTitle everywhere alike
#include <oleauto.h>
#include <tchar.h>
#include <stdio.h>
#include <stdarg.h>
#include <stddef.h>
#include <time.h>

#include "afxstr.h"

// The headers define these as macros for other purposes.
#undef GetCurrentTime

// ---------------------------------------------------------------------------
// Small helpers

#ifndef AFXAPI
#define AFXAPI __stdcall
#endif
#ifndef AFX_CDECL
#define AFX_CDECL __cdecl
#endif
#ifndef AFX_API
#define AFX_API
#endif
#ifndef AFX_DATA
#define AFX_DATA
#endif
#ifndef AFX_INLINE
#define AFX_INLINE inline
#endif
#ifndef AFX_STATIC
#define AFX_STATIC static
#endif
#ifndef AFX_NOVTABLE
#define AFX_NOVTABLE
#endif
#ifndef PASCAL
#define PASCAL __stdcall
#endif
#define afx_msg
#ifndef DEBUG_NEW
#define DEBUG_NEW new
#endif
#ifndef UNUSED
#define UNUSED(x)
#endif
// Evaluates x and discards the value, where UNUSED as defined above drops x altogether.
#define UNUSED_ALWAYS(x) (void)(x)

void AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine);
void AFX_CDECL AfxTrace(LPCTSTR lpszFormat, ...);
BOOL AFXAPI AfxIsValidAddress(const void* p, UINT_PTR nBytes, BOOL bReadWrite = TRUE);
BOOL AFXAPI AfxIsValidString(LPCWSTR psz, int nLength = -1);
BOOL AFXAPI AfxIsValidString(LPCSTR psz, int nLength = -1);

#ifdef _DEBUG
// The condition is evaluated once. The comma gives the void call the value 0, so that it can stand
// on the right of ||.
#define ASSERT(f) ((void)((f) || (AfxAssertFailedLine(__FILE__, __LINE__), 0)))
#define VERIFY(f) ASSERT(f)
#define TRACE AfxTrace
#else
// The condition is not evaluated in this build, so it must not contain work the program needs;
// VERIFY is for that.
#define ASSERT(f) ((void)0)
// Still evaluates f without _DEBUG and only ignores the result, so a needed call may stand inside.
#define VERIFY(f) ((void)(f))
#define TRACE(...) ((void)0)
#endif
// Expands to nothing in both builds: pOb is not evaluated and AssertValid is not called.
#define ASSERT_VALID(pOb) ((void)0)
// In a debug build the object is called through this pointer, so it must not be null.
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#define ASSERT_POINTER(p, type) ASSERT(((p) != NULL) && AfxIsValidAddress((p), sizeof(type), FALSE))
#define ASSERT_NULL_OR_POINTER(p, type) ASSERT(((p) == NULL) || AfxIsValidAddress((p), sizeof(type), FALSE))
// The text is an argument of "%s", so percent signs in it are printed as they are. In TRACE1 to
// TRACE3 sz is itself the format. All four need a string literal, because _T works on the
// literal's prefix.
#define TRACE0(sz) TRACE(_T("%s"), _T(sz))
#define TRACE1(sz, p1) TRACE(_T(sz), p1)
#define TRACE2(sz, p1, p2) TRACE(_T(sz), p1, p2)
#define TRACE3(sz, p1, p2, p3) TRACE(_T(sz), p1, p2, p3)
// Unlike ASSERT this check stays in every build and leaves by an exception. The do/while (0) makes
// it one statement, so it also works in an if without braces that has an else.
#define ENSURE(cond)                                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(cond))                                                                                                   \
            AfxThrowInvalidArgException();                                                                             \
    } while (0)
#define ENSURE_ARG(cond) ENSURE(cond)
// Tests for null only; the object's state is not examined.
#define ENSURE_VALID(pOb) ENSURE((pOb) != NULL)

// Iteration position of the lists and maps.
struct __POSITION
{
};
// A pointer type of its own lets the compiler tell a position from other pointers; callers pass it
// back and do not look inside.
typedef __POSITION* POSITION;
// All bits set, so it differs from NULL. The step through LONG_PTR widens -1 to pointer size
// before the cast.
#define BEFORE_START_POSITION ((POSITION)(LONG_PTR)-1)

class CArchive;
class CDumpContext;
class CObject;
class CFile;

// Stand-in for the debug dump target; writes nothing.
class CDumpContext
{
public:
    CDumpContext(CFile* = NULL) {}
    // Stays 0 whatever SetDepth was given.
    int GetDepth() const { return 0; }
    void SetDepth(int) {}
    // Takes any type and returns the context, so chained dump statements compile. Their operands
    // are still evaluated.
    template <typename T> CDumpContext& operator<<(const T&) { return *this; }
    void HexDump(LPCTSTR, BYTE*, int, int) {}
    void Flush() {}
};
extern CDumpContext afxDump;

// ---------------------------------------------------------------------------
// Run-time class information

struct CRuntimeClass
{
    // Narrow text in both character builds, since the IMPLEMENT_ macros make it from the class
    // name with #.
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF for classes that are not serial
    // NULL for classes declared with DECLARE_DYNAMIC only, as these have no CreateObject function
    // to point to.
    CObject*(PASCAL* m_pfnCreateObject)();
    // The record of the base named in the IMPLEMENT_ macro. Naming the wrong base there breaks
    // every kind-of test that follows this chain.
    CRuntimeClass* m_pBaseClass;
    CRuntimeClass* m_pNextClass; // unused: the registry keeps its own list
    const void* m_pClassInit;

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Registry of the program's classes by name.
    static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
    static CRuntimeClass* PASCAL FromName(LPCWSTR lpszClassName);
    static CObject* PASCAL CreateObject(LPCSTR lpszClassName);
    static CObject* PASCAL CreateObject(LPCWSTR lpszClassName);

    // The archive's class reference form: schema, name length, name.
    void Store(CArchive& ar) const;
    static CRuntimeClass* PASCAL Load(CArchive& ar, UINT* pwSchemaNum);
};

// Registers a class in the name registry; made by the IMPLEMENT_ macros.
struct AFX_CLASSINIT
{
    // Runs while the static objects of a source file are constructed. The order between source
    // files is not fixed, so a lookup by name from another static constructor may come before the
    // registration.
    explicit AFX_CLASSINIT(const CRuntimeClass* pNewClass);
};
void AFXAPI AfxClassInit(const CRuntimeClass* pNewClass);

// A flag in the top bit, combined with the schema number by |: VERSIONABLE_SCHEMA | 2 is kept in
// m_wSchema as 0x80000002.
#define VERSIONABLE_SCHEMA (0x80000000)

// CFile becomes &CFile::classCFile. The cast removes const because the interfaces take plain
// pointers; the records are const objects, so nothing may be written through the result.
#define RUNTIME_CLASS(class_name) ((CRuntimeClass*)(&class_name::class##class_name))

// Leaves the access at public, so a class that goes on with private members needs its own label
// after the macro.
#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static const CRuntimeClass class##class_name;                                                                      \
    virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* PASCAL CreateObject();

// The typed operator is needed because a pointer variable of a derived class cannot bind to the
// CObject*& of the archive's own operator.
#define DECLARE_SERIAL(class_name)                                                                                     \
    DECLARE_DYNCREATE(class_name)                                                                                      \
    friend CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb);

// Belongs in one source file per class, as it defines the static record. The initialisers follow
// the field order of CRuntimeClass; a field added there has to be added here in the same place.
#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                                           \
    const CRuntimeClass class_name::class##class_name = {#class_name, (int)sizeof(class class_name),  (UINT)(wSchema), \
                                                         pfnNew,      RUNTIME_CLASS(base_class_name), NULL,            \
                                                         NULL};                                                        \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                                          \
    CRuntimeClass* class_name::GetRuntimeClass() const                                                                 \
    {                                                                                                                  \
        return RUNTIME_CLASS(class_name);                                                                              \
    }

// Schema 0xFFFF and a NULL creator: the class can be identified at run time, but neither
// serialised by schema nor created by name.
#define IMPLEMENT_DYNAMIC(class_name, base_class_name) IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, NULL)

// The class needs a default constructor. The creator is defined first because the record takes its
// address.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    CObject* PASCAL class_name::CreateObject()                                                                         \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// The cast after ReadObject checks nothing itself. ReadObject is given the wanted class, and the
// cast relies on it to refuse an object of another one.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                                         \
    CObject* PASCAL class_name::CreateObject()                                                                         \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)                             \
    [[maybe_unused]] CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb)                                       \
    {                                                                                                                  \
        pOb = (class_name*)ar.ReadObject(RUNTIME_CLASS(class_name));                                                   \
        return ar;                                                                                                     \
    }

// Goes through the class records and not through C++ dynamic_cast, so it can only tell classes
// apart that have the DECLARE_ and IMPLEMENT_ macros.
#define DYNAMIC_DOWNCAST(class_name, object)                                                                           \
    ((class_name*)AfxDynamicDownCast(RUNTIME_CLASS(class_name), (CObject*)(object)))
// A plain cast in both builds: a wrong class goes unnoticed, so the caller must already know the
// type. Use DYNAMIC_DOWNCAST where it is in doubt.
#define STATIC_DOWNCAST(class_name, object) ((class_name*)(object))

class CObject
{
public:
    // Overridden by the DECLARE_ macros. A class without them reports the record of its nearest
    // base that has one, and kind-of tests cannot tell the two apart.
    virtual CRuntimeClass* GetRuntimeClass() const;
    // Virtual because objects are handled as CObject*, for example those from CreateObject, and
    // are deleted through that pointer.
    virtual ~CObject() {}

    BOOL IsSerializable() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}
    virtual void Dump(CDumpContext& dc) const { (void)dc; }

    static const CRuntimeClass classCObject;

protected:
    CObject() {}

private:
    // Copying is off for every derived class that does not define it itself, which keeps two
    // objects from owning the same handle or buffer.
    CObject(const CObject&) = delete;
    void operator=(const CObject&) = delete;
};

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);

// ---------------------------------------------------------------------------
// Exceptions: thrown as pointers, caught as CException* and freed with Delete().

class CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    // Keep TRUE for an exception made with new. FALSE is for one that Delete() must not free, such
    // as a static object.
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    virtual ~CException() {}

    // Handlers end an exception with this call and not with the delete operator, since only
    // Delete() can respect m_bAutoDelete.
    void Delete();
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
};

class CSimpleException : public CException
{
    DECLARE_DYNAMIC(CSimpleException)
public:
    explicit CSimpleException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

protected:
    // The classes derived below replace this text and leave GetErrorMessage alone, so a new simple
    // exception needs little more than its message.
    virtual LPCTSTR DefaultMessage() const;
};

class CMemoryException : public CSimpleException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    explicit CMemoryException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}

protected:
    LPCTSTR DefaultMessage() const override;
};

class CNotSupportedException : public CSimpleException
{
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    explicit CNotSupportedException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}

protected:
    LPCTSTR DefaultMessage() const override;
};

class CInvalidArgException : public CSimpleException
{
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    explicit CInvalidArgException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}

protected:
    LPCTSTR DefaultMessage() const override;
};

// A failure the user has already been told about: reports nothing.
class CUserException : public CSimpleException
{
    DECLARE_DYNAMIC(CUserException)
public:
    explicit CUserException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}
    int ReportError(UINT nType = MB_OK, UINT nMessageID = 0) override;

protected:
    LPCTSTR DefaultMessage() const override;
};

class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    // The numbers follow from the order, so inserting a name shifts those after it. They mean
    // something only together with the class: endOfFile is 14 here and 3 in CArchiveException.
    enum
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = NULL);

    // Makes the object ready for another Open that reports into it. The system error becomes 0
    // here, while a newly constructed object has -1 by default.
    void Clear()
    {
        m_cause = none;
        m_lOsError = 0;
        m_strFileName.Empty();
    }
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

    // Not marked [[noreturn]], unlike AfxThrowFileException below, so a function with a result
    // still needs a return after this call to keep the compiler content.
    static void PASCAL ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = NULL);
    static void PASCAL ThrowErrno(int nErrno, LPCTSTR lpszFileName = NULL);
    static int PASCAL OsErrorToException(LONG lOsError);
    static int PASCAL ErrnoToException(int nErrno);

    int m_cause;
    // The system's own code, kept beside m_cause because the short list of causes cannot tell all
    // system errors apart.
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };

    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = NULL);
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

    int m_cause;
    CString m_strFileName;
};

// [[noreturn]] lets a function with a result end in one of these calls without a return statement.
[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] void AFXAPI AfxThrowUserException();
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = NULL);
[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = NULL);
void AFXAPI AfxAbort();

// Opens one brace, which CATCH or CATCH_ALL closes before opening the handler's own. A whole block
// is therefore TRY, CATCH, END_CATCH, with a single closing macro.
#define TRY                                                                                                            \
    try                                                                                                                \
    {
// Catches by pointer. The macros do not free the exception: a handler that ends it calls
// e->Delete(), and one that passes it on uses THROW_LAST and leaves it alone.
#define CATCH(class_name, e)                                                                                           \
    }                                                                                                                  \
    catch (class_name * e)                                                                                             \
    {                                                                                                                  \
        (void)e;
// Handlers are tried in the order written, so a derived class must come before its base:
// CMemoryException before CSimpleException.
#define AND_CATCH(class_name, e)                                                                                       \
    }                                                                                                                  \
    catch (class_name * e)                                                                                             \
    {                                                                                                                  \
        (void)e;
#define END_CATCH }
// Catches pointers to CException and derived classes only. Exceptions of the C++ library, such as
// std::bad_alloc, are thrown as objects and pass by.
#define CATCH_ALL(e)                                                                                                   \
    }                                                                                                                  \
    catch (CException * e)                                                                                             \
    {                                                                                                                  \
        (void)e;
#define AND_CATCH_ALL(e)                                                                                               \
    }                                                                                                                  \
    catch (CException * e)                                                                                             \
    {                                                                                                                  \
        (void)e;
#define END_CATCH_ALL }
#define END_TRY }
#define THROW(e) throw e
// Rethrows the exception being handled, with its full type. It is valid only while a handler is
// running; elsewhere a bare throw ends the program.
#define THROW_LAST() throw

// ---------------------------------------------------------------------------
// Time values used by file status

class CTimeSpan
{
public:
    CTimeSpan() : m_timeSpan(0) {}
    CTimeSpan(__time64_t t) : m_timeSpan(t) {}
    // The days are widened to 64 bits before multiplying, since 25000 days already exceed a 32-bit
    // count of seconds. 1 day, 2 hours, 3 minutes and 4 seconds give 93784.
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_timeSpan(nSecs + 60 * (nMins + 60 * (nHours + 24 * (__time64_t)lDays)))
    {
    }
    // Division cuts toward zero, so a negative span has negative parts: -90000 seconds are -1 day
    // and -1 hour.
    LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
    LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
    // What remains after whole days: 93784 seconds are 26 hours in total, less 24, so 2. Minutes
    // and seconds are found the same way from the next larger total.
    LONG GetHours() const { return (LONG)(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
    LONG GetMinutes() const { return (LONG)(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    LONG GetSeconds() const { return (LONG)(GetTotalSeconds() - GetTotalMinutes() * 60); }
    __time64_t GetTimeSpan() const { return m_timeSpan; }
    CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_timeSpan + s.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_timeSpan - s.m_timeSpan); }
    bool operator==(CTimeSpan s) const { return m_timeSpan == s.m_timeSpan; }
    bool operator!=(CTimeSpan s) const { return m_timeSpan != s.m_timeSpan; }
    bool operator<(CTimeSpan s) const { return m_timeSpan < s.m_timeSpan; }
    bool operator>(CTimeSpan s) const { return m_timeSpan > s.m_timeSpan; }

private:
    __time64_t m_timeSpan;
};

// Seconds since 1970 UTC; the broken-down parts are in local time.
class CTime
{
public:
    CTime() : m_time(0) {}
    CTime(__time64_t t) : m_time(t) {}
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(const SYSTEMTIME& st, int nDST = -1);
    CTime(const FILETIME& ft, int nDST = -1);
    // The #undef near the top is needed for this name; the Windows macro would turn it into a tick
    // count call.
    static CTime PASCAL GetCurrentTime();

    __time64_t GetTime() const { return m_time; }
    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetGmtTm(struct tm* ptm) const;
    bool GetAsSystemTime(SYSTEMTIME& st) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;
    CString Format(LPCTSTR pszFormat) const;
    CString FormatGmt(LPCTSTR pszFormat) const;

    CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
    // Adds plain seconds. One day is 86400 of them, so the local hour can change when the sum
    // crosses a daylight saving switch.
    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
    bool operator==(CTime t) const { return m_time == t.m_time; }
    bool operator!=(CTime t) const { return m_time != t.m_time; }
    bool operator<(CTime t) const { return m_time < t.m_time; }
    bool operator>(CTime t) const { return m_time > t.m_time; }
    bool operator<=(CTime t) const { return m_time <= t.m_time; }
    bool operator>=(CTime t) const { return m_time >= t.m_time; }

private:
    __time64_t m_time;
};

// ---------------------------------------------------------------------------
// Files

struct CFileStatus
{
    CTime m_ctime;
    CTime m_mtime;
    CTime m_atime;
    ULONGLONG m_size;
    // One byte wide, enough for the flags of CFile::Attribute; Windows attributes of 0x100 and
    // above do not fit.
    BYTE m_attribute;
    BYTE _m_padding;
    TCHAR m_szFullName[MAX_PATH];
};

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    // The low values are alternatives, not independent bits. modeRead is 0 and cannot be tested
    // with &, and shareDenyRead (0x30) contains the bits of shareExclusive and shareDenyWrite, so
    // the sharing mode must be masked with 0x70 and compared as a whole.
    enum OpenFlags
    {
        modeRead = 0x00000,
        modeWrite = 0x00001,
        modeReadWrite = 0x00002,
        shareCompat = 0x00000,
        shareExclusive = 0x00010,
        shareDenyWrite = 0x00020,
        shareDenyRead = 0x00030,
        shareDenyNone = 0x00040,
        modeNoInherit = 0x00080,
        // Empties an existing file unless modeNoTruncate is given as well; with both, the file is
        // opened as it is or created if absent.
        modeCreate = 0x01000,
        modeNoTruncate = 0x02000,
        typeText = 0x04000,   // buffered text files only
        typeBinary = 0x08000, // buffered text files only
        osNoBuffer = 0x10000,
        // Buffered text files: UTF-16 little-endian text, written and read
        // as it is, with no line-end translation. Plain files ignore it.
        typeUnicode = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
        // Every write goes through the system's cache to the disk.
        osWriteThrough = 0x100000,
    };
    // The values match the Windows file attributes except normal, which is 0 here and 0x80 there.
    enum Attribute
    {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };
    // The same numbers as the origins of both SetFilePointer and fseek, so either can take them
    // unchanged.
    enum SeekPosition
    {
        begin = 0x0,
        current = 0x1,
        end = 0x2
    };
    enum BufferCommand
    {
        bufferRead,
        bufferWrite,
        bufferCommit,
        bufferCheck
    };
    enum BufferFlags
    {
        bufferDirect = 0x01,
        bufferBlocking = 0x02
    };

    static const HANDLE hFileNull;

    CFile();
    explicit CFile(HANDLE hFile);
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags); // throws CFileException*
    virtual ~CFile();

    // Lets the object be passed to Win32 calls. The handle still belongs to the object, so the
    // receiver must not close it.
    operator HANDLE() const { return m_hFile; }

    // Reports failure by returning FALSE, with details in *pError if one is given. That suits a
    // file that may be absent, where the constructor with a path throws.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);
    virtual ULONGLONG GetPosition() const;
    virtual BOOL GetStatus(CFileStatus& rStatus) const;
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(LPCTSTR lpszNewName);

    // This and the other static functions work on a path and need no open object. Those without a
    // result can report failure only by throwing.
    static void PASCAL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void PASCAL Remove(LPCTSTR lpszFileName);
    static BOOL PASCAL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    static void PASCAL SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);

    ULONGLONG SeekToEnd();
    void SeekToBegin();

    virtual CFile* Duplicate() const;
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetLength() const;
    // Returns the bytes actually read, which near the end of the file are fewer than nCount; the
    // caller has to check the number.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // Has no result, so a failed or incomplete write can only be reported by an exception.
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void Abort();
    virtual void Flush();
    virtual void Close();
    virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = NULL, void** ppBufMax = NULL);

    HANDLE m_hFile;

protected:
    // Tells whether the destructor may close m_hFile. It is FALSE when the handle belongs to
    // someone else.
    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};

// A file in memory that grows by m_nGrowBytes, or is attached to the
// caller's bytes without a copy.
class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    virtual ~CMemFile();

    // nGrowBytes 0: the file is the caller's buffer and never grows.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the buffer to the caller, who then has to release it in the way that fits how it was
    // allocated.
    BYTE* Detach();

    ULONGLONG GetLength() const override;
    ULONGLONG GetPosition() const override;
    BOOL GetStatus(CFileStatus& rStatus) const override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    void SetLength(ULONGLONG dwNewLen) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Abort() override;
    void Flush() override;
    void Close() override;
    UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = NULL, void** ppBufMax = NULL) override;
    CFile* Duplicate() const override;
    void LockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;

protected:
    // Alloc, Realloc and Free form a set: a class that replaces one must replace all three, or
    // memory goes back to the wrong allocator. A virtual call from ~CMemFile reaches CMemFile's
    // own versions, so such a class has to release its memory in its own destructor.
    virtual BYTE* Alloc(SIZE_T nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
    virtual BYTE* Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes);
    virtual void Free(BYTE* lpMem);
    virtual void GrowFile(SIZE_T dwNewLen);

    SIZE_T m_nGrowBytes;
    SIZE_T m_nPosition;
    // The allocated size; m_nFileSize is the part in use and must not exceed it. Growing in steps
    // keeps the two apart, so small writes need not reallocate each time.
    SIZE_T m_nBufferSize;
    SIZE_T m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete;
};

// Buffered file over a C stream. Text mode (the default) translates
// LF <-> CR LF and converts text to and from the ANSI code page; binary
// mode does neither; typeUnicode reads and writes UTF-16LE as it is.
class CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    explicit CStdioFile(FILE* pOpenStream);
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags); // throws CFileException*
    virtual ~CStdioFile();

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL) override;
    virtual void WriteString(LPCTSTR lpsz);
    // Reads up to nMax-1 characters, keeping the line end; NULL at the end.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    // Reads the next line without its line end; FALSE at the end.
    virtual BOOL ReadString(CString& rString);

    // Position and length need their own versions because the C stream buffers: the handle's file
    // pointer can be ahead of what was read, and written data may not have reached the file yet.
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Abort() override;
    void Flush() override;
    void Close() override;
    CFile* Duplicate() const override;
    // A lock works on the file below the stream, while data already in the stream's buffer is not
    // affected by it.
    void LockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;

    FILE* m_pStream;

protected:
    // How text goes through the stream, from the open flags.
    enum TextMode
    {
        textAnsi,
        textBinary,
        textUnicode
    };
    TextMode m_textMode;
    void SetTextMode(UINT nOpenFlags);
    void CheckStream() const;
};

// ---------------------------------------------------------------------------
// Archives: serialisation of values, strings and objects to a CFile.

class CDocument;

class CArchive
{
public:
    // Direction is the single bit load. store is 0 and cannot be tested with &, so IsStoring asks
    // whether load is absent. The other bits combine with either: load | bNoFlushOnDelete is 3 and
    // still loads.
    enum Mode
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
        bNoByteSwap = 4
    };
    enum SchemaMapReservedRefs
    {
        objTypeArrayRef = 1
    };
    enum LoadArrayObjType
    {
        typeUndefined = 0,
        typeCRuntimeClass = 1,
        typeCObject = 2
    };

    // The archive keeps the file pointer, so the file must be open and outlive it. When storing,
    // the file is complete only after Flush or Close, as bytes wait in the buffer until then.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    // Constant: values pass in the machine's own byte order, and bNoByteSwap does not change this
    // answer.
    BOOL IsByteSwapping() const { return FALSE; }
    // Useful when loading: equal pointers mean that every buffered byte has been consumed and the
    // next read has to go to the file.
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    // Loaded bytes not yet consumed; with the file's bytes after its position
    // they bound what a reader may still ask for (checks of stored counts).
    UINT GetBufferedBytes() const { return IsLoading() ? (UINT)(m_lpBufMax - m_lpBufCur) : 0; }
    // When loading, the file's position is ahead of the archive's by the buffered bytes: with 4096
    // read and 100 consumed, by 3996. Code that uses the file directly has to allow for that.
    CFile* GetFile() const { return m_pFile; }
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    void Close();
    void Abort();

    // Text lines (no length prefix), as the stream holds them.
    void WriteString(LPCTSTR lpsz);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    BOOL ReadString(CString& rString);

    // Objects and class references
    CObject* ReadObject(const CRuntimeClass* pClass);
    // An object already stored is written as its index in the map. Shared pointers thus come back
    // as one object, and objects that point at each other do not recurse for ever.
    void WriteObject(const CObject* pOb);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = NULL, UINT* pSchema = NULL,
                             DWORD* pObTag = NULL);
    void WriteClass(const CRuntimeClass* pClassRef);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // Enters an object that the archive did not store or create itself. Storing and loading must
    // do this at the same point, or the later indices no longer match.
    void MapObject(const CObject* pOb);
    // Accepted for callers that tune the map; both values are ignored, as in SetLoadParams.
    void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128)
    {
        (void)nHashSize;
        (void)nBlockSize;
    }
    void SetLoadParams(UINT nGrowBy = 1024) { (void)nGrowBy; }

    // Reads only what WriteCount wrote; a number stored with << has another form. The value comes
    // from the file, so check it against the bytes left before allocating for it.
    DWORD_PTR ReadCount();
    void WriteCount(DWORD_PTR dwCount);

    // These operators write the bytes as they lie in memory, with no type mark. The loading side
    // has to extract the same types in the same order, or everything after the mismatch is
    // misread.
    CArchive& operator<<(BYTE by) { return WriteRaw(&by, sizeof by); }
    CArchive& operator<<(WORD w) { return WriteRaw(&w, sizeof w); }
    CArchive& operator<<(LONG l) { return WriteRaw(&l, sizeof l); }
    CArchive& operator<<(DWORD dw) { return WriteRaw(&dw, sizeof dw); }
    CArchive& operator<<(float f) { return WriteRaw(&f, sizeof f); }
    CArchive& operator<<(double d) { return WriteRaw(&d, sizeof d); }
    CArchive& operator<<(LONGLONG n) { return WriteRaw(&n, sizeof n); }
    CArchive& operator<<(ULONGLONG n) { return WriteRaw(&n, sizeof n); }
    CArchive& operator<<(int i) { return WriteRaw(&i, sizeof i); }
    CArchive& operator<<(short w) { return WriteRaw(&w, sizeof w); }
    CArchive& operator<<(char ch) { return WriteRaw(&ch, sizeof ch); }
    CArchive& operator<<(wchar_t ch) { return WriteRaw(&ch, sizeof ch); }
    CArchive& operator<<(unsigned u) { return WriteRaw(&u, sizeof u); }
    // Stored as one byte, 0 or 1. Pass text as a CString: a raw character pointer would be taken
    // as bool here, because that built-in conversion is preferred to constructing a string.
    CArchive& operator<<(bool b)
    {
        BYTE by = b ? 1 : 0;
        return WriteRaw(&by, 1);
    }
    CArchive& operator<<(const CObject* pOb)
    {
        WriteObject(pOb);
        return *this;
    }

    CArchive& operator>>(BYTE& by) { return ReadRaw(&by, sizeof by); }
    CArchive& operator>>(WORD& w) { return ReadRaw(&w, sizeof w); }
    CArchive& operator>>(LONG& l) { return ReadRaw(&l, sizeof l); }
    CArchive& operator>>(DWORD& dw) { return ReadRaw(&dw, sizeof dw); }
    CArchive& operator>>(float& f) { return ReadRaw(&f, sizeof f); }
    CArchive& operator>>(double& d) { return ReadRaw(&d, sizeof d); }
    CArchive& operator>>(LONGLONG& n) { return ReadRaw(&n, sizeof n); }
    CArchive& operator>>(ULONGLONG& n) { return ReadRaw(&n, sizeof n); }
    CArchive& operator>>(int& i) { return ReadRaw(&i, sizeof i); }
    CArchive& operator>>(short& w) { return ReadRaw(&w, sizeof w); }
    CArchive& operator>>(char& ch) { return ReadRaw(&ch, sizeof ch); }
    CArchive& operator>>(wchar_t& ch) { return ReadRaw(&ch, sizeof ch); }
    CArchive& operator>>(unsigned& u) { return ReadRaw(&u, sizeof u); }
    // Read through a BYTE because a bool must not hold other bit patterns; any value but 0 counts
    // as true.
    CArchive& operator>>(bool& b)
    {
        BYTE by = 0;
        ReadRaw(&by, 1);
        b = by != 0;
        return *this;
    }
    // NULL asks for no particular class, so any object may come back. The operator made by
    // IMPLEMENT_SERIAL names the class it expects.
    CArchive& operator>>(CObject*& pOb)
    {
        pOb = ReadObject(NULL);
        return *this;
    }
    // Needed beside the one above, because a const CObject* variable cannot bind to CObject*&.
    CArchive& operator>>(const CObject*& pOb)
    {
        pOb = ReadObject(NULL);
        return *this;
    }

    // Strings: length prefix, then the characters (UTF-16 after a marker).
    void WriteStringW(const wchar_t* psz, DWORD_PTR nLength);
    // The length is passed in and not searched for, so characters of value zero inside the text
    // can be stored too.
    void WriteStringA(const char* psz, DWORD_PTR nLength);
    CStringW ReadStringW();
    CStringA ReadStringA();

    void FillBuffer(UINT nBytesNeeded);

    UINT m_nObjectSchema;
    CDocument* m_pDocument;
    CString m_strFileName;

protected:
    CArchive& WriteRaw(const void* p, UINT n);
    // Returns no count, so missing input can only be reported by an exception; the extraction
    // operators use the value without a further check.
    CArchive& ReadRaw(void* p, UINT n);
    // The length and the character width come from the same prefix. bUnicode tells the caller
    // which kind follows, so that it can read the right number of bytes and convert.
    DWORD_PTR ReadStringLength(bool& bUnicode);
    void CheckCount();

    UINT m_nMode;
    // Set when the caller supplied the buffer, which the archive must then not free.
    BOOL m_bUserBuf;
    int m_nBufSize;
    CFile* m_pFile;
    // Lies between m_lpBufStart and m_lpBufMax. When loading, the bytes from here to m_lpBufMax
    // are still unread; when storing, those from m_lpBufStart to here still have to be written.
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
    BYTE* m_lpBufStart;

    // Objects and classes already seen: store maps pointer -> index,
    // load keeps index -> pointer (index 0 is the null reference).
    struct MapState;
    MapState* m_pMap;
    // Storing and loading must count objects and classes alike, since the stream holds only the
    // index. As 0 means null, real entries start at 1.
    UINT m_nMapCount;
};

CArchive& AFXAPI operator<<(CArchive& ar, const CStringW& str);
CArchive& AFXAPI operator>>(CArchive& ar, CStringW& str);
CArchive& AFXAPI operator<<(CArchive& ar, const CStringA& str);
CArchive& AFXAPI operator>>(CArchive& ar, CStringA& str);

// ---------------------------------------------------------------------------
// Module helpers

HINSTANCE AFXAPI AfxGetResourceHandle();
// Changes where later resource lookups go for the whole module, so code that switches it for a
// while should save the old handle and put it back.
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
HINSTANCE AFXAPI AfxFindStringResourceHandle(UINT nID);
// Pieces count from 0: with the default separator, piece 1 of "a\nb\nc" is "b". FALSE means there
// is no such piece.
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep = _T('\n'));
// The call takes no buffer size, so lpszPathOut has to offer MAX_PATH characters.
BOOL AFXAPI AfxFullPath(LPTSTR lpszPathOut, LPCTSTR lpszFileIn);
BOOL AFXAPI AfxComparePath(LPCTSTR lpszPath1, LPCTSTR lpszPath2);
UINT AFXAPI AfxGetFileName(LPCTSTR lpszPathName, LPTSTR lpszTitle, UINT nMax);
UINT AFXAPI AfxGetFileTitle(LPCTSTR lpszPathName, LPTSTR lpszTitle, UINT nMax);

#include "zvmfc_templ.h"
#include "zvmfc_coll.h"
#include "zvmfc_datetime.h"

#endif
