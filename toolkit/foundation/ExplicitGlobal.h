// CExtExplicitGlobal<T>: storage for a process-wide toolkit object that is
// built and destroyed at explicit points (the toolkit's start-up and
// teardown), never by the order of static initialisers across files.
// The slot itself is constant-initialised and has no destructor, so it is
// usable before and after the C++ run-time's static construction and exit.
#pragma once

#include <new>
#include <utility>

template <class T> class CExtExplicitGlobal
{
public:
    constexpr CExtExplicitGlobal() : m_storage(), m_bBuilt(false), m_bBuilding(false), m_bDestroying(false) {}
    CExtExplicitGlobal(const CExtExplicitGlobal&) = delete;
    CExtExplicitGlobal& operator=(const CExtExplicitGlobal&) = delete;

    // Builds the object unless it exists; returns it.
    template <class... Args> T& Construct(Args&&... args)
    {
        if (!m_bBuilt && !m_bBuilding)
        {
            // A constructor that reaches its own global gets the object
            // under construction, as with a plain global, not a second one.
            m_bBuilding = true;
            new (m_storage.bytes) T(std::forward<Args>(args)...);
            m_bBuilding = false;
            m_bBuilt = true;
        }
        return *Ptr();
    }

    // Destroys the object when it exists; Peek() is null afterwards.
    void Destroy()
    {
        if (m_bBuilt)
        {
            // Cleared first: Peek() answers null while the destructor runs.
            m_bBuilt = false;
            // Code the destructor runs that reaches the global gets the object
            // it is in, as with a plain global: building a new one here would
            // put it over the object being destroyed.
            m_bDestroying = true;
            Ptr()->~T();
            m_bDestroying = false;
        }
    }

    bool IsBuilt() const { return m_bBuilt; }
    // True while the constructor or the destructor runs.
    bool IsChanging() const { return m_bBuilding || m_bDestroying; }
    // The object in the slot, also while it is being built or destroyed.
    T& Current() { return *Ptr(); }

    // The object, or null while it is not built.
    T* Peek() { return m_bBuilt ? Ptr() : nullptr; }

    // The object, built with its default constructor on first use (a
    // program or test that runs no toolkit start-up still works).
    T& Get() { return (m_bBuilt || m_bBuilding || m_bDestroying) ? *Ptr() : Construct(); }
    T* operator->() { return &Get(); }
    T& operator*() { return Get(); }

private:
    T* Ptr() { return std::launder(reinterpret_cast<T*>(m_storage.bytes)); }

    union Storage
    {
        constexpr Storage() : dummy() {}
        char dummy;
        alignas(T) unsigned char bytes[sizeof(T)];
    } m_storage;
    bool m_bBuilt;
    bool m_bBuilding;
    bool m_bDestroying;
};
