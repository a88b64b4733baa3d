// The local resource scope.
#include "ExtLocalResourceHelper.h"

#include <gtest/gtest.h>

namespace
{

TEST(LocalResourceScope, NestedScopesRestoreTheHandlesInReverseOrder)
{
    // A handle the helper would not set itself, so a restored value can be told from the program's
    // own.
    HINSTANCE outer = (HINSTANCE)::GetModuleHandleW(L"kernel32.dll");
    HINSTANCE saved = ::AfxGetResourceHandle();
    ::AfxSetResourceHandle(outer);
    {
        CExtLocalResourceHelper first;
        EXPECT_EQ(::AfxGetInstanceHandle(), ::AfxGetResourceHandle());
        ::AfxSetResourceHandle((HINSTANCE)::GetModuleHandleW(L"user32.dll"));
        {
            CExtLocalResourceHelper second;
            EXPECT_EQ(::AfxGetInstanceHandle(), ::AfxGetResourceHandle());
        }
        EXPECT_EQ((HINSTANCE)::GetModuleHandleW(L"user32.dll"), ::AfxGetResourceHandle());
        // An early end restores once; the destructor changes nothing more.
        first.Restore();
        // Back to what was current when first was constructed, not the user32 handle set since.
        EXPECT_EQ(outer, ::AfxGetResourceHandle());
        ::AfxSetResourceHandle(NULL);
    }
    // NULL reads back as the program's module; a second restore by the destructor would show
    // kernel32 here.
    EXPECT_EQ(::GetModuleHandleW(NULL), ::AfxGetResourceHandle());
    ::AfxSetResourceHandle(saved);
}

} // namespace
