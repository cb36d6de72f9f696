// Descriptors for the tests of tree views: the checked lists' and menus'
// classes with the tree view and its row registered, rows of the lists'
// looks whose expander (a button of the button looks, 16 x 16) stands at
// their left and whose template sits 5 in from the list's left, and a tree
// "tree" at the list tests' place on a ground, with a helper that gives it
// nodes by their parents. Header-only; shared by the tests and the
// benchmarks of the tree view.
#pragma once

#include "TQFramework/Controls/Lists/TreeView.h"
#include "TQFramework/Controls/Lists/TreeViewItem.h"
#include "TQFramework/Controls/Lists/tests/MenusTestSupport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TQTest::Trees {

// The expander: at (0, 2) in its row, 16 x 16.
constexpr int32_t kExpanderWidth = 16;
constexpr int32_t kExpanderY = 2;
// The row template's own horizontal offset, which the indent replaces.
constexpr double kTemplateIndent = 5.0;

inline std::string TreeSkinsJson(const std::string& rowFont = Lists::kRowFont) {
    LayoutRecordJson row;
    row.x.offset = kTemplateIndent;
    row.x.sizeReference = "corner";
    row.y.size = Lists::kRowHeight;
    return R"(, {"class": "Framework.TreeViewItem", "skin": "TreeRow", "lookList": )" +
           Menus::LookListOf("Row", TQ::LListBoxItem::kLookCount) + R"(, "subControls": [)" +
           BasicControls::SubControl("checkBox", "Framework.Button", "Arrow", 0, kExpanderY, kExpanderWidth,
                                     kExpanderWidth) +
           R"(]}, {"class": "Framework.TreeView", "skin": "Tree", "lookList": )"
           R"(["ListNormal", "ListDisabled", "ListFocused"], "subControls": [)" +
           Lists::ListPartsJson() +
           R"(, {"name": "templateItem", "class": "Framework.TreeViewItem", "skin": "TreeRow", "layout": )" +
           LayoutJson(row) + rowFont + "}]}";
}

// A tree "tree" at the lists' place (kListX, kListY, kListWidth x
// kListHeight) on a ground of 300 x 240.
struct TreeFixture {
    explicit TreeFixture(bool cairo = false) {
        Menus::MenuFixture::Options options;
        options.bar = false;
        options.cairo = cairo;
        options.more = ", " + BasicControls::SubControl("tree", "Framework.TreeView", "Tree", Lists::kListX,
                                                        Lists::kListY, Lists::kListWidth, Lists::kListHeight);
        options.extraSkins = TreeSkinsJson(cairo ? Lists::kCairoRowFont : Lists::kRowFont);
        options.beforeOpen = [](ControlHarness& harness) {
            harness.Register<TQ::LTreeView>(L"Framework.TreeView");
            harness.Register<TQ::LTreeViewItem>(L"Framework.TreeViewItem");
        };
        menus = std::make_unique<Menus::MenuFixture>(options);
        tree = menus->harness.FindAs<TQ::LTreeView>(L"tree");
        EXPECT_TRUE(tree);
    }
    ControlHarness& Harness() { return menus->harness; }

    // Nodes "N0", "N1" ... whose parents are parents (depth first), every
    // node with children expanded unless collapsed lists it.
    void Build(const std::vector<int32_t>& parents, const std::vector<uint32_t>& collapsed = {}) {
        TQ::LTreeView& view = *tree;
        view.SetItemTexts(Lists::NumberedTexts(static_cast<uint32_t>(parents.size()), "N"));
        for (uint32_t i = 0; i < parents.size(); ++i)
            view.GetNodeState(static_cast<int32_t>(i))->parent = parents[i];
        for (const int32_t parent : parents) {
            if (parent >= 0)
                view.SetItemChecked(static_cast<uint32_t>(parent), true);
        }
        for (const uint32_t node : collapsed)
            view.SetItemChecked(node, false);
        for (uint32_t i = 0; i < parents.size(); ++i) {
            if (parents[i] < 0)
                view.UpdateDescendantVisibility(i);
        }
        view.RefreshItemsFrom(0);
        view.UpdateContentExtent();
    }
    // The parent of every node.
    std::vector<int32_t> Parents() const {
        std::vector<int32_t> parents;
        for (uint32_t i = 0; i < tree->GetItemCount(); ++i)
            parents.push_back(tree->GetParentIndex(i));
        return parents;
    }
    // The texts of every node, in order.
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (uint32_t i = 0; i < tree->GetItemCount(); ++i)
            texts.push_back(tree->GetItem(i).data->ToString().ToStdWString());
        return texts;
    }
    // The hidden flag of every node.
    std::vector<bool> Hidden() const {
        std::vector<bool> hidden;
        for (uint32_t i = 0; i < tree->GetItemCount(); ++i)
            hidden.push_back(tree->GetItem(i).hidden != 0);
        return hidden;
    }
    // The middle of the expander of pool row k at level, in the window.
    static TQ::PointT<int32_t> ExpanderPoint(int32_t k, uint32_t level) {
        return {Lists::kListX + static_cast<int32_t>(level) * kExpanderWidth + kExpanderWidth / 2,
                Lists::kListY + static_cast<int32_t>(Lists::kRowHeight) * k + kExpanderY +
                    kExpanderWidth / 2};
    }

    std::unique_ptr<Menus::MenuFixture> menus;
    TQ::RCPtr<TQ::LTreeView> tree;
};

} // namespace TQTest::Trees
