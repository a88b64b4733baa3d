// Helpers shared by the model's sources: style declarations and trimming.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zvdom
{

using Decls = std::vector<std::pair<std::wstring, std::wstring>>;
Decls ParseDecls(const std::wstring& text);
std::wstring WriteDecls(const Decls& decls);
void SetDecl(Decls& decls, const std::wstring& name, const std::wstring& value);
std::wstring Trim(const std::wstring& s); // blanks, tabs, CR and LF

} // namespace zvdom
