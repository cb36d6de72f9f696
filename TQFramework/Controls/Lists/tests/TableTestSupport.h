// Descriptors for the tests of multi-column tables: the lists' classes with
// the table registered under its first type name, column lists without bars
// (rows of 20 as wide as the column), header buttons of the button looks,
// and a table "table" of columns of 80 x 160 under headers of 20, with the
// table's vertical bar at its right. Header-only; shared by the tests and
// the benchmarks of the table.
#pragma once

#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Controls/Lists/tests/ListsTestSupport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TQTest::Tables {

constexpr int32_t kTableX = 10;
constexpr int32_t kTableY = 10;
constexpr int32_t kColumnWidth = 80;
constexpr int32_t kHeaderHeight = 20;
constexpr int32_t kColumnHeight = 160;

// A column list skin's name: "Column", or the test class's own name
// ("RefusingColumn"; skin names are one space for every class).
inline std::string ColumnSkinName(const std::string& typeName) {
    return typeName == "Framework.ListBox" ? "Column" : "RefusingColumn";
}

// The column lists' skin of a class: no corner and no bars.
inline std::string ColumnSkinJson(const std::string& typeName = "Framework.ListBox") {
    LayoutRecordJson row;
    row.x.sizeReference = "parent";
    row.x.sizeRelOffset = 1.0f;
    row.y.size = Lists::kRowHeight;
    return R"(, {"class": ")" + typeName + R"(", "skin": ")" + ColumnSkinName(typeName) +
           R"(", "lookList": ["ListNormal", "ListDisabled", )"
           R"("ListFocused"], "subControls": [{"name": "templateItem", "class": "Framework.ListBoxItem", )"
           R"("skin": "Row", "layout": )" +
           LayoutJson(row) + Lists::kRowFont + "}]}";
}

// A table skin of columns (each of columnType) and as many headers; none
// makes a table without columns.
inline std::string TableSkinJson(const std::string& skin, uint32_t columns,
                                 const std::vector<std::string>& columnTypes = {}) {
    std::string children = Lists::ListPartsJson();
    for (uint32_t c = 0; c < columns; ++c) {
        const std::string number = std::to_string(c + 1);
        const double x = static_cast<double>(c) * kColumnWidth;
        const std::string type = c < columnTypes.size() ? columnTypes[c] : "Framework.ListBox";
        children += ", " + BasicControls::SubControl("buttonColumnHeader" + number, "Framework.Button",
                                                     "Arrow", x, 0, kColumnWidth, kHeaderHeight);
        children += ", " + BasicControls::SubControl("listboxNoScroll" + number, type, ColumnSkinName(type),
                                                     x, kHeaderHeight, kColumnWidth, kColumnHeight);
    }
    return R"(, {"class": "Framework.listbox2ColumnSortable", "skin": ")" + skin +
           R"(", "lookList": ["ListCorner"], "subControls": [)" + children + "]}";
}

// A test column whose insertions fail while refusing is set (registered under
// the column lists' type name, which the tests use for no other column).
class RefusingColumn : public TQ::LListBox {
public:
    using LListBox::LListBox;
    HRESULT InsertItemRecord(int32_t index) override {
        return refusing ? E_FAIL : LListBox::InsertItemRecord(index);
    }
    static inline bool refusing = false;
};

struct TableFixture {
    struct Options {
        uint32_t columns = 3;
        std::vector<std::string> columnTypes;
    };
    TableFixture() : TableFixture(Options()) {}
    explicit TableFixture(const Options& options) : harness(Lists::GroundWindow()) {
        Lists::RegisterListClasses(harness);
        harness.Register<TQ::LMultiColumnListBox>(L"Framework.listbox2ColumnSortable");
        harness.Register<RefusingColumn>(L"Framework.listboxNoScroll");
        const double width = options.columns * kColumnWidth + 16.0;
        const std::string record =
            BasicControls::SubControl("table", "Framework.listbox2ColumnSortable", "Table", kTableX, kTableY,
                                      width, kHeaderHeight + kColumnHeight + 16.0);
        std::string error;
        const bool loaded =
            harness.LoadDescriptor(
                Lists::ListDescriptor(300, 240, record, Lists::RowTemplate(),
                                      ColumnSkinJson() + ColumnSkinJson("Framework.listboxNoScroll") +
                                          TableSkinJson("Table", options.columns, options.columnTypes)),
                &error) == S_OK;
        EXPECT_TRUE(loaded) << error;
        if (!loaded)
            return;
        EXPECT_TRUE(harness.Open(L"main"));
        table = harness.FindAs<TQ::LMultiColumnListBox>(L"table");
        EXPECT_TRUE(table);
    }
    // Rows of one text per column.
    void Fill(const std::vector<std::vector<std::wstring>>& rows) {
        for (const auto& row : rows) {
            const auto data = TQ::LRCPtrArray<TQ::LTaggableObject>::Create(static_cast<uint32_t>(row.size()));
            for (uint32_t c = 0; c < row.size(); ++c)
                *data->GetAt(c) = TQ::LListBox::CreateItemData(TQ::WString(row[c]));
            EXPECT_GE(table->InsertRow(table->GetRowCount(), data), 0);
        }
    }
    // The texts of a column, top to bottom.
    std::vector<std::wstring> Column(uint32_t column) const {
        std::vector<std::wstring> texts;
        for (uint32_t r = 0; r < table->GetRowCount(); ++r)
            texts.push_back(table->GetCellText(column, r).ToStdWString());
        return texts;
    }
    // The middle of a header, and a point of the cell (column, pool row k), in the window.
    static TQ::PointT<int32_t> Header(uint32_t column) {
        return {kTableX + static_cast<int32_t>(column) * kColumnWidth + kColumnWidth / 2,
                kTableY + kHeaderHeight / 2};
    }
    static TQ::PointT<int32_t> Cell(uint32_t column, int32_t k) {
        return {kTableX + static_cast<int32_t>(column) * kColumnWidth + 30,
                kTableY + kHeaderHeight + static_cast<int32_t>(Lists::kRowHeight) * k + 10};
    }

    ControlHarness harness;
    TQ::RCPtr<TQ::LMultiColumnListBox> table;
};

} // namespace TQTest::Tables
