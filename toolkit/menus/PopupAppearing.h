// The window property a popup menu carries from the start of its appearance
// until it takes keys. Keys pressed before are dropped, so a driver in
// another process waits for the property to go instead of guessing by time.
#pragma once

constexpr const wchar_t kPopupAppearingProp[] = L"ExtPopupMenuAppearing";
