/*
 * Checks LCreateParamTable, a map from a case-sensitive id to a value and a type name, together
 * with the list of known ids that its tables feed. Callers pass type codes, the table stores type
 * names, and the two conversion functions link them. Create and SetParam also enter ids in the
 * known list, while a directly constructed table does not. That list is shared by the tests in a
 * process, so they test for membership and order and do not expect an exact size.
 */
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

// Standard strings give the comparison and failure output that the check below needs.
std::vector<std::wstring> KnownIDs() {
    std::vector<std::wstring> ids;
    for (const WString& id : GetKnownCreateParamIDs())
        ids.push_back(id.ToStdWString());
    return ids;
}

void ExpectKnownIDsSortedAndUnique() {
    // Requiring each id to be strictly less than the next proves order and uniqueness in one pass,
    // since equal neighbours would fail as well. Starting at index 1 makes an empty list pass.
    const std::vector<std::wstring> ids = KnownIDs();
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_LT(ids[i - 1], ids[i]) << "at " << i;
}

bool IsKnown(const wchar_t* id) {
    // Find answers a negative index when the id is absent.
    return GetKnownCreateParamIDs().Find(WString(id), true) >= 0;
}

TEST(CreateParamTable, SetParamAddsReplacesAndRefusesAnEmptyId) {
    RCPtr<LCreateParamTable> table = LCreateParamTable::Create();
    EXPECT_EQ(table->SetParam(L"AUTO_VALUE_SET", L"True", LCreateParamTable::BooleanType), S_OK);
    // Replacing an existing id answers S_FALSE, not a failure. The value and the type are both
    // overwritten, as the stored entry shows below.
    EXPECT_EQ(table->SetParam(L"AUTO_VALUE_SET", L"False", LCreateParamTable::StringType), S_FALSE);
    EXPECT_EQ(table->SetParam(L"", L"True", LCreateParamTable::BooleanType), E_INVALIDARG);
    ASSERT_EQ(table->GetParams().size(), 1u);
    const CreateParamValue& stored = table->GetParams().begin()->second;
    EXPECT_EQ(stored.value, WString(L"False"));
    EXPECT_EQ(stored.typeName, WString(L"String"));

    WString value;
    EXPECT_TRUE(table->GetParamValue(L"AUTO_VALUE_SET", value));
    EXPECT_EQ(value, WString(L"False"));
    // The same id in lower case is a different key.
    EXPECT_FALSE(table->GetParamValue(L"auto_value_set", value));
}

TEST(CreateParamTable, AnUnknownTypeCodeStoresAnEmptyTypeAndLeavesTheCallersCodeOnRemoval) {
    RCPtr<LCreateParamTable> table = LCreateParamTable::Create();
    // Codes 0 to 3 have names and 7 does not. The parameter is still stored and the call succeeds,
    // but its type name is left empty.
    EXPECT_EQ(table->SetParam(L"WIDTH", L"12", 7), S_OK);
    EXPECT_TRUE(table->GetParams().at(L"WIDTH").typeName.IsEmpty());

    WString value;
    // 42 is not a type code, so finding it unchanged later proves that removal did not write the
    // output. An empty type name has no code to give back.
    int32_t code = 42;
    EXPECT_EQ(table->RemoveParam(L"WIDTH", value, code), S_OK);
    EXPECT_EQ(value, WString(L"12"));
    EXPECT_EQ(code, 42);
    EXPECT_TRUE(table->GetParams().empty());
    // Gone now, and an empty id is refused the same way.
    EXPECT_EQ(table->RemoveParam(L"WIDTH", value, code), E_INVALIDARG);
    EXPECT_EQ(table->RemoveParam(L"", value, code), E_INVALIDARG);
}

TEST(CreateParamTable, RemoveParamGivesBackTheStoredType) {
    RCPtr<LCreateParamTable> table = LCreateParamTable::Create();
    table->SetParam(L"RATIO", L"0.5", LCreateParamTable::RealType);
    WString value;
    // Starting at -1, which is no valid code, shows that RemoveParam wrote the result.
    int32_t code = -1;
    EXPECT_EQ(table->RemoveParam(L"RATIO", value, code), S_OK);
    EXPECT_EQ(code, LCreateParamTable::RealType);
}

TEST(CreateParamTable, TypeNamesBothWays) {
    struct Row {
        int32_t code;
        const wchar_t* name;
    };
    for (const Row& row : {Row{0, L"Boolean"}, Row{1, L"Integer"}, Row{2, L"Real"}, Row{3, L"String"}}) {
        WString name;
        EXPECT_EQ(LCreateParamTable::TypeName(row.code, name), S_OK);
        EXPECT_EQ(name, WString(row.name));
        int32_t code = -1;
        EXPECT_EQ(LCreateParamTable::ParseTypeName(row.name, code), S_OK);
        EXPECT_EQ(code, row.code);
    }
    // These lie just below the range, just above it and further out. On failure the output string
    // must keep its old text.
    for (int32_t bad : {-1, 4, 7}) {
        WString name(L"unchanged");
        EXPECT_EQ(LCreateParamTable::TypeName(bad, name), E_FAIL) << bad;
        EXPECT_EQ(name, WString(L"unchanged"));
    }
    // Parsing takes an exact match: other letter case, a short form, an empty string and a
    // trailing space are all refused, and the code stays 9.
    for (const wchar_t* bad : {L"boolean", L"BOOLEAN", L"bool", L"", L"Boolean "}) {
        int32_t code = 9;
        EXPECT_EQ(LCreateParamTable::ParseTypeName(bad, code), E_INVALIDARG);
        EXPECT_EQ(code, 9);
    }
}

TEST(CreateParamTable, KnownIdsStaySortedCaseSensitiveAndFreeOfDuplicates) {
    CreateParamMap params;
    params[L"NOT_FOCUSABLE"] = {L"True", L"Boolean"};
    params[L"IS_RADIO"] = {L"True", L"Boolean"};
    params[L"Is_Radio"] = {L"True", L"Boolean"};
    RCPtr<LCreateParamTable> first = LCreateParamTable::Create(params);
    // Entering the same ids a second time must not add duplicates to the known list. The repeated
    // A_FIRST below tries the same through SetParam.
    RCPtr<LCreateParamTable> second = LCreateParamTable::Create(params);
    second->SetParam(L"USE_PARENT_TOOLTIP", L"True", LCreateParamTable::BooleanType);
    // This id sorts before the others used here, so adding it last shows that new ids are inserted
    // in order and not appended.
    second->SetParam(L"A_FIRST", L"1", LCreateParamTable::IntegerType);
    second->SetParam(L"A_FIRST", L"2", LCreateParamTable::IntegerType);

    for (const wchar_t* id : {L"NOT_FOCUSABLE", L"IS_RADIO", L"Is_Radio", L"USE_PARENT_TOOLTIP", L"A_FIRST"})
        EXPECT_TRUE(IsKnown(id)) << id;
    ExpectKnownIDsSortedAndUnique();
    // Letter case makes two entries in the table too.
    EXPECT_EQ(first->GetParams().size(), 3u);
}

TEST(CreateParamTable, CopyingATableLeavesTheKnownIdsAlone) {
    CreateParamMap params;
    params[L"ONLY_IN_A_COPY"] = {L"x", L"String"};
    LCreateParamTable copy(params);
    // This holds only as long as no other test in the process registers the same id through Create
    // or SetParam.
    EXPECT_FALSE(IsKnown(L"ONLY_IN_A_COPY"));
    EXPECT_EQ(copy.GetParams().size(), 1u);
}

TEST(CreateParamTable, EqualityComparesIdsValuesAndTypes) {
    CreateParamMap params;
    params[L"AUTO_VALUE_SET"] = {L"True", L"Boolean"};
    RCPtr<LCreateParamTable> a = LCreateParamTable::Create(params);
    RCPtr<LCreateParamTable> b = LCreateParamTable::Create(params);
    EXPECT_TRUE(a->IsEqual(b.Get()));
    EXPECT_FALSE(a->IsEqual(nullptr));
    // Here only the type differs from a. The next change restores the type and alters only the
    // letter case of the value.
    b->SetParam(L"AUTO_VALUE_SET", L"True", LCreateParamTable::StringType);
    EXPECT_FALSE(a->IsEqual(b.Get()));
    b->SetParam(L"AUTO_VALUE_SET", L"true", LCreateParamTable::BooleanType);
    EXPECT_FALSE(a->IsEqual(b.Get()));
}

TEST(CreateParamTable, CreateCopyIsDeep) {
    RCPtr<LCreateParamTable> table = LCreateParamTable::Create();
    table->SetParam(L"min", L"0", LCreateParamTable::IntegerType);
    RCPtr<LCreateParamTable> copy = table->CreateCopy();
    EXPECT_NE(copy.Get(), table.Get());
    EXPECT_TRUE(copy->IsEqual(table.Get()));
    // Changing the copy must not reach the original, which still answers "0" below.
    copy->SetParam(L"min", L"5", LCreateParamTable::IntegerType);
    WString value;
    ASSERT_TRUE(table->GetParamValue(L"min", value));
    EXPECT_EQ(value, WString(L"0"));
    // The object model's copy is the same.
    RCPtr<LRefCountedObject> generic;
    // This overload hands back a base class pointer, so the cast also proves that the copy has the
    // table's own type.
    table->CreateCopy(generic);
    ASSERT_TRUE(dynamic_cast<LCreateParamTable*>(generic.Get()));
    EXPECT_TRUE(dynamic_cast<LCreateParamTable*>(generic.Get())->IsEqual(table.Get()));
}

} // namespace
} // namespace TQ
