// CObject and the run-time class registry.
#include <afx.h>

#include <mutex>
#include <string.h>
#include <vector>

namespace
{

// Keeps one process-wide list of class descriptors and answers type questions about objects from
// them. A static AFX_CLASSINIT object hands its descriptor to AfxClassInit, which adds it under
// the lock, and FromName searches the same list under the same lock. Type tests do not touch the
// list: IsKindOf asks the object for its descriptor and follows the base pointers from there.
struct ClassRegistry
{
    std::mutex lock;
    std::vector<const CRuntimeClass*> classes;
};

// Built on first use: classes register from static initialisers in any order.
ClassRegistry& Registry()
{
    static ClassRegistry r;
    return r;
}

} // namespace

const CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, NULL, NULL, NULL, NULL};
static const AFX_CLASSINIT _init_CObject(RUNTIME_CLASS(CObject));

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsSerializable() const
{
    // Schema 0xFFFF marks a class that cannot be serialized; CObject's own descriptor carries it.
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive& ar)
{
    (void)ar;
}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    return (pObject != NULL && pObject->IsKindOf(pClass)) ? pObject : NULL;
}

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* pNewClass)
{
    AfxClassInit(pNewClass);
}

void AFXAPI AfxClassInit(const CRuntimeClass* pNewClass)
{
    if (pNewClass == NULL)
        return;
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    // The same descriptor may arrive twice; comparing addresses keeps a single entry for it.
    for (const CRuntimeClass* p : r.classes)
        if (p == pNewClass)
            return;
    r.classes.push_back(pNewClass);
}

CObject* CRuntimeClass::CreateObject() const
{
    if (m_pfnCreateObject == NULL)
        return NULL;
    try
    {
        return (*m_pfnCreateObject)();
    }
    catch (CException* e)
    {
        // The exception ends here, so it is deleted and the caller sees only NULL.
        e->Delete();
        return NULL;
    }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    if (pBaseClass == NULL)
        return FALSE;
    // The walk starts at this class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* p = this; p != NULL; p = p->m_pBaseClass)
    {
        if (p == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == NULL)
        return NULL;
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    for (const CRuntimeClass* p : r.classes)
        if (strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return const_cast<CRuntimeClass*>(p);
    return NULL;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
    if (lpszClassName == NULL)
        return NULL;
    CStringA name(lpszClassName);
    return FromName(name.GetString());
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    // FromName has released the registry lock before the object is created, so a constructor can
    // look up or register classes without deadlock.
    CRuntimeClass* p = FromName(lpszClassName);
    return p ? p->CreateObject() : NULL;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCWSTR lpszClassName)
{
    CRuntimeClass* p = FromName(lpszClassName);
    return p ? p->CreateObject() : NULL;
}
