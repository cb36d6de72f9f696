// Fixtures of the children, string-table and create-parameter pages, shared
// by their tests, real-window tests and benchmark: a control descriptor with
// children, a string table of texts per language in an application of one
// skin, and a test that makes one page from the real editor skin and hears
// its "NID_VALUE_CHANGE". Test thread.
#pragma once

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "testing/NotificationRecorder.h"
#include "testing/editor/EditorKit.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace SkinEditorTesting {

struct ChildSpec {
    std::wstring className;
    std::wstring name;
    int32_t lOrder;
    int32_t tabStop;
    int32_t zOrder;
};

// A control of a skin of its own holding children, in their sub-control order.
inline TQ::RCPtr<TQ::LControlDescriptor> ParentOf(const std::vector<ChildSpec>& children) {
    const TQ::RCPtr<TQ::LControlDescriptor> parent =
        TQ::LControlDescriptor::Create(TQ::WString(L"Framework.Panel"), TQ::WString(L"pagePanel"), nullptr);
    parent->SetSkinDescriptor(TQ::LSkinDescriptor::Create(TQ::WString(L"ChildViewFixture"),
                                                          TQ::WString(L"Framework.Panel"), TQ::WString(),
                                                          TQ::WString(), TQ::WString()));
    for (const ChildSpec& spec : children) {
        const TQ::RCPtr<TQ::LControlDescriptor> child =
            TQ::LControlDescriptor::Create(TQ::WString(spec.className), TQ::WString(spec.name), parent.Get());
        const TQ::RCPtr<TQ::LLayoutDescriptor> layout(new TQ::LLayoutDescriptor());
        layout->lOrder = spec.lOrder;
        layout->tabStop = spec.tabStop;
        layout->zOrder = spec.zOrder;
        child->SetLayout(layout);
        parent->AddSubControl(child);
    }
    return parent;
}

// id -> (language -> text).
using TextsById = std::map<std::wstring, std::map<uint32_t, std::wstring>>;

inline TQ::RCPtr<TQ::LStringTable> TableOf(const TextsById& entries) {
    TQ::StringTableEntryMap map;
    for (const auto& [id, texts] : entries)
        for (const auto& [language, text] : texts)
            map[TQ::WString(id)].texts[language] = TQ::WString(text);
    TQ::RCPtr<TQ::LStringTable> table;
    return TQ::LStringTable::Create(table, map);
}

// An application of one skin, skinName, whose string table is table, with
// the locales (current among them).
inline TQ::RCPtr<TQ::LApplicationDescriptor> ApplicationOf(const TQ::RCPtr<TQ::LStringTable>& table,
                                                           const wchar_t* skinName,
                                                           const std::vector<uint32_t>& locales = {9},
                                                           uint32_t current = 9) {
    TQ::LApplicationDescriptor::SkinList skins;
    skins.Add(TQ::LAppSkin::Create(TQ::AppSkinName(TQ::WString(skinName)), nullptr, table,
                                   TQ::LAppSkin::ControlList()));
    const TQ::RCPtr<TQ::LApplicationDescriptor> application =
        TQ::LApplicationDescriptor::Create(TQ::WString(L"Test"), skins);
    TQ::Array<uint32_t> ids;
    for (uint32_t id : locales)
        ids.Add(id);
    EXPECT_EQ(application->SetLocales(ids, current), S_OK);
    return application;
}

// One page made by name from the editor skin, in the mode it must have.
class PropertyPageTest : public ::testing::Test {
protected:
    PropertyPageTest(const wchar_t* pageName, TQ::LControlEditStringPropertyPanel::Mode mode)
        : m_pageName(pageName), m_mode(mode) {}
    void SetUp() override {
        panel = kit.Create<TQ::LControlEditStringPropertyPanel>(m_pageName);
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->GetMode(), m_mode);
        heard->RegisterNotification(panel.Get(), L"NID_VALUE_CHANGE");
    }
    void TearDown() override { heard->UnregisterAll(); }

    TQ::LMultiColumnListBox& List() const { return *panel->GetList(); }
    bool Enabled(const wchar_t* button) const {
        return TQ::RCPtr<TQ::LButton>(
                   dynamic_cast<TQ::LButton*>(panel->FindChildByName(TQ::WString(button)).Get()))
            ->IsEnabled(false);
    }
    // The button's click notice, as a click sends it.
    void Click(const wchar_t* button) {
        panel->FindChildByName(TQ::WString(button))->SendNotification(L"NID_LEFT_CLICK");
    }
    void SelectRow(int32_t row) { List().SetSelection(row, -1, true); }
    // Each row as "column 0=column 1".
    std::vector<std::wstring> Rows() const {
        std::vector<std::wstring> rows;
        for (uint32_t r = 0; r < List().GetRowCount(); ++r)
            rows.push_back(List().GetCellText(0, r).ToStdWString() + L"=" +
                           List().GetCellText(1, r).ToStdWString());
        return rows;
    }

    TQTest::EditorKit kit;
    TQ::RCPtr<TQ::LControlEditStringPropertyPanel> panel;
    const TQ::RCPtr<TQTest::NotificationRecorder> heard = TQTest::NotificationRecorder::Create();

private:
    const wchar_t* m_pageName;
    TQ::LControlEditStringPropertyPanel::Mode m_mode;
};

} // namespace SkinEditorTesting
