// Validating XML parser: the tokenizer wrapper (icXml_T), the event-handler
// base (icXml_A) and the parser that builds a small tree of element,
// attribute and text nodes and checks it against a table of rules.
// Names and texts are interned, so every name comparison is by pointer.
#pragma once

#include <stdint.h>

#include "utString.h"

class kivStringPool_C;
class utMemBlock_C;
class utTextBuffer_C;

// Handler shapes of the 16-bit tokenizer (its characters are wchar_t).
typedef void (*icXmlStartFn)(void* user, const wchar_t* name, const wchar_t** attrs);
typedef void (*icXmlEndFn)(void* user, const wchar_t* name);
typedef void (*icXmlCharFn)(void* user, const wchar_t* text, int length);

// Owns the tokenizer handle. Calls that need a tokenizer and find none are a
// broken invariant.
class icXml_T
{
public:
    icXml_T();
    virtual ~icXml_T();
    icXml_T(const icXml_T&) = delete;
    icXml_T& operator=(const icXml_T&) = delete;

    // New tokenizer for the encoding name; a separator makes it namespace
    // aware. Frees a previous one first.
    bool Create(const wchar_t* encoding, const wchar_t* nsSeparator = nullptr);
    void Free();
    bool HasTokenizer() const { return m_parser != nullptr; }

    // 1 when the chunk was accepted, 0 on error.
    int Parse(const void* data, int bytes, bool isFinal);
    void SetUserData(void* user);
    void SetStartElementHandler(icXmlStartFn fn);
    void SetEndElementHandler(icXmlEndFn fn);
    void SetCharacterDataHandler(icXmlCharFn fn);

    int GetErrorCode();
    const wchar_t* GetErrorString(); // the tokenizer's text for its error code
    int GetCurrentLine();            // from 1
    int GetCurrentColumn();          // from 0

protected:
    void* m_parser;
};

// Event-handler base: every event does nothing until a parser overrides it.
class icXml_A : public icXml_T
{
public:
    ~icXml_A() override;

    virtual void OnStartElement(const wchar_t* name, const wchar_t** attrs);
    virtual void OnEndElement(const wchar_t* name);
    // text is not terminated: exactly length units.
    virtual void OnCharacterData(const wchar_t* text, int length);
    virtual void OnProcessingInstruction(const wchar_t* target, const wchar_t* data);
    virtual void OnComment(const wchar_t* data);
    virtual void OnStartCdataSection();
    virtual void OnEndCdataSection();
    virtual void OnDefault(const wchar_t* text, int length);
    virtual bool OnNotStandalone();
    virtual bool OnExternalEntityRef(const wchar_t* context, const wchar_t* base, const wchar_t* systemId,
                                     const wchar_t* publicId);
    virtual void OnUnparsedEntityDecl(const wchar_t* name, const wchar_t* base, const wchar_t* systemId,
                                      const wchar_t* publicId, const wchar_t* notation);
    virtual void OnNotationDecl(const wchar_t* name, const wchar_t* base, const wchar_t* systemId,
                                const wchar_t* publicId);
    virtual void OnStartNamespaceDecl(const wchar_t* prefix, const wchar_t* uri);
    virtual void OnEndNamespaceDecl(const wchar_t* prefix);
    virtual void OnXmlDecl(const wchar_t* version, const wchar_t* encoding, int standalone);
    virtual void ConnectHandlers();

protected:
    icXml_A() {}
};

struct icXmlElement_S;

// One node of the tree. Elements and attributes carry a name, text nodes
// their text; every text is interned in the parser's pool.
struct icXmlNode_S
{
    enum
    {
        kElement = 2,
        kAttribute = 3,
        kText = 4
    };

    uint16_t kind;
    int32_t depth;
    icXmlElement_S* parent;
    icXmlNode_S* next; // next sibling of the same kind
    const wchar_t* name;

    // Appends a text node's text to the buffer; false for other kinds.
    bool AppendText(utTextBuffer_C& buffer) const;
};

struct icXmlAttr_S : icXmlNode_S
{
    const wchar_t* value; // the empty text until set

    icXmlAttr_S* Next() const { return static_cast<icXmlAttr_S*>(next); }
};

struct icXmlElement_S : icXmlNode_S
{
    int32_t attrCount;
    int32_t childCount;
    int32_t textCount;
    icXmlAttr_S* firstAttr;
    icXmlAttr_S* lastAttr;
    icXmlElement_S* firstChild;
    icXmlElement_S* lastChild;
    icXmlNode_S* firstText;
    icXmlNode_S* lastText;

    icXmlElement_S* Next() const { return static_cast<icXmlElement_S*>(next); }
    // The attribute of that name (compared as text), or null.
    const icXmlAttr_S* FindAttr(const wchar_t* attrName) const;
};

// One rule of the validation table; the table ends with a row whose tag
// name is null.
struct DtdTableRow
{
    const wchar_t* tagName;
    int32_t parentCount;
    const wchar_t* parentList; // parent tags separated by ':'
    int32_t attrCount;
    const wchar_t* attrList; // "name:T[:value...]" separated by ';'
    uint8_t textAllowed;
};

class icXParser_C;

// The validation table in linked form, built once per parser.
class icXDtd_C
{
public:
    enum AttrType_E
    {
        kString = 1,
        kFixed = 2,
        kOption = 3,
        kAny = 4,
        kPath = 5,
        kText = 7,
        kNumber = 8
    };

    struct Value_S
    {
        const wchar_t* text;
        Value_S* next;
    };
    struct Attr_S
    {
        const wchar_t* name;
        Attr_S* next;
        uint16_t type;
        uint16_t valueCount;
        Value_S* firstValue;
        Value_S* lastValue;
    };
    struct Tag_S;
    struct ParentLink_S
    {
        Tag_S* tag;
        ParentLink_S* next;
    };
    struct Tag_S
    {
        const wchar_t* name;
        Tag_S* next;
        uint8_t textAllowed;
        uint8_t rootAllowed;
        uint16_t parentCount;
        uint16_t attrCount;
        ParentLink_S* firstParent;
        ParentLink_S* lastParent;
        Attr_S* firstAttr;
        Attr_S* lastAttr;
    };

    icXDtd_C(icXParser_C* parser, kivStringPool_C* pool, const DtdTableRow* table);
    ~icXDtd_C();
    icXDtd_C(const icXDtd_C&) = delete;
    icXDtd_C& operator=(const icXDtd_C&) = delete;

    bool IsRefused() const { return m_refused != 0; }
    int GetTagCount() const { return m_tagCount; }
    const wchar_t* GetMessage() const { return m_message.GetText(); }

    // Look-ups by interned name.
    const Tag_S* FindTag(const wchar_t* name) const;
    static bool HasParent(const Tag_S* tag, const wchar_t* parentName);
    static const Attr_S* FindAttr(const Tag_S* tag, const wchar_t* name);
    // Every declared type accepts every value.
    static bool AcceptsValue(const Attr_S* attr, const wchar_t* value);

private:
    void Report(const wchar_t* format, ...);
    void AddParents(Tag_S* tag, const DtdTableRow& row);
    void AddAttributes(Tag_S* tag, const DtdTableRow& row);

    uint8_t m_refused;
    icXParser_C* m_parser;
    kivStringPool_C* m_pool;
    utString_C m_message;
    int m_tagCount;
    Tag_S* m_firstTag;
    Tag_S* m_lastTag;
};

class icXParser_C : public icXml_A
{
public:
    // pool: the caller's string pool, or null for an own one; table: the
    // validation rules, or null to read without validating.
    icXParser_C(kivStringPool_C* pool, const DtdTableRow* table);
    ~icXParser_C() override;

    // 1 when the file was read and is valid, 0 otherwise.
    int ParseFile(const wchar_t* path);
    const wchar_t* GetErrorText() const { return m_errorText.GetText(); }
    icXmlElement_S* GetRoot() const { return m_root; }
    bool SaveFile(const wchar_t* path) const;
    // Adds the reserved bytes to total and returns the used ones.
    uint32_t GetMemoryUsage(uint32_t& total) const;

    bool IsValidating() const { return m_validating != 0; }
    bool IsTableRefused() const { return m_tableRefused != 0; }
    kivStringPool_C* GetStringPool() const { return m_pool; }

    void OnStartElement(const wchar_t* name, const wchar_t** attrs) override;
    void OnEndElement(const wchar_t* name) override;
    void OnCharacterData(const wchar_t* text, int length) override;
    void ConnectHandlers() override;

private:
    friend class icXDtd_C;

    void* AllocNode(uint32_t bytes);
    void SetError(const wchar_t* format, ...);
    void AppendError(const wchar_t* text) { m_errorText.Append(text); }
    void WriteElement(utTextBuffer_C& out, const icXmlElement_S* element) const;
    void WriteOpenTag(utTextBuffer_C& out, const icXmlElement_S* element) const;
    void WriteCloseTag(utTextBuffer_C& out, const icXmlElement_S* element) const;

    uint8_t m_ownsPool;
    uint8_t m_stopped;
    uint8_t m_validating;
    uint8_t m_tableRefused;
    kivStringPool_C* m_pool;
    utMemBlock_C* m_blocks;
    utString_C m_errorText;
    icXmlElement_S* m_root;
    icXmlElement_S* m_current;
    int32_t m_depth;
    icXDtd_C* m_dtd;
};
