// Binds one open object database to its store file: the table list built from
// the type table, the SQLite connection, creating or checking (and upgrading)
// the file, loading every row into the object tables, writing one row per
// insert or update, the NV_KIVLib summary rows, the transaction and save rule,
// and the SELECTs behind the database's searches.
#pragma once

#include <cstddef>
#include <cstdint>

class kivDB_C;
class kivObj_C;
class kivObjTable_C;
class kivSQLite_C;
class kivIntRect_C;
class kivGeoRect_C;
struct kivField_S;
class utPtrList_C;

// Schema version written into new files; files of 9 to 15 are upgraded.
enum
{
    kivSchemaVersion = 16
};

// One row of the object-type table as the caller hands it over; the list ends
// at the first row with type number 0.
struct kivTypeRow_S
{
    uint8_t type;
    uint8_t kind;
    uint32_t recSize;
    const wchar_t* name;
};

// SQL types of the store's columns, by their declared text.
enum kivSqlType_E : uint8_t
{
    kivSqlInt = 0,    // "INT"
    kivSqlDouble,     // "DOUBLE"
    kivSqlText,       // "TEXT"
    kivSqlVarchar256, // "VARCHAR(256)"
    kivSqlVarchar128, // "VARCHAR(128)"
};

// A column of an object table after fID and fZero.
struct kivColumn_S
{
    const wchar_t* name;
    kivSqlType_E type;
};

// One entry of the table list: row 0 is the summary table, rows 1.. the types.
struct kivTableRow_S
{
    uint8_t type;
    uint8_t kind;
    uint32_t recSize;
    uint32_t savedCount;  // fObjNo read at open (0 for a new file)
    uint32_t savedFree;   // fObjFreeNo read at open
    const wchar_t* name;  // interned in the database's pool; none for row 0
    kivObjTable_C* table; // none for row 0
};

class kivTableMgr_C;

// Called by Open once the saved counts of an existing file are read, before
// the first row is loaded.
typedef void (*kivBeforeLoad_T)(void* context, const kivTableMgr_C& mgr);

class kivTableMgr_C
{
public:
    kivTableMgr_C();
    ~kivTableMgr_C();

    kivTableMgr_C(const kivTableMgr_C&) = delete;
    kivTableMgr_C& operator=(const kivTableMgr_C&) = delete;

    // Creates the file when missing, else checks (upgrading 9..15) its summary,
    // then loads every row. A failed open is rolled back: an existing file is
    // left exactly as it was, a file this open created is removed again.
    bool Open(kivDB_C* db, const kivTypeRow_S* types, const wchar_t* path, kivBeforeLoad_T beforeLoad = nullptr,
              void* context = nullptr);
    // Resets the object tables, commits and closes the connection.
    void Close();
    // Rewrites every summary row and commits, with synchronous FULL.
    bool Save();

    // A new row for a record whose id lies above the saved count of its type;
    // false (nothing written) for a row that already exists in the file.
    bool InsertRow(kivObj_C* rec);
    // Rewrites every column of the record's row.
    bool UpdateRow(kivObj_C* rec);
    // fObjNo and fObjFreeNo of the type from its object table.
    bool UpdateSummaryRow(uint8_t type);

    uint8_t KindOf(uint8_t type) const;
    const wchar_t* NameOf(uint8_t type) const;
    kivObjTable_C* ObjectTableOf(uint8_t type) const;
    uint32_t GetTypeCount() const { return m_count; }
    const kivTableRow_S* GetRow(uint32_t index) const;
    kivSQLite_C* GetConnection() const { return m_sql; }
    bool InTransaction() const { return m_inTrans != 0; }
    // A write or commit failed: everything since the last save was rolled
    // back, and the file takes no more writes until it is opened again.
    bool HasFailedWrite() const { return m_failed != 0; }
    kivDB_C* GetDB() const { return m_db; }

    // Columns of a kind after fID and fZero, in table order (schema 16); null
    // (count 0) for a kind without a table layout (0, 10..15, above 22).
    static const kivColumn_S* Columns(uint8_t kind, int& count);
    static const wchar_t* SqlTypeText(kivSqlType_E type);
    static bool IsTextType(kivSqlType_E type) { return type >= kivSqlText; }

    // "CREATE TABLE <name> (fID INT PRIMARY KEY, fZero INT, ...);" of the
    // kind's layout into buf; false for a kind without layout or a short buf.
    static bool FormatCreateTable(wchar_t* buf, size_t cap, const wchar_t* name, uint8_t kind);

    // Queries (each appends live records (kivObj_C*) at the list's tail and returns how
    // many; 0 when the statement cannot be prepared). Identifier filters of 0
    // and null names do not filter; names match as a case-insensitive
    // substring of fName. A pixel box (min as the first point, max as the
    // second) filters only when the two differ in x and in y; a geographic
    // box only when it is valid (kivGeoRect_C::IsValid); null boxes do not
    // filter.
    int QueryAllLive(utPtrList_C& list, uint8_t type);
    int QueryByRelation(utPtrList_C& list, uint8_t type, uint8_t relType1, uint32_t relId1, uint8_t relType2,
                        uint32_t relId2);
    int QueryPOIs(utPtrList_C& list, uint8_t type, uint32_t mapId, const wchar_t* name, const kivIntRect_C* pix,
                  const kivGeoRect_C* geo);
    int QueryControlPoints(utPtrList_C& list, uint8_t type, uint32_t mapId, const wchar_t* name,
                           const kivIntRect_C* pix, const kivGeoRect_C* geo);
    int QueryViewPoints(utPtrList_C& list, uint8_t type, uint32_t lineId, uint32_t poiId, uint32_t wpId,
                        const wchar_t* name);
    // The order range filters when orderLow is not 0 and orderHigh not negative.
    int QueryWaypoints(utPtrList_C& list, uint8_t type, uint32_t lineId, uint32_t mapId, const kivIntRect_C* pix,
                       const kivGeoRect_C* geo, int32_t orderLow, int32_t orderHigh);
    int QueryLines(utPtrList_C& list, uint8_t type, uint32_t parentId, uint32_t vpId, uint32_t mapId, bool groupsOnly,
                   const wchar_t* name);
    // Choices: 0 any, 1 flag 0, 2 flag 1.
    int QueryMaps(utPtrList_C& list, uint8_t type, int globalChoice, int calChoice, uint32_t parentId,
                  const wchar_t* name);
    // Kinds 4 and 5; a side counts when its type and id are both non-zero.
    int QueryLinks(utPtrList_C& list, uint8_t type, uint8_t startType, uint32_t startId, uint8_t endType,
                   uint32_t endId);
    // Kinds 17, 18, 19.
    int QueryAttributesOf(utPtrList_C& list, uint8_t type, uint8_t ownerType, uint32_t ownerId);

    // Transaction rule: every change and query runs inside one long
    // transaction, committed by Save and Close.
    void BeginIfNeeded();
    void CommitIfOpen();

private:
    uint32_t RowIndex(uint8_t type) const;
    bool CreateTables();
    bool CheckFile();
    bool ReadSummary();
    bool LoadRows(bool isNew);
    bool LoadTable(kivTableRow_S& row);
    bool UpdateAllSummaryRows();
    bool WriteSummaryRow(uint32_t row);
    void SetMessage(const wchar_t* text);
    bool BindColumns(kivObj_C* rec, uint8_t kind, int firstParam);
    void FillRecord(kivObj_C* rec, const kivField_S* fields, int count);
    // Runs the prepared selection and turns each fID into its record.
    int CollectIds(utPtrList_C& list, uint8_t type);
    int RunSelection(utPtrList_C& list, uint8_t type, const wchar_t* sql, const wchar_t* name);
    void Release();

    bool CheckLayouts();
    void FailOpen(const wchar_t* path, bool isNew);
    // After a failed write step: a refused statement changes nothing; any
    // other failure may have cost part of the transaction, so all of it is
    // rolled back rather than committing a mix of old and new rows later.
    void WriteFailed();

    struct Texts_S;

    uint8_t m_dense;
    uint8_t m_inTrans;
    uint8_t m_failed;
    uint32_t m_count;
    kivDB_C* m_db;
    kivTableRow_S* m_rows;
    kivSQLite_C* m_sql;
    // INSERT and UPDATE texts per table row, formatted once at open.
    Texts_S* m_texts;
};
