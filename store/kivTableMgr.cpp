/*
 * Keeps the object tables in memory in step with a SQLite file. Open builds one list row per type
 * together with its SQL texts, creates or checks the file and loads the records; afterwards
 * InsertRow and UpdateRow write single records back. Writes gather in one long transaction that
 * starts on demand and is committed by Save or Close. A failed write that is more than a refusal
 * rolls that transaction back and sets m_failed, which blocks further writes until the next Open.
 * One row index, from 1 to m_count, selects the list row, its texts and its statement slots, while
 * row 0 stands for the summary table. Values travel by column position, so the layouts from
 * Columns and the fields from kivGetKindFields must agree in order and number.
 */
#include "kivTableMgr.h"

#include "kivDB.h"
#include "kivObj.h"
#include "kivObjTable.h"
#include "kivSQLite.h"
#include "kivSchemaUpgrader.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace
{

// kSummaryUpdate spells this name out again, so the two must change together.
const wchar_t kSummary[] = L"NV_KIVLib";

} // namespace

// Both lists are indexed like m_rows. Entry 0 and the entries of kinds without a layout stay
// empty, and InsertRow and UpdateRow refuse a type whose text is empty.
struct kivTableMgr_C::Texts_S
{
    std::vector<std::wstring> insert;
    std::vector<std::wstring> update;
};

namespace
{

// Slots of the statements kept on the connection.
const uint32_t kSlotSummary = 1;
// Inserts take even slots and updates odd ones, so no two statements share a slot and slot 1 stays
// with the summary. Row 1 uses 4 and 5, row 2 uses 6 and 7.
uint32_t InsertSlot(uint32_t row)
{
    return 2 + 2 * row;
}
uint32_t UpdateSlot(uint32_t row)
{
    return 3 + 2 * row;
}

} // namespace

kivTableMgr_C::kivTableMgr_C()
    : m_dense(1), m_inTrans(0), m_failed(0), m_count(0), m_db(nullptr), m_rows(nullptr), m_sql(nullptr),
      m_texts(nullptr)
{
}

kivTableMgr_C::~kivTableMgr_C()
{
    // Destruction commits pending changes instead of dropping them. A failing commit writes a
    // message through m_db, so the database object must still exist here.
    Close();
}

// Turns a type number into its index in m_rows; 0 means unknown, which works because row 0 belongs
// to no type.
uint32_t kivTableMgr_C::RowIndex(uint8_t type) const
{
    if (!m_rows || type == 0)
        return 0;
    // In a dense list the type number is the index. Types 1, 2, 5 are not dense, so type 5 is
    // found by the search below at index 3.
    if (m_dense)
        return type <= m_count ? type : 0;
    for (uint32_t i = 1; i <= m_count; ++i)
        if (m_rows[i].type == type)
            return i;
    return 0;
}

uint8_t kivTableMgr_C::KindOf(uint8_t type) const
{
    // Row 0's kind is the schema version, not a kind: unknown types have none.
    uint32_t i = RowIndex(type);
    return i ? m_rows[i].kind : 0;
}

const wchar_t* kivTableMgr_C::NameOf(uint8_t type) const
{
    uint32_t i = RowIndex(type);
    return i ? m_rows[i].name : nullptr;
}

kivObjTable_C* kivTableMgr_C::ObjectTableOf(uint8_t type) const
{
    uint32_t i = RowIndex(type);
    return i ? m_rows[i].table : nullptr;
}

// Takes an index, not a type number, and unlike the lookups by type it accepts 0, which gives the
// summary row.
const kivTableRow_S* kivTableMgr_C::GetRow(uint32_t index) const
{
    return (m_rows && index <= m_count) ? &m_rows[index] : nullptr;
}

void kivTableMgr_C::SetMessage(const wchar_t* text)
{
    if (m_db)
        m_db->GetLog() = text;
}

void kivTableMgr_C::BeginIfNeeded()
{
    // Calling this repeatedly is harmless, as an open transaction is kept. After a failed write
    // none is started, so later changes cannot be committed without the lost ones.
    if (m_sql && !m_inTrans && !m_failed)
    {
        m_sql->Transaction(true);
        m_inTrans = 1;
    }
}

void kivTableMgr_C::CommitIfOpen()
{
    if (m_sql && m_inTrans)
    {
        m_inTrans = 0;
        if (!m_sql->Transaction(false))
        {
            // WriteFailed rolls back only while the flag is set, so it is set again before the
            // call. If the failure was a mere refusal, WriteFailed returns at once and the
            // transaction stays open for another try.
            m_inTrans = 1;
            WriteFailed();
        }
    }
}

void kivTableMgr_C::WriteFailed()
{
    if (!m_sql || m_sql->LastFailureRefusedOnly())
        return;
    // Only the first failure reports, so a later one does not replace the message.
    if (!m_failed)
        SetMessage(L"write to the store file failed: the changes since the last save are lost.");
    m_failed = 1;
    if (m_inTrans)
        m_sql->Rollback();
    m_inTrans = 0;
}

// The names are not freed here, since they belong to the database's text pool. The loop may
// include row 0 because its table pointer is null.
void kivTableMgr_C::Release()
{
    if (m_rows)
    {
        for (uint32_t i = 0; i <= m_count; ++i)
        {
            if (m_rows[i].table)
            {
                m_rows[i].table->Reset();
                delete m_rows[i].table;
            }
        }
        delete[] m_rows;
        m_rows = nullptr;
    }
    delete m_texts;
    m_texts = nullptr;
    m_count = 0;
    m_dense = 0;
}

void kivTableMgr_C::Close()
{
    // Commit first: the commit writes the counts of the object tables.
    CommitIfOpen();
    if (m_rows)
        for (uint32_t i = 1; i <= m_count; ++i)
            if (m_rows[i].table)
                m_rows[i].table->Reset();
    if (m_sql)
    {
        m_sql->Close();
        delete m_sql;
        m_sql = nullptr;
    }
    // m_failed is left as it is, so HasFailedWrite still tells of a failed final commit after
    // closing; the next Open clears it.
    m_inTrans = 0;
    Release();
}

// A failed open takes back everything it did: the open transaction is rolled
// back, and a file that this open created is removed again.
void kivTableMgr_C::FailOpen(const wchar_t* path, bool isNew)
{
    if (m_sql && m_inTrans)
        m_sql->Rollback();
    // Cleared so that a later Close does not try to commit what was just rolled back.
    m_inTrans = 0;
    if (m_sql && isNew && path)
    {
        // The connection must let go of the file first, because Windows does not normally delete a
        // database file that is still open. The connection object itself stays until Close.
        m_sql->Close();
        DeleteFileW(path);
    }
}

bool kivTableMgr_C::Open(kivDB_C* db, const kivTypeRow_S* types, const wchar_t* path, kivBeforeLoad_T beforeLoad,
                         void* context)
{
    // A store that is still open is committed and closed first, even if this open then fails.
    Close();
    m_dense = 1;
    m_inTrans = 0;
    m_failed = 0;
    m_db = db;
    if (!db || !types)
        return false;

    uint8_t isNew = 0;
    if (path)
    {
        m_sql = new kivSQLite_C;
        if (!m_sql->Open(path, isNew))
        {
            delete m_sql;
            m_sql = nullptr;
            return false;
        }
    }
    // Started before the file is created or checked, because SQLite can roll back CREATE TABLE
    // too; FailOpen depends on that.
    BeginIfNeeded();

    // Count and check the type table.
    uint32_t count = 0;
    bool ok = true;
    for (const kivTypeRow_S* r = types; r->type != 0 && ok; ++r)
    {
        ++count;
        // Types 1, 2, 3 keep the list dense. With 1, 2, 4 the third row breaks the sequence, and
        // RowIndex has to search from then on.
        if (r->type != count)
        {
            m_dense = 0;
            if (r->kind < 1 || r->kind > 22 || !r->name)
                ok = false;
        }
        // At most 254 types are accepted. The limit also ends the walk when the closing row with
        // type 0 is missing.
        if (count >= 255)
            ok = false;
    }

    if (ok)
    {
        m_count = count;
        // The trailing parentheses zero all rows. Row 0 thereby has no name or table, and
        // savedCount is 0 in a new file, which lets InsertRow accept ids from 1.
        m_rows = new kivTableRow_S[count + 1]();
        m_texts = new Texts_S;
        m_texts->insert.resize(count + 1);
        m_texts->update.resize(count + 1);
        // CreateTables stores this in the fDBType column of the first summary row, where CheckFile
        // reads the version.
        m_rows[0].kind = kivSchemaVersion;
        for (uint32_t i = 1; i <= count; ++i)
        {
            const kivTypeRow_S& t = types[i - 1];
            kivTableRow_S& row = m_rows[i];
            row.type = t.type;
            row.kind = t.kind;
            row.recSize = t.recSize;
            // Interning lets CheckFile compare names by pointer.
            row.name = db->InternText(t.name);
            row.table = new kivObjTable_C;
            row.table->Setup(db->GetHandle(), t.type, t.recSize);

            int n = 0;
            const kivColumn_S* cols = Columns(row.kind, n);
            if (cols && row.name)
            {
                std::wstring ins = L"INSERT INTO ";
                ins += row.name;
                // The two fixed marks are fID and fZero. For kind 4 the INSERT has 6 parameters
                // with the layout's columns from 3 on; the UPDATE also has 6, but its columns
                // start at 2 because fID moves to the end.
                ins += L" VALUES(?, ?";
                std::wstring upd = L"UPDATE ";
                upd += row.name;
                upd += L" SET fZero=?";
                for (int c = 0; c < n; ++c)
                {
                    ins += L", ?";
                    upd += L", ";
                    upd += cols[c].name;
                    upd += L"=?";
                }
                ins += L");";
                upd += L" WHERE fID=?;";
                m_texts->insert[i] = ins;
                m_texts->update[i] = upd;
            }
        }
    }

    // Without a path the rows and object tables have been built by now, but the open still reports
    // failure.
    if (ok)
        ok = m_sql != nullptr;
    if (ok)
        ok = isNew ? CreateTables() : CheckFile();
    // The callback can read the saved counts through GetRow, but the object tables hold no loaded
    // records yet.
    if (ok && beforeLoad && !isNew)
        beforeLoad(context, *this);
    if (ok)
        ok = LoadRows(isNew != 0);
    if (!ok)
        FailOpen(path, isNew != 0);
    // On success the transaction is still open, so the tables of a new file are committed only by
    // Save or Close.
    return ok;
}

bool kivTableMgr_C::CreateTables()
{
    uint8_t row = 0;
    wchar_t buf[4096];
    swprintf(buf, 4096, L"CREATE TABLE %ls (%ls INT, %ls INT, %ls INT, %ls INT, %ls VARCHAR(128));", kSummary,
             L"fUserType", L"fDBType", L"fObjNo", L"fObjFreeNo", L"fTypeName");
    bool ok = m_sql->Prepare(buf) && m_sql->Step(row);
    m_sql->Finalize();
    if (!ok)
    {
        swprintf(buf, 4096, L"create table %ls failed.", m_sql->GetPath());
        SetMessage(buf);
    }
    swprintf(buf, 4096, L"INSERT INTO %ls VALUES(?, ?, ?, ?, ?);", kSummary);
    // Row 0 goes in first and the types follow in list order, because CheckFile matches the
    // summary rows by position.
    for (uint32_t i = 0; i <= m_count && ok; ++i)
    {
        ok = m_sql->Prepare(buf);
        if (ok)
        {
            m_sql->BindInt(1, m_rows[i].type);
            m_sql->BindInt(2, m_rows[i].kind);
            m_sql->BindInt(3, 0);
            m_sql->BindInt(4, 0);
            m_sql->BindText(5, m_rows[i].name);
            ok = m_sql->Step(row);
        }
        m_sql->Finalize();
    }
    if (!ok)
    {
        SetMessage(L"insert data to summary table failed.");
        return false;
    }
    for (uint32_t i = 1; i <= m_count && ok; ++i)
    {
        // A kind without a layout fails here, as it does in CheckLayouts for an existing file, so
        // a type list that contains one cannot be opened.
        ok = FormatCreateTable(buf, 4096, m_rows[i].name, m_rows[i].kind) && m_sql->Prepare(buf) && m_sql->Step(row);
        m_sql->Finalize();
    }
    return ok;
}

// Reads the version row, upgrades if needed, then demands that the summary rows match the type
// list one by one in type, kind and name. The counts taken over here decide how many rows
// LoadTable reads and which ids InsertRow refuses.
bool kivTableMgr_C::CheckFile()
{
    wchar_t sql[128];
    swprintf(sql, 128, L"SELECT * FROM %ls", kSummary);
    if (!m_sql->Prepare(sql))
        return false;
    uint8_t row = 0;
    // A summary table without its version row is no store file.
    if (!m_sql->Step(row) || !row)
    {
        m_sql->Finalize();
        return false;
    }
    int32_t version = m_sql->ColumnInt(2);
    // A stored version of 0 is handled as schema 9.
    if (version == 0)
        version = 9;
    if (version > kivSchemaVersion)
    {
        m_sql->Finalize();
        return false;
    }
    // A file of the current version must hold every object table of it, in
    // its layout, even those it counts no rows in; a write into a missing
    // table would fail only later, in the middle of the user's work.
    if (version == kivSchemaVersion)
    {
        // CheckLayouts prepares statements on the same connection, so this one is ended first. The
        // summary is then selected anew and its version row stepped over again, which leaves the
        // loop below at the first type.
        m_sql->Finalize();
        if (!CheckLayouts() || !m_sql->Prepare(sql))
            return false;
        if (!m_sql->Step(row) || !row)
        {
            m_sql->Finalize();
            return false;
        }
    }
    if (version < kivSchemaVersion)
    {
        m_sql->Finalize();
        kivSchemaUpgrader_C up(m_sql);
        if (!up.Upgrade(version) || !CheckLayouts())
            return false;
        if (!m_sql->Prepare(sql))
            return false;
        if (!m_sql->Step(row) || !row)
        {
            m_sql->Finalize();
            return false;
        }
    }
    bool ok = true;
    for (uint32_t i = 1; i <= m_count && ok; ++i)
    {
        ok = m_sql->Step(row) && row;
        if (!ok)
            break;
        uint32_t type = (uint32_t)m_sql->ColumnInt(1);
        uint32_t kind = (uint32_t)m_sql->ColumnInt(2);
        uint32_t objNo = (uint32_t)m_sql->ColumnInt(3);
        uint32_t freeNo = (uint32_t)m_sql->ColumnInt(4);
        const wchar_t* name = m_sql->ColumnText(5);
        const wchar_t* pooled = name ? m_db->InternText(name) : nullptr;
        kivTableRow_S& r = m_rows[i];
        // Types listed in another order fail as well, since row i of the file is compared with row
        // i of the list.
        if (type == r.type && kind == r.kind && pooled == r.name)
        {
            r.savedCount = objNo;
            r.savedFree = freeNo;
        }
        else
        {
            ok = false;
        }
    }
    m_sql->Finalize();
    return ok;
}

// After an upgrade every object table must have exactly the current layout,
// else the loader would read columns by the wrong positions.
bool kivTableMgr_C::CheckLayouts()
{
    for (uint32_t i = 1; i <= m_count; ++i)
    {
        int n = 0;
        const kivColumn_S* cols = Columns(m_rows[i].kind, n);
        if (!cols)
            return false;
        std::wstring sql = L"PRAGMA table_info(";
        sql += m_rows[i].name;
        sql += L");";
        if (!m_sql->Prepare(sql.c_str()))
            return false;
        uint8_t row = 0;
        int k = 0;
        bool ok = true;
        // Step's result goes into ok and the row flag ends the loop, so a read error leaves ok
        // false while the normal end leaves it true.
        while (ok && (ok = m_sql->Step(row)) && row)
        {
            const wchar_t* name = m_sql->ColumnText(2);
            // Position 0 must be fID, 1 fZero, and from 2 on the layout's entries. A surplus
            // column finds no expected name and fails.
            const wchar_t* expect = k == 0 ? L"fID" : k == 1 ? L"fZero" : k - 2 < n ? cols[k - 2].name : nullptr;
            if (!name || !expect || _wcsicmp(name, expect) != 0)
                ok = false;
            ++k;
        }
        m_sql->Finalize();
        // Catches missing columns: kind 4 must end at 4 + 2 = 6. A missing table yields no rows at
        // all, so k is 0 and the check fails too.
        if (!ok || k != n + 2)
            return false;
    }
    return true;
}

bool kivTableMgr_C::LoadRows(bool isNew)
{
    bool ok = true;
    for (uint32_t i = 1; i <= m_count && ok; ++i)
    {
        if (isNew)
            ok = m_rows[i].table->Init(0);
        else
            ok = LoadTable(m_rows[i]);
        m_rows[i].table->ReleaseSpare();
    }
    return ok;
}

// Reads exactly savedCount rows, whose ids must run 1, 2, 3 and so on without a gap. With a count
// of 3, the ids 1 and 3 fail at the second row. The SELECT has no ORDER BY, so rows must come back
// in id order.
bool kivTableMgr_C::LoadTable(kivTableRow_S& r)
{
    if (!r.table->Init(r.savedCount))
        return false;
    if (r.savedCount == 0)
        return true;
    std::wstring sql = L"SELECT * FROM ";
    sql += r.name;
    sql += L" ;";
    if (!m_sql->Prepare(sql.c_str()))
        return false;
    int nFields = 0;
    const kivField_S* fields = kivGetKindFields(r.kind, nFields);
    bool ok = true;
    uint8_t row = 1;
    for (uint32_t k = 1; k <= r.savedCount && ok; ++k)
    {
        ok = m_sql->Step(row) && row;
        if (!ok)
            break;
        uint32_t id = (uint32_t)m_sql->ColumnInt(1);
        bool deleted = m_sql->ColumnInt(2) != 0;
        if (id != k)
        {
            ok = false;
            break;
        }
        // Deleted records are created too, so that ids and table positions keep matching.
        kivObj_C* rec = r.table->CreateLoaded(k, deleted);
        if (!rec)
        {
            ok = false;
            break;
        }
        FillRecord(rec, fields, nFields);
    }
    m_sql->Finalize();
    return ok;
}

// Columns 3 onwards into the record fields behind them, texts interned.
void kivTableMgr_C::FillRecord(kivObj_C* rec, const kivField_S* fields, int n)
{
    for (int c = 0; c < n; ++c)
    {
        const kivField_S& f = fields[c];
        // Field 0 is column 3, behind fID and fZero. A field without a setter is skipped but still
        // uses up its column.
        int at = c + 3;
        switch (f.type)
        {
        case kivFieldInt:
            if (f.setInt)
                f.setInt(rec, m_sql->ColumnInt(at));
            break;
        case kivFieldDouble:
            if (f.setDouble)
                f.setDouble(rec, m_sql->ColumnDouble(at));
            break;
        case kivFieldText:
            if (f.setText)
                f.setText(rec, m_db->InternText(m_sql->ColumnText(at)));
            break;
        }
    }
}

// firstParam is 3 for an INSERT and 2 for an UPDATE. The caller prepares the statement, and binds
// fID and fZero itself.
bool kivTableMgr_C::BindColumns(kivObj_C* rec, uint8_t kind, int firstParam)
{
    int n = 0;
    const kivField_S* fields = kivGetKindFields(kind, n);
    if (!fields)
        return false;
    for (int c = 0; c < n; ++c)
    {
        const kivField_S& f = fields[c];
        int p = firstParam + c;
        switch (f.type)
        {
        case kivFieldInt:
            // A missing getter binds 0, so the other fields keep their parameter numbers.
            m_sql->BindInt(p, f.getInt ? f.getInt(rec) : 0);
            break;
        case kivFieldDouble:
            m_sql->BindDouble(p, f.getDouble ? f.getDouble(rec) : 0.0);
            break;
        case kivFieldText:
            // A null text stays unbound, so NULL is stored.
            if (f.getText)
                m_sql->BindText(p, f.getText(rec));
            break;
        }
    }
    return true;
}

bool kivTableMgr_C::InsertRow(kivObj_C* rec)
{
    if (!rec || !m_sql)
        return false;
    uint32_t i = RowIndex(rec->GetType());
    if (!i || m_texts->insert[i].empty())
        return false;
    // With a saved count of 5, id 5 is refused and id 6 goes in. Neither inserts nor Save raise
    // the count, so a second insert of 6 passes this test and meets the primary key instead.
    if (rec->GetID() <= m_rows[i].savedCount || m_failed)
        return false;
    BeginIfNeeded();
    uint8_t row = 0;
    bool ok = m_sql->PrepareKept(InsertSlot(i), m_texts->insert[i].c_str());
    if (ok)
    {
        m_sql->BindInt(1, (int32_t)rec->GetID());
        m_sql->BindInt(2, rec->m_bZero);
        BindColumns(rec, m_rows[i].kind, 3);
        ok = m_sql->Step(row);
        if (!ok)
            WriteFailed();
    }
    m_sql->Finalize();
    return ok;
}

// True means that the statement ran; an UPDATE that matches no row succeeds in SQL as well.
bool kivTableMgr_C::UpdateRow(kivObj_C* rec)
{
    if (!rec || !m_sql)
        return false;
    uint32_t i = RowIndex(rec->GetType());
    if (!i || m_texts->update[i].empty() || m_failed)
        return false;
    BeginIfNeeded();
    int n = 0;
    // Called only for the number of columns, which gives the position of fID: for kind 4, fZero is
    // 1, the columns are 2 to 5 and fID is 6.
    Columns(m_rows[i].kind, n);
    uint8_t row = 0;
    bool ok = m_sql->PrepareKept(UpdateSlot(i), m_texts->update[i].c_str());
    if (ok)
    {
        m_sql->BindInt(1, rec->m_bZero);
        BindColumns(rec, m_rows[i].kind, 2);
        m_sql->BindInt(n + 2, (int32_t)rec->GetID());
        ok = m_sql->Step(row);
        if (!ok)
            WriteFailed();
    }
    m_sql->Finalize();
    return ok;
}

// Rows are found by fUserType. Row 0 has type 0, so it can be written the same way, and its
// version in fDBType is not touched.
static const wchar_t kSummaryUpdate[] = L"UPDATE NV_KIVLib SET fObjNo=?, fObjFreeNo=? WHERE fUserType=? ;";

bool kivTableMgr_C::UpdateSummaryRow(uint8_t type)
{
    if (!m_sql)
        return false;
    uint32_t i = RowIndex(type);
    // Starts the transaction but does not commit it, so the new counts wait for Save or Close.
    // Type 0 gives index 0 and is reported as a failure.
    BeginIfNeeded();
    bool ok = i && m_rows[i].table && !m_failed && WriteSummaryRow(i);
    if (!ok)
    {
        wchar_t buf[512];
        swprintf(buf, 512, L"update row data(%ls) to summary table failed.", i ? m_rows[i].name : L"");
        SetMessage(buf);
    }
    return ok;
}

// Starts no transaction itself; the callers see to that. Row 0 has no object table, so its counts
// are written as 0.
bool kivTableMgr_C::WriteSummaryRow(uint32_t i)
{
    kivObjTable_C* t = m_rows[i].table;
    uint8_t row = 0;
    bool ok = m_sql->PrepareKept(kSlotSummary, kSummaryUpdate);
    if (ok)
    {
        m_sql->BindInt(1, t ? (int32_t)t->GetIdCount() : 0);
        m_sql->BindInt(2, t ? (int32_t)t->GetFreeCount() : 0);
        m_sql->BindInt(3, m_rows[i].type);
        ok = m_sql->Step(row);
        if (!ok)
            WriteFailed();
    }
    m_sql->Finalize();
    return ok;
}

bool kivTableMgr_C::UpdateAllSummaryRows()
{
    if (!m_sql || !m_rows)
        return false;
    bool ok = !m_failed;
    for (uint32_t i = 0; i <= m_count && ok; ++i)
        ok = WriteSummaryRow(i);
    if (!ok)
        SetMessage(L"update data to summary table failed.");
    return ok;
}

// The summary rows go into the open transaction and everything is committed
// once with synchronous FULL: the saved rows and the counts that describe
// them reach the disk together, so no crash can leave a file whose summary
// disagrees with its tables, and a save costs one durable commit, not one
// per summary row.
bool kivTableMgr_C::Save()
{
    if (!m_sql)
        return false;
    m_sql->SetSynchronous(true);
    // Needed even without pending changes, so that the summary rows are committed together and not
    // one by one.
    BeginIfNeeded();
    bool ok = UpdateAllSummaryRows();
    // A save whose commit fails is no save: it reports the failure.
    CommitIfOpen();
    m_sql->SetSynchronous(false);
    // A save usually ends a run of new records.
    for (uint32_t i = 1; i <= m_count; ++i)
        if (m_rows[i].table)
            m_rows[i].table->ReleaseSpare();
    // A failed commit shows only in m_failed, as ok was settled before it.
    return ok && !m_failed;
}
