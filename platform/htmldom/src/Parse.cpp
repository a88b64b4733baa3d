// HTML text to nodes and back. Tags and attribute names are upper-cased and
// lower-cased as the browser reports them; text stays as written.
#include "zvhtmldom.h"

#include <cwctype>

namespace zvdom
{

// Turns HTML text into a list of top-level nodes and writes nodes back as HTML. Parser moves one
// cursor, m_i, over the text: Run picks a handler by the next characters, and the handler consumes
// its part and adds a node to the innermost open element, or to the top list if none is open.
// Malformed input raises no error; what is unclosed simply ends with the text. WriteNode does the
// reverse and relies on the same list of void tags and on the open-ended mark set during parsing.
std::wstring ToUpper(std::wstring s)
{
    for (auto& c : s)
        c = static_cast<wchar_t>(std::towupper(c));
    return s;
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    return ToUpper(a) == ToUpper(b);
}

namespace
{

// Expects an upper-case tag. Both directions use the list: the parser gives such an element no
// content, and WriteNode prints no end tag for it.
bool IsVoid(const std::wstring& tag)
{
    static const wchar_t* const kVoid[] = {L"BR", L"HR", L"IMG", L"META", L"LINK", L"INPUT", L"WBR", L"COL", L"BASE"};
    for (auto* v : kVoid)
        if (tag == v)
            return true;
    return false;
}

bool IsRawText(const std::wstring& tag)
{
    return tag == L"SCRIPT" || tag == L"STYLE";
}

class Parser
{
public:
    Parser(const std::wstring& s, Document* doc) : m_s(s), m_doc(doc) {}

    std::vector<NodePtr> Run()
    {
        while (m_i < m_s.size())
        {
            // The comment test has to precede the "<!" test, which would otherwise cut a comment
            // at its first ">". A "<" that starts no markup becomes text, so "a < b" yields two
            // text nodes, "a " and "< b".
            if (m_s[m_i] == L'<' && m_s.compare(m_i, 4, L"<!--") == 0)
                Comment();
            else if (m_s[m_i] == L'<' && m_i + 1 < m_s.size() && m_s[m_i + 1] == L'/')
                EndTag();
            else if (m_s[m_i] == L'<' && m_i + 1 < m_s.size() && std::iswalpha(m_s[m_i + 1]))
                StartTag();
            else if (m_s[m_i] == L'<' && m_i + 1 < m_s.size() && m_s[m_i + 1] == L'!')
                m_i = Find(L">") + 1; // doctype
            else
                TextRun();
        }
        return m_top;
    }

private:
    size_t Find(const wchar_t* what) const
    {
        size_t p = m_s.find(what, m_i);
        // Callers add 1 to the result, so a missing ">" takes the cursor exactly to the end of the
        // text. Size minus 1 is valid because Run calls the handlers only while text is left.
        return p == std::wstring::npos ? m_s.size() - 1 : p;
    }

    void Add(const NodePtr& n)
    {
        n->SetOwner(m_doc);
        if (m_open.empty())
            m_top.push_back(n);
        else
            m_open.back()->appendChild(n);
    }

    void Comment()
    {
        size_t end = m_s.find(L"-->", m_i + 4);
        size_t stop = end == std::wstring::npos ? m_s.size() : end;
        Add(std::make_shared<Node>(NodeKind::Comment, m_s.substr(m_i + 4, stop - m_i - 4)));
        m_i = end == std::wstring::npos ? m_s.size() : end + 3;
    }

    void TextRun()
    {
        // The first character is taken unseen, as it may be a stray "<"; without that step Run
        // would loop forever on it.
        size_t start = m_i++;
        while (m_i < m_s.size() && m_s[m_i] != L'<')
            ++m_i;
        Add(std::make_shared<Node>(NodeKind::Text, m_s.substr(start, m_i - start)));
    }

    std::wstring Name()
    {
        size_t start = m_i;
        while (m_i < m_s.size() && !std::iswspace(m_s[m_i]) && m_s[m_i] != L'>' && m_s[m_i] != L'/' && m_s[m_i] != L'=')
            ++m_i;
        return m_s.substr(start, m_i - start);
    }

    void SkipBlanks()
    {
        while (m_i < m_s.size() && std::iswspace(m_s[m_i]))
            ++m_i;
    }

    // A quoted value may hold blanks and ">", and without a closing quote it runs to the end of
    // the text. An unquoted one ends at a blank or ">" but not at "/", so href=a/b stays whole.
    std::wstring Value()
    {
        if (m_i < m_s.size() && (m_s[m_i] == L'"' || m_s[m_i] == L'\''))
        {
            wchar_t q = m_s[m_i++];
            size_t end = m_s.find(q, m_i);
            if (end == std::wstring::npos)
                end = m_s.size();
            std::wstring v = m_s.substr(m_i, end - m_i);
            m_i = end < m_s.size() ? end + 1 : end;
            return v;
        }
        size_t start = m_i;
        while (m_i < m_s.size() && !std::iswspace(m_s[m_i]) && m_s[m_i] != L'>')
            ++m_i;
        return m_s.substr(start, m_i - start);
    }

    void StartTag()
    {
        ++m_i;
        auto el = std::make_shared<Node>(NodeKind::Element, ToUpper(Name()));
        for (;;)
        {
            SkipBlanks();
            if (m_i >= m_s.size() || m_s[m_i] == L'>' || m_s[m_i] == L'/')
                break;
            std::wstring name = Name();
            if (name.empty())
            {
                // Only a stray "=" leads here, and stepping over it keeps the loop moving.
                ++m_i;
                continue;
            }
            SkipBlanks();
            std::wstring value;
            if (m_i < m_s.size() && m_s[m_i] == L'=')
            {
                ++m_i;
                SkipBlanks();
                value = Value();
            }
            // When an attribute is repeated the first one wins; setAttribute alone would let the
            // last one overwrite it.
            if (!el->HasAttribute(name))
                el->setAttribute(name, value);
        }
        bool selfClosed = m_i < m_s.size() && m_s[m_i] == L'/';
        m_i = Find(L">") + 1;
        // Has to run before Add, so that a new cell or row becomes a sibling of the one it ends
        // instead of its child.
        CloseImplied(el->TagName());
        Add(el);
        const std::wstring& tag = el->TagName();
        if (IsRawText(tag))
            RawText(el);
        else if (!IsVoid(tag) && !selfClosed)
        {
            // A P counts as open-ended until EndTag meets its end tag, so a paragraph read without
            // one is also written without one.
            el->SetOpenEnded(tag == L"P");
            m_open.push_back(el);
        }
    }

    // A new cell ends the open cell; a new row ends the open row.
    void CloseImplied(const std::wstring& tag)
    {
        bool row = tag == L"TR";
        if (!row && tag != L"TD" && tag != L"TH")
            return;
        // Searches from the innermost element outwards. With TABLE, TR, TD open, a new TD cuts the
        // stack back to TABLE, TR, and a new TR cuts it back to TABLE. An inner TABLE stops the
        // search, so a nested table leaves the outer cell open.
        for (size_t k = m_open.size(); k-- > 0;)
        {
            const std::wstring& t = m_open[k]->TagName();
            if (t == L"TABLE" || (!row && t == L"TR"))
                return;
            if (t == (row ? L"TR" : L"TD") || (!row && t == L"TH"))
            {
                m_open.resize(k);
                return;
            }
        }
    }

    void RawText(const NodePtr& el)
    {
        std::wstring close = L"</" + el->TagName();
        // The search runs on an upper-case copy so that the end tag matches in any case.
        // Upper-casing goes character by character and keeps the length, so m_i + end is also
        // right in the original text.
        std::wstring upper = ToUpper(m_s.substr(m_i));
        size_t end = upper.find(close);
        size_t stop = end == std::wstring::npos ? m_s.size() : m_i + end;
        if (stop > m_i)
        {
            auto t = std::make_shared<Node>(NodeKind::Text, m_s.substr(m_i, stop - m_i));
            t->SetOwner(m_doc);
            el->appendChild(t);
        }
        m_i = stop;
        if (m_i < m_s.size())
            m_i = Find(L">") + 1;
    }

    void EndTag()
    {
        m_i += 2;
        std::wstring tag = ToUpper(Name());
        m_i = Find(L">") + 1;
        for (size_t k = m_open.size(); k-- > 0;)
        {
            if (m_open[k]->TagName() == tag)
            {
                m_open[k]->SetOpenEnded(false);
                m_open.resize(k);
                return;
            }
            if (m_open[k]->TagName() == L"TABLE")
                return; // an end tag never closes past its table
        }
    }

    // A reference, not a copy: the text must outlive the parser. The nodes hold their own
    // substrings and do not depend on it afterwards.
    const std::wstring& m_s;
    Document* m_doc;
    size_t m_i = 0;
    std::vector<NodePtr> m_top;
    std::vector<NodePtr> m_open;
};

} // namespace

std::vector<NodePtr> ParseFragment(const std::wstring& html, Document* doc)
{
    return Parser(html, doc).Run();
}

// Appends to out, so the recursion builds one string. Text and attribute values go out as stored,
// with no escaping, which matches the parser keeping entities as written.
void WriteNode(const Node& node, std::wstring& out)
{
    if (node.Kind() == NodeKind::Text)
    {
        out += node.Text();
        return;
    }
    if (node.Kind() == NodeKind::Comment)
    {
        out += L"<!--" + node.Text() + L"-->";
        return;
    }
    out += L"<" + node.TagName();
    for (const auto& a : node.m_attrs)
    {
        out += L" " + a.first;
        // An attribute with an empty value is written as its bare name, which the parser reads
        // back as an empty value.
        if (!a.second.empty())
            out += L"=\"" + a.second + L"\"";
    }
    out += L">";
    if (IsVoid(node.TagName()))
        return;
    for (const auto& c : node.ChildNodes())
        WriteNode(*c, out);
    if (!node.m_openEnded)
        out += L"</" + node.TagName() + L">";
}

} // namespace zvdom
