// Brings a store file of schema version 9..15 to version 16, one version per
// step, with plain SQL over the open connection. It runs inside the table
// manager's open transaction and neither commits nor rolls back itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class kivSQLite_C;

class kivSchemaUpgrader_C
{
public:
    explicit kivSchemaUpgrader_C(kivSQLite_C* sql) : m_sql(sql) {}

    // version as read from the file, 0 already mapped to 9. Runs the steps up
    // to 16 in order and stops at the first failing one; versions outside
    // 9..15 fail at once.
    bool Upgrade(int32_t version);

    // One step from version to version + 1.
    bool Step(int32_t from);

private:
    bool Step9To10();
    bool Step10To11();
    bool Step11To12();
    bool AppendColumnsStep(int32_t to);
    // Rebuilds a table with a new layout, carrying rows over by column name.
    bool RebuildTable(const wchar_t* table, const wchar_t* createSql);
    struct Column_S
    {
        std::wstring name;
        bool numeric;
    };
    bool TableColumns(const wchar_t* table, std::vector<Column_S>& out);

    bool Run(const wchar_t* sql);
    bool InsertSummary(int32_t type, int32_t kind, const wchar_t* name);
    bool CreateKindTable(const wchar_t* name, uint8_t kind);
    bool SetVersion(int32_t v);

    kivSQLite_C* m_sql;
};
