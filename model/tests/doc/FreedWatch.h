// Tells a test whether the program freed an object: this test program's
// operator delete passes every pointer past a few watched ones.
#pragma once

namespace freedwatch
{
// Starts watching p, dropping the oldest watch when all slots are taken.
void Watch(const void* p);
// True once p went through operator delete after Watch(p).
bool Freed(const void* p);
} // namespace freedwatch
