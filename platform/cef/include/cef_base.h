// The embedded engine's reference counting, strings, threads and tasks, as
// far as the program uses them (see cef_app.h for what this stand-in is).
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Reference counting: atomic counts; the last Release deletes the object.

class CefBaseRefCounted
{
public:
    // Const, like Release, so that an object reached through a const pointer can still be shared;
    // the count itself is mutable.
    virtual void AddRef() const = 0;
    // True means this call dropped the last reference and the object is already deleted, so the
    // caller must not touch it afterwards.
    virtual bool Release() const = 0;
    virtual bool HasOneRef() const = 0;
    virtual bool HasAtLeastOneRef() const = 0;

protected:
    // Protected, so code outside the hierarchy cannot delete through this interface and has to go
    // through Release.
    virtual ~CefBaseRefCounted() {}
};

class CefRefCount
{
public:
    // A new object starts with no owner; the first CefRefPtr built on it raises the count to 1.
    CefRefCount() : m_count(0) {}
    // Relaxed order is enough here: whoever adds a reference already has access to the object, and
    // nothing is read on the strength of the new count.
    void AddRef() const { m_count.fetch_add(1, std::memory_order_relaxed); }
    // fetch_sub returns the value before the subtraction, so 1 means the count is now 0. The
    // acquire-release order makes other threads' earlier writes to the object visible to the
    // thread that deletes it.
    bool Release() const { return m_count.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    bool HasOneRef() const { return m_count.load(std::memory_order_acquire) == 1; }
    bool HasAtLeastOneRef() const { return m_count.load(std::memory_order_acquire) >= 1; }

private:
    mutable std::atomic<int> m_count;
};

// Goes last in a class body, followed by a semicolon, because it leaves the access level at
// private. One set of overrides serves all the interfaces a class inherits, so they share a single
// count, and the delete names the concrete class.
#define IMPLEMENT_REFCOUNTING(ClassName)                                                                               \
public:                                                                                                                \
    void AddRef() const override                                                                                       \
    {                                                                                                                  \
        ref_count_.AddRef();                                                                                           \
    }                                                                                                                  \
    bool Release() const override                                                                                      \
    {                                                                                                                  \
        if (ref_count_.Release())                                                                                      \
        {                                                                                                              \
            delete static_cast<const ClassName*>(this);                                                                \
            return true;                                                                                               \
        }                                                                                                              \
        return false;                                                                                                  \
    }                                                                                                                  \
    bool HasOneRef() const override                                                                                    \
    {                                                                                                                  \
        return ref_count_.HasOneRef();                                                                                 \
    }                                                                                                                  \
    bool HasAtLeastOneRef() const override                                                                             \
    {                                                                                                                  \
        return ref_count_.HasAtLeastOneRef();                                                                          \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    CefRefCount ref_count_

// Owning pointer: each non-null instance accounts for exactly one reference. It declares copies
// but no moves, so passing one by value costs an AddRef and a Release.
template <class T> class CefRefPtr
{
public:
    CefRefPtr() : m_p(nullptr) {}
    CefRefPtr(std::nullptr_t) : m_p(nullptr) {}
    // Adds a reference of its own and never adopts one; a caller that already holds a counted raw
    // pointer still has to release it.
    CefRefPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    CefRefPtr(const CefRefPtr& r) : CefRefPtr(r.m_p) {}
    // Converts between related types, for example from an implementation to its interface; it
    // compiles only where U* converts to T*.
    template <class U> CefRefPtr(const CefRefPtr<U>& r) : CefRefPtr(r.get()) {}
    ~CefRefPtr()
    {
        if (m_p)
            m_p->Release();
    }
    // The new object is referenced before the old one is released. Assigning a pointer to itself
    // with a count of 1 therefore goes 1, 2, 1; the reverse order would delete the object midway.
    CefRefPtr& operator=(T* p)
    {
        if (p)
            p->AddRef();
        T* old = m_p;
        // Stored before the old object is released, so a destructor that looks back at this
        // pointer already sees the new value.
        m_p = p;
        if (old)
            old->Release();
        return *this;
    }
    CefRefPtr& operator=(const CefRefPtr& r) { return *this = r.m_p; }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    // Hands out the pointer without a reference: it is good only while some CefRefPtr still holds
    // the object.
    operator T*() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p;
};

// A plain pointer that takes no part in the counting.
template <class T> using CefRawPtr = T*;

// ---------------------------------------------------------------------------
// Strings: UTF-16 inside, UTF-8 on request.

class CefString
{
public:
    CefString() {}
    // Null becomes the empty string, since std::wstring must not be built from a null pointer.
    CefString(const wchar_t* s) : m_s(s != nullptr ? s : L"") {}
    CefString(const std::wstring& s) : m_s(s) {}
    CefString(const char* utf8) { FromString(utf8 != nullptr ? utf8 : ""); }
    CefString(const std::string& utf8) { FromString(utf8); }
    const std::wstring& ToWString() const { return m_s; }
    std::string ToString() const;
    void FromString(const std::string& utf8);
    // Points into this object, so it lasts only until the string is changed or destroyed.
    const wchar_t* c_str() const { return m_s.c_str(); }
    size_t length() const { return m_s.length(); }
    bool empty() const { return m_s.empty(); }
    operator std::wstring() const { return m_s; }
    bool operator==(const CefString& o) const { return m_s == o.m_s; }
    bool operator!=(const CefString& o) const { return m_s != o.m_s; }

private:
    std::wstring m_s;
};

// ---------------------------------------------------------------------------
// Threads and tasks

enum CefThreadId
{
    TID_UI,
    TID_FILE_BACKGROUND,
    TID_IO,
};

// Virtual inheritance gives a class that implements several interfaces a single counted base.
class CefTask : public virtual CefBaseRefCounted
{
public:
    virtual void Execute() = 0;
};

// True only for TID_UI when called on the engine's own thread; the other ids answer false.
bool CefCurrentlyOn(CefThreadId threadId);
// Runs the task on the thread later; never waits for it.
bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task);
