// Nodes: tree links, attributes, inline style, HTML in and out, tables.
#include "zvhtmldom.h"
#include "DomInternal.h"

#include <algorithm>
#include <cwctype>

namespace zvdom
{

namespace
{

// Keeps the node tree consistent and gives access to its attributes, inline style, text and table
// structure. A link has two sides, the parent's m_children and the child's m_parent, and the
// methods that insert or remove nodes change both together. InsertBefore is the central step:
// appendChild, the HTML setters and the table methods attach nodes through it. Inline style has no
// store of its own; it is parsed from the style attribute and written back there. Row and cell
// indices are positions in the lists that Rows and Cells build on each call.
std::wstring AttrName(const std::wstring& name)
{
    return EqualNoCase(name, L"className") ? L"class" : name;
}

} // namespace

std::wstring Trim(const std::wstring& s)
{
    size_t a = s.find_first_not_of(L" \t\r\n");
    if (a == std::wstring::npos)
        return L"";
    return s.substr(a, s.find_last_not_of(L" \t\r\n") - a + 1);
}

// Splits at semicolons and then at the first colon, so a value may itself hold colons. Names
// become lower case and values keep theirs; pieces without a colon or a name are dropped. "Color:
// Red; ;x" gives the single pair color and Red. Repeated names stay in the list, in order.
Decls ParseDecls(const std::wstring& text)
{
    Decls out;
    size_t i = 0;
    while (i < text.size())
    {
        size_t semi = text.find(L';', i);
        if (semi == std::wstring::npos)
            semi = text.size();
        std::wstring part = text.substr(i, semi - i);
        size_t colon = part.find(L':');
        if (colon != std::wstring::npos)
        {
            std::wstring name = Trim(part.substr(0, colon));
            for (auto& c : name)
                c = static_cast<wchar_t>(std::towlower(c));
            if (!name.empty())
                out.emplace_back(name, Trim(part.substr(colon + 1)));
        }
        i = semi + 1;
    }
    return out;
}

std::wstring WriteDecls(const Decls& decls)
{
    std::wstring s;
    for (const auto& d : decls)
        s += (s.empty() ? L"" : L"; ") + d.first + L": " + d.second;
    return s;
}

// An empty value means remove, so a declaration never gets set to nothing; removing an absent name
// does nothing. The first match is the one changed, and it is also the one GetStyle reads. Names
// are compared exactly, so callers pass them in lower case.
void SetDecl(Decls& decls, const std::wstring& name, const std::wstring& value)
{
    auto it = std::find_if(decls.begin(), decls.end(), [&](const auto& d) { return d.first == name; });
    if (it != decls.end() && value.empty())
        decls.erase(it);
    else if (it != decls.end())
        it->second = value;
    else if (!value.empty())
        decls.emplace_back(name, value);
}

Node::Node(NodeKind kind, std::wstring tagOrText) : m_kind(kind)
{
    // Only elements get a tag; text and comments keep an empty m_tag. Code that compares tags
    // therefore needs no separate check of the node kind.
    if (kind == NodeKind::Element)
        m_tag = ToUpper(std::move(tagOrText));
    else
        m_text = std::move(tagOrText);
}

NodePtr Node::ParentElement() const
{
    NodePtr p = Parent();
    return p && p->IsElement() ? p : nullptr;
}

int Node::IndexInParent() const
{
    NodePtr p = Parent();
    if (!p)
        return -1;
    for (size_t i = 0; i < p->m_children.size(); ++i)
        if (p->m_children[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

NodePtr Node::nextSibling() const
{
    NodePtr p = Parent();
    int i = IndexInParent();
    // Without a parent the index is -1 and i + 1 would be 0, so the test of p has to come first.
    return p && i + 1 < static_cast<int>(p->m_children.size()) ? p->m_children[i + 1] : nullptr;
}

NodePtr Node::previousSibling() const
{
    NodePtr p = Parent();
    int i = IndexInParent();
    return p && i > 0 ? p->m_children[i - 1] : nullptr;
}

std::vector<NodePtr> Node::Children() const
{
    std::vector<NodePtr> out;
    for (const auto& c : m_children)
        if (c->IsElement())
            out.push_back(c);
    return out;
}

// Passes the owner down the whole subtree, so that a moved branch hands the right document to
// ParseFragment later.
void Node::SetOwner(Document* doc)
{
    m_doc = doc;
    for (auto& c : m_children)
        c->SetOwner(doc);
}

bool Node::HasAttribute(const std::wstring& name) const
{
    std::wstring n = AttrName(name);
    for (const auto& a : m_attrs)
        if (EqualNoCase(a.first, n))
            return true;
    return false;
}

// Returns an empty text both for a missing attribute and for one without a value; HasAttribute
// tells the two apart.
std::wstring Node::getAttribute(const std::wstring& name) const
{
    std::wstring n = AttrName(name);
    for (const auto& a : m_attrs)
        if (EqualNoCase(a.first, n))
            return a.second;
    return L"";
}

// An existing attribute keeps its place and its stored name, and only the value changes. A new one
// goes to the end with a lower-case name, and WriteNode prints them in that order.
void Node::setAttribute(const std::wstring& name, const std::wstring& value)
{
    std::wstring n = AttrName(name);
    for (auto& a : m_attrs)
        if (EqualNoCase(a.first, n))
        {
            a.second = value;
            return;
        }
    std::wstring lower = n;
    for (auto& c : lower)
        c = static_cast<wchar_t>(std::towlower(c));
    m_attrs.emplace_back(lower, value);
}

bool Node::removeAttribute(const std::wstring& name)
{
    std::wstring n = AttrName(name);
    for (auto it = m_attrs.begin(); it != m_attrs.end(); ++it)
        if (EqualNoCase(it->first, n))
        {
            m_attrs.erase(it);
            return true;
        }
    return false;
}

std::wstring Node::GetStyle(const std::wstring& cssName) const
{
    for (const auto& d : ParseDecls(getAttribute(L"style")))
        if (d.first == cssName)
            return d.second;
    return L"";
}

void Node::SetStyle(const std::wstring& cssName, const std::wstring& value)
{
    Decls decls = ParseDecls(getAttribute(L"style"));
    SetDecl(decls, cssName, value);
    // When the last declaration goes, the attribute goes too; an empty value would be written out
    // as a bare style.
    if (decls.empty())
        removeAttribute(L"style");
    else
        setAttribute(L"style", WriteDecls(decls));
}

std::wstring Node::InnerHtml() const
{
    std::wstring out;
    for (const auto& c : m_children)
        WriteNode(*c, out);
    return out;
}

std::wstring Node::OuterHtml() const
{
    std::wstring out;
    WriteNode(*this, out);
    return out;
}

std::wstring Node::InnerText() const
{
    if (m_kind == NodeKind::Comment)
        return L"";
    if (m_kind == NodeKind::Text)
    {
        // &amp; has to come last: "&amp;lt;" must end as "&lt;", and decoding the ampersand first
        // would turn it into "<". Each search resumes one past the replacement, so "&amp;amp;"
        // becomes "&amp;" and no less.
        static const std::pair<const wchar_t*, const wchar_t*> kEnt[] = {
            {L"&nbsp;", L"\u00A0"}, {L"&lt;", L"<"}, {L"&gt;", L">"}, {L"&quot;", L"\""}, {L"&amp;", L"&"}};
        std::wstring s = m_text;
        for (const auto& e : kEnt)
            for (size_t p = s.find(e.first); p != std::wstring::npos; p = s.find(e.first, p + 1))
                s.replace(p, wcslen(e.first), e.second);
        return s;
    }
    std::wstring out;
    for (const auto& c : m_children)
        out += c->InnerText();
    return out;
}

bool Node::SetInnerHtml(const std::wstring& html)
{
    if (!IsElement())
        return false;
    // Old children may still be held elsewhere, so their parent link is cleared. With a stale
    // link, a later InsertBefore would get -1 from IndexInParent and erase at a wrong position.
    for (auto& c : m_children)
        c->m_parent.reset();
    m_children.clear();
    for (auto& n : ParseFragment(html, m_doc))
        appendChild(n);
    return true;
}

// Returns false for an unknown position, and for beforeBegin or afterEnd on a node without a
// parent; the tree then stays as it was.
bool Node::insertAdjacentHTML(const std::wstring& where, const std::wstring& html)
{
    NodePtr parent = Parent();
    std::vector<NodePtr> nodes = ParseFragment(html, m_doc);
    if (EqualNoCase(where, L"afterBegin"))
    {
        // The old first child is taken once, before the loop. Inserting before the current first
        // child each time would reverse the new nodes.
        NodePtr first = m_children.empty() ? nullptr : m_children.front();
        for (auto& n : nodes)
            InsertBefore(n, first);
    }
    else if (EqualNoCase(where, L"beforeEnd"))
        for (auto& n : nodes)
            appendChild(n);
    else if (parent && EqualNoCase(where, L"beforeBegin"))
        for (auto& n : nodes)
            parent->InsertBefore(n, shared_from_this());
    else if (parent && EqualNoCase(where, L"afterEnd"))
    {
        NodePtr next = nextSibling();
        for (auto& n : nodes)
            parent->InsertBefore(n, next);
    }
    else
        return false;
    return true;
}

NodePtr Node::appendChild(const NodePtr& child)
{
    return InsertBefore(child, nullptr);
}

// Moves the child here, taking it out of its old parent first, and returns it, or null for a null
// child or the node itself. The node must be held by a shared_ptr for shared_from_this to work.
// Pass child as a separate pointer, not as a reference into the old parent's child list, because
// the erase shifts that list before the insert.
NodePtr Node::InsertBefore(const NodePtr& child, const NodePtr& before)
{
    if (!child || child.get() == this)
        return nullptr;
    if (NodePtr old = child->Parent())
        old->m_children.erase(old->m_children.begin() + child->IndexInParent());
    // Looked up after the erase, which may have changed this same list. A null before is not
    // found, so the result is end() and the child is appended.
    auto at = std::find(m_children.begin(), m_children.end(), before);
    m_children.insert(at, child);
    child->m_parent = shared_from_this();
    child->SetOwner(m_doc);
    return child;
}

// With deep false the node's children take its place in the parent, in order; with deep true they
// leave along with the node. Returns false when there is no parent.
bool Node::removeNode(bool deep)
{
    NodePtr parent = Parent();
    if (!parent)
        return false;
    // Holds the node alive, since the parent's list may own the last reference and the members are
    // still used after the erase.
    NodePtr self = shared_from_this();
    int at = IndexInParent();
    parent->m_children.erase(parent->m_children.begin() + at);
    m_parent.reset();
    if (!deep)
    {
        for (auto& c : m_children)
            c->m_parent = parent;
        parent->m_children.insert(parent->m_children.begin() + at, m_children.begin(), m_children.end());
        m_children.clear();
    }
    return true;
}

// Lists rows directly in the table or in its sections, in tree order. It does not look inside
// cells, so rows of a nested table are not counted.
std::vector<NodePtr> Node::Rows() const
{
    std::vector<NodePtr> rows;
    if (m_tag != L"TABLE")
        return rows;
    for (const auto& c : m_children)
    {
        if (c->m_tag == L"TR")
            rows.push_back(c);
        else if (c->m_tag == L"TBODY" || c->m_tag == L"THEAD" || c->m_tag == L"TFOOT")
            for (const auto& r : c->m_children)
                if (r->m_tag == L"TR")
                    rows.push_back(r);
    }
    return rows;
}

std::vector<NodePtr> Node::Cells() const
{
    std::vector<NodePtr> cells;
    if (m_tag == L"TR")
        for (const auto& c : m_children)
            if (c->m_tag == L"TD" || c->m_tag == L"TH")
                cells.push_back(c);
    return cells;
}

namespace
{

int IndexOf(const std::vector<NodePtr>& v, const Node* n)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == n)
            return static_cast<int>(i);
    return -1;
}

// Stops at the nearest TABLE, so a row in a nested table is indexed within that inner table.
NodePtr TableOf(const Node& row)
{
    for (NodePtr p = row.Parent(); p; p = p->Parent())
        if (p->TagName() == L"TABLE")
            return p;
    return nullptr;
}

int Span(const Node& cell, const wchar_t* name)
{
    int n = _wtoi(cell.getAttribute(name).c_str());
    // A missing, zero or negative span counts as 1, so callers can add spans up without checking.
    return n > 0 ? n : 1;
}

} // namespace

int Node::rowIndex() const
{
    NodePtr table = m_tag == L"TR" ? TableOf(*this) : nullptr;
    return table ? IndexOf(table->Rows(), this) : -1;
}

int Node::cellIndex() const
{
    NodePtr row = Parent();
    return row && (m_tag == L"TD" || m_tag == L"TH") ? IndexOf(row->Cells(), this) : -1;
}

int Node::ColSpan() const
{
    return Span(*this, L"colspan");
}

int Node::RowSpan() const
{
    return Span(*this, L"rowspan");
}

// The new row joins the section of the row it is placed next to. With one row in THEAD and two in
// TBODY, index 1 inserts at the start of TBODY, while 3 or -1 adds after its last row. A table
// without rows gets a new TBODY.
NodePtr Node::insertRow(int index)
{
    std::vector<NodePtr> rows = Rows();
    if (m_tag != L"TABLE" || index < -1 || index > static_cast<int>(rows.size()))
        return nullptr;
    auto row = std::make_shared<Node>(NodeKind::Element, L"TR");
    if (index >= 0 && index < static_cast<int>(rows.size()))
        return rows[index]->Parent()->InsertBefore(row, rows[index]);
    if (!rows.empty())
        return rows.back()->Parent()->appendChild(row);
    auto body = appendChild(std::make_shared<Node>(NodeKind::Element, L"TBODY"));
    return body->appendChild(row);
}

bool Node::deleteRow(int index)
{
    std::vector<NodePtr> rows = Rows();
    // On an empty table -1 stays -1, and the range check below turns it away.
    if (index == -1)
        index = static_cast<int>(rows.size()) - 1;
    if (index < 0 || index >= static_cast<int>(rows.size()))
        return false;
    return rows[index]->removeNode(true);
}

NodePtr Node::insertCell(int index)
{
    std::vector<NodePtr> cells = Cells();
    if (m_tag != L"TR" || index < -1 || index > static_cast<int>(cells.size()))
        return nullptr;
    auto cell = std::make_shared<Node>(NodeKind::Element, L"TD");
    // The index counts cells only. At the end there is no cell to insert before, so the new one is
    // appended to the row.
    NodePtr before = index >= 0 && index < static_cast<int>(cells.size()) ? cells[index] : nullptr;
    return InsertBefore(cell, before);
}

bool Node::deleteCell(int index)
{
    std::vector<NodePtr> cells = Cells();
    if (index == -1)
        index = static_cast<int>(cells.size()) - 1;
    if (index < 0 || index >= static_cast<int>(cells.size()))
        return false;
    return cells[index]->removeNode(true);
}

} // namespace zvdom
