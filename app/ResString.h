// User-visible texts from the string tables, in the user-interface language.
#pragma once

#include <afx.h>

// U.S. English, the language every string falls back to.
const LANGID kFallbackLanguage = 0x0409;

// Replaces text with string id in the user-interface language, cut at its
// first line feed (a command's tip part never reaches the caller). The
// language is the toolkit resource manager's (g_ResourceManagerHolder: its
// preferred language while language selection is on): a string whose block
// is missing in that language, or that is empty there, comes in U.S.
// English; a string that exists in neither leaves text empty.
void LoadResString(UINT id, CString& text);
// The same text as a value, for use inside expressions.
CString LoadResString(UINT id);
