// A store project folder: the project file "nvuser.nvx" and the store file
// "nvuser.poi" opened through a kivProject_C. Every step is reported as a
// line of the object's message log; the outcome is kept as an error code.
#pragma once

#include <cstdint>

#include "kivExport.h"
#include "utString.h"

class icXParser_C;
class kivProject_C;
class kivStringPool_C;
struct icXmlElement_S;

class ProjectDb_C
{
public:
    enum
    {
        eNone = 0,
        eOpen = 1,
        eFailed = 2
    };
    enum
    {
        kErrInitOpen = 8435,   // open without string pool or folder
        kErrInitCreate = 8436, // create without string pool or folder, or project file not written
        kErrParse = 8950,      // project file missing, malformed or invalid
        kErrStore = 12531,     // store project not created or its file not opened
    };
    static const int kLanguageCount = 12;

    ProjectDb_C();
    ~ProjectDb_C();
    ProjectDb_C(const ProjectDb_C&) = delete;
    ProjectDb_C& operator=(const ProjectDb_C&) = delete;

    kivProject_C* OpenProject(const wchar_t* folder);
    kivProject_C* CreateDb(const wchar_t* folder, int language);
    bool SaveProject();
    void Reset();
    bool BuildProjectPaths(const wchar_t* folder);
    bool WriteDefaultProjectXml();

    int GetState() const { return m_state; }
    int GetLanguage() const { return m_language; }
    int GetErrorCode() const { return m_error; }
    kivProject_C* GetProject() const { return m_project; }
    kivStringPool_C* GetStringPool() const { return m_pool; }
    const wchar_t* GetProjectFilePath() const { return m_projectFile; }
    const wchar_t* GetStoreFilePath() const { return m_storeFile; }
    const utString_C& GetLog() const { return m_log; }
    const wchar_t* GetLogText() const { return m_log.GetText(); }

    // "EN", "SimplifiedChinese", ... by index; null outside 0..11.
    static const wchar_t* GetLanguageName(int language);

    // Export forwarders: false when no project is open.
    bool ExportKML(const wchar_t* path, const kivExportOptions_S* options);
    bool ExportMapData(const wchar_t* path, const kivExportOptions_S* options);
    bool ExportGPX(const wchar_t* path, const kivExportOptions_S* options);
    bool ExportNMEA(const wchar_t* path, const kivExportOptions_S* options);
    bool ExportKMLWayPoints(const wchar_t* path, const kivExportOptions_S* options, uint8_t flag1, uint8_t flag2,
                            uint8_t flag3);
    bool ExportPLT(const wchar_t* path, const kivExportOptions_S* options);
    bool ExportPCX5(const wchar_t* path, const kivExportOptions_S* options);
    bool ExportCSV(const wchar_t* path, const kivExportOptions_S* options, int layout);

private:
    int Generate(const icXmlElement_S* root);
    void Fail();

    int m_state;
    int m_language;
    int m_error;
    kivProject_C* m_project;
    kivStringPool_C* m_pool;
    const wchar_t* m_projectFile;
    const wchar_t* m_storeFile;
    utString_C m_log;
};

// Reads a project file through the validating parser.
class ProjectXmlReader
{
public:
    // pool: the caller's, or null for an own one; log: the caller's message log.
    ProjectXmlReader(utString_C* log, kivStringPool_C* pool);
    ~ProjectXmlReader();
    ProjectXmlReader(const ProjectXmlReader&) = delete;
    ProjectXmlReader& operator=(const ProjectXmlReader&) = delete;

    // 1 when the file was read and is valid against the project table.
    int Parse(const wchar_t* path);
    icXmlElement_S* GetRoot() const;
    bool SaveFile(const wchar_t* path) const;
    uint32_t GetMemoryUsage(uint32_t& total) const;

private:
    uint8_t m_ownsPool;
    kivStringPool_C* m_pool;
    utString_C* m_log;
    icXParser_C* m_parser;
};

// The root element of a project file read into its values.
class ProjectTagInfo_C
{
public:
    ProjectTagInfo_C();
    // Valid when the element is "nvPROJECT" with name and poi, a known
    // language and no other attribute.
    bool Read(const icXmlElement_S* element);

    bool IsValid() const { return m_valid != 0; }
    const wchar_t* GetName() const { return m_name; }
    const wchar_t* GetPoi() const { return m_poi; }
    int GetLanguage() const { return m_language; }

private:
    uint8_t m_valid;
    const icXmlElement_S* m_element;
    const wchar_t* m_name;
    const wchar_t* m_poi;
    int m_language;
};

// Layout of a document folder: "doc\" below a base folder with the database
// file and the picture folder in it.
class utDocFolder_C
{
public:
    // Base folder of the owner, with "doc".
    utDocFolder_C(const wchar_t* ownerFolder, const wchar_t* name);
    // "doc" is appended to the folder only when withDoc is 1.
    utDocFolder_C(const wchar_t* folder, const wchar_t* name, int withDoc);

    const wchar_t* GetName() const { return m_name.GetText(); }
    const wchar_t* GetDocFolder() const { return m_docFolder.GetText(); }
    const wchar_t* GetDatabaseFile() const { return m_dbFile.GetText(); }
    // The picture folder, or picture folder + sub folder + file name. The
    // text lives in a per-thread buffer that the next call overwrites.
    const wchar_t* GetPicturePath(const wchar_t* subFolder, const wchar_t* fileName) const;

private:
    void Build(const wchar_t* folder, const wchar_t* name, bool withDoc);

    utString_C m_name;
    utString_C m_docFolder;
    utString_C m_dbFile;
    utString_C m_picFolder;
};
