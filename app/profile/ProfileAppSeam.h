// What the profile page needs of the application object: choosing the
// active user (or asking for the first one) after a user was edited or
// removed. The application installs its own at start-up; until then, and in
// programs without an application object, nothing happens.
#pragma once

class IProfileAppSeam
{
public:
    virtual void CheckActiveUser() = 0;

protected:
    ~IProfileAppSeam() {}
};

// Null puts the silent default back.
void SetProfileAppSeam(IProfileAppSeam* seam);
IProfileAppSeam* GetProfileAppSeam();
