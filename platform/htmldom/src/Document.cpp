// The document: loading, look-ups, style sheets, selection and the editing
// commands the editor runs.
#include "zvhtmldom.h"
#include "DomInternal.h"

#include <windows.h>

#include <cstdio>
#include <functional>

namespace zvdom
{

namespace
{

// Builds a document tree from HTML text, answers look-ups over it, and edits it through style
// rules and numbered commands. LoadText fills m_root, and the look-ups walk that tree afresh on
// each call, so their results are snapshots. Editing depends on m_sel: the Select methods set it,
// the Range methods read it, and pasteHTML and SetFontSize change the nodes inside it and then
// move it along. Exec routes command numbers to these. A StyleSheet parses its element's text when
// asked for rules and writes the text back after a change.
bool IsHeadTag(const std::wstring& tag)
{
    return tag == L"TITLE" || tag == L"STYLE" || tag == L"META" || tag == L"LINK" || tag == L"BASE";
}

// Only space, tab, CR and LF count as blank. A text holding a non-breaking space, raw or as an
// entity, is content and so starts the body in LoadText.
bool IsBlankText(const NodePtr& n)
{
    return n->Kind() == NodeKind::Text && n->Text().find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

// Visits a node before its children, so callbacks see document order. The child list is iterated
// in place, so f must not add or remove children of a node being visited.
void Walk(const NodePtr& n, const std::function<void(const NodePtr&)>& f)
{
    f(n);
    for (const auto& c : n->ChildNodes())
        Walk(c, f);
}

} // namespace

Document::Document()
{
    // Even an empty text yields HTML with an empty HEAD and BODY, so m_root is set before any
    // look-up walks it.
    LoadText(L"");
}

void Document::Load(const std::string& bytes)
{
    // The editor hands over 7-bit text; other bytes are taken as Latin-1.
    std::wstring text;
    // The unsigned type matters: a signed byte 0xE9 would widen to 0xFFE9 instead of 0x00E9.
    for (unsigned char c : bytes)
        text += static_cast<wchar_t>(c);
    LoadText(text);
}

// Whatever the text holds ends up as HTML > HEAD, BODY; head elements met
// before the body's content go to HEAD, everything else to BODY.
void Document::LoadText(const std::wstring& html)
{
    // The old selection refers to nodes of the tree about to be replaced, so it goes first.
    m_sel = Selection();
    m_root = createElement(L"HTML");
    NodePtr head, body, rootSeen;
    std::vector<NodePtr> loose;
    // Sorts parsed nodes into the first HEAD, the first BODY and the rest. An HTML element is
    // unwrapped by recursion, keeping only its lang and dir. Nodes met after the body are appended
    // to it; those met earlier wait in loose until both parents exist.
    std::function<void(const std::vector<NodePtr>&)> take = [&](const std::vector<NodePtr>& nodes)
    {
        for (const auto& n : nodes)
        {
            if (n->TagName() == L"HTML")
            {
                for (const auto& a : {L"lang", L"dir"})
                    if (n->HasAttribute(a))
                        m_root->setAttribute(a, n->getAttribute(a));
                // The children are copied because appendChild takes a node out of its old parent,
                // which would change the list during the loop.
                take(std::vector<NodePtr>(n->ChildNodes()));
            }
            else if (n->TagName() == L"HEAD" && !head)
                head = n;
            else if (n->TagName() == L"BODY" && !body)
                body = n;
            else if (body)
                body->appendChild(n);
            else
                loose.push_back(n);
        }
    };
    take(ParseFragment(html, this));
    if (!head)
        head = createElement(L"HEAD");
    if (!body)
        body = createElement(L"BODY");
    m_root->appendChild(head);
    m_root->appendChild(body);
    // Remembered before the loose nodes go in, so they land ahead of the body's own content and
    // keep their order. With an empty body this is null and InsertBefore appends.
    NodePtr bodyFirst = body->ChildNodes().empty() ? nullptr : body->ChildNodes().front();
    bool inBody = false;
    for (const auto& n : loose)
    {
        // Once true, this stays true: the first node that is no head tag, comment or blank text
        // opens the body, and what follows goes there too. From "<TITLE>t</TITLE> <HR><META>" the
        // TITLE goes to HEAD, the blank is dropped, and HR and META go to BODY.
        inBody = inBody || !(IsHeadTag(n->TagName()) || n->Kind() == NodeKind::Comment || IsBlankText(n));
        if (inBody)
            body->InsertBefore(n, bodyFirst);
        else if (!IsBlankText(n))
            head->appendChild(n);
    }
    m_root->SetOwner(this);
    m_dirty = false;
}

NodePtr Document::createElement(const std::wstring& tag)
{
    auto n = std::make_shared<Node>(NodeKind::Element, tag);
    n->SetOwner(this);
    return n;
}

std::vector<NodePtr> Document::getElementsByTagName(const std::wstring& tag) const
{
    std::vector<NodePtr> out;
    // Element tags are stored in upper case, so the wanted tag is raised once and then compared
    // exactly.
    std::wstring t = ToUpper(tag);
    Walk(m_root,
         [&](const NodePtr& n)
         {
             if (n->IsElement() && (t == L"*" || n->TagName() == t))
                 out.push_back(n);
         });
    return out;
}

NodePtr Document::GetElementById(const std::wstring& id) const
{
    NodePtr found;
    Walk(m_root,
         [&](const NodePtr& n)
         {
             // The walk runs on after a hit, so the !found test is what makes the first element in
             // document order win when an id occurs twice. The id is compared with case.
             if (!found && n->IsElement() && n->HasAttribute(L"id") && n->getAttribute(L"id") == id)
                 found = n;
         });
    return found;
}

std::vector<StyleSheet> Document::StyleSheets() const
{
    std::vector<StyleSheet> out;
    Walk(m_root,
         [&](const NodePtr& n)
         {
             if (n->TagName() == L"STYLE" ||
                 (n->TagName() == L"LINK" && EqualNoCase(n->getAttribute(L"rel"), L"stylesheet")))
                 out.emplace_back(n);
         });
    return out;
}

std::wstring Document::Title() const
{
    auto titles = getElementsByTagName(L"TITLE");
    return titles.empty() ? L"" : titles.front()->InnerText();
}

// Absolute addresses stay; others are taken relative to the document's
// folder (or its root for "/...").
std::wstring Document::ResolveUrl(const std::wstring& address) const
{
    // With m_url at about:blank there is no folder to resolve against, so the address comes back
    // as given.
    if (address.find(L"://") != std::wstring::npos || address.rfind(L"about:", 0) == 0 ||
        address.rfind(L"data:", 0) == 0 || m_url == L"about:blank")
        return address;
    size_t scheme = m_url.find(L"://");
    if (!address.empty() && address[0] == L'/')
    {
        // The search starts after "://", so the slash found is the one that ends the host. If
        // there is none, the whole m_url is the root.
        size_t rootEnd = scheme == std::wstring::npos ? 0 : m_url.find(L'/', scheme + 3);
        return (rootEnd == std::wstring::npos ? m_url : m_url.substr(0, rootEnd)) + address;
    }
    size_t slash = m_url.rfind(L'/');
    // A last slash that belongs to "://" means the address has a host but no path. The whole of
    // m_url then serves as the folder, with a slash added.
    std::wstring base = slash == std::wstring::npos || (scheme != std::wstring::npos && slash < scheme + 3)
                            ? m_url + L"/"
                            : m_url.substr(0, slash + 1);
    return base + address;
}

std::wstring StyleSheet::Href() const
{
    return m_owner->TagName() == L"LINK" ? m_owner->getAttribute(L"href") : L"";
}

// Parses the STYLE element's text anew on each call; for other owners the list is empty. Positions
// in this list are the rule indices that addRule and SetRuleProperty take.
std::vector<CssRule> StyleSheet::Rules() const
{
    std::vector<CssRule> rules;
    if (m_owner->TagName() != L"STYLE")
        return rules;
    std::wstring text = m_owner->InnerHtml();
    // Comments go before the braces are looked for, since a brace inside one would split a rule
    // wrongly. An unclosed comment takes the rest of the text with it.
    for (size_t c; (c = text.find(L"/*")) != std::wstring::npos;)
    {
        size_t e = text.find(L"*/", c + 2);
        text.erase(c, e == std::wstring::npos ? std::wstring::npos : e + 2 - c);
    }
    size_t i = 0;
    for (size_t open; (open = text.find(L'{', i)) != std::wstring::npos;)
    {
        size_t close = text.find(L'}', open);
        if (close == std::wstring::npos)
            close = text.size();
        std::wstring sel = Trim(text.substr(i, open - i));
        Decls decls = ParseDecls(text.substr(open + 1, close - open - 1));
        // "A, B { }" is one rule per selector, as the browser lists them.
        size_t s = 0;
        // For "A, B" the size is 4: the first pass cuts at 1 and gives A, the second finds no
        // comma, cuts at 4 and gives B, and s = 5 ends the loop. Empty pieces are skipped.
        for (size_t comma; s <= sel.size(); s = comma + 1)
        {
            comma = sel.find(L',', s);
            if (comma == std::wstring::npos)
                comma = sel.size();
            std::wstring one = Trim(sel.substr(s, comma - s));
            if (!one.empty())
                rules.push_back({one, decls});
        }
        i = close + 1;
    }
    return rules;
}

void StyleSheet::WriteRules(const std::vector<CssRule>& rules)
{
    std::wstring text;
    for (const auto& r : rules)
        text += L"\r\n" + r.selector + L" { " + WriteDecls(r.decls) + L" }";
    if (!text.empty())
        text += L"\r\n";
    // The text goes in as one Text node instead of through SetInnerHtml, so it is not parsed as
    // markup and a "<" in it stays plain text.
    m_owner->SetInnerHtml(L"");
    auto t = std::make_shared<Node>(NodeKind::Text, text);
    m_owner->appendChild(t);
}

// An index of -1 or one equal to the rule count appends; other values insert before that rule. The
// index counts split selectors, so "A, B { }" takes up two places.
bool StyleSheet::addRule(const std::wstring& selector, const std::wstring& style, int index)
{
    std::vector<CssRule> rules = Rules();
    if (m_owner->TagName() != L"STYLE" || Trim(selector).empty() || index < -1 ||
        index > static_cast<int>(rules.size()))
        return false;
    CssRule r{Trim(selector), ParseDecls(style)};
    rules.insert(index == -1 ? rules.end() : rules.begin() + index, r);
    WriteRules(rules);
    return true;
}

// An empty value removes the declaration, by way of SetDecl. cssName must be lower case to match a
// parsed name. Changing rule 1 of "A, B { }" touches B alone, and the two are written back as
// separate rules.
bool StyleSheet::SetRuleProperty(int rule, const std::wstring& cssName, const std::wstring& value)
{
    std::vector<CssRule> rules = Rules();
    if (rule < 0 || rule >= static_cast<int>(rules.size()))
        return false;
    SetDecl(rules[rule].decls, cssName, value);
    WriteRules(rules);
    return true;
}

void Document::SelectCaret(const NodePtr& element)
{
    m_sel = Selection();
    m_sel.type = Selection::Text;
    m_sel.parent = element;
}

// Builds on SelectCaret, which resets the selection, and then stretches the end over the present
// children. The range is held as indices, so later changes to the child list do not move it.
void Document::SelectContents(const NodePtr& element)
{
    SelectCaret(element);
    m_sel.end = static_cast<int>(element->ChildNodes().size());
}

void Document::SelectControl(const NodePtr& element)
{
    m_sel = Selection();
    m_sel.type = Selection::Control;
    m_sel.controls.push_back(element);
}

namespace
{

void ForRange(const Selection& sel, const std::function<void(const Node&)>& f)
{
    if (sel.type != Selection::Text || !sel.parent)
        return;
    // The child count is tested as well as the end, because children may have been removed since
    // the selection was made.
    for (int i = sel.first; i < sel.end && i < static_cast<int>(sel.parent->ChildNodes().size()); ++i)
        f(*sel.parent->ChildNodes()[i]);
}

} // namespace

std::wstring Document::RangeHtml() const
{
    std::wstring out;
    ForRange(m_sel, [&](const Node& n) { WriteNode(n, out); });
    return out;
}

std::wstring Document::RangeText() const
{
    std::wstring out;
    ForRange(m_sel, [&](const Node& n) { out += n.InnerText(); });
    return out;
}

// The element holding the range; a range over exactly one element is that
// element, as the browser reports it.
NodePtr Document::RangeParent() const
{
    if (m_sel.type != Selection::Text || !m_sel.parent)
        return nullptr;
    const auto& kids = m_sel.parent->ChildNodes();
    // With first 1 and end 2 over an IMG, the IMG itself is returned. A caret, a longer range or a
    // single text node gives the parent.
    if (m_sel.end == m_sel.first + 1 && m_sel.first < static_cast<int>(kids.size()) && kids[m_sel.first]->IsElement())
        return kids[m_sel.first];
    return m_sel.parent;
}

// Replaces the selected children with the parsed nodes, or inserts at a caret. With five children
// and the range 1 to 3, children 2 and 1 are removed, the former child 3 becomes the insertion
// point, and two pasted nodes leave the caret at 3.
bool Document::pasteHTML(const std::wstring& html)
{
    if (m_sel.type != Selection::Text || !m_sel.parent)
        return false;
    NodePtr parent = m_sel.parent;
    int count = static_cast<int>(parent->ChildNodes().size());
    int first = std::min(m_sel.first, count), end = std::min(m_sel.end, count);
    // Removal runs from the back so that the indices still to be visited stay valid.
    for (int i = end; i-- > first;)
        parent->ChildNodes()[i]->removeNode(true);
    NodePtr before = first < static_cast<int>(parent->ChildNodes().size()) ? parent->ChildNodes()[first] : nullptr;
    int added = 0;
    for (auto& n : ParseFragment(html, this))
    {
        parent->InsertBefore(n, before);
        ++added;
    }
    m_sel.first = m_sel.end = first + added; // the caret after the pasted text
    m_dirty = true;
    return true;
}

bool Document::SaveAs(const std::wstring& path) const
{
    // 7-bit text as the editor loads it, so the saved file loads back alike.
    std::string bytes;
    for (wchar_t c : m_root->OuterHtml())
    {
        // Code 127 and up becomes a numeric reference, such as &#x00E9; for 0xE9, which keeps the
        // output within 7 bits.
        if (c <= 126)
        {
            bytes += static_cast<char>(c);
            continue;
        }
        char ref[16];
        snprintf(ref, sizeof ref, "&#x%04X;", static_cast<unsigned>(c));
        bytes += ref;
    }
    // Written beside the target and renamed over it: a failed write leaves
    // the old file whole.
    const std::wstring part = path + L".part";
    FILE* f = _wfopen(part.c_str(), L"wb");
    if (!f)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is tested first so that the file is closed on each path, and because buffered data
    // may fail to reach the disk only then. The file must be closed before it is renamed or
    // deleted.
    if (fclose(f) != 0 || !written || !MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
    {
        DeleteFileW(part.c_str());
        return false;
    }
    return true;
}

namespace
{

// An empty text, "0" and "false" in any case mean off; other texts, "no" included, mean on. Exec
// passes an empty text when it gets no input, which switches the option off.
bool SwitchOn(const std::wstring& value)
{
    return !value.empty() && value != L"0" && !EqualNoCase(value, L"false");
}

} // namespace

// Returns 0 for an unknown command, otherwise a set of flags. The cases match those in Exec, so a
// new command needs an entry in both. Command 26 also needs something in m_clip to be enabled.
int Document::QueryStatus(int command) const
{
    const bool editable = EqualNoCase(m_designMode, L"On");
    switch (command)
    {
    case 19:
    case 2150:
        return CmdSupported | (editable ? CmdEnabled : 0);
    case 26:
        return CmdSupported | (editable && !m_clip.empty() ? CmdEnabled : 0);
    case 71:
        return CmdSupported | CmdEnabled;
    case 2400:
        return CmdSupported | CmdEnabled | (m_autoUrl ? CmdLatched : 0);
    case 2410:
        return CmdSupported | CmdEnabled | (m_keepSelection ? CmdLatched : 0);
    default:
        return 0;
    }
}

// The size of the nearest FONT around the selection that sets one.
bool Document::FontSizeAtSelection(int& size) const
{
    NodePtr e =
        m_sel.type == Selection::Control ? (m_sel.controls.empty() ? nullptr : m_sel.controls.front()) : RangeParent();
    if (!e)
        return false;
    // Reported when no enclosing FONT has a size from 1 to 7. A missing size converts to 0, so the
    // climb goes on past that FONT.
    size = 3;
    for (; e; e = e->ParentElement())
    {
        const int n = e->TagName() == L"FONT" ? _wtoi(e->getAttribute(L"size").c_str()) : 0;
        if (n >= 1 && n <= 7)
        {
            size = n;
            break;
        }
    }
    return true;
}

// A non-null out makes the call a query: it reports the present state, ignores the input and
// returns before a command can run. Only 19, 2400 and 2410 have a value to report; the rest return
// false.
bool Document::Exec(int command, int option, const std::wstring* in, CommandValue* out)
{
    if (out)
    {
        *out = CommandValue();
        if (command == 2400 || command == 2410)
        {
            out->kind = CommandValue::Bool;
            out->number = (command == 2400 ? m_autoUrl : m_keepSelection) ? 1 : 0;
            return true;
        }
        out->kind = CommandValue::Int;
        return command == 19 && FontSizeAtSelection(out->number);
    }
    const std::wstring value = in ? *in : std::wstring();
    switch (command)
    {
    case 71:
    {
        std::wstring path = value;
        // A false from the prompt cancels the save. With ExecDontPromptUser, or with no prompt
        // set, the input is used as the path directly.
        if (option != ExecDontPromptUser && m_savePrompt && !m_savePrompt(path))
            return false;
        return SaveAs(path);
    }
    case 26:
        return pasteHTML(m_clip);
    case 2150:
        return pasteHTML(L"<HR>");
    case 2400:
        m_autoUrl = SwitchOn(value);
        return true;
    case 2410:
        m_keepSelection = SwitchOn(value);
        return true;
    case 19:
        return SetFontSize(value);
    default:
        return false;
    }
}

bool Document::SetFontSize(const std::wstring& value)
{
    if (m_sel.type != Selection::Text || !m_sel.parent)
        return false;
    int size = _wtoi(value.c_str());
    if (size < 1 || size > 7)
        return false;
    // The selected nodes go into one FONT element; a caret gets an empty one.
    NodePtr parent = m_sel.parent;
    NodePtr font = createElement(L"FONT");
    font->setAttribute(L"size", std::to_wstring(size));
    int count = static_cast<int>(parent->ChildNodes().size());
    int first = std::min(m_sel.first, count), end = std::min(m_sel.end, count);
    // The node after the range is fixed before the move, since the indices shift afterwards. From
    // a, b, c, d with the range 1 to 3, b and c go into the FONT, which is then put before d.
    NodePtr before = end < count ? parent->ChildNodes()[end] : nullptr;
    std::vector<NodePtr> moved(parent->ChildNodes().begin() + first, parent->ChildNodes().begin() + end);
    for (auto& n : moved)
        font->appendChild(n);
    parent->InsertBefore(font, before);
    // Selecting the new FONT's contents lets the next command work on the same nodes, and
    // FontSizeAtSelection then finds the size just set.
    SelectContents(font);
    m_dirty = true;
    return true;
}

} // namespace zvdom
