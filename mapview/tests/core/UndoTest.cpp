// The undo history with dummy records: stack contents, the logged lines,
// the grouped record and the deletion of discarded records.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "CmdTestFiles.h"
#include "UndoMgr.h"

using namespace cmdtest;

namespace
{

std::string g_trace;            // "u<id> " / "r<id> " in call order
// A record that is freed shows up here with count 1. Grouped records are entered under id 0, so
// real ids start at 1.
std::map<int, int> g_destroyed; // id -> destructions

// Undo and Redo change nothing but the trace, so the order of calls can be compared as text. The
// destructor counts per id, which shows both which records were discarded and whether one was
// destroyed twice.
class TraceRecord : public UndoObj_V
{
public:
    explicit TraceRecord(int id) : m_id(id) {}
    ~TraceRecord() override { ++g_destroyed[m_id]; }
    void Undo() override { g_trace += "u" + std::to_string(m_id) + " "; }
    void Redo() override { g_trace += "r" + std::to_string(m_id) + " "; }
    int m_id;
};

// Walks m_pNext from the top and prints ids, "M" for a grouped record and "?" for other types.
// Pushing 1, then 2, gives "2 1"; an empty stack gives an empty string.
std::string Stack(UndoObj_V* top)
{
    std::string out;
    for (UndoObj_V* r = top; r; r = r->m_pNext)
    {
        if (!out.empty())
            out += " ";
        if (auto* t = dynamic_cast<TraceRecord*>(r))
            out += std::to_string(t->m_id);
        else if (dynamic_cast<MultiUndoObj_C*>(r))
            out += "M";
        else
            out += "?";
    }
    return out;
}

// The log's entries as "undo redo ...".
std::string LoggedNames(const std::wstring& log)
{
    std::wstring text = ReadUtf16(log);
    std::string out;
    size_t start = 0, end;
    while ((end = text.find(L"();\r\r\n", start)) != std::wstring::npos)
    {
        if (!out.empty())
            out += " ";
        out += std::string(text.begin() + start, text.begin() + end);
        // Six characters are skipped: the two brackets, the semicolon and CR CR LF.
        start = end + 6;
    }
    // A tail without the full terminator leaves start short of the end, so a half-written entry
    // makes the comparison fail.
    return out + (start == text.size() ? "" : " <garbage>");
}

class UndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing comes before the counters are reset: it destroys records left over from
        // earlier, and those would otherwise be counted in this test.
        ClearUndoStacks();
        log = TempDir(L"undo") + L"undo.cmd";
        CCmdMgr::GetInstance()->SetLogFiles(log.c_str(), nullptr, 0, 0);
        g_trace.clear();
        g_destroyed.clear();
    }
    void TearDown() override
    {
        ClearUndoStacks();
        // A grouped record takes its count from this global, so the value set by an "M" step must
        // not reach the next test.
        g_nUndoStep = 0;
    }
    std::wstring log;
};

// One step of a sequence and the state after it.
struct Step
{
    const char* op;      // "P<id>" push, "M<n>" grouped record over n, "U" undo, "R" redo
    const char* undo;    // undo stack, top first
    const char* redo;    // redo stack, top first
    const char* logged;  // log entries of this step
    const char* trace;   // record calls of this step
    // Ascending and separated by blanks, because the text is built from a sorted map.
    const char* deleted; // ids destroyed so far
};

struct Sequence
{
    const char* what;
    std::vector<Step> steps;
};

} // namespace

TEST_F(UndoTest, EmptyHistory)
{
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
    EXPECT_FALSE(IsUndoneFlagSet());
    // A recognisable result with code 2 is planted first; finding it again at the end shows that
    // an undo or redo on empty stacks leaves the manager's result alone.
    JSONValue_C marker;
    marker.SetObject();
    CCmdMgr::GetInstance()->SetResult(2, &marker);
    // Both calls run, undo first, before the loop body looks at either result.
    for (const CCmdResult* r : {DoUndo(), DoRedo()})
    {
        EXPECT_EQ(r->m_nCode, 0);
        EXPECT_TRUE(r->m_Value.GetType() != JSONObject || r->m_Value.GetObject()->empty());
    }
    EXPECT_EQ(LoggedNames(log), "");
    EXPECT_EQ(CCmdMgr::GetInstance()->GetResult().m_nCode, 2);

    (new TraceRecord(1))->Push();
    EXPECT_TRUE(CanUndo());
    ClearUndoStacks();
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(g_destroyed[1], 1);
}

TEST_F(UndoTest, Sequences)
{
    // A push after an undo empties both stacks, not just the redo stack: with 1 left to undo and 2
    // to redo, P3 deletes "1 2". Undoing M over 3 2 1 logs "undo" four times, once for the group
    // and once per record, but the trace has three calls since the group writes none. The group
    // ends on top of the other stack, so one redo finds it first and replays r1 r2 r3. A count of
    // 3 over a single record stops when the stack is empty.
    const Sequence sequences[] = {
        {"edit, edit, undo, redo, undo, undo",
         {{"P1", "1", "", "", "", ""},
          {"P2", "2 1", "", "", "", ""},
          {"U", "1", "2", "undo", "u2 ", ""},
          {"R", "2 1", "", "redo", "r2 ", ""},
          {"U", "1", "2", "undo", "u2 ", ""},
          {"U", "", "1 2", "undo", "u1 ", ""}}},
        {"undo then a new edit empties both stacks",
         {{"P1", "1", "", "", "", ""},
          {"P2", "2 1", "", "", "", ""},
          {"U", "1", "2", "undo", "u2 ", ""},
          {"P3", "3", "", "", "", "1 2"}}},
        {"undo, redo, new edit still discards the history",
         {{"P1", "1", "", "", "", ""},
          {"P2", "2 1", "", "", "", ""},
          {"U", "1", "2", "undo", "u2 ", ""},
          {"R", "2 1", "", "redo", "r2 ", ""},
          {"P3", "3", "", "", "", "1 2"}}},
        {"grouped record undone and redone as one step",
         {{"P1", "1", "", "", "", ""},
          {"P2", "2 1", "", "", "", ""},
          {"P3", "3 2 1", "", "", "", ""},
          {"M3", "M 3 2 1", "", "", "", ""},
          {"U", "", "M 1 2 3", "undo undo undo undo", "u3 u2 u1 ", ""},
          {"R", "M 3 2 1", "", "redo redo redo redo", "r1 r2 r3 ", ""},
          {"U", "", "M 1 2 3", "undo undo undo undo", "u3 u2 u1 ", ""},
          {"P4", "4", "", "", "", "0 1 2 3"}}},
        {"grouped record larger than what is left",
         {{"P1", "1", "", "", "", ""}, {"M3", "M 1", "", "", "", ""}, {"U", "", "M 1", "undo undo", "u1 ", ""}}},
    };
    for (const Sequence& seq : sequences)
    {
        SCOPED_TRACE(seq.what);
        ClearUndoStacks();
        // Setting the log again starts it empty, which the comparison with the text collected from
        // this sequence relies on.
        CCmdMgr::GetInstance()->SetLogFiles(log.c_str(), nullptr, 0, 0);
        g_trace.clear();
        g_destroyed.clear();
        std::string logged;
        for (const Step& step : seq.steps)
        {
            SCOPED_TRACE(step.op);
            // The trace is per step, while the logged names and the destroyed ids accumulate over
            // the sequence.
            g_trace.clear();
            // "U" and "R" have no digits after the letter, so atoi sees an empty string and gives
            // 0, which those cases don't use.
            const int arg = atoi(step.op + 1);
            switch (step.op[0])
            {
            case 'P':
                (new TraceRecord(arg))->Push();
                break;
            case 'M':
            {
                // Destructions of grouped records are counted under id 0.
                struct Counted : MultiUndoObj_C
                {
                    ~Counted() override { ++g_destroyed[0]; }
                };
                // Must be set before the record is created: the constructor copies it into
                // m_nCount.
                g_nUndoStep = arg;
                Counted* m = new Counted;
                EXPECT_EQ(m->m_nCount, arg);
                m->Push();
                break;
            }
            case 'U':
                EXPECT_EQ(DoUndo()->m_nCode, 1);
                break;
            case 'R':
                EXPECT_EQ(DoRedo()->m_nCode, 1);
                break;
            }
            EXPECT_EQ(Stack(GetUndoTop()), step.undo);
            EXPECT_EQ(Stack(GetRedoTop()), step.redo);
            EXPECT_EQ(CanUndo(), *step.undo != 0);
            EXPECT_EQ(CanRedo(), *step.redo != 0);
            if (*step.logged)
                logged += (logged.empty() ? "" : " ") + std::string(step.logged);
            EXPECT_EQ(LoggedNames(log), logged);
            EXPECT_EQ(g_trace, step.trace);
            std::string deleted;
            for (auto& d : g_destroyed)
            {
                // The map holds destroyed records alone, so any count other than 1 means a second
                // deletion.
                EXPECT_EQ(d.second, 1) << "record " << d.first;
                deleted += (deleted.empty() ? "" : " ") + std::to_string(d.first);
            }
            EXPECT_EQ(deleted, step.deleted);
        }
        // Whatever is left goes exactly once.
        ClearUndoStacks();
        for (auto& d : g_destroyed)
            EXPECT_EQ(d.second, 1) << "record " << d.first;
        EXPECT_FALSE(CanUndo());
        EXPECT_FALSE(CanRedo());
    }
}

TEST_F(UndoTest, UndoFlagAndResult)
{
    (new TraceRecord(1))->Push();
    // A push by itself does not set the flag; the undo below does.
    EXPECT_FALSE(IsUndoneFlagSet());
    const CCmdResult* r = DoUndo();
    EXPECT_TRUE(IsUndoneFlagSet());
    ASSERT_EQ(r->m_Value.GetType(), JSONObject);
    // The answer is the text "true" under the member "return", not a JSON boolean.
    EXPECT_STREQ(const_cast<JSONValue_C&>(r->m_Value).GetMember(L"return")->GetString(), L"true");
    DoRedo();
    EXPECT_TRUE(IsUndoneFlagSet()); // redo leaves it: the next edit still discards
    ClearUndoStacks();
    EXPECT_FALSE(IsUndoneFlagSet());
}
