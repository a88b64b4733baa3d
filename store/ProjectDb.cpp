/*
 * Opens or creates a project folder and keeps the resulting project, its paths, a message log and
 * an error code in one object. OpenProject builds the paths, has ProjectXmlReader parse the
 * project file and ProjectTagInfo_C check its root, then lets Generate open the store; CreateDb
 * writes a default project file instead and joins at Generate. Both end either in eOpen or in
 * Fail, and saving and exporting work only in eOpen. The path texts live in the string pool, so
 * pool and paths are dropped together. utDocFolder_C stands apart and only composes paths.
 */
#include "ProjectDb.h"

#include <cwchar>
#include <new>

#include "icXML.h"
#include "kivProject.h"
#include "kivStringPool.h"
#include "utDM/uniFile.h"

namespace
{

const uint32_t kPoolBlock = 1024;
const wchar_t kProjectFileName[] = L"nvuser.nvx";
const wchar_t kStoreFileName[] = L"nvuser.poi";
const wchar_t kRootTag[] = L"nvPROJECT";
// UTF-16LE with the FF FE mark.
const int kEncodingUtf16 = 3;

// The position is the language number used by GetLanguageName and ProjectTagInfo_C::Read, and the
// text is what stands in project files. Reordering changes the numbers, and renaming makes
// existing files fail to open. Every slot needs a text because Read compares against all of them.
const wchar_t* const s_languages[ProjectDb_C::kLanguageCount] = {
    L"EN",      L"SimplifiedChinese", L"TraditionalChinese", L"Dutch",   L"French",  L"German",
    L"Italian", L"Japanese",          L"Portuguese",         L"Russian", L"Spanish", L"Korean",
};

// The attribute names are those WriteDefaultProjectXml writes and ProjectTagInfo_C::Read accepts.
// A new attribute has to be added to Read as well, which turns down names it does not know.
const DtdTableRow s_projectTable[] = {
    {kRootTag, 0, nullptr, 3, L"name:S;language:S;poi:S", 0},
    {nullptr, 0, nullptr, 0, nullptr, 0},
};

} // namespace

// ---------------------------------------------------------------------------
// Project folder

ProjectDb_C::ProjectDb_C()
    : m_state(eNone), m_language(0), m_error(0), m_project(nullptr),
      m_pool(new (std::nothrow) kivStringPool_C(kPoolBlock)), m_projectFile(nullptr), m_storeFile(nullptr)
{
}

// The project was given the address of m_log, so it is deleted here in the body, while that member
// still exists.
ProjectDb_C::~ProjectDb_C()
{
    delete m_project;
    delete m_pool;
}

const wchar_t* ProjectDb_C::GetLanguageName(int language)
{
    if (language < 0 || language >= kLanguageCount)
        return nullptr;
    return s_languages[language];
}

// Needs a pool and a folder. OpenProject and CreateDb replace the error code set here with their
// own result, so it matters only to a direct caller.
bool ProjectDb_C::BuildProjectPaths(const wchar_t* folder)
{
    if (!folder || !m_pool)
    {
        m_error = kErrInitOpen;
        return false;
    }
    utPath_C base(folder);
    // The file names are appended without a separator, so the base has to end in a backslash from
    // here on.
    base.SetTrailingBackslash(0);
    utString_C path(base);
    path.Append(kProjectFileName);
    // path is a local that is reused for the second name; the pool's copy is what keeps the member
    // pointers valid after the return.
    m_projectFile = m_pool->Intern(path.GetText());
    path = base;
    path.Append(kStoreFileName);
    m_storeFile = m_pool->Intern(path.GetText());
    return true;
}

bool ProjectDb_C::WriteDefaultProjectXml()
{
    // An unknown language number stops here, before any file is written, and CreateDb then reports
    // kErrInitCreate.
    const wchar_t* language = GetLanguageName(m_language);
    if (!language || !m_projectFile)
        return false;
    utTextBuffer_C text;
    text.Append(L"<");
    text.Append(kRootTag);
    text.Append(L"\n");
    const wchar_t* const attrs[3][2] = {{L"name", L"nvuser"}, {L"language", language}, {L"poi", kStoreFileName}};
    // Values go between the quotes without XML escaping, which works because all of them are fixed
    // texts free of markup characters.
    for (const auto& attr : attrs)
    {
        text.Append(L"    ");
        text.Append(attr[0]);
        text.Append(L"=\"");
        text.Append(attr[1]);
        text.Append(L"\"\n");
    }
    text.Append(L"    >\n");
    text.Append(L"\n");
    text.Append(L"</");
    text.Append(kRootTag);
    text.Append(L">\n");
    return text.SaveToFile(m_projectFile, kEncodingUtf16);
}

// Shared last step of opening and creating; CreateDb passes null because it has no parsed root.
// m_project must be null on entry, since its old value is overwritten: Reset and Fail both see to
// that. When the store does not open, the new project stays in m_project for Fail to delete.
int ProjectDb_C::Generate(const icXmlElement_S* root)
{
    m_project = new (std::nothrow) kivProject_C(&m_log);
    if (!m_storeFile || !m_project || !m_project->Open(m_storeFile))
        return kErrStore;
    // Child elements of the root would be offered to the readers of their
    // kinds here; the project table declares none, so the parser has refused
    // any before this point and the root adds nothing.
    (void)root;
    return 0;
}

// Keeps the log and language so that the caller can still report them. The pool is gone for good,
// as Reset replaces only a pool that exists, so another attempt takes a new ProjectDb_C. Pointers
// fetched earlier from the path or pool getters are dead afterwards.
void ProjectDb_C::Fail()
{
    delete m_project;
    m_project = nullptr;
    delete m_pool;
    m_pool = nullptr;
    // The paths lived in the pool.
    m_projectFile = m_storeFile = nullptr;
    m_state = eFailed;
}

kivProject_C* ProjectDb_C::OpenProject(const wchar_t* folder)
{
    // Closes the project that is still open, which also invalidates the pointer returned for it.
    if (m_state == eOpen)
        Reset();
    int error = 0;
    if (!m_pool || !BuildProjectPaths(folder))
    {
        m_log = L"Error: init project failed. \n";
        error = kErrInitOpen;
    }
    else
    {
        ProjectXmlReader* reader = new (std::nothrow) ProjectXmlReader(&m_log, m_pool);
        ProjectTagInfo_C tag;
        // The order matters: each test guards the next, and any Parse result other than 1 counts
        // as failure. tag keeps pointers into the parsed element, so it may be used only until
        // reader is deleted; the language is copied out as a number.
        bool parsed = reader && reader->Parse(m_projectFile) == 1 && tag.Read(reader->GetRoot());
        if (!parsed)
        {
            m_log.Append(L"Error: failed to parse. \n");
            error = kErrParse;
        }
        else
        {
            m_language = tag.GetLanguage();
            m_log.Append(L" Generate DB ... \n");
            error = Generate(reader->GetRoot());
            if (error)
                m_log.Append(L"Error: failed to generate DB. \n");
        }
        delete reader;
    }
    if (error)
    {
        Fail();
    }
    else
    {
        m_log.Append(L"Open successfully. \n");
        m_state = eOpen;
    }
    m_error = error;
    return error ? nullptr : m_project;
}

kivProject_C* ProjectDb_C::CreateDb(const wchar_t* folder, int language)
{
    if (m_state == eOpen)
        Reset();
    // Has to follow Reset, which sets the language to 0, and precede WriteDefaultProjectXml, which
    // reads it from the member.
    m_language = language;
    int error = 0;
    if (!m_pool || !BuildProjectPaths(folder) || !WriteDefaultProjectXml())
    {
        error = kErrInitCreate;
    }
    else
    {
        m_log.Append(L" Create DB ... \n");
        error = Generate(nullptr);
        if (error)
            m_log.Append(L"Error: failed to create DB. \n");
    }
    if (error)
    {
        Fail();
    }
    else
    {
        m_log.Append(L"Create successfully. \n");
        m_state = eOpen;
    }
    m_error = error;
    return error ? nullptr : m_project;
}

bool ProjectDb_C::SaveProject()
{
    return m_state == eOpen && m_project && m_project->Save();
}

void ProjectDb_C::Reset()
{
    m_log.Empty();
    m_state = eNone;
    m_language = 0;
    m_error = 0;
    // These point into the pool deleted below, so they are cleared with it. The fresh pool starts
    // without the texts of the previous project.
    m_projectFile = m_storeFile = nullptr;
    delete m_project;
    m_project = nullptr;
    if (m_pool)
    {
        delete m_pool;
        m_pool = new (std::nothrow) kivStringPool_C(kPoolBlock);
    }
}

// Like the other exporters, returns false both when nothing is open and when the export itself
// fails; GetState tells which.
bool ProjectDb_C::ExportKML(const wchar_t* path, const kivExportOptions_S* options)
{
    return m_state == eOpen && m_project && ExportProjectKML(m_project, path, options);
}
bool ProjectDb_C::ExportMapData(const wchar_t* path, const kivExportOptions_S* options)
{
    return m_state == eOpen && m_project && ExportProjectMapData(m_project, path, options);
}
bool ProjectDb_C::ExportGPX(const wchar_t* path, const kivExportOptions_S* options)
{
    return m_state == eOpen && m_project && ExportProjectGPX(m_project, path, options);
}
bool ProjectDb_C::ExportNMEA(const wchar_t* path, const kivExportOptions_S* options)
{
    return m_state == eOpen && m_project && ExportProjectNMEA(m_project, path, options);
}
bool ProjectDb_C::ExportKMLWayPoints(const wchar_t* path, const kivExportOptions_S* options, uint8_t flag1,
                                     uint8_t flag2, uint8_t flag3)
{
    // This exporter takes two texts where the others take one, and both receive the same path.
    return m_state == eOpen && m_project &&
           ExportProjectKMLWayPoints(m_project, path, path, options, flag1, flag2, flag3);
}
bool ProjectDb_C::ExportPLT(const wchar_t* path, const kivExportOptions_S* options)
{
    return m_state == eOpen && m_project && ExportProjectPLT(m_project, path, options);
}
bool ProjectDb_C::ExportPCX5(const wchar_t* path, const kivExportOptions_S* options)
{
    return m_state == eOpen && m_project && ExportProjectPCX5(m_project, path, options);
}
bool ProjectDb_C::ExportCSV(const wchar_t* path, const kivExportOptions_S* options, int layout)
{
    return m_state == eOpen && m_project && ExportProjectCSV(m_project, path, options, layout);
}

// ---------------------------------------------------------------------------
// Project file reader

ProjectXmlReader::ProjectXmlReader(utString_C* log, kivStringPool_C* pool)
    : m_ownsPool(0), m_pool(pool), m_log(log), m_parser(nullptr)
{
    // Only a pool made here is deleted by the destructor. The caller's pool has to survive the
    // reader, because ProjectDb_C keeps its path texts there.
    if (!m_pool)
    {
        m_pool = new (std::nothrow) kivStringPool_C(kPoolBlock);
        m_ownsPool = 1;
    }
}

ProjectXmlReader::~ProjectXmlReader()
{
    // The parser was built on the pool, so it goes first.
    delete m_parser;
    if (m_ownsPool)
        delete m_pool;
}

int ProjectXmlReader::Parse(const wchar_t* path)
{
    // Each call starts with a new parser, so a root obtained from an earlier Parse must no longer
    // be used.
    delete m_parser;
    m_parser = new (std::nothrow) icXParser_C(m_pool, s_projectTable);
    if (!m_parser)
        return 0;
    if (m_log)
        m_log->Append(m_parser->GetErrorText());
    return m_parser->ParseFile(path);
}

icXmlElement_S* ProjectXmlReader::GetRoot() const
{
    return m_parser ? m_parser->GetRoot() : nullptr;
}

bool ProjectXmlReader::SaveFile(const wchar_t* path) const
{
    return m_parser && m_parser->SaveFile(path);
}

// Before the first Parse the result is 0 and total is left as the caller set it.
uint32_t ProjectXmlReader::GetMemoryUsage(uint32_t& total) const
{
    return m_parser ? m_parser->GetMemoryUsage(total) : 0;
}

// ---------------------------------------------------------------------------
// Root tag

ProjectTagInfo_C::ProjectTagInfo_C() : m_valid(0), m_element(nullptr), m_name(nullptr), m_poi(nullptr), m_language(0) {}

// Stores the attribute pointers without copying, so the name and poi stay usable only as long as
// the element does. The loop ends at the first unacceptable attribute.
bool ProjectTagInfo_C::Read(const icXmlElement_S* element)
{
    m_valid = 0;
    m_element = element;
    if (!element || !element->name || std::wcscmp(element->name, kRootTag) != 0)
        return false;
    bool bad = false;
    for (const icXmlAttr_S* attr = element->firstAttr; attr && !bad; attr = attr->Next())
    {
        if (!attr->name || !attr->value)
            continue;
        if (std::wcscmp(attr->name, L"name") == 0)
        {
            m_name = attr->value;
        }
        else if (std::wcscmp(attr->name, L"poi") == 0)
        {
            m_poi = attr->value;
        }
        else if (std::wcscmp(attr->name, L"language") == 0)
        {
            // Assumes failure until a name matches exactly, including case: "Dutch" sets 3, while
            // "dutch" makes the whole element invalid.
            bad = true;
            for (int i = 0; i < ProjectDb_C::kLanguageCount; ++i)
            {
                if (std::wcscmp(attr->value, s_languages[i]) == 0)
                {
                    m_language = i;
                    bad = false;
                    break;
                }
            }
        }
        else
        {
            bad = true;
        }
    }
    m_valid = (!bad && m_name && m_poi) ? 1 : 0;
    return m_valid != 0;
}

// ---------------------------------------------------------------------------
// Document folder layout

utDocFolder_C::utDocFolder_C(const wchar_t* ownerFolder, const wchar_t* name)
{
    Build(ownerFolder, name, true);
}

utDocFolder_C::utDocFolder_C(const wchar_t* folder, const wchar_t* name, int withDoc)
{
    Build(folder, name, withDoc == 1);
}

void utDocFolder_C::Build(const wchar_t* folder, const wchar_t* name, bool withDoc)
{
    m_name = name ? name : L"";
    utPath_C base(folder ? folder : L"");
    base.SetTrailingBackslash(0);
    m_docFolder = base;
    if (withDoc)
        m_docFolder.Append(L"doc\\");
    m_dbFile = m_docFolder;
    m_dbFile.Append(m_name);
    m_dbFile.Append(L".db");
    m_picFolder = m_docFolder;
    m_picFolder.Append(L"pic\\");
}

const wchar_t* utDocFolder_C::GetPicturePath(const wchar_t* subFolder, const wchar_t* fileName) const
{
    if (!subFolder && !fileName)
        return m_picFolder.GetText();
    // One buffer serves all utDocFolder_C objects of a thread, so a result has to be copied before
    // asking any of them again. With both arguments null, the pointer above refers to the object's
    // own member instead.
    thread_local utString_C s_path;
    s_path = m_picFolder;
    // A sub folder without a file name leaves a path ending in a backslash, such as pic\a\, while
    // adding b.png gives pic\a\b.png.
    if (subFolder)
    {
        s_path.Append(subFolder);
        s_path.Append(L"\\");
    }
    if (fileName)
        s_path.Append(fileName);
    return s_path.GetText();
}
