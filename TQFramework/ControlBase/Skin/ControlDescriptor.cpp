/*
 * Implements the descriptors that form the control tree of a skin. A descriptor does not point to
 * its parent: its identifier holds the owner's class and skin name and its own name, and
 * FindParent and FindAppSkin resolve these in the current application descriptor, giving null when
 * there is none. Sub-controls hang on the skin descriptor, whose list is shared by instances of a
 * definition. Each constructor registers its object, so that RenameClass, RenameSkin and
 * ApplyToIdentifier can update matching descriptors wherever they are and then advance the model
 * revision.
 */
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinModelRevision.h"
#include "TQFramework/Utilities/Storage/ArrayUtils.h"

#include <algorithm>
#include <set>
#include <vector>

namespace TQ {

namespace {

// Sets a sub-control's orders, even when it came without a layout. Layouts
// are shared (by descriptors cloned from one another and by the controls
// made from them), so the change goes into a copy that replaces the
// descriptor's own: the others keep theirs, and the running controls take
// the new one when the descriptor is applied to them again.
void SetOrders(LControlDescriptor& descriptor, int32_t lOrder, int32_t tabStop, int32_t zOrder) {
    const RCPtr<LLayoutDescriptor> layout = descriptor.GetLayout()
                                                ? descriptor.GetLayout()->Copy()
                                                : RCPtr<LLayoutDescriptor>(new LLayoutDescriptor());
    layout->lOrder = lOrder;
    layout->tabStop = tabStop;
    layout->zOrder = zOrder;
    // SetLayout keeps the present layout object when the copy turns out equal to it.
    descriptor.SetLayout(layout);
}

// The identity text of the owner of the first entry of a sub-control list
// (empty when that entry has no identifier).
WString FirstOwnerText(const LSkinDescriptor::SubControlList& list) {
    // The list must not be empty, because its first entry is read unchecked; SetSkinDescriptor
    // tests the count before calling.
    const LControlDescriptor* first = list.GetAt(0)->Get();
    if (first == nullptr || !first->GetIdentifier())
        return WString();
    return first->GetIdentifier()->GetSkinIdentifier()->ToString();
}

// Sub-control lists already searched. Instances share their definition's
// list, so a list searched once gives nothing new the second time; and a
// skin whose definition holds an instance of itself ends instead of
// recursing without end.
using VisitedLists = std::set<const LSkinDescriptor::SubControlList*>;

const LSkinDescriptor::SubControlList* SubControlsOf(const LControlDescriptor& d) {
    const LSkinDescriptor* skin = d.GetSkinDescriptor().Get();
    // Null stands for both cases, no skin descriptor and no list, so callers need one test.
    return skin != nullptr ? skin->GetSubControls().Get() : nullptr;
}

// Depth first, pre-order: d, then each sub-control in list order.
const LControlDescriptor* FindDefinition(const LControlDescriptor& d, const WString& className,
                                         const WString& skinName, VisitedLists& visited) {
    // The skin descriptor is required because GetSkinName gives an empty string without one, and a
    // search for an empty skin name would then match.
    if (d.GetSkinDescriptor() && d.GetClassName() == className && d.GetSkinName() == skinName)
        return &d;
    const LSkinDescriptor::SubControlList* children = SubControlsOf(d);
    // insert reports false in second when the list was already there. The descriptor itself has
    // been compared by then, so only the repeated walk through its children is saved.
    if (children == nullptr || !visited.insert(children).second)
        return nullptr;
    for (const RCPtr<LControlDescriptor>& child : *children)
        if (child)
            if (const LControlDescriptor* found = FindDefinition(*child, className, skinName, visited))
                return found;
    return nullptr;
}

void CollectTables(const LControlDescriptor& d, StringTableMap& tables, VisitedLists& visited) {
    // A descriptor's own table is entered before those below it, and emplace does not overwrite,
    // so the outermost table under a key is the one that stays.
    if (d.GetStringTable())
        tables.emplace(OwnerNameKey(d.GetOwnerClass(), d.GetName()), d.GetStringTable());
    const LSkinDescriptor::SubControlList* children = SubControlsOf(d);
    if (children == nullptr || !visited.insert(children).second)
        return;
    for (const RCPtr<LControlDescriptor>& child : *children)
        if (child)
            CollectTables(*child, tables, visited);
}

// Null lists count as empty.
uint32_t CountOf(const LSkinDescriptor::LookList* list) {
    return list != nullptr ? list->GetCount() : 0;
}

bool SameLookDefinitions(const LSkinDescriptor::LookList* a, const LSkinDescriptor::LookList* b) {
    const uint32_t count = CountOf(a);
    if (count != CountOf(b))
        return false;
    // With two null lists the count is 0 and neither pointer is used.
    for (uint32_t i = 0; i < count; ++i) {
        const LLookDescriptor* x = a->GetAt(i)->Get();
        const LLookDescriptor* y = b->GetAt(i)->Get();
        // The condition is the whole "or" expression: if either entry is null, the entries
        // themselves are compared, so only two nulls match. Otherwise two looks match when they
        // share the same base object, even if the look descriptors are different objects.
        if (x == nullptr || y == nullptr ? x != y : x->GetBase().Get() != y->GetBase().Get())
            return false;
    }
    return true;
}

bool SameObjects(const LSkinDescriptor::SubControlList& a, const LSkinDescriptor::SubControlList& b) {
    if (a.GetCount() != b.GetCount())
        return false;
    for (uint32_t i = 0; i < a.GetCount(); ++i)
        if (a.GetAt(i)->Get() != b.GetAt(i)->Get())
            return false;
    return true;
}

} // namespace

LControlDescriptor::LControlDescriptor(const WString& className, const WString& name,
                                       const WString& ownerClass, const WString& ownerSkin)
    : m_className(className) {
    // The name is stored nowhere but in the identifier. With an empty owner skin no identifier is
    // made, and GetName then returns an empty string.
    if (!ownerSkin.IsEmpty())
        m_identifier = LControlIdentifier::FindOrCreate(ownerClass, ownerSkin, name);
    Register();
}

LControlDescriptor::LControlDescriptor(const WString& className, const WString& name, const LAppSkin* appSkin)
    : m_className(className) {
    // An empty owner class marks a top-level control; the owner skin is then the full name of the
    // application skin, for example "CO1--HighDPI".
    if (appSkin != nullptr)
        m_identifier = LControlIdentifier::FindOrCreate(WString(), appSkin->GetFullName(), name);
    Register();
}

LControlDescriptor::LControlDescriptor(const LControlDescriptor& source, const WString& name)
    : m_className(source.m_className), m_font(source.m_font) {
    if (!source.GetOwnerSkin().IsEmpty())
        m_identifier = LControlIdentifier::FindOrCreate(source.GetOwnerClass(), source.GetOwnerSkin(), name);
    // Registry().Append is called directly because Register would replace the font just taken from
    // source with a new one.
    Registry().Append(this);
}

LControlDescriptor::~LControlDescriptor() = default;

void LControlDescriptor::Register() {
    // Gives each new descriptor a font of its own, so m_font is set from the start; SetFont and
    // ApplyToIdentifier put in a new font rather than null to keep it so.
    m_font = LFontDescriptor::Create();
    m_font->xOverflow = LFontDescriptor::kOverflowClip;
    m_font->yOverflow = LFontDescriptor::kOverflowClip;
    Registry().Append(this);
}

RCPtr<LControlDescriptor> LControlDescriptor::Create(const WString& className, const WString& name,
                                                     const LControlDescriptor* parent) {
    if (parent == nullptr)
        return RCPtr<LControlDescriptor>(new LControlDescriptor(className, name, WString(), WString()));
    // The owner is the parent's definition, meaning its class and skin name, not the parent
    // object. A parent without a skin descriptor has an empty skin name, so the new descriptor
    // gets no identifier.
    return RCPtr<LControlDescriptor>(
        new LControlDescriptor(className, name, parent->GetClassName(), parent->GetSkinName()));
}

InternRegistry<LControlDescriptor>& LControlDescriptor::Registry() {
    static InternRegistry<LControlDescriptor> registry;
    return registry;
}

RCPtr<LControlDescriptor> LControlDescriptor::Clone(const WString& newName) const {
    return Copy(newName, false);
}

RCPtr<LControlDescriptor> LControlDescriptor::CloneSharingLooks(const WString& newName) const {
    return Copy(newName, true);
}

RCPtr<LControlDescriptor> LControlDescriptor::Copy(const WString& newName, bool sharingLooks) const {
    // A top-level control's owner is (empty, its application skin's full
    // name): the same identity the application skin's own form would give,
    // and kept even when that skin is gone. The font is shared from the
    // start (it is not changed once handed over).
    RCPtr<LControlDescriptor> copy(new LControlDescriptor(*this, newName.IsEmpty() ? GetName() : newName));
    if (m_skinDescriptor) {
        copy->m_skinDescriptor =
            sharingLooks ? m_skinDescriptor->CloneSharingLooks() : m_skinDescriptor->Clone(WString(), false);
        // The skin descriptor carries the control's identifier too, and the two must agree, above
        // all when the copy has a new name.
        if (m_identifier && copy->m_identifier)
            copy->m_skinDescriptor->SetControlIdentifier(copy->m_identifier);
    }
    // Layout, create parameters and string table are shared with the original. Whoever changes one
    // through the copy must first replace it, as SetOrders does with the layout. The create
    // function stays valid because the class is the same.
    copy->m_layout = m_layout;
    copy->m_createParams = m_createParams;
    copy->m_stringTable = m_stringTable;
    copy->m_createFunction = m_createFunction;
    copy->m_inheritsFromParent = m_inheritsFromParent;
    return copy;
}

HRESULT LControlDescriptor::SetIdentifier(const RCPtr<LControlIdentifier>& identifier) {
    if (!identifier)
        return E_INVALIDARG;
    // After construction this is the one place that changes m_identifier, and it keeps the skin
    // descriptor's control identifier in step. Code that renames or moves a descriptor should go
    // through here.
    m_identifier = identifier;
    if (m_skinDescriptor)
        m_skinDescriptor->SetControlIdentifier(identifier);
    return S_OK;
}

void LControlDescriptor::SetOwner(const WString& name, const LControlDescriptor* parent) {
    if (name.IsEmpty())
        return;
    // Without a parent both owner names are empty, but unlike in the constructor an identifier is
    // still requested, so that the name can be kept.
    SetIdentifier(parent == nullptr ? LControlIdentifier::FindOrCreate(WString(), WString(), name)
                                    : LControlIdentifier::FindOrCreate(parent->GetClassName(),
                                                                       parent->GetSkinName(), name));
}

void LControlDescriptor::BindToAppSkin(const LAppSkin* appSkin) {
    // The control keeps its name and only its owner changes. SetIdentifier refuses a null
    // identifier, so if FindOrCreate yields none the descriptor keeps the one it had.
    if (appSkin != nullptr)
        SetIdentifier(LControlIdentifier::FindOrCreate(WString(), appSkin->GetFullName(), GetName()));
}

HRESULT LControlDescriptor::SetClassName(const WString& text) {
    if (text.IsEmpty())
        return E_INVALIDARG;
    if (text == m_className)
        return S_FALSE;
    m_className = text;
    // The function cached for the old class would go on building it.
    m_createFunction = nullptr;
    if (m_skinDescriptor) {
        // A definition is identified by class and skin name together, so a new class needs another
        // identifier: ("A", "S") becomes ("B", "S").
        RCPtr<LSkinIdentifier> moved = LSkinIdentifier::FindOrCreate(text, m_skinDescriptor->GetSkinName());
        if (moved) {
            m_className = moved->GetFirstName();
            m_skinDescriptor->SetSkinIdentifier(moved);
        }
    }
    return S_OK;
}

HRESULT LControlDescriptor::SetName(const WString& text) {
    if (text.IsEmpty())
        return E_INVALIDARG;
    if (text == GetName())
        return S_FALSE;
    // Without an identifier the owner names are empty, as for a descriptor
    // named without a parent.
    const RCPtr<LControlIdentifier> renamed =
        LControlIdentifier::FindOrCreate(GetOwnerClass(), GetOwnerSkin(), text);
    SetIdentifier(renamed);
    return S_OK;
}

bool LControlDescriptor::IsBefore(const LControlDescriptor* a, const LControlDescriptor* b) {
    // A null entry (only code outside the readers and editors makes one)
    // sorts after every descriptor.
    if (a == nullptr || b == nullptr)
        return a != nullptr;
    // A missing layout counts as order 0. The order decides before the name: "z" with order 1
    // comes before "a" with order 2, while at equal order "a" comes first.
    const int32_t orderA = a->m_layout ? a->m_layout->lOrder : 0;
    const int32_t orderB = b->m_layout ? b->m_layout->lOrder : 0;
    if (orderA != orderB)
        return orderA < orderB;
    return a->GetName() < b->GetName();
}

int32_t LControlDescriptor::AddSubControl(const RCPtr<LControlDescriptor>& child) {
    if (!child)
        return E_INVALIDARG;
    if (!m_skinDescriptor)
        return E_FAIL;
    SubControlList& list = *m_skinDescriptor->GetSubControls();
    uint32_t position = list.GetCount();
    // A child without a layout has no order of its own to place it by and goes to the end.
    if (child->m_layout && position > 0) {
        const RCPtr<LControlDescriptor>* first = list.GetDataConst();
        // The binary search relies on the list being sorted by IsBefore. With the orders 1, 3 and
        // 5, a child of order 4 gets position 2; one with the same order and name as an entry goes
        // in front of it.
        const RCPtr<LControlDescriptor>* at = std::lower_bound(
            first, first + position, child,
            [](const RCPtr<LControlDescriptor>& entry, const RCPtr<LControlDescriptor>& key) {
                return IsBefore(entry.Get(), key.Get());
            });
        position = static_cast<uint32_t>(at - first);
    }
    return list.InsertAt(position, child);
}

int32_t LControlDescriptor::AddSubControlCopy(const LControlDescriptor& child) {
    if (!m_skinDescriptor)
        return E_FAIL;
    const RCPtr<LControlDescriptor> copy = child.Clone(WString());
    // The clone still names its former owner. A child "OK" owned by ("Dialog", "Old") becomes
    // ("Dialog", "New", "OK") when this descriptor is a "Dialog" with skin "New".
    copy->SetIdentifier(LControlIdentifier::FindOrCreate(m_className, GetSkinName(), child.GetName()));
    return AddSubControl(copy);
}

HRESULT LControlDescriptor::MoveSubControl(const WString& name, int32_t lOrder, int32_t tabStop,
                                           int32_t zOrder) {
    if (!m_skinDescriptor)
        return E_FAIL;
    const int32_t index = m_skinDescriptor->IndexOfSubControl(name);
    if (index < 0)
        return E_FAIL;
    SubControlList& list = *m_skinDescriptor->GetSubControls();
    SetOrders(**list.GetAt(static_cast<uint32_t>(index)), lOrder, tabStop, zOrder);
    // The new order may leave the entry in the wrong place. Sorting again restores the order that
    // the binary search in AddSubControl needs; a single entry is always in order.
    if (list.GetCount() >= 2)
        ArrayUtils::Sort(list, list.GetCount(),
                         [](const RCPtr<LControlDescriptor>& a, const RCPtr<LControlDescriptor>& b) {
                             return IsBefore(a.Get(), b.Get());
                         });
    return S_OK;
}

int32_t LControlDescriptor::RemoveSubControl(uint32_t index, RCPtr<LControlDescriptor>& out) {
    if (!m_skinDescriptor)
        return E_FAIL;
    return m_skinDescriptor->GetSubControls()->RemoveItem(index, out);
}

HRESULT LControlDescriptor::SetSkinDescriptor(const RCPtr<LSkinDescriptor>& skinDescriptor) {
    if (!skinDescriptor)
        return E_INVALIDARG;
    const LSkinDescriptor& n = *skinDescriptor;
    // The class follows the skin descriptor, because a definition belongs to exactly one class.
    if (!(n.GetClassName() == m_className))
        m_className = n.GetClassName();
    const SubControlList& children = *n.GetSubControls();
    // Only the first child is asked for its owner, which is compared with the skin this descriptor
    // has now, not with the incoming one. Without a present skin descriptor, or with no incoming
    // children, the test is false and the list is taken over as it is.
    const bool childrenOwnedElsewhere =
        m_skinDescriptor && children.GetCount() > 0 &&
        !(FirstOwnerText(children) == m_skinDescriptor->GetSkinIdentifier()->ToString());
    if (childrenOwnedElsewhere) {
        // Held: n may be the only holder of its children while they are copied.
        const RCPtr<LSkinDescriptor> keep = skinDescriptor;
        RCPtr<LSkinDescriptor> own = n.Clone(WString(), false);
        // Detaches the list that came with the clone, so that the loop below fills a list of this
        // descriptor's own and does not add to the one it is reading.
        own->SetSubControlList(nullptr);
        if (m_identifier)
            own->SetControlIdentifier(m_identifier);
        // This must be in place before the loop: AddSubControlCopy inserts into m_skinDescriptor
        // and takes the owner's skin name for each child from it.
        m_skinDescriptor = own;
        for (const RCPtr<LControlDescriptor>& child : children)
            if (child)
                AddSubControlCopy(*child);
    } else if (m_identifier && m_identifier.Get() != n.GetControlIdentifier().Get()) {
        // The incoming skin descriptor belongs to a control with another identifier. Writing ours
        // into it would change that control as well, so a clone receives it.
        RCPtr<LSkinDescriptor> own = n.Clone(WString(), false);
        own->SetControlIdentifier(m_identifier);
        m_skinDescriptor = own;
    } else {
        m_skinDescriptor = skinDescriptor;
    }
    return S_OK;
}

bool LControlDescriptor::IsEqual(const LControlDescriptor& other) const {
    // A descriptor lacking one of the parts compared is never equal.
    for (const LControlDescriptor* d : {this, &other})
        if (!d->m_identifier || !d->m_skinDescriptor || !d->m_layout || !d->m_font)
            return false;
    // Identifiers are compared by their text, so two separate identifier objects with the same
    // names count as equal.
    if (!(m_identifier->ToString() == other.m_identifier->ToString()))
        return false;
    if (!(m_skinDescriptor->GetSkinIdentifier()->ToString() ==
          other.m_skinDescriptor->GetSkinIdentifier()->ToString()))
        return false;
    if (!m_layout->IsEqual(*other.m_layout))
        return false;
    // Create parameters and string table are optional, unlike the four parts tested above: both
    // sides may lack them, but one side alone may not.
    if (m_createParams ? !m_createParams->IsEqual(other.m_createParams.Get()) : bool(other.m_createParams))
        return false;
    if (m_stringTable ? !HasEqualContent(*m_stringTable, other.m_stringTable.Get())
                      : bool(other.m_stringTable))
        return false;
    if (!m_font->IsEqual(other.m_font.Get()) || m_inheritsFromParent != other.m_inheritsFromParent)
        return false;
    // Looks match by base and sub-controls by object, so instances sharing one sub-control list
    // can be equal, while equal-looking children in separate objects make the result false.
    return SameLookDefinitions(m_skinDescriptor->GetLookList().Get(),
                               other.m_skinDescriptor->GetLookList().Get()) &&
           SameObjects(*m_skinDescriptor->GetSubControls(), *other.m_skinDescriptor->GetSubControls());
}

RCPtr<LControlDescriptor> LControlDescriptor::FindParent() const {
    // An empty owner class means the owner is an application skin and not a control; FindAppSkin
    // handles that case.
    if (!m_identifier || GetOwnerClass().IsEmpty())
        return nullptr;
    const LApplicationDescriptor* app = LApplicationDescriptor::GetCurrent().Get();
    if (app == nullptr)
        return nullptr;
    // One set serves all roots of all skins, so a list shared between dialogs is walked once in
    // the whole search.
    VisitedLists visited;
    for (const RCPtr<LAppSkin>& skin : app->GetSkins()) {
        if (!skin)
            continue;
        for (const RCPtr<LControlDescriptor>& root : skin->GetControls())
            if (root)
                if (const LControlDescriptor* found =
                        FindDefinition(*root, GetOwnerClass(), GetOwnerSkin(), visited))
                    return RCPtr<LControlDescriptor>(const_cast<LControlDescriptor*>(found));
    }
    return nullptr;
}

RCPtr<LAppSkin> LControlDescriptor::FindAppSkin() const {
    if (!m_identifier || !GetOwnerClass().IsEmpty())
        return nullptr;
    const LApplicationDescriptor* app = LApplicationDescriptor::GetCurrent().Get();
    if (app == nullptr)
        return nullptr;
    for (const RCPtr<LAppSkin>& skin : app->GetSkins())
        if (skin && skin->GetFullName() == GetOwnerSkin())
            return skin;
    return nullptr;
}

// Finds the descriptor that stands in the current tree at the place the given one names. This can
// be a different object, for example when the argument is a clone being edited.
RCPtr<LControlDescriptor> LControlDescriptor::FindInOwner(const LControlDescriptor& descriptor) {
    if (!descriptor.m_identifier)
        return nullptr;
    if (!descriptor.GetOwnerClass().IsEmpty()) {
        const RCPtr<LControlDescriptor> parent = descriptor.FindParent();
        return parent ? parent->FindSubControl(descriptor.GetName()) : nullptr;
    }
    const RCPtr<LAppSkin> skin = descriptor.FindAppSkin();
    if (!skin)
        return nullptr;
    const int32_t index = skin->FindChildIndex(descriptor.GetName());
    return index < 0 ? nullptr : *skin->GetControls().GetAt(static_cast<uint32_t>(index));
}

HRESULT LControlDescriptor::ResolvePath(const StringArray& path, ControlDescriptorArray& out) {
    // For the path "CO1--HighDPI", "Main", "Bar", "OK" the first part selects the skin and out
    // receives three descriptors, from "Main" down to "OK". If a later part is not found, out
    // keeps the ancestors added so far, so the result code must be checked.
    out.RemoveAll();
    if (path.GetCount() < 2)
        return E_INVALIDARG;
    const LApplicationDescriptor* app = LApplicationDescriptor::GetCurrent().Get();
    if (app == nullptr)
        return E_FAIL;
    const LAppSkin* skin = nullptr;
    // Runs from the end and stops at the first hit, so the last skin with this full name is used.
    for (uint32_t i = app->GetSkins().GetCount(); i-- > 0 && skin == nullptr;) {
        const LAppSkin* candidate = app->GetSkins().GetAt(i)->Get();
        if (candidate != nullptr && candidate->GetFullName() == *path.GetAt(0))
            skin = candidate;
    }
    if (skin == nullptr)
        return E_FAIL;
    const int32_t root = skin->FindChildIndex(*path.GetAt(1));
    if (root < 0)
        return E_FAIL;
    // This entry is never null, because FindChildIndex skips null entries; the loop below can
    // therefore call through it directly.
    RCPtr<LControlDescriptor> current = *skin->GetControls().GetAt(static_cast<uint32_t>(root));
    out.Add(current);
    for (uint32_t i = 2; i < path.GetCount(); ++i) {
        current = current->FindSubControl(*path.GetAt(i));
        if (!current)
            return E_FAIL;
        out.Add(current);
    }
    return S_OK;
}

RCPtr<LControlDescriptor> LControlDescriptor::FindSubControl(const WString& name) const {
    if (!m_skinDescriptor)
        return nullptr;
    const int32_t index = m_skinDescriptor->IndexOfSubControl(name);
    return index < 0 ? nullptr : *m_skinDescriptor->GetSubControls()->GetAt(static_cast<uint32_t>(index));
}

uint32_t LControlDescriptor::RenameClass(const WString& oldName, const WString& newName,
                                         const ControlDescriptorArray& exclusions) {
    // Copies: the names given may be those of a descriptor renamed here.
    const WString from = oldName;
    const WString to = newName;
    uint32_t count = 0;
    bool renamed = false;
    ForEachRegistered(exclusions, [&](LControlDescriptor& d) {
        if (d.m_className == from) {
            // Counted before the next test, so the result is the number of descriptors of the old
            // class even when the new name is empty or the same. Descriptors that only have an
            // owner of that class are not counted.
            ++count;
            if (to.IsEmpty() || to == d.m_className)
                return;
            renamed = true;
            d.m_className = to;
            // The function cached for the old class would go on building it.
            d.m_createFunction = nullptr;
            if (d.m_skinDescriptor)
                d.m_skinDescriptor->SetSkinIdentifier(
                    LSkinIdentifier::FindOrCreate(to, d.m_skinDescriptor->GetSkinName()));
        } else if (d.m_identifier && d.GetOwnerClass() == from) {
            // This is a sub-control of a renamed class. Its identifier names the owner's class,
            // and FindParent would no longer find the owner under the old one.
            d.SetIdentifier(LControlIdentifier::FindOrCreate(to, d.GetOwnerSkin(), d.GetName()));
        }
    });
    if (renamed)
        SkinModelRevision::Advance();
    return count;
}

uint32_t LControlDescriptor::RenameSkin(const LSkinIdentifier* oldSkin, const WString& newSkinName,
                                        const ControlDescriptorArray& exclusions) {
    if (oldSkin == nullptr)
        return 0;
    // Held: the old identifier may lose its last other holder on the way.
    const RCPtr<LSkinIdentifier> old(const_cast<LSkinIdentifier*>(oldSkin));
    const WString className = old->GetFirstName();
    const WString skinName = newSkinName;
    // Made once, so all instances share one identifier object and later comparisons by address
    // still work.
    const RCPtr<LSkinIdentifier> renamed = LSkinIdentifier::FindOrCreate(className, skinName);
    uint32_t count = 0;
    ForEachRegistered(exclusions, [&](LControlDescriptor& d) {
        // Compared by address, not by text: only descriptors holding this very identifier object
        // are instances of the skin.
        if (d.m_skinDescriptor && d.m_skinDescriptor->GetSkinIdentifier().Get() == old.Get()) {
            ++count;
            d.m_skinDescriptor->SetSkinIdentifier(renamed);
        }
        // Tested independently of the first condition, because a descriptor can be an instance of
        // the renamed skin and also a child in it. When ("Button", "Big") becomes "Huge",
        // instances change their skin identifier and sub-controls their owner.
        if (d.m_identifier && d.m_identifier->GetSkinIdentifier().Get() == old.Get())
            d.SetIdentifier(LControlIdentifier::FindOrCreate(className, skinName, d.GetName()));
    });
    if (count > 0)
        SkinModelRevision::Advance();
    return count;
}

uint32_t LControlDescriptor::ApplyToIdentifier(const LControlIdentifier* identifier,
                                               const LControlDescriptor& source,
                                               const ControlDescriptorArray& exclusions) {
    if (identifier == nullptr)
        return 0;
    // Held: source may be one of the descriptors updated.
    const RCPtr<LControlDescriptor> from(const_cast<LControlDescriptor*>(&source));
    // The copies are made once, before any target changes, and the targets then share them. Later
    // edits of source's tables or layout do not reach the targets.
    RCPtr<LStringTable> stringTable = from->m_stringTable ? from->m_stringTable->CreateCopy() : nullptr;
    RCPtr<LCreateParamTable> createParams =
        from->m_createParams ? from->m_createParams->CreateCopy() : nullptr;
    RCPtr<LLayoutDescriptor> layout = from->m_layout ? from->m_layout->Copy() : nullptr;
    RCPtr<LSkinDescriptor> skin =
        from->m_skinDescriptor ? from->m_skinDescriptor->Clone(WString(), false) : nullptr;

    // Updating a descriptor may release others (its former children): the
    // matching ones are gathered first.
    std::vector<RCPtr<LControlDescriptor>> targets;
    ForEachRegistered(exclusions, [&](LControlDescriptor& d) {
        // Matched by the address of the identifier. The vector holds a reference to each target,
        // so none can disappear while another is being updated.
        if (d.m_identifier.Get() == identifier)
            targets.emplace_back(&d);
    });
    for (const RCPtr<LControlDescriptor>& d : targets) {
        d->m_stringTable = stringTable;
        d->m_createParams = createParams;
        // A layout equal to the new one keeps its object. In all other cases it is replaced, which
        // includes clearing it when source has none.
        if (!(d->m_layout && layout && d->m_layout->IsEqual(*layout)))
            d->m_layout = layout;
        // Unlike the tables and the layout, each target gets a font object of its own.
        d->m_font = from->m_font ? from->m_font->Copy() : LFontDescriptor::Create();
        d->m_inheritsFromParent = from->m_inheritsFromParent;
        // Without a skin descriptor in source the targets keep theirs. Otherwise SetSkinDescriptor
        // decides for each target whether to share or clone, so that each stays under its own
        // identifier.
        if (skin)
            d->SetSkinDescriptor(skin);
    }
    if (!targets.empty())
        SkinModelRevision::Advance();
    return static_cast<uint32_t>(targets.size());
}

void LControlDescriptor::CollectStringTables(StringTableMap& tables) const {
    // The set lasts for one call. Calls for several roots with the same map may walk a shared list
    // again, which adds nothing because existing keys stay.
    VisitedLists visited;
    CollectTables(*this, tables, visited);
}

const WString& LControlDescriptor::GetName() const {
    // The result is a reference into the identifier, or to the shared empty string. A new
    // identifier can end its life, so code that renames must copy the text first, as RenameClass
    // does.
    return m_identifier ? m_identifier->GetName() : WString::GetEmptyString();
}

const WString& LControlDescriptor::GetOwnerClass() const {
    return m_identifier ? m_identifier->GetOwnerClass() : WString::GetEmptyString();
}

const WString& LControlDescriptor::GetOwnerSkin() const {
    return m_identifier ? m_identifier->GetOwnerSkin() : WString::GetEmptyString();
}

const WString& LControlDescriptor::GetSkinName() const {
    return m_skinDescriptor ? m_skinDescriptor->GetSkinName() : WString::GetEmptyString();
}

HRESULT LControlDescriptor::SetLayout(const RCPtr<LLayoutDescriptor>& layout) {
    if (!layout)
        return E_INVALIDARG;
    // Keeping the present object for equal values leaves it shared with the descriptors cloned
    // from this one, and S_FALSE tells the caller that nothing changed.
    if (m_layout && m_layout->IsEqual(*layout))
        return S_FALSE;
    m_layout = layout;
    return S_OK;
}

HRESULT LControlDescriptor::SetFont(const LFontDescriptor* font, bool inherit) {
    // The font is copied so that later changes to the caller's object do not reach this
    // descriptor.
    m_font = font != nullptr ? font->Copy() : LFontDescriptor::Create();
    m_inheritsFromParent = inherit;
    return S_OK;
}

HRESULT LControlDescriptor::SetStringTableLanguage(uint32_t language) {
    // Sets the direct sub-controls' tables and then its own. Clones share their table, so the
    // language changes for them too.
    if (m_skinDescriptor)
        for (const RCPtr<LControlDescriptor>& child : *m_skinDescriptor->GetSubControls())
            if (child && child->m_stringTable)
                child->m_stringTable->SetLanguage(language);
    if (m_stringTable)
        m_stringTable->SetLanguage(language);
    return S_OK;
}

uint32_t GetRegisteredControlClassNames(StringArray& out) {
    out.RemoveAll();
    // The set removes duplicates and sorts: classes "B", "A", "B" give "A", "B" and the result 2.
    std::set<WString> names;
    for (const RCPtr<LControlDescriptor>& d : LControlDescriptor::Registry().GetItems())
        if (!d->GetClassName().IsEmpty())
            names.insert(d->GetClassName());
    for (const WString& name : names)
        out.Add(name);
    return out.GetCount();
}

} // namespace TQ
