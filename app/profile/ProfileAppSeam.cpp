/*
 * Keeps one current seam, never null: a null argument selects the silent object. The caller keeps
 * ownership of what it installs.
 */
#include "ProfileAppSeam.h"

namespace
{
class CSilentProfileAppSeam : public IProfileAppSeam
{
public:
    void CheckActiveUser() override {}
};

CSilentProfileAppSeam g_silent;
IProfileAppSeam* g_seam = &g_silent;
} // namespace

void SetProfileAppSeam(IProfileAppSeam* seam)
{
    g_seam = seam != nullptr ? seam : &g_silent;
}

IProfileAppSeam* GetProfileAppSeam()
{
    return g_seam;
}
