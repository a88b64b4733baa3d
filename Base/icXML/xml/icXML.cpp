/*
 * Reads a UTF-16 XML file into a tree of elements, attributes and text nodes, checks it against an
 * optional table, and can write elements and attributes back. ParseFile creates an expat parser,
 * connects the thunks and feeds it chunks; expat calls the On methods, which add nodes below
 * m_current and count the nesting in m_depth. A handler that fails sets an error text and
 * m_stopped, and the read loop ends after that chunk. Nodes lie in memory blocks and their strings
 * in the pool, so the tree lasts only as long as the parser object and its pool.
 */
#include "icXML.h"

#include <expat.h>

#include <stdarg.h>
#include <string.h>
#include <wchar.h>
#include <new>

#include "icSys/sys.h"
#include "kivStringPool.h"
#include "utDM/uniFile.h"
#include "utList.h"

// Names and text from the tokenizer are passed on as wchar_t without conversion, and the handler
// types are cast to match, so both unit types must have the same size.
static_assert(sizeof(XML_Char) == sizeof(wchar_t), "the tokenizer must use 16-bit characters");

namespace
{

const char kSource[] = "Base\\icXML\\xml\\icXML";
const uint32_t kNodeBlockSize = 4096;
const uint32_t kPoolBlockSize = 4096;
const int kChunkUnits = 4095;

inline XML_Parser Tok(void* p)
{
    return static_cast<XML_Parser>(p);
}

// Tokenizer callbacks: the user data is the handler object.
void XMLCALL StartThunk(void* user, const XML_Char* name, const XML_Char** attrs)
{
    // A void pointer carries no base class adjustment, so the address given to SetUserData must be
    // that of the icXml_A part of the parser object.
    static_cast<icXml_A*>(user)->OnStartElement(name, attrs);
}

void XMLCALL EndThunk(void* user, const XML_Char* name)
{
    static_cast<icXml_A*>(user)->OnEndElement(name);
}

void XMLCALL CharThunk(void* user, const XML_Char* text, int length)
{
    static_cast<icXml_A*>(user)->OnCharacterData(text, length);
}

bool IsBlank(wchar_t c)
{
    // A carriage return is missing on purpose of the format: XML readers turn line ends into a
    // single line feed, so one arrives here only when written as a character reference, and then
    // it counts as content.
    return c == 9 || c == 10 || c == 32;
}

// Trims blanks and TABs at both ends.
void TrimBlanks(utString_C& s)
{
    // Removing TABs can uncover blanks and the other way round, so both passes repeat until the
    // length stays the same. Blank, TAB, blank, x loses the first two units in round one and the
    // second blank in round two.
    int before;
    do
    {
        before = s.GetLength();
        s.Trim(L' ');
        s.Trim(L'\t');
    } while (s.GetLength() != before);
}

// Zero stands for no valid type, whether the piece is missing, longer than one letter such as
// "ST", or an unknown letter; AddAttributes turns it into a table error.
int TypeOfLetter(const wchar_t* piece)
{
    if (!piece || !piece[0] || piece[1])
        return 0; // exactly one letter
    switch (piece[0])
    {
    case L'S':
        return icXDtd_C::kString;
    case L'F':
        return icXDtd_C::kFixed;
    case L'O':
        return icXDtd_C::kOption;
    case L'A':
        return icXDtd_C::kAny;
    case L'P':
        return icXDtd_C::kPath;
    case L'T':
        return icXDtd_C::kText;
    case L'N':
        return icXDtd_C::kNumber;
    default:
        return 0;
    }
}

void AppendBlanks(utTextBuffer_C& out, int n)
{
    static const wchar_t blanks[] = L"                                        "; // 40
    // The source text has just 40 blanks, so a larger n would read past its end.
    if (n > 40)
        n = 40;
    if (n > 0)
        out.Append(blanks, n);
}

inline int Indent(int depth)
{
    // Two blanks per level, so depth 3 gives 6; from depth 20 on the indent stays at 40, the most
    // AppendBlanks can write.
    return depth < 0 ? 0 : (depth > 20 ? 40 : 2 * depth);
}

// Escapes what would otherwise change an attribute value when it is read
// back: markup characters, the quote and whitespace the reader normalises.
void AppendEscaped(utTextBuffer_C& out, const wchar_t* text)
{
    if (!text)
        return;
    // run marks the first unit not yet written, so plain stretches go out in one piece. For a<b
    // the loop writes "a" and "&lt;" and moves run to the b, which is written after the loop.
    const wchar_t* run = text;
    for (const wchar_t* p = text; *p; ++p)
    {
        const wchar_t* rep = nullptr;
        switch (*p)
        {
        case L'&':
            rep = L"&amp;";
            break;
        case L'<':
            rep = L"&lt;";
            break;
        case L'"':
            rep = L"&quot;";
            break;
        case L'\t':
            rep = L"&#9;";
            break;
        case L'\n':
            rep = L"&#10;";
            break;
        case L'\r':
            rep = L"&#13;";
            break;
        default:
            break;
        }
        if (!rep)
            continue;
        if (p > run)
            out.Append(run, static_cast<int>(p - run));
        out.Append(rep);
        run = p + 1;
    }
    if (*run)
        out.Append(run);
}

} // namespace

// ---------------------------------------------------------------- icXml_T

icXml_T::icXml_T() : m_parser(nullptr) {}

icXml_T::~icXml_T()
{
    Free();
}

// Each call starts with a new tokenizer, because expat takes no further document after the final
// chunk. Handlers and user data belong to the old one and must be set again. Only the first unit
// of nsSeparator is used; without one, namespaces are not processed.
bool icXml_T::Create(const wchar_t* encoding, const wchar_t* nsSeparator)
{
    Free();
    if (nsSeparator && nsSeparator[0])
        m_parser = XML_ParserCreateNS(encoding, nsSeparator[0]);
    else
        m_parser = XML_ParserCreate(encoding);
    return m_parser != nullptr;
}

void icXml_T::Free()
{
    if (m_parser)
    {
        XML_ParserFree(Tok(m_parser));
        m_parser = nullptr;
    }
}

// The length is in bytes, not in units. The final call may pass no data; it tells expat that the
// document is complete, so that an element left open is reported.
int icXml_T::Parse(const void* data, int bytes, bool isFinal)
{
    if (!m_parser)
        utAssertFail(kSource, 63);
    return XML_Parse(Tok(m_parser), static_cast<const char*>(data), bytes, isFinal ? 1 : 0) == XML_STATUS_OK ? 1 : 0;
}

void icXml_T::SetUserData(void* user)
{
    // Without a tokenizer this call has no effect and raises no assertion, unlike the handler
    // setters, so it must come after Create.
    if (m_parser)
        XML_SetUserData(Tok(m_parser), user);
}

void icXml_T::SetStartElementHandler(icXmlStartFn fn)
{
    if (!m_parser)
        utAssertFail(kSource, 91);
    XML_SetStartElementHandler(Tok(m_parser), reinterpret_cast<XML_StartElementHandler>(fn));
}

void icXml_T::SetEndElementHandler(icXmlEndFn fn)
{
    if (!m_parser)
        utAssertFail(kSource, 97);
    XML_SetEndElementHandler(Tok(m_parser), reinterpret_cast<XML_EndElementHandler>(fn));
}

void icXml_T::SetCharacterDataHandler(icXmlCharFn fn)
{
    if (!m_parser)
        utAssertFail(kSource, 110);
    XML_SetCharacterDataHandler(Tok(m_parser), reinterpret_cast<XML_CharacterDataHandler>(fn));
}

int icXml_T::GetErrorCode()
{
    if (!m_parser)
        utAssertFail(kSource, 225);
    return static_cast<int>(XML_GetErrorCode(Tok(m_parser)));
}

const wchar_t* icXml_T::GetErrorString()
{
    const XML_LChar* text = XML_ErrorString(static_cast<XML_Error>(GetErrorCode()));
    // expat has no text for the state without an error and returns null; callers pass the result
    // to a %s and need a string.
    return text ? text : L"";
}

// Inside a handler this is the position of the current event, after a failed Parse that of the
// error. expat counts lines from 1 but columns from 0.
int icXml_T::GetCurrentLine()
{
    if (!m_parser)
        utAssertFail(kSource, 237);
    return static_cast<int>(XML_GetCurrentLineNumber(Tok(m_parser)));
}

int icXml_T::GetCurrentColumn()
{
    if (!m_parser)
        utAssertFail(kSource, 243);
    return static_cast<int>(XML_GetCurrentColumnNumber(Tok(m_parser)));
}

// ---------------------------------------------------------------- icXml_A

icXml_A::~icXml_A() {}
// Empty defaults let a derived class override just the events it wants. icXParser_C registers
// callbacks for three of them: element start, element end and character data.
void icXml_A::OnStartElement(const wchar_t*, const wchar_t**) {}
void icXml_A::OnEndElement(const wchar_t*) {}
void icXml_A::OnCharacterData(const wchar_t*, int) {}
void icXml_A::OnProcessingInstruction(const wchar_t*, const wchar_t*) {}
void icXml_A::OnComment(const wchar_t*) {}
void icXml_A::OnStartCdataSection() {}
void icXml_A::OnEndCdataSection() {}
void icXml_A::OnDefault(const wchar_t*, int) {}
bool icXml_A::OnNotStandalone()
{
    return false;
}
bool icXml_A::OnExternalEntityRef(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*)
{
    return false;
}
void icXml_A::OnUnparsedEntityDecl(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) {}
void icXml_A::OnNotationDecl(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) {}
void icXml_A::OnStartNamespaceDecl(const wchar_t*, const wchar_t*) {}
void icXml_A::OnEndNamespaceDecl(const wchar_t*) {}
void icXml_A::OnXmlDecl(const wchar_t*, const wchar_t*, int) {}
void icXml_A::ConnectHandlers() {}

// ---------------------------------------------------------------- nodes

bool icXmlNode_S::AppendText(utTextBuffer_C& buffer) const
{
    // A text node keeps its characters in name, where OnCharacterData puts them; for elements and
    // attributes that field is a real name, so they are refused.
    if (kind != kText)
        return false;
    return buffer.Append(name ? name : L"");
}

const icXmlAttr_S* icXmlElement_S::FindAttr(const wchar_t* attrName) const
{
    if (!attrName)
        return nullptr;
    // An interned name matches by pointer at once; other callers' names are compared by content,
    // so attrName need not come from the pool.
    for (const icXmlAttr_S* a = firstAttr; a; a = a->Next())
        if (a->name == attrName || (a->name && wcscmp(a->name, attrName) == 0))
            return a;
    return nullptr;
}

// ---------------------------------------------------------------- icXDtd_C

icXDtd_C::icXDtd_C(icXParser_C* parser, kivStringPool_C* pool, const DtdTableRow* table)
    : m_refused(0), m_parser(parser), m_pool(pool), m_tagCount(0), m_firstTag(nullptr), m_lastTag(nullptr)
{
    if (!table)
        return;
    // The first pass only creates the tags, since a row may name a parent that stands further down
    // the table. A row with a null tagName ends the table.
    for (const DtdTableRow* row = table; row->tagName; ++row)
    {
        Tag_S* tag = new Tag_S();
        tag->name = m_pool->Intern(row->tagName);
        tag->textAllowed = row->textAllowed;
        // Holds until AddParents links a first parent, so a tag without parents is one that may be
        // the root.
        tag->rootAllowed = 1;
        if (m_lastTag)
            m_lastTag->next = tag;
        else
            m_firstTag = tag;
        m_lastTag = tag;
        ++m_tagCount;
    }
    // Tags were appended in row order, so the list and the table can be walked in step.
    Tag_S* tag = m_firstTag;
    for (const DtdTableRow* row = table; row->tagName; ++row, tag = tag->next)
    {
        AddParents(tag, *row);
        AddAttributes(tag, *row);
    }
}

icXDtd_C::~icXDtd_C()
{
    // Parent links point to tags of this same list and are deleted without being followed, so the
    // order of the tags does not matter. The names and values belong to the pool and are not freed
    // here.
    while (m_firstTag)
    {
        Tag_S* tag = m_firstTag;
        m_firstTag = tag->next;
        while (tag->firstParent)
        {
            ParentLink_S* link = tag->firstParent;
            tag->firstParent = link->next;
            delete link;
        }
        while (tag->firstAttr)
        {
            Attr_S* attr = tag->firstAttr;
            tag->firstAttr = attr->next;
            while (attr->firstValue)
            {
                Value_S* v = attr->firstValue;
                attr->firstValue = v->next;
                delete v;
            }
            delete attr;
        }
        delete tag;
    }
}

void icXDtd_C::Report(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    m_message.FormatV(format, args);
    va_end(args);
    if (m_parser)
        m_parser->AppendError(m_message.GetText());
    // The parser's constructor reads this mark after the table is built, and ParseFile then
    // refuses to run. Building goes on after an error, so one run collects the messages for the
    // whole table.
    m_refused = 1;
}

void icXDtd_C::AddParents(Tag_S* tag, const DtdTableRow& row)
{
    if (row.parentCount == 0)
        return;
    utString_C list(row.parentList);
    TrimBlanks(list);
    wchar_t** pieces = nullptr;
    int n = list.Split(L":", pieces);
    // The count in the row is a cross-check on the list: "a:b" needs parentCount 2. On a mismatch
    // no parent is linked.
    if (n != row.parentCount)
    {
        Report(L"Error: (DTD table) parent no (%d), and list (%s) are not consistent in tag (%s)\n", row.parentCount,
               list.GetText(), tag->name);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            // FindTag compares pointers, so the piece must be interned before the lookup.
            const Tag_S* parent = FindTag(m_pool->Intern(pieces[i]));
            if (!parent)
            {
                Report(L"Error: (DTD table) can not find the parent tag (%s) of tag (%s)\n", pieces[i], tag->name);
                continue;
            }
            ParentLink_S* link = new ParentLink_S();
            link->tag = const_cast<Tag_S*>(parent);
            if (tag->lastParent)
                tag->lastParent->next = link;
            else
                tag->firstParent = link;
            tag->lastParent = link;
            ++tag->parentCount;
            // One resolved parent is enough to bar the tag from being the root.
            tag->rootAllowed = 0;
        }
    }
    utString_C::FreeSplit(pieces);
}

void icXDtd_C::AddAttributes(Tag_S* tag, const DtdTableRow& row)
{
    if (row.attrCount == 0)
        return;
    utString_C list(row.attrList);
    TrimBlanks(list);
    wchar_t** specs = nullptr;
    // Specs are separated by semicolons and their parts by colons: name, type letter, then values.
    // "mode:F:on:off;size:N" needs attrCount 2 and gives a fixed attribute with the values on and
    // off, and a number without values.
    int n = list.Split(L";", specs);
    if (n != row.attrCount)
    {
        Report(L"Error: (DTD table) attribute no (%d), and list (%s) are not consistent in tag (%s)\n", row.attrCount,
               list.GetText(), tag->name);
        utString_C::FreeSplit(specs);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        utString_C spec(specs[i]);
        wchar_t** parts = nullptr;
        int np = spec.Split(L":", parts);
        int type = np >= 2 ? TypeOfLetter(parts[1]) : 0;
        if (!type)
        {
            Report(L"Error: (DTD table), wrong attribute data (%s).\n", specs[i]);
        }
        else
        {
            Attr_S* attr = new Attr_S();
            attr->name = m_pool->Intern(parts[0]);
            attr->type = static_cast<uint16_t>(type);
            // Only these two types keep a value list; further parts after another type letter are
            // ignored.
            if (type == kFixed || type == kOption)
            {
                for (int k = 2; k < np; ++k)
                {
                    Value_S* v = new Value_S();
                    v->text = m_pool->Intern(parts[k]);
                    if (attr->lastValue)
                        attr->lastValue->next = v;
                    else
                        attr->firstValue = v;
                    attr->lastValue = v;
                    ++attr->valueCount;
                }
            }
            if (tag->lastAttr)
                tag->lastAttr->next = attr;
            else
                tag->firstAttr = attr;
            tag->lastAttr = attr;
            ++tag->attrCount;
        }
        utString_C::FreeSplit(parts);
    }
    utString_C::FreeSplit(specs);
}

// Matches by pointer, so name must come from the same pool as the table; equal text from elsewhere
// is not found. If a tag stands in the table twice, the first row wins. HasParent and FindAttr
// follow the same pointer rule.
const icXDtd_C::Tag_S* icXDtd_C::FindTag(const wchar_t* name) const
{
    for (const Tag_S* t = m_firstTag; t; t = t->next)
        if (t->name == name)
            return t;
    return nullptr;
}

bool icXDtd_C::HasParent(const Tag_S* tag, const wchar_t* parentName)
{
    if (!tag)
        return false;
    for (const ParentLink_S* l = tag->firstParent; l; l = l->next)
        if (l->tag && l->tag->name == parentName)
            return true;
    return false;
}

const icXDtd_C::Attr_S* icXDtd_C::FindAttr(const Tag_S* tag, const wchar_t* name)
{
    if (!tag)
        return nullptr;
    for (const Attr_S* a = tag->firstAttr; a; a = a->next)
        if (a->name == name)
            return a;
    return nullptr;
}

bool icXDtd_C::AcceptsValue(const Attr_S* attr, const wchar_t*)
{
    return attr != nullptr;
}

// ---------------------------------------------------------------- icXParser_C

icXParser_C::icXParser_C(kivStringPool_C* pool, const DtdTableRow* table)
    : m_ownsPool(0), m_stopped(0), m_validating(0), m_tableRefused(0), m_pool(pool), m_blocks(nullptr), m_root(nullptr),
      m_current(nullptr), m_depth(0), m_dtd(nullptr)
{
    // A pool passed in stays the caller's and must outlive this object, because the nodes and the
    // table keep pointers into it. A pool made here is marked as owned and deleted by the
    // destructor.
    if (!m_pool)
    {
        m_pool = new (std::nothrow) kivStringPool_C(kPoolBlockSize);
        m_ownsPool = m_pool ? 1 : 0;
    }
    m_blocks = new (std::nothrow) utMemBlock_C(kNodeBlockSize);
    if (table && m_pool)
    {
        m_validating = 1;
        // Table errors arrive through AppendError while this constructor is still running, so the
        // error text may already be filled before the first parse.
        m_dtd = new icXDtd_C(this, m_pool, table);
        m_tableRefused = m_dtd->IsRefused() ? 1 : 0;
    }
}

icXParser_C::~icXParser_C()
{
    Free();
    while (m_blocks)
    {
        // The link lies inside the block and must be read before the block is deleted. Nodes are
        // dropped with their block and get no destructor call, so they must not own anything
        // themselves.
        utMemBlock_C* next = m_blocks->GetNext();
        delete m_blocks;
        m_blocks = next;
    }
    delete m_dtd;
    if (m_ownsPool)
        delete m_pool;
}

void icXParser_C::SetError(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    // Replaces the whole text, unlike AppendError; whatever was collected before is gone.
    m_errorText.FormatV(format, args);
    va_end(args);
}

void* icXParser_C::AllocNode(uint32_t bytes)
{
    // A request this large would not fit even into a new block.
    if (bytes >= kNodeBlockSize)
        return nullptr;
    // The other blocks are tried too, so space left at the end of older ones is still used.
    // Callers set only some fields and then read others, such as lastChild and childCount, as
    // zero, so they rely on Alloc handing out zeroed memory.
    for (utMemBlock_C* b = m_blocks; b; b = b->GetNext())
        if (void* p = b->Alloc(bytes))
            return p;
    utMemBlock_C* b = new (std::nothrow) utMemBlock_C(kNodeBlockSize);
    if (!b)
        return nullptr;
    // The new block goes to the front, so the next request tries the one with the most likely room
    // first.
    b->SetNext(m_blocks);
    m_blocks = b;
    return b->Alloc(bytes);
}

void icXParser_C::ConnectHandlers()
{
    SetStartElementHandler(StartThunk);
    SetEndElementHandler(EndThunk);
    SetCharacterDataHandler(CharThunk);
}

int icXParser_C::ParseFile(const wchar_t* path)
{
    if (m_tableRefused)
    {
        AppendError(L"--- Parsing failed on init DTD table. \n");
        return 0;
    }
    // A new parse starts a new tree; nodes of an earlier one stay in the blocks.
    m_stopped = 0;
    // Depth and current element must restart together: OnStartElement treats depth 0 as the place
    // of the root and links a node below m_current when there is one.
    m_depth = 0;
    m_current = nullptr;
    m_root = nullptr;
    if (!path)
        path = L"";

    utUniFile_C file;
    if (!file.Open(path, utFileRead, utEncUtf16))
    {
        SetError(L"Error: open %s file failed.\n", path);
        return 0;
    }
    // Without a pool no name can be interned, so an allocation that failed in the constructor is
    // reported here.
    if (!m_pool || !Create(L"UTF-16"))
    {
        SetError(L"Error: internal error for creating xml parser. (for %s file)\n", path);
        file.Close();
        return 0;
    }
    // Create has just made a new tokenizer that knows neither handlers nor user data, so both are
    // set on each run and before the first Parse.
    ConnectHandlers();
    SetUserData(this);

    static_assert(kChunkUnits < 4096, "a chunk must leave room in its buffer");
    wchar_t buffers[2][4096];
    int which = 0;
    bool failed = false;
    while (!m_stopped && !failed)
    {
        wchar_t* buf = buffers[which];
        which ^= 1;
        int n = 0;
        while (n < kChunkUnits)
        {
            wchar_t c = file.ReadChar();
            // A 0 from ReadChar closes the chunk; a chunk that begins with 0 is empty and ends the
            // reading.
            if (c == 0)
                break;
            buf[n++] = c;
        }
        if (n == 0)
            break;
        // Converts units to bytes: a full chunk of 4095 units is 8190 bytes. Chunk borders may
        // fall anywhere, even inside a tag, since expat keeps the unfinished part for the next
        // call.
        if (!Parse(buf, n * 2, false))
            failed = true;
    }
    // After a validation stop the document may end early here: the
    // tokenizer's message then replaces the validation message.
    if (!failed && !Parse(nullptr, 0, true))
        failed = true;
    // Reads the message and position from the tokenizer, which therefore stays alive after the
    // parse until the next Create or the destructor.
    if (failed)
        SetError(L"Error: %s (ln:%d, col:%d).\n", GetErrorString(), GetCurrentLine(), GetCurrentColumn());
    file.Close();

    if (!failed && !m_stopped)
    {
        AppendError(L"--- Parsing ");
        AppendError(path);
        AppendError(L" successed. \n");
        return 1;
    }
    // The summary goes behind the detailed message that SetError left, so the caller gets both.
    // The tree may hold the part built before the failure.
    AppendError(L"--- Parsing ");
    AppendError(path);
    AppendError(L" failed. \n");
    return 0;
}

void icXParser_C::OnStartElement(const wchar_t* name, const wchar_t** attrs)
{
    // expat goes on through the rest of the chunk after a stop, so later elements still arrive
    // here and must not be added.
    if (m_stopped)
        return;
    const wchar_t* tagName = m_pool->Intern(name);

    if (m_validating && m_dtd)
    {
        const icXDtd_C::Tag_S* tag = m_dtd->FindTag(tagName);
        // The root needs a tag without parents in the table; below it, the open element must be
        // among the tag's parents. A tag with parents is thus refused at depth 0, and one without
        // is refused deeper down.
        bool placed = tag && ((m_depth == 0 && tag->rootAllowed) ||
                              (m_depth > 0 && m_current && icXDtd_C::HasParent(tag, m_current->name)));
        if (!placed)
        {
            SetError(L"Error: Invalid tag name %s (ln:%d, col:%d).\n", tagName, GetCurrentLine(), GetCurrentColumn());
            m_stopped = 1;
            return;
        }
        // expat passes names and values alternately and ends the array with null, hence the step
        // of 2. The check runs before the node is allocated, so a refused element leaves nothing
        // in the tree.
        for (int i = 0; attrs && attrs[i]; i += 2)
        {
            const wchar_t* attrName = m_pool->Intern(attrs[i]);
            const wchar_t* value = m_pool->Intern(attrs[i + 1]);
            const icXDtd_C::Attr_S* decl = icXDtd_C::FindAttr(tag, attrName);
            if (!decl || !icXDtd_C::AcceptsValue(decl, value))
            {
                SetError(L"Error: Invalid tag (%s) attribute %s=%s (ln:%d, col:%d).\n", tagName, attrName, value,
                         GetCurrentLine(), GetCurrentColumn());
                m_stopped = 1;
                return;
            }
        }
    }

    icXmlElement_S* el = static_cast<icXmlElement_S*>(AllocNode(sizeof(icXmlElement_S)));
    if (!el)
    {
        SetError(L"Error: out of memory at tag %s (ln:%d, col:%d).\n", tagName, GetCurrentLine(), GetCurrentColumn());
        m_stopped = 1;
        return;
    }
    el->kind = icXmlNode_S::kElement;
    el->parent = m_current;
    el->name = tagName;
    el->depth = m_depth;
    if (m_current)
    {
        if (m_current->lastChild)
            m_current->lastChild->next = el;
        else
            m_current->firstChild = el;
        m_current->lastChild = el;
        ++m_current->childCount;
    }
    else
    {
        m_root = el;
    }
    // From here the element is the parent for what follows, until OnEndElement steps back to its
    // parent.
    m_current = el;
    ++m_depth;

    for (int i = 0; attrs && attrs[i]; i += 2)
    {
        icXmlAttr_S* attr = static_cast<icXmlAttr_S*>(AllocNode(sizeof(icXmlAttr_S)));
        if (!attr)
        {
            SetError(L"Error: out of memory at tag %s (ln:%d, col:%d).\n", tagName, GetCurrentLine(),
                     GetCurrentColumn());
            m_stopped = 1;
            return;
        }
        attr->kind = icXmlNode_S::kAttribute;
        attr->parent = el;
        attr->name = m_pool->Intern(attrs[i]);
        // m_depth has already been raised, so attributes are written one level deeper than their
        // element.
        attr->depth = m_depth;
        // Set before the value is checked, so an attribute whose value is missing still holds a
        // text when the parse stops.
        attr->value = kivStringPool_C::EmptyText();
        if (el->lastAttr)
            el->lastAttr->next = attr;
        else
            el->firstAttr = attr;
        el->lastAttr = attr;
        ++el->attrCount;
        if (!attrs[i + 1])
        {
            SetError(L"Error: no value in attribute (%s) of tag (%s) (ln:%d, col:%d).\n", attr->name, tagName,
                     GetCurrentLine(), GetCurrentColumn());
            m_stopped = 1;
            return;
        }
        attr->value = m_pool->Intern(attrs[i + 1]);
    }
}

void icXParser_C::OnEndElement(const wchar_t*)
{
    if (!m_current)
        return;
    // The name needs no check, because expat itself rejects an end tag that does not match the
    // open element.
    m_current = m_current->parent;
    --m_depth;
}

// expat may deliver one stretch of text in several calls, for example at line ends, and each piece
// that is not blank becomes a text node of its own.
void icXParser_C::OnCharacterData(const wchar_t* text, int length)
{
    if (!text || length <= 0)
        return;
    // Drops pieces made of blanks alone, such as the indentation between tags. The scan only
    // tests: a piece with other characters is stored with its outer blanks.
    int i = 0;
    while (i < length && IsBlank(text[i]))
        ++i;
    if (i == length)
        return;

    // The tokenizer's text is not terminated: take exactly length units.
    utString_C piece;
    piece.Assign(text, length);

    if (!m_current)
    {
        SetError(L"Error: invalid characters %s (ln:%d, col:%d).\n", piece.GetText(), GetCurrentLine(),
                 GetCurrentColumn());
        m_stopped = 1;
        return;
    }
    if (m_validating && m_dtd)
    {
        const icXDtd_C::Tag_S* tag = m_dtd->FindTag(m_current->name);
        if (!tag || !tag->textAllowed)
        {
            SetError(L"Error: invalid characters %s in tag (%s) (ln:%d, col:%d).\n", piece.GetText(), m_current->name,
                     GetCurrentLine(), GetCurrentColumn());
            m_stopped = 1;
            return;
        }
    }

    icXmlNode_S* node = static_cast<icXmlNode_S*>(AllocNode(sizeof(icXmlNode_S)));
    if (!node)
    {
        SetError(L"Error: out of memory in tag %s (ln:%d, col:%d).\n", m_current->name, GetCurrentLine(),
                 GetCurrentColumn());
        m_stopped = 1;
        return;
    }
    node->kind = icXmlNode_S::kText;
    node->depth = m_depth + 1;
    node->parent = m_current;
    node->name = m_pool->Intern(piece.GetText());
    // Text has its own list beside the child elements, so the order among texts is kept, but not
    // their position between children.
    if (m_current->lastText)
        m_current->lastText->next = node;
    else
        m_current->firstText = node;
    m_current->lastText = node;
    ++m_current->textCount;
}

void icXParser_C::WriteOpenTag(utTextBuffer_C& out, const icXmlElement_S* el) const
{
    AppendBlanks(out, Indent(el->depth));
    out.Append(L"<");
    out.Append(el->name);
    // Each attribute gets a line of its own and the closing bracket another, one level below the
    // element; white space there means nothing to an XML reader. Without attributes the tag stays
    // on one line.
    if (el->firstAttr)
    {
        out.Append(L"\n");
        for (const icXmlAttr_S* a = el->firstAttr; a; a = a->Next())
        {
            AppendBlanks(out, Indent(a->depth));
            out.Append(a->name);
            out.Append(L"=\"");
            AppendEscaped(out, a->value);
            out.Append(L"\"\n");
        }
        AppendBlanks(out, Indent(el->depth + 1));
    }
    out.Append(L">\n");
}

void icXParser_C::WriteCloseTag(utTextBuffer_C& out, const icXmlElement_S* el) const
{
    // Elements without children get a separate close tag too. The line breaks written between tags
    // are dropped again by OnCharacterData.
    AppendBlanks(out, Indent(el->depth));
    out.Append(L"</");
    out.Append(el->name);
    out.Append(L">\n");
}

// Walks the tree by its parent links instead of recursing: the parser reads
// any depth, and a hostile file must not overflow the stack when saved.
void icXParser_C::WriteElement(utTextBuffer_C& out, const icXmlElement_S* top) const
{
    const icXmlElement_S* el = top;
    for (;;)
    {
        WriteOpenTag(out, el);
        if (el->firstChild)
        {
            el = el->firstChild;
            continue;
        }
        // Closes elements on the way up until one has a sibling. For a with children b and c the
        // output is open a, open b, close b, open c, close c, close a.
        for (;;)
        {
            WriteCloseTag(out, el);
            // Tested before the sibling step, so the walk never leaves the subtree of top.
            if (el == top)
                return;
            if (el->Next())
            {
                el = el->Next();
                break;
            }
            el = el->parent;
        }
    }
}

bool icXParser_C::SaveFile(const wchar_t* path) const
{
    if (!m_root || !path)
        return false;
    utTextBuffer_C out;
    // The whole document is built in memory before the file is written.
    WriteElement(out, m_root);
    return out.SaveToFile(path, utEncUtf16);
}

uint32_t icXParser_C::GetMemoryUsage(uint32_t& total) const
{
    uint32_t used = 0;
    for (utMemBlock_C* b = m_blocks; b; b = b->GetNext())
    {
        // Adds to total without resetting it, so the caller must set it first and can sum over
        // several parsers. A block of size 4096 with 1000 left adds 4096 to total and 3096 to the
        // result.
        total += b->GetSize();
        used += b->GetSize() - b->GetRemaining();
    }
    // A pool shared by several parsers is left out, otherwise each of them would count it again.
    if (m_ownsPool && m_pool)
        used += m_pool->GetMemoryUsage(total);
    return used;
}
