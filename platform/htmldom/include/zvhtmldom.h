// A small in-memory HTML document model for the HTML editor's wrappers:
// elements with upper-case tag names, attributes, inline style, the embedded
// style sheets' rules, tables, a selection, design mode and loading from text.
// It parses and writes the plain HTML the editor handles; it renders nothing,
// runs no script and knows no layout.
//
// Contract: nodes are shared; a node removed from the tree stays valid while
// someone holds it. Text is kept as written (entities are not decoded), so a
// document read and written again comes back byte for byte in the model's
// own spelling: upper-case tags, attributes as name="value".
//
// The operations the editor calls on the browser's model carry the browser's
// own names (appendChild, insertRow, ...), so each wrapper reads as the call
// it stands in for.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zvdom
{

class Document;
class Node;
using NodePtr = std::shared_ptr<Node>;

enum class NodeKind
{
    Element,
    Text,
    Comment
};

class Node : public std::enable_shared_from_this<Node>
{
public:
    Node(NodeKind kind, std::wstring tagOrText);

    NodeKind Kind() const { return m_kind; }
    bool IsElement() const { return m_kind == NodeKind::Element; }
    const std::wstring& TagName() const { return m_tag; } // upper case; empty for text
    const std::wstring& Text() const { return m_text; }   // text and comment nodes
    void SetText(const std::wstring& text) { m_text = text; }

    NodePtr Parent() const { return m_parent.lock(); }
    NodePtr ParentElement() const;
    NodePtr nextSibling() const;
    NodePtr previousSibling() const;
    const std::vector<NodePtr>& ChildNodes() const { return m_children; }
    std::vector<NodePtr> Children() const; // element children only
    int IndexInParent() const;
    Document* OwnerDocument() const { return m_doc; }

    // Attributes: names compare without regard to case; "className" names
    // the class attribute, as the browser's property does.
    bool HasAttribute(const std::wstring& name) const;
    std::wstring getAttribute(const std::wstring& name) const;
    void setAttribute(const std::wstring& name, const std::wstring& value);
    bool removeAttribute(const std::wstring& name); // true when one was removed

    // Inline style, kept in the style attribute ("name: value; ...").
    std::wstring GetStyle(const std::wstring& cssName) const;
    void SetStyle(const std::wstring& cssName, const std::wstring& value);

    std::wstring InnerHtml() const;
    std::wstring OuterHtml() const;
    std::wstring InnerText() const; // entities of the common few decoded
    bool SetInnerHtml(const std::wstring& html);
    // "beforeBegin", "afterBegin", "beforeEnd", "afterEnd" (any case).
    bool insertAdjacentHTML(const std::wstring& where, const std::wstring& html);

    NodePtr appendChild(const NodePtr& child);
    NodePtr InsertBefore(const NodePtr& child, const NodePtr& before); // null before appends
    // Deep: the node and its subtree go; shallow: its children take its place.
    bool removeNode(bool deep);

    // Tables (on TABLE, TR and TD/TH elements; -1 or null when not one).
    std::vector<NodePtr> Rows() const;  // TABLE: rows of its sections in order
    std::vector<NodePtr> Cells() const; // TR: TD and TH children
    int rowIndex() const;               // TR: index in the table's rows
    int cellIndex() const;              // TD: index in its row's cells
    int ColSpan() const;                // 1 when missing or unreadable
    int RowSpan() const;
    NodePtr insertRow(int index); // -1 appends
    bool deleteRow(int index);
    NodePtr insertCell(int index); // -1 appends
    bool deleteCell(int index);

    void SetOwner(Document* doc); // whole subtree
    // A P whose end tag was missing in the text is written without one.
    void SetOpenEnded(bool openEnded) { m_openEnded = openEnded; }

private:
    NodeKind m_kind;
    std::wstring m_tag;
    std::wstring m_text;
    std::vector<std::pair<std::wstring, std::wstring>> m_attrs;
    std::vector<NodePtr> m_children;
    std::weak_ptr<Node> m_parent;
    Document* m_doc = nullptr;
    bool m_openEnded = false;

    friend class Document;
    friend void WriteNode(const Node& node, std::wstring& out);
    friend std::vector<NodePtr> ParseFragment(const std::wstring& html, Document* doc);
};

// Parses an HTML fragment into top-level nodes. Never fails: unknown or
// unbalanced markup is taken as far as it goes.
std::vector<NodePtr> ParseFragment(const std::wstring& html, Document* doc);
void WriteNode(const Node& node, std::wstring& out);

struct CssRule
{
    std::wstring selector;
    std::vector<std::pair<std::wstring, std::wstring>> decls;
};

// A sheet is a STYLE element (no address) or a LINK to a style-sheet file.
class StyleSheet
{
public:
    explicit StyleSheet(NodePtr owner) : m_owner(std::move(owner)) {}
    std::wstring Href() const;
    std::vector<CssRule> Rules() const;
    // Rule text is "name:value; ..."; index -1 appends.
    bool addRule(const std::wstring& selector, const std::wstring& style, int index);
    bool SetRuleProperty(int rule, const std::wstring& cssName, const std::wstring& value);
    NodePtr Owner() const { return m_owner; }

private:
    void WriteRules(const std::vector<CssRule>& rules);
    NodePtr m_owner;
};

// Selection: nothing, a control range (elements selected as objects), or a
// text range: the child nodes [first, end) of one element; first == end is
// a caret.
struct Selection
{
    enum Type
    {
        None,
        Text,
        Control
    } type = None;
    std::vector<NodePtr> controls;
    NodePtr parent;
    int first = 0;
    int end = 0;
};

// The browser's execution options and command flags, by their values.
enum ExecOption
{
    ExecDoDefault = 0,
    ExecPromptUser = 1,
    ExecDontPromptUser = 2
};
enum CommandFlags
{
    CmdSupported = 1,
    CmdEnabled = 2,
    CmdLatched = 4,
    CmdNinched = 8
};

// The value a command answers.
struct CommandValue
{
    enum Kind
    {
        Empty,
        Int,
        Bool
    } kind = Empty;
    int number = 0; // Int; Bool: 0 or 1
};

// Asked for the file of a save as; false when the user cancels.
using SavePrompt = std::function<bool(std::wstring& path)>;

class Document
{
public:
    Document();

    // Replaces the document by the parsed text; makes HTML, HEAD and BODY.
    void Load(const std::string& bytes);
    void LoadText(const std::wstring& html);
    NodePtr HtmlElement() const { return m_root; }
    NodePtr createElement(const std::wstring& tag);
    std::vector<NodePtr> getElementsByTagName(const std::wstring& tag) const;
    NodePtr GetElementById(const std::wstring& id) const;
    std::vector<StyleSheet> StyleSheets() const;

    std::wstring Url() const { return m_url; }
    void SetUrl(const std::wstring& url) { m_url = url; }
    std::wstring Title() const;
    std::wstring ResolveUrl(const std::wstring& address) const;

    std::wstring DesignMode() const { return m_designMode; }
    void SetDesignMode(const std::wstring& mode) { m_designMode = mode; }
    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }

    Selection& Sel() { return m_sel; }
    void SelectCaret(const NodePtr& element);
    void SelectContents(const NodePtr& element);
    void SelectControl(const NodePtr& element);
    std::wstring RangeHtml() const;
    std::wstring RangeText() const;
    NodePtr RangeParent() const;
    bool pasteHTML(const std::wstring& html); // over the text range

    // The editing commands, as the browser's command target answers them:
    // 19 font size ("1".."7"); 2150 a horizontal rule at the selection; 26
    // paste of the text given by SetClipboardHtml; 71 save as, the value
    // being the file's path; 2400 automatic URL detection and 2410 keep
    // selection, two switches ("0" or "false" is off). Unknown commands fail.
    // With `out` the command runs with no input and answers its value: the
    // font size at the selection (3 where no FONT sets one) and the two
    // switches. Only save as has a dialog: with an option that may prompt it
    // asks the save prompt for the file, and a cancel fails the command.
    bool Exec(int command, int option, const std::wstring* in, CommandValue* out);
    // A command run with its value and no dialog.
    bool Exec(int command, const std::wstring& value) { return Exec(command, ExecDontPromptUser, &value, nullptr); }
    // CommandFlags of one command; 0 for an unknown one.
    int QueryStatus(int command) const;
    // Without a prompt a save as writes to the given path at once.
    void SetSavePrompt(SavePrompt prompt) { m_savePrompt = std::move(prompt); }
    // The whole document as 7-bit text (characters above 126 as "&#x%04X;").
    bool SaveAs(const std::wstring& path) const;
    void SetClipboardHtml(const std::wstring& html) { m_clip = html; }

private:
    bool FontSizeAtSelection(int& size) const;
    bool SetFontSize(const std::wstring& value);

    NodePtr m_root;
    std::wstring m_url = L"about:blank";
    std::wstring m_designMode = L"Inherit";
    std::wstring m_clip;
    SavePrompt m_savePrompt;
    bool m_autoUrl = false;
    bool m_keepSelection = false;
    bool m_dirty = false;
    Selection m_sel;
};

std::wstring ToUpper(std::wstring s);
bool EqualNoCase(const std::wstring& a, const std::wstring& b);

} // namespace zvdom
