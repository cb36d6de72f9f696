#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinDocument.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinWriter.h"
#include "TQFramework/ControlBase/SkinStorage/tests/JsonSkinReaderTestSupport.h"
#include "testing/ui/GeneratedSkinDescriptor.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace TQ {
namespace {

using namespace JsonSkinTest;

// text given to a document in pieces of size characters (0: whole).
JsonSkinDocument InPieces(const std::string& text, size_t size) {
    if (size == 0)
        return JsonSkinDocument(text);
    size_t at = 0;
    return JsonSkinDocument([&text, &at, size] {
        const std::string_view piece = std::string_view(text).substr(at, size);
        at += piece.size();
        return piece;
    });
}

// The document's tree with every record parsed in its place; counts them.
Json Expanded(const JsonSkinDocument& document, const Json& value, int& records) {
    if (JsonSkinDocument::IsRecord(value)) {
        ++records;
        return document.ParseRecord(value);
    }
    Json copy = value;
    if (value.is_object()) {
        for (auto& [key, child] : copy.items())
            child = Expanded(document, value.at(key), records);
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i)
            copy[i] = Expanded(document, value[i], records);
    }
    return copy;
}

// A control skin record, written out with white space as a file holds it.
const char kControl[] = R"({
		"class": "C",	"skin" : "A \" \\ \u00e9 \t end",
		"lookList": [ "L", null ],
		"subControls": [ { "name": "x", "n": 1 }, [ 2.5e3, -0 ], {} ] ,
		"last": 12 } )";

TEST(JsonSkinDocumentRecords, RecordsStayTextAndParseToTheTreeTheLibraryMakes) {
    const struct {
        const char* what;
        std::string text;
        int records;
    } rows[] = {
        {"the test descriptor",
         [] {
             const Json tree = TestDescriptor();
             return tree.dump(1, '\t');
         }(),
         5 + 3 + 2},
        {"a generated descriptor", TQTest::GeneratedSkinDescriptor::DescriptorText(40), 40 + 2 * 5},
        {"records of every place and form",
         std::string(R"({"controls": [)") + kControl + R"(, [1, [2]], {}, [], 7, "text", null],
             "subControls": [{"a": 1}, {"b": [true, false]}],
             "skins": [{"name": "S", "subControls": [{"c": "}"}, {"d": "{"}], "font": {"size": 1}},
                       {"subControls": 5}, [{"e": 1}], {"skins": [{"subControls": [{"f": 1}]}]}],
             "other": {"controls": [{"g": 1}], "subControls": [{"h": 1}]},
             "controls": [{"i": 1}, {"j": [1, {"k": 2}]}]})",
         // The later "controls" replaces the first (scalars and the records
         // below other keys stay in the tree).
         2 + 2 + 2},
        {"no object", R"([{"controls": [{"a": 1}]}, {"controls": [{"b": 1}]}])", 0},
        {"skins that are no array", R"({"skins": {"subControls": [{"a": 1}]}, "controls": {"x": {}}})", 0},
    };
    for (const auto& row : rows) {
        for (const size_t piece : {size_t{0}, size_t{1}, size_t{7}}) {
            SCOPED_TRACE(std::string(row.what) + ", pieces of " + std::to_string(piece));
            const JsonSkinDocument document = InPieces(row.text, piece);
            int records = 0;
            EXPECT_EQ(Expanded(document, document.GetTree(), records),
                      Json::parse(row.text, nullptr, true, false));
            EXPECT_EQ(records, row.records);
        }
    }
}

TEST(JsonSkinDocumentRecords, TheTextFailsWithTheLibrarysOwnErrors) {
    const std::string whole = std::string(R"({"controls": [)") + kControl + "]}";
    const std::string texts[] = {
        "",
        "{\"name\": ",
        "{} // comment",
        "{}{}",
        whole.substr(0, whole.size() - 10), // ends inside a record
        R"({"controls": [{"a": 1e999}]})",  // past the double range
        R"({"controls": [{"a": 1,}]})",     // a comma too many
        R"({"controls": [{"a": "\u12"}]})", // a broken escape
        R"({"controls": [{"a": "x)"
        "\x01"
        R"("}]})", // a control character in a string
        R"({"skins": [{"subControls": [{"a" 1}]}]})",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::string expected;
        try {
            const Json parsed = Json::parse(text, nullptr, true, false);
            ADD_FAILURE() << "parsed: " << parsed.dump();
        } catch (const nlohmann::json::exception& error) {
            expected = error.what();
        }
        ASSERT_FALSE(expected.empty());
        for (const size_t piece : {size_t{0}, size_t{1}, size_t{5}}) {
            std::string got;
            try {
                (void)InPieces(text, piece);
            } catch (const nlohmann::json::exception& error) {
                got = error.what();
            }
            EXPECT_EQ(got, expected) << "pieces of " << piece;
        }
    }
    // A piece that cannot be read fails the document with its own error.
    int asked = 0;
    EXPECT_THROW(JsonSkinDocument([&asked]() -> std::string_view {
                     if (++asked > 2)
                         throw std::runtime_error("failed to read file");
                     return R"({"controls": [)";
                 }),
                 std::runtime_error);
}

TEST(JsonSkinDocumentRecords, AControlSkinIsKnownByItsOwnClassAndSkin) {
    const JsonSkinDocument document(std::string(R"({"controls": [)") + kControl + R"(,
        {"skin": "B", "lookList": [], "subControls": [{"class": "Inner", "skin": "Inner"}], "class": "D"},
        {"class": "E", "skin": "first", "skin": "second"},
        {"class": "F", "skin": "first", "skin": 5},
        {"class": ["G"], "skin": "G"},
        {"skin": "H"}]})");
    const Json& records = document.GetTree().at("controls");
    ASSERT_EQ(records.size(), 6u);
    const auto key = [&](size_t i) {
        const auto noted = document.GetControlKey(records[i]);
        return noted ? noted->className + " @ " + noted->skinName : std::string("(none)");
    };
    EXPECT_EQ(key(0), "C @ A \" \\ \u00e9 \t end");
    EXPECT_EQ(key(1), "D @ B");      // the keys of sub-controls are not the record's
    EXPECT_EQ(key(2), "E @ second"); // the later of two, as the parsed record holds
    EXPECT_EQ(key(3), "(none)");
    EXPECT_EQ(key(4), "(none)");
    EXPECT_EQ(key(5), "(none)");
    EXPECT_EQ(document.ParseRecord(records[2]).at("skin"), "second");
}

// Against the library's own tree of the same text, given whole or in pieces
// that split its records: each record parses to the value the tree holds and
// is known by the tree's last "class" and "skin", and a text that fails fails
// with the library's error.
TEST(JsonSkinDocumentRecords, ARecordIsWhatTheLibrarysTreeHolds) {
    // Below a skin's "subControls", a record's arrays make the document 64
    // levels deep, and 65.
    const std::string deep = std::string(59, '[') + std::string(59, ']');
    const std::string tooDeep = std::string(60, '[') + std::string(60, ']');
    const std::string records[] = {
        R"({})",
        R"([])",
        R"({"class": "C", "skin": "S", "lookList": [], "subControls": [{"class": "X", "skin": "Y"}]})",
        R"({"class": "C", "class": "D", "skin": "S", "skin": null})",
        R"({"class": "C", "skin": ["S"], "skin": "T", "class": {"a": "b"}})",
        R"({"class": "C\u0041", "skin": "S"})",
        R"({"cl\u0061ss": "C", "skin": "S"})",
        R"({"class": "\u00e9\n\"\\\/\b\f\r\t\u0000", "s": "\ud83d\ude00"})",
        "{\"class\": \"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \x7f\", \"skin\": \"S\"}",
        R"({"n": [0, -0, 12, -3.25, 0.5, 1234567890123456, 12345678901234567890, 1e3, 2E-2, -1.5e+2]})",
        R"({"t": true, "f": false, "z": null, "o": {"": {}}, "a": [[], [{}], [1, [2, [3]]]]})",
        " { \t\"class\" :\n\"C\" ,\r\"skin\":\"S\" } ",
        R"({"s": " } ] { [ , : \" "})",
        "{\"deep\": " + deep + "}",
        "{\"deep\": " + tooDeep + "}",
        // Broken: each one fails.
        R"({"a": 1,})",
        R"({"a" 1})",
        R"({"a": [1,]})",
        R"({"a": [1}})",
        R"({"a": 01})",
        R"({"a": 1.})",
        R"({"a": -})",
        R"({"a": tru})",
        R"({"a": 1e999})",
        R"({"a": "\x"})",
        R"({"a": "\u12g4"})",
        R"({"a": "\udc00"})",
        R"({"a": "\ud800"})",
        "{\"a\": \"\x01\"}",
        "{\"a\": \"\xc0\xaf\"}",
        "{\"a\": \"\xed\xa0\x80\"}",
        "{\"a\": \"\xf4\x90\x80\x80\"}",
        "{\"a\": \"\xe2\x82\"}",
        R"({"a": "no end}]})",
    };
    for (const std::string& record : records) {
        SCOPED_TRACE(record);
        const std::string text = R"({"name": "n", "controls": [)" + record + ", " + record + R"(], "skins": [
            {"name": "s", "subControls": [)" +
                                 record + "]}]}";
        // The outcome: the tree with its records in place and how many there
        // are, and the keys of the controls; or the error.
        using Outcome = std::pair<std::string, std::string>;
        const auto keyOf = [](const Json& control) {
            const bool known = control.is_object() && control.contains("class") && control.contains("skin") &&
                               control.at("class").is_string() && control.at("skin").is_string();
            return known ? control.at("class").get<std::string>() + " @ " +
                               control.at("skin").get<std::string>() + "; "
                         : std::string("(none); ");
        };
        Outcome expected;
        try {
            const Json parsed = Json::parse(text, nullptr, true, false);
            expected.first = parsed.dump() + " 3";
            for (const Json& control : parsed.at("controls"))
                expected.second += keyOf(control);
        } catch (const std::exception& error) {
            expected = {std::string("error: ") + error.what(), ""};
        }
        // How deep a document may nest is the document's own limit.
        if (record.find(tooDeep) != std::string::npos)
            expected = {std::string("error: ") + JsonSkinDocument::TooDeep().what(), ""};
        for (const size_t piece : {size_t{0}, size_t{1}, size_t{5}}) {
            SCOPED_TRACE("pieces of " + std::to_string(piece));
            Outcome got;
            try {
                const JsonSkinDocument document = InPieces(text, piece);
                int records = 0;
                got.first = Expanded(document, document.GetTree(), records).dump();
                got.first += " " + std::to_string(records);
                for (const Json& placeholder : document.GetTree().at("controls")) {
                    const auto noted = document.GetControlKey(placeholder);
                    got.second += noted ? noted->className + " @ " + noted->skinName + "; " : "(none); ";
                }
            } catch (const std::exception& error) {
                got = {std::string("error: ") + error.what(), ""};
            }
            EXPECT_EQ(got, expected);
        }
    }
}

// Whether a and b are the same tree down to the kind of each number (the
// library's equality holds 0 and -0, or 1 and 1u, alike) and the bits of
// each float.
bool SameKinds(const Json& a, const Json& b) {
    if (a.type() != b.type())
        return false;
    if (a.is_number_float()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (i.key() != j.key() || !SameKinds(*i, *j))
                return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameKinds(a[i], b[i]))
                return false;
        return true;
    }
    return a == b;
}

// A record keeps what the text gives each value, at every size of number,
// string, object and array the compact form of a record distinguishes.
TEST(JsonSkinDocumentRecords, ARecordKeepsTheKindOfEveryValue) {
    const auto text = [](size_t size) { return "\"" + std::string(size, 'x') + "\""; };
    const auto list = [](size_t size) {
        std::string out = "[";
        for (size_t i = 0; i < size; ++i)
            out += i == 0 ? "0" : ",0";
        return out + "]";
    };
    const auto object = [](size_t size) {
        std::string out = "{";
        for (size_t i = 0; i < size; ++i)
            out += (i == 0 ? "\"k" : ",\"k") + std::to_string(i) + "\":" + std::to_string(i);
        return out + "}";
    };
    const std::string values[] = {
        "0",
        "-0",
        "1",
        "-1",
        "31",
        "-32",
        "-33",
        "127",
        "128",
        "-128",
        "-129",
        "255",
        "256",
        "-32768",
        "-32769",
        "65535",
        "65536",
        "-2147483648",
        "-2147483649",
        "4294967295",
        "4294967296",
        "-9223372036854775808",
        "9223372036854775807",
        "18446744073709551615",
        "0.0",
        "-0.0",
        "0.1",
        "-2.5e-3",
        "1e308",
        "-1.7976931348623157e308",
        "5e-324",
        "2E2",
        "true",
        "false",
        "null",
        text(0),
        text(31),
        text(32),
        text(255),
        text(256),
        text(65535),
        text(65536),
        "\"\\u0000 \\u00e9 \\ud83d\\ude00 \\\" \\n\"",
        list(0),
        list(15),
        list(16),
        list(70000),
        object(0),
        object(16),
        object(300),
        R"({"a": 1, "b": 2, "a": [3]})",
        R"([[[]], {"": {"": null}}])",
    };
    for (const std::string& value : values) {
        const std::string record =
            R"({"class": "C", "skin": "S", "v": )" + value + R"(, "w": [)" + value + "]}";
        SCOPED_TRACE(record.substr(0, 80));
        const JsonSkinDocument document(R"({"controls": [)" + record + R"(, )" + value + R"(]})");
        const Json& records = document.GetTree().at("controls");
        const Json expected = Json::parse(record, nullptr, true, false);
        EXPECT_TRUE(SameKinds(document.ParseRecord(records[0]), expected));
        // An array or object in the list is a record of its own.
        if (JsonSkinDocument::IsRecord(records[1]))
            EXPECT_TRUE(SameKinds(document.ParseRecord(records[1]), Json::parse(value)));
        else
            EXPECT_TRUE(SameKinds(records[1], Json::parse(value)));
    }
}

TEST(JsonSkinDocumentRecords, ARecordReadForGoodIsLetGo) {
    JsonSkinDocument document(R"({"subControls": [{"name": "a"}, {"name": "b"}]})");
    const Json& records = document.GetTree().at("subControls");
    EXPECT_EQ(document.TakeRecord(records[0]).at("name"), "a");
    EXPECT_THROW(document.ParseRecord(records[0]), std::logic_error);
    EXPECT_THROW(document.TakeRecord(records[0]), std::logic_error);
    EXPECT_EQ(document.ParseRecord(records[1]).at("name"), "b");
    EXPECT_THROW(document.ParseRecord(Json::binary(Json::binary_t::container_type(), 9)), std::out_of_range);
}

// What reading a document gives: the written application with every control
// skin read, or the error.
class JsonSkinDocumentReading : public ReaderTest {
protected:
    std::string Outcome(const std::function<RCPtr<LApplicationDescriptor>(JsonSkinReader&)>& read) {
        try {
            JsonSkinReader reader = MakeReader();
            const RCPtr<LApplicationDescriptor> application = read(reader);
            reader.ReadPendingControlSkins();
            JsonSkinWriter writer(L"", JsonSkinWriter::kCollectExternal, nullptr);
            return JsonSkinWriter::ToText(writer.WriteApplication(application.Get()));
        } catch (const std::exception& error) {
            return std::string("error: ") + error.what();
        }
    }
    void ExpectTheSameAsFromTheTree(const std::string& text) {
        const Json tree = Json::parse(text);
        const std::string fromTree =
            Outcome([&](JsonSkinReader& reader) { return reader.ReadApplication(tree); });
        JsonSkinDocument document(text);
        EXPECT_EQ(Outcome([&](JsonSkinReader& reader) { return reader.ReadApplicationFrom(document); }),
                  fromTree)
            << text;
    }
};

TEST_F(JsonSkinDocumentReading, ReadingFromTheTextGivesWhatReadingTheWholeTreeGives) {
    // The unused control skin of the test descriptor fails once read.
    ExpectTheSameAsFromTheTree(TestDescriptor().dump());
    Json used = TestDescriptor();
    used["controls"].erase(3); // "Test.Unused"
    ExpectTheSameAsFromTheTree(used.dump(1, '\t'));
    ExpectTheSameAsFromTheTree(TQTest::GeneratedSkinDescriptor::DescriptorText());
    // Broken in every way the mutations reach: the same result or error.
    std::mt19937 random(20260301);
    const Json original = TestDescriptor();
    FindEveryControlSkinFile(m_loader);
    int failed = 0;
    for (int round = 0; round < 300; ++round) {
        const Json document = Mutated(original, random);
        const std::string text = document.dump(round % 2 == 0 ? -1 : 1, '\t');
        ExpectTheSameAsFromTheTree(text);
        failed += Outcome([&](JsonSkinReader& reader) {
                      return reader.ReadApplication(document);
                  }).starts_with("error: ");
    }
    EXPECT_GT(failed, 0);
}

} // namespace
} // namespace TQ
