// Node, element, style, style-sheet, image and rule wrappers.
#include "HtmlEditDom.h"
#include "HtmlEditConv.h"

using namespace zvdom;
using cHtmlDomNode = HtmlEditDom::cHtmlDomNode;
using cHtmlElement = HtmlEditDom::cHtmlElement;
using cHtmlStyle = HtmlEditDom::cHtmlStyle;
using cHtmlStyleSheet = HtmlEditDom::cHtmlStyleSheet;

namespace
{

// Steps along the siblings in one direction and wraps the first one that is an element, passing
// over text and other nodes. A null start or the end of the siblings gives an empty wrapper.
cHtmlElement NextElement(NodePtr n, bool forward)
{
    // The step comes before the test, so the starting node itself is not returned.
    while (n && (n = forward ? n->nextSibling() : n->previousSibling()))
        if (n->IsElement())
            return cHtmlElement(n);
    return cHtmlElement();
}

} // namespace

cHtmlElement cHtmlDomNode::GetNextSibling() const
{
    return NextElement(m_node, true);
}

cHtmlElement cHtmlDomNode::GetPreviousSibling() const
{
    return NextElement(m_node, false);
}

bool cHtmlDomNode::Remove()
{
    return m_node && m_node->removeNode(true);
}

bool cHtmlDomNode::RemoveKeepChildren()
{
    return m_node && m_node->removeNode(false);
}

// Both sides must hold a node. The result wraps what appendChild returns, so it is empty when that
// is null or not an element.
cHtmlElement cHtmlDomNode::AppendChild(const cHtmlElement& child)
{
    if (!m_node || !child.GetInterface())
        return cHtmlElement();
    return cHtmlElement(m_node->appendChild(child.GetInterface()));
}

// A null or non-element node leaves the wrapper empty, and the methods below then answer with an
// empty string, false or another empty wrapper. m_node and m_elem are set together so that node
// calls and element calls act on the same object.
cHtmlElement::cHtmlElement(NodePtr element)
{
    if (element && element->IsElement())
        m_node = m_elem = std::move(element);
}

CString cHtmlElement::GetTagName() const
{
    return m_elem ? ModelToText(m_elem->TagName()) : CString();
}

CString cHtmlElement::GetClassName() const
{
    return m_elem ? ModelToText(m_elem->getAttribute(L"className")) : CString();
}

CString cHtmlElement::GetInnerText() const
{
    return m_elem ? ModelToText(m_elem->InnerText()) : CString();
}

CString cHtmlElement::GetInnerHtml() const
{
    return m_elem ? ModelToText(m_elem->InnerHtml()) : CString();
}

CString cHtmlElement::GetOuterHtml() const
{
    return m_elem ? ModelToText(m_elem->OuterHtml()) : CString();
}

bool cHtmlElement::SetInnerHtml(const CString& html)
{
    return m_elem && m_elem->SetInnerHtml(TextToModel(html));
}

// Trims a copy, so the document is untouched. Markup counts as content: an element holding only an
// empty DIV is not empty, while an empty wrapper is.
bool cHtmlElement::IsInnerHtmlEmpty() const
{
    CString s = GetInnerHtml();
    return s.Trim(L"\r\n \t").IsEmpty();
}

cHtmlElement cHtmlElement::GetParent() const
{
    return m_elem ? cHtmlElement(m_elem->ParentElement()) : cHtmlElement();
}

int cHtmlElement::GetChildren(HtmlEditDom::cHtmlCollection& out) const
{
    out = m_elem ? m_elem->Children() : HtmlEditDom::cHtmlCollection();
    return static_cast<int>(out.size());
}

// An index outside the collection gives an empty wrapper instead of an error; the row and cell
// lookups of the table classes depend on this to end their loops.
cHtmlElement cHtmlElement::GetCollectionItem(const HtmlEditDom::cHtmlCollection& collection, int index)
{
    return index >= 0 && index < static_cast<int>(collection.size()) ? cHtmlElement(collection[index]) : cHtmlElement();
}

// The search starts at the element itself, so a TABLE asked for TABLE returns itself. The
// comparison is case-sensitive; the table code passes upper-case names.
cHtmlElement cHtmlElement::FindParent(const CString& tag) const
{
    for (NodePtr e = m_elem; e; e = e->ParentElement())
        if (ModelToText(e->TagName()) == tag)
            return cHtmlElement(e);
    return cHtmlElement();
}

// Climbs from the element itself to the first one whose tag is not listed. Each name in tagList
// needs its own angle brackets, which keep B from matching inside BODY.
cHtmlElement cHtmlElement::SkipParents(const CString& tagList) const
{
    for (NodePtr e = m_elem; e; e = e->ParentElement())
        if (tagList.Find(L"<" + ModelToText(e->TagName()) + L">") < 0)
            return cHtmlElement(e);
    return cHtmlElement();
}

CString cHtmlElement::GetAttribute(const CString& name) const
{
    return m_elem ? ModelToText(m_elem->getAttribute(TextToModel(name))) : CString();
}

bool cHtmlElement::SetAttribute(const CString& name, const CString& value)
{
    if (!m_elem || name.IsEmpty())
        return false;
    // The outcome of this call is not checked, so true means only that the wrapper and the name
    // were usable. An empty value is still written.
    m_elem->setAttribute(TextToModel(name), TextToModel(value));
    return true;
}

bool cHtmlElement::RemoveAttribute(const CString& name)
{
    return m_elem && m_elem->removeAttribute(TextToModel(name));
}

bool cHtmlElement::InsertHtml(const CString& html, bool atBegin, bool inside)
{
    // The two flags choose among four positions: inside with atBegin false gives beforeEnd, after
    // the last child, while outside with atBegin false gives afterEnd, after the element itself.
    const wchar_t* where = inside ? (atBegin ? L"afterBegin" : L"beforeEnd") : (atBegin ? L"beforeBegin" : L"afterEnd");
    return m_elem && m_elem->insertAdjacentHTML(where, TextToModel(html));
}

cHtmlStyle cHtmlElement::GetStyle() const
{
    return m_elem ? cHtmlStyle(m_elem) : cHtmlStyle();
}

// The element's own document creates the node, and AppendChild then attaches it and turns a null
// node into an empty wrapper.
cHtmlElement cHtmlElement::AppendNewChild(const CString& tag)
{
    Document* doc = m_elem ? m_elem->OwnerDocument() : nullptr;
    if (!doc)
        return cHtmlElement();
    return AppendChild(cHtmlElement(doc->createElement(TextToModel(tag))));
}

// On any other tag the flag stays false: the image methods do nothing, but the inherited element
// methods still work.
HtmlEditDom::cHtmlImg::cHtmlImg(const cHtmlElement& e) : cHtmlElement(e)
{
    m_img = m_elem && m_elem->TagName() == L"IMG";
}

// Returns the address as resolved by the document, whereas SetSource stores its text as given, so
// a relative address may read back differently.
CString HtmlEditDom::cHtmlImg::GetSource() const
{
    Document* doc = m_img ? m_elem->OwnerDocument() : nullptr;
    return doc ? ModelToText(doc->ResolveUrl(m_elem->getAttribute(L"src"))) : CString();
}

bool HtmlEditDom::cHtmlImg::SetSource(const CString& address)
{
    return m_img && SetAttribute(L"src", address);
}

namespace
{

// The index is the property number used by callers: 0 color, 1 size, 2 width. Null marks an index
// out of range, and both property methods test for it.
const wchar_t* HrAttribute(int index)
{
    static const wchar_t* const kNames[] = {L"color", L"size", L"width"};
    return index >= 0 && index < 3 ? kNames[index] : nullptr;
}

} // namespace

HtmlEditDom::cHtmlHR::cHtmlHR(const cHtmlElement& e) : cHtmlElement(e)
{
    m_hr = m_elem && m_elem->TagName() == L"HR";
}

void HtmlEditDom::cHtmlHR::SetProperty(int index, const CString& text)
{
    if (m_hr && HrAttribute(index))
        SetAttribute(HrAttribute(index), text);
}

CString HtmlEditDom::cHtmlHR::GetProperty(int index) const
{
    if (!m_hr || !HrAttribute(index))
        return CString();
    // A missing size or width reads as the default given here; color has none and stays empty. The
    // result is upper-cased, so #ff00aa reads as #FF00AA.
    CString v = GetAttribute(HrAttribute(index));
    if (v.IsEmpty() && index == 1)
        v = L"2";
    if (v.IsEmpty() && index == 2)
        v = L"100%";
    return v.MakeUpper();
}

bool HtmlEditDom::cHtmlHR::GetShade() const
{
    return m_hr && !m_elem->HasAttribute(L"noShade");
}

void HtmlEditDom::cHtmlHR::SetShade(bool shade)
{
    if (!m_hr)
        return;
    // The presence of noShade turns shading off, whatever its value, so shading is restored by
    // removing the attribute rather than changing it.
    if (shade)
        m_elem->removeAttribute(L"noShade");
    else
        m_elem->setAttribute(L"noShade", L"");
}

// The order of the table fixes the property numbers. The colon stays on because AddRule puts the
// value straight after it: index 5 with 12pt gives font-size:12pt.
CString cHtmlStyle::CssName(int index)
{
    // One table for the life of the process.
    static const wchar_t* const kNames[] = {L"background-color:", L"color:",          L"border:",      L"border-width:",
                                            L"border-style:",     L"font-size:",      L"font-family:", L"width:",
                                            L"height:",           L"text-decoration:"};
    return index >= 0 && index < 10 ? CString(kNames[index]) : CString();
}

namespace
{

// Drops the trailing colon to get the bare property name. An unknown index gives an empty name,
// which the callers treat as failure.
std::wstring PropertyOf(int index)
{
    CString css = cHtmlStyle::CssName(index);
    return css.IsEmpty() ? std::wstring() : TextToModel(css.Left(css.GetLength() - 1));
}

} // namespace

// A style is backed either by an element's inline style, which is tried first, or by a rule in a
// sheet.
CString cHtmlStyle::GetProperty(int index) const
{
    std::wstring name = PropertyOf(index);
    if (name.empty())
        return CString();
    if (m_inline)
        return ModelToText(m_inline->GetStyle(name));
    if (!m_sheet)
        return CString();
    auto rules = StyleSheet(m_sheet).Rules();
    // m_rule is a position in the sheet's rule list, so it is checked against the current list on
    // each read.
    if (m_rule < 0 || m_rule >= static_cast<int>(rules.size()))
        return CString();
    for (const auto& d : rules[m_rule].decls)
        if (d.first == name)
            return ModelToText(d.second);
    return CString();
}

bool cHtmlStyle::SetProperty(int index, const CString& text)
{
    std::wstring name = PropertyOf(index);
    if (name.empty())
        return false;
    if (m_inline)
    {
        m_inline->SetStyle(name, TextToModel(text));
        return true;
    }
    return m_sheet && StyleSheet(m_sheet).SetRuleProperty(m_rule, name, TextToModel(text));
}

// Compares the whole selector text without regard to case and takes the first match; a rule for a
// group such as P, DIV is not found by asking for P.
cHtmlStyle cHtmlStyleSheet::GetRule(const CString& selector) const
{
    if (!m_sheet)
        return cHtmlStyle();
    auto rules = StyleSheet(m_sheet).Rules();
    for (size_t i = 0; i < rules.size(); ++i)
        if (ModelToText(rules[i].selector).CompareNoCase(selector) == 0)
            return cHtmlStyle(m_sheet, static_cast<int>(i));
    return cHtmlStyle();
}

// Changes the first matching rule, or adds one when there is none. An unknown property index fails
// on both paths.
bool cHtmlStyleSheet::SetProperty(const CString& selector, int index, const CString& text)
{
    cHtmlStyle rule = GetRule(selector);
    return rule.Valid() ? rule.SetProperty(index, text) : AddRule(selector, index, text);
}

bool cHtmlStyleSheet::AddRule(const CString& selector, int index, const CString& text)
{
    CString css = cHtmlStyle::CssName(index);
    if (!m_sheet || css.IsEmpty())
        return false;
    return StyleSheet(m_sheet).addRule(TextToModel(selector), TextToModel(css + text), -1);
}
