/*
 * Tests the JSON value class and the reader that builds such values from text. The first half
 * checks how values are written, converted, owned and copied; the second half checks what the
 * reader accepts, which error codes and positions it records, and where it stops. Two helpers
 * carry most tests: one turns a value into text, the other parses text and keeps the value
 * together with its reader. The reader does not throw on bad input: it returns a value and keeps
 * its errors for later questions. The last test joins both halves by reading back what the writer
 * wrote.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "JSONReader.h"
#include "JSONValue.h"

namespace
{

// ToString hands back a new string that the caller must delete, so it goes into a unique_ptr and
// its text is copied out before that ends.
std::wstring Text(const JSONValue_C& v, const wchar_t* def = L"", bool quote = true)
{
    std::unique_ptr<utString_C> s(v.ToString(def, quote));
    return s->GetText();
}

// Keeps the reader alive beside the value, since the errors are held by the reader and are asked
// for after the parse.
struct Parsed
{
    std::unique_ptr<JSONValue_C> value;
    std::unique_ptr<JSONReader_C> reader;
    int Errors() const { return reader->GetErrorCount(); }
    int Code(int i) const { return reader->GetError(i).code; }
};

Parsed Parse(const std::wstring& text)
{
    Parsed p;
    p.reader.reset(new JSONReader_C);
    p.value.reset(p.reader->Parse(text.c_str(), int(text.size())));
    return p;
}

} // namespace

// A container has a blank outside and inside each bracket, so a nested one shows two blanks after
// the colon. Member "b" is added first but comes out after "a".
TEST(JSONValueTest, WriterLayoutSortsMembersAndPadsContainers)
{
    JSONValue_C obj(JSONObject);
    obj.AddMember(L"b", new JSONValue_C(1));
    JSONValue_C* arr = new JSONValue_C(JSONArray);
    arr->Append(new JSONValue_C(JSONLiteral));
    // Turns the bare literal into true after it was appended; the array holds the same object, not
    // a copy.
    arr->GetArray()->GetHead()->SetBool(1);
    arr->Append(new JSONValue_C(L"x"));
    obj.AddMember(L"a", arr);
    EXPECT_EQ(Text(obj), L" { \"a\" :  [ true , \"x\" ]  , \"b\" : 1 } ");

    EXPECT_EQ(Text(JSONValue_C(JSONArray)), L" [  ] ");
    EXPECT_EQ(Text(JSONValue_C(JSONObject)), L" {  } ");

    // Names sort by code unit, not by locale or case.
    JSONValue_C order(JSONObject);
    // The code units are 0x42 for B, 0x62 for b and 0xE4 for ä, which gives the order 1, 2, 3.
    order.AddMember(L"b", new JSONValue_C(2));
    order.AddMember(L"B", new JSONValue_C(1));
    order.AddMember(L"\u00e4", new JSONValue_C(3));
    EXPECT_EQ(Text(order), L" { \"B\" : 1 , \"b\" : 2 , \"\u00e4\" : 3 } ");

    JSONValue_C lines(JSONArray);
    // The break follows each comma, so there is none after the last item.
    lines.SetLineBreak(true);
    lines.Append(new JSONValue_C(1));
    lines.Append(new JSONValue_C(2));
    EXPECT_EQ(Text(lines), L" [ 1 , \n2 ] ");
}

TEST(JSONValueTest, ScalarsAndEscaping)
{
    // Doubles are written with 16 decimals and no exponent, so they keep a point and are read back
    // as doubles.
    EXPECT_EQ(Text(JSONValue_C(1.5)), L"1.5000000000000000");
    EXPECT_EQ(Text(JSONValue_C(-5000.0)), L"-5000.0000000000000000");
    EXPECT_EQ(Text(JSONValue_C(-42)), L"-42");
    // The low half comes first: together the two make 0x7FFFFFFFFFFFFFFF, the largest signed
    // 64-bit number.
    EXPECT_EQ(Text(JSONValue_C(0xFFFFFFFFu, 0x7FFFFFFFu)), L"9223372036854775807");
    // Backslash, quote, line feed and carriage return are escaped, but the tab stays raw. Without
    // quotes nothing is escaped at all.
    JSONValue_C s(L"a\\b\"c\td\ne\rf");
    EXPECT_EQ(Text(s), L"\"a\\\\b\\\"c\td\\ne\\rf\"");
    EXPECT_EQ(Text(s, L"", false), L"a\\b\"c\td\ne\rf");
    // A value without a kind, or with a literal number that has no meaning such as 7, gives the
    // caller's default text.
    JSONValue_C none;
    EXPECT_EQ(Text(none, L"dflt"), L"dflt");
    JSONValue_C lit;
    lit.SetLiteral(7);
    EXPECT_EQ(Text(lit, L"dflt"), L"dflt");
    // Narrow text widens byte by byte.
    EXPECT_STREQ(JSONValue_C("ab\xe9").GetString(), L"ab\u00e9");
}

TEST(JSONValueTest, LargeAndSpecialDoublesFitAndStayValid)
{
    // 1e13 and above overflowed a 31-unit buffer.
    EXPECT_EQ(Text(JSONValue_C(1e13)), L"10000000000000.0000000000000000");
    // The longest finite double needs a sign, 309 digits, a point and 16 decimals, 327 characters
    // in all.
    std::wstring big = Text(JSONValue_C(-1.7976931348623157e308));
    EXPECT_EQ(big.size(), 1u + 309u + 1u + 16u);
    EXPECT_EQ(big.substr(0, 6), L"-17976");
    // JSON has no form for infinity or NaN, so both are written as null.
    EXPECT_EQ(Text(JSONValue_C(std::numeric_limits<double>::infinity())), L"null");
    EXPECT_EQ(Text(JSONValue_C(std::nan(""))), L"null");
}

TEST(JSONValueTest, GettersFallBackByKind)
{
    struct Case
    {
        double d;
        int64_t expect;
    } cases[] = {{2.9, 2}, {-2.9, -2}, {0.0, 0}};
    // The fraction is cut towards zero, so -2.9 gives -2 and not -3.
    for (auto& c : cases)
        EXPECT_EQ(JSONValue_C(c.d).GetInt(99), c.expect) << c.d;
    JSONValue_C b;
    // SetBool takes three states: 0 is false, 1 is true and 2 is null. Null reads as 0, not as the
    // default; the default comes back for an unknown literal such as 5.
    b.SetBool(2);
    EXPECT_EQ(Text(b), L"null");
    EXPECT_EQ(b.GetInt(99), 0);
    b.SetBool(1);
    EXPECT_EQ(b.GetInt(99), 1);
    b.SetBool(0);
    EXPECT_EQ(Text(b), L"false");
    b.SetLiteral(5);
    EXPECT_EQ(b.GetInt(99), 99);
    // Text is not converted to a number, even if it looks like one.
    EXPECT_EQ(JSONValue_C(L"7").GetInt(99), 99);
    // 1e300 does not fit in 64 bits, so the default is returned instead of a cut value.
    EXPECT_EQ(JSONValue_C(1e300).GetInt(99), 99);
    EXPECT_DOUBLE_EQ(JSONValue_C(7).GetDouble(1.5), 7.0);
    EXPECT_DOUBLE_EQ(JSONValue_C(L"x").GetDouble(1.5), 1.5);
    EXPECT_EQ(JSONValue_C(3).GetString(), nullptr);
    EXPECT_EQ(JSONValue_C(3).GetArray(), nullptr);
    EXPECT_EQ(JSONValue_C(3).GetObject(), nullptr);
    // A string value made from its kind alone gives an empty text, while a value of another kind
    // gives a null pointer.
    EXPECT_STREQ(JSONValue_C(JSONString).GetString(), L"");
    EXPECT_EQ(JSONValue_C(JSONKind_E(2)).GetType(), JSONNone);
}

TEST(JSONValueTest, ContainersOwnAndCopy)
{
    JSONValue_C obj(JSONObject);
    JSONValue_C* first = new JSONValue_C(1);
    EXPECT_TRUE(obj.AddMember(L"a", first));
    // This one may live on the stack because the duplicate name is refused and the object does not
    // take it. Values that are accepted belong to the container and must come from new.
    JSONValue_C second(2);
    EXPECT_FALSE(obj.AddMember(L"a", &second)); // not taken
    EXPECT_EQ(obj.GetMember(L"a"), first);
    EXPECT_EQ(obj.GetMember(L"a")->GetInt(0), 1);

    // A missing member grows the object and writes as an empty value.
    JSONValue_C* added = obj.GetMemberA("m");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetType(), JSONNone);
    EXPECT_EQ(Text(obj), L" { \"a\" : 1 , \"m\" :  } ");
    // Takes the member out again, so the copy made below holds just "a". A second removal finds
    // nothing and returns false.
    EXPECT_TRUE(obj.RemoveMember(L"m"));
    EXPECT_FALSE(obj.RemoveMember(L"m"));

    JSONValue_C notContainer(3);
    // Both calls refuse the item, so it still belongs to the test, which deletes it.
    JSONValue_C* item = new JSONValue_C(4);
    EXPECT_FALSE(notContainer.Append(item));
    EXPECT_FALSE(notContainer.AddMember(L"x", item));
    EXPECT_EQ(notContainer.GetMember(L"x"), nullptr);
    delete item;

    JSONValue_C copy(L"keep");
    JSONValue_C empty;
    // Copying from a value without a kind fails and leaves the old content untouched.
    EXPECT_FALSE(copy.CopyFrom(&empty));
    EXPECT_STREQ(copy.GetString(), L"keep");
    EXPECT_TRUE(copy.CopyFrom(&obj));
    // Clearing the source before the copy is written shows that the copy has its own members.
    obj.Clear();
    EXPECT_EQ(obj.GetType(), JSONNone);
    EXPECT_EQ(Text(copy), L" { \"a\" : 1 } ");

    // ClearContent empties a container but keeps its kind, whereas Clear above also takes the kind
    // away. On a value without a kind it returns false.
    EXPECT_TRUE(copy.ClearContent());
    EXPECT_EQ(copy.GetType(), JSONObject);
    EXPECT_EQ(Text(copy), L" {  } ");
    EXPECT_FALSE(empty.ClearContent());
}

TEST(JSONReaderTest, LenientObjectsAndNumbers)
{
    // Bare names, single quotes, blanks before the colon and a trailing comma all pass without an
    // error.
    auto p = Parse(L"{a:1, 'b' : 2.0 ,\"c\":\"x\", }");
    EXPECT_EQ(p.Errors(), 0);
    ASSERT_EQ(p.value->GetType(), JSONObject);
    EXPECT_EQ(p.value->GetMember(L"a")->GetType(), JSONInt64);
    EXPECT_EQ(p.value->GetMember(L"b")->GetType(), JSONDouble);
    EXPECT_STREQ(p.value->GetMember(L"c")->GetString(), L"x");

    // A point or an exponent makes a number a double, even 1.0. Reading ends at the first
    // character that does not fit, so 12-3 gives 12 and 1.2.3 gives 1.2. A lone minus sign gives
    // 0, and a number too large for 64 bits stays at the largest one.
    struct Case
    {
        const wchar_t* text;
        int kind;
        double value;
    } cases[] = {
        {L"1", JSONInt64, 1},
        {L"1.0", JSONDouble, 1},
        {L"1e3", JSONDouble, 1000},
        {L"-", JSONInt64, 0},
        {L"-2.5E-1", JSONDouble, -0.25},
        {L"12-3", JSONInt64, 12},
        {L"1.2.3", JSONDouble, 1.2},
        {L"99999999999999999999", JSONInt64, 9223372036854775807.0},
    };
    for (auto& c : cases)
    {
        auto q = Parse(c.text);
        EXPECT_EQ(q.value->GetType(), c.kind) << c.text;
        EXPECT_DOUBLE_EQ(q.value->GetDouble(-1), c.value) << c.text;
    }
    auto arr = Parse(L"[1, 2]");
    EXPECT_EQ(arr.Errors(), 0);
    EXPECT_EQ(arr.value->GetArray()->GetCount(), 2);
}

TEST(JSONReaderTest, ErrorsAreRecordedNotThrown)
{
    // The first value of a duplicate name is kept; the second is read and reported but not stored.
    auto dup = Parse(L"{a:1,a:2}");
    EXPECT_EQ(dup.value->GetMember(L"a")->GetInt(0), 1);
    ASSERT_EQ(dup.Errors(), 1);
    EXPECT_EQ(dup.Code(0), JSONReader_C::eDuplicateName);

    // An empty array gives the right value but is still recorded as two errors, so an error count
    // above zero does not mean that the result is unusable.
    auto empty = Parse(L"[]");
    EXPECT_EQ(empty.value->GetType(), JSONArray);
    EXPECT_EQ(empty.value->GetArray()->GetCount(), 0);
    ASSERT_EQ(empty.Errors(), 2);
    EXPECT_EQ(empty.Code(0), JSONReader_C::eNoValue);
    EXPECT_EQ(empty.Code(1), JSONReader_C::eNoValue);

    auto tru = Parse(L"tru");
    EXPECT_EQ(tru.value->GetType(), JSONNone);
    ASSERT_GE(tru.Errors(), 1);
    EXPECT_EQ(tru.Code(0), JSONReader_C::eBadLiteral);

    auto colon = Parse(L"{a 1}");
    ASSERT_GE(colon.Errors(), 1);
    EXPECT_EQ(colon.Code(0), JSONReader_C::eObjectColon);

    JSONReader_C strict;
    // Turning the option off makes a bare name an error but not a reason to stop: the member is
    // stored under its name.
    strict.SetAllowUnquotedNames(false);
    std::unique_ptr<JSONValue_C> v(strict.Parse(L"{a:1}", 5));
    ASSERT_EQ(strict.GetErrorCount(), 1);
    EXPECT_EQ(strict.GetError(0).code, JSONReader_C::eUnquotedName);
    EXPECT_EQ(v->GetMember(L"a")->GetInt(0), 1); // read all the same
}

TEST(JSONReaderTest, CommentsAndEscapes)
{
    for (const wchar_t* text : {L"/* c */ 5", L"// line\n5", L"/*/5", L"  \u3000\n5"})
    {
        auto p = Parse(text);
        EXPECT_EQ(p.value->GetInt(0), 5) << text;
        EXPECT_EQ(p.Errors(), 0) << text;
    }
    // An unclosed comment runs to the end of the text, so no value is left.
    auto open = Parse(L"/* never closed");
    EXPECT_EQ(open.value->GetType(), JSONNone);

    struct Case
    {
        const wchar_t* text;
        const wchar_t* expect;
    } cases[] = {
        {L"\"a\\u0041b\"", L"aAb"},   {L"\"a\\qb\"", L"a\\qb"}, {L"\"\\t\\n\\/\\v\"", L"\t\n/\v"},
        {L"\"\\u12zz\"", L"\\u12zz"}, {L"\"open", L"open"},
    };
    for (auto& c : cases)
    {
        auto p = Parse(c.text);
        ASSERT_EQ(p.value->GetType(), JSONString) << c.text;
        EXPECT_STREQ(p.value->GetString(), c.expect) << c.text;
    }
    auto bad = Parse(L"\"\\u12zz\"");
    ASSERT_EQ(bad.Errors(), 1);
    EXPECT_EQ(bad.Code(0), JSONReader_C::eBadUnicodeEscape);

    JSONReader_C strict;
    strict.SetStrictEscapes(true);
    // Strict mode does not know \v, which JSON does not define, and leaves it as typed. The length
    // of 4 counts both quotes, the backslash and the letter.
    std::unique_ptr<JSONValue_C> v(strict.Parse(L"\"\\v\"", 4));
    EXPECT_STREQ(v->GetString(), L"\\v");
}

TEST(JSONReaderTest, ErrorPositionsAndText)
{
    // Columns count from 0 on the first line and from 1 on later lines.
    auto first = Parse(L"[1 x");
    ASSERT_GE(first.Errors(), 1);
    EXPECT_EQ(first.reader->GetError(0).line, 1);
    // The x has index 3 in the text, and on the first line that is its column.
    EXPECT_EQ(first.reader->GetError(0).column, 3);
    auto later = Parse(L"[1\n x");
    ASSERT_GE(later.Errors(), 1);
    EXPECT_EQ(later.reader->GetError(0).line, 2);
    // On the second line the x follows one blank, so counting from 1 makes it column 2.
    EXPECT_EQ(later.reader->GetError(0).column, 2);

    // The error is recorded after the duplicate's value has been read, so column 8 is the comma
    // after a:2 and column 12 the closing brace. The messages are joined by line feeds, with none
    // at the end.
    auto two = Parse(L"{a:1,a:2,a:3}");
    std::unique_ptr<utString_C> text(two.reader->GetErrorText());
    EXPECT_STREQ(text->GetText(), L"Duplicate value name in Object on line 1, column 8.\n"
                                  L"Duplicate value name in Object on line 1, column 12.");
    JSONReader_C clean;
    std::unique_ptr<utString_C> none(clean.GetErrorText());
    EXPECT_STREQ(none->GetText(), L"");
}

TEST(JSONReaderTest, DeepNestingIsCutAtTheLimit)
{
    // Without a limit, so many open brackets could exhaust the stack of a reader that calls itself
    // for each level.
    std::wstring deep(100000, L'[');
    auto p = Parse(deep);
    EXPECT_EQ(p.value->GetType(), JSONArray);
    EXPECT_GT(p.Errors(), 0);
    int depth = 0;
    // Follows the first item of each array downwards and counts the levels really built, which
    // must be exactly the limit.
    for (JSONValue_C* v = p.value.get(); v && v->GetType() == JSONArray; v = v->GetArray()->GetHead())
        ++depth;
    EXPECT_EQ(depth, JSONReader_C::kMaxDepth);

    // Objects count towards the limit as well: 600 levels are reported as an error although each
    // brace is closed.
    std::wstring nested;
    for (int i = 0; i < 600; ++i)
        nested += L"{\"a\":";
    nested += L"1";
    nested += std::wstring(600, L'}');
    auto q = Parse(nested);
    EXPECT_EQ(q.value->GetType(), JSONObject);
    EXPECT_GT(q.Errors(), 0);
}

TEST(JSONReaderTest, NarrowAndStreamSources)
{
    JSONReader_C r;
    // One reader serves all three sources in this test. Narrow bytes widen one by one, so the byte
    // E9 becomes U+00E9 and is not read as UTF-8.
    std::unique_ptr<JSONValue_C> a(r.Parse("{\"k\":[1,\"\xe9\"]}"));
    EXPECT_EQ(r.GetErrorCount(), 0);
    JSONArray_T* items = a->GetMember(L"k")->GetArray();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->GetCount(), 2);
    utListNode_S* pos = items->GetHeadPosition();
    // GetNext returns the current item and moves the position on, so this call skips the 1 and the
    // next one gives the text.
    JSONArray_T::GetNext(pos);
    EXPECT_STREQ(JSONArray_T::GetNext(pos)->GetString(), L"\u00e9");

    std::istringstream in("{x: \"a\\qb\", /* c */ y: 2.5}");
    std::unique_ptr<JSONValue_C> b(r.Parse(in));
    EXPECT_STREQ(b->GetMember(L"x")->GetString(), L"a\\qb");
    EXPECT_DOUBLE_EQ(b->GetMember(L"y")->GetDouble(0), 2.5);
    std::wistringstream win(L"[true, null, \"a\\u0042\"]");
    std::unique_ptr<JSONValue_C> c(r.Parse(win));
    EXPECT_EQ(c->GetArray()->GetCount(), 3);
}

TEST(JSONReaderTest, RoundTripOfWriterOutput)
{
    // Quotes, a backslash, a line feed and a non-ASCII letter must survive writing and reading.
    // 0.1 survives because its 16 decimals are enough to find the same double again.
    JSONValue_C obj(JSONObject);
    obj.AddMember(L"name", new JSONValue_C(L"Caf\u00e9 \"q\" \\ <x>\n"));
    obj.AddMember(L"n", new JSONValue_C(-12));
    obj.AddMember(L"d", new JSONValue_C(0.1));
    std::wstring text = Text(obj);
    auto p = Parse(text);
    EXPECT_EQ(p.Errors(), 0);
    EXPECT_STREQ(p.value->GetMember(L"name")->GetString(), L"Caf\u00e9 \"q\" \\ <x>\n");
    EXPECT_EQ(p.value->GetMember(L"n")->GetInt(0), -12);
    EXPECT_DOUBLE_EQ(p.value->GetMember(L"d")->GetDouble(0), 0.1);
}
