/*
 * Edits one visual part through a panel of bound children. SetPart spreads a descriptor over the
 * fields, boxes and toggles; a change by the user arrives in OnControlChanged, which refits the
 * ranges, has BuildPartDescriptor turn the shown values into a descriptor and then sends
 * "NID_VALUE_CHANGE". Two flags keep this from feeding itself: m_updating marks values the panel
 * writes, m_handling a change already being worked on. What the children cannot express (the mask,
 * a resize rule outside the list, the stored image path) is remembered from the last SetPart. The
 * children must be bound by Initialize before the panel can show or build a part.
 */
#include "TQFramework/SkinEditor/PartEditPanel.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Notification/NotificationHandler.h"
#include "TQFramework/Notification/SentBy.h"
#include "TQFramework/SkinEditor/ColorizerEditPanel.h"
#include "TQFramework/SkinEditor/ComponentEditing.h"
#include "TQFramework/SkinEditor/NumberFieldValue.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace TQ {

namespace {

constexpr const wchar_t* kPartBody = L"panelPartEditor";
constexpr const wchar_t* kImageSectionPath = L"panelPartEditor/panelImageSettingsEditor";

// BindAndSetUp picks rows by the Child enumerators, so the table has to keep their order. The
// assertion below notices a row too many or too few, but not two rows swapped.
constexpr ChildBinding kPartChildren[] = {
    BindChild<LPanel>(L"panelHeader", "TQ::LPanel", BindingNeed::Required),
    BindChild<LPanel>(L"panelNameCollapseButton", "TQ::LPanel", BindingNeed::Required),
    BindChild<LPanel>(kPartBody, "TQ::LPanel", BindingNeed::Required),
    BindChild<LPanel>(L"paneImageSettingsHeader", "TQ::LPanel", BindingNeed::Required, kPartBody),
    BindChild<LButton>(L"buttonUsesImageFile", "TQ::LButton", BindingNeed::Required,
                       L"panelPartEditor/paneImageSettingsHeader"),
    BindChild<LPanel>(L"panelImageSettingsEditor", "TQ::LPanel", BindingNeed::Required, kPartBody),
    BindChild<LPanel>(L"panelPartSize", "TQ::LPanel", BindingNeed::Required, kPartBody),
    BindChild<LPanel>(L"panelResizeType", "TQ::LPanel", BindingNeed::Required, kPartBody),
    BindChild<LPanel>(L"panelAlphaMaskSettingsHeader", "TQ::LPanel", BindingNeed::Required, kPartBody),
    BindChild<LPanel>(L"panelAlphaMaskSetingsEditor", "TQ::LPanel", BindingNeed::Required, kPartBody),
    BindChild<LButton>(L"buttonUsesAlphaMask", "TQ::LButton", BindingNeed::Required,
                       L"panelPartEditor/panelAlphaMaskSettingsHeader"),
    BindChild<LComboBox>(L"comboTextBoxPartName", "TQ::LComboBox", BindingNeed::Required,
                         L"panelNameCollapseButton"),
    BindChild<LButton>(L"buttonExpandCollapse", "TQ::LButton", BindingNeed::Required,
                       L"panelNameCollapseButton"),
    BindChild<LNumericUpDown>(L"numericUpDownWidth", "TQ::LNumericUpDown", BindingNeed::Required,
                              L"panelPartEditor/panelPartSize"),
    BindChild<LNumericUpDown>(L"numericUpDownHeight", "TQ::LNumericUpDown", BindingNeed::Required,
                              L"panelPartEditor/panelPartSize"),
    BindChild<LComboBox>(L"comboBoxImageFile", "TQ::LComboBox", BindingNeed::Required, kImageSectionPath),
    BindChild<LControl>(L"xyValuesPanelOffset", "TQ::LControl", BindingNeed::Required, kImageSectionPath),
    BindChild<LNumericUpDown>(L"numericUpDownX", "TQ::LNumericUpDown", BindingNeed::Required,
                              L"panelPartEditor/panelImageSettingsEditor/xyValuesPanelOffset"),
    BindChild<LNumericUpDown>(L"numericUpDownY", "TQ::LNumericUpDown", BindingNeed::Required,
                              L"panelPartEditor/panelImageSettingsEditor/xyValuesPanelOffset"),
    BindChild<LComboBox>(L"comboBoxResizeType", "TQ::LComboBox", BindingNeed::Required,
                         L"panelPartEditor/panelResizeType"),
    BindChild<LColorizerEditPanel>(L"colorizorPanel", "TQ::LColorizerEditPanel", BindingNeed::Required,
                                   kPartBody),
};
static_assert(std::size(kPartChildren) == LPartEditPanel::kChildCount);
constexpr BindingTable kPartBindings("TQ::LPartEditPanel", kPartChildren);

constexpr const wchar_t* kPartValueChange = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kPartChoiceChange = LComboBox::kSelectionChangeNotification;
// The colorizer panel's toggle.
constexpr const wchar_t* kColorizerToggle = L"panelHeader/buttonEnabled";
// The resize rules the list offers, by index.
constexpr int32_t kResizeChoices = 3;

// The name a list of images shows for a path: its file name, without the
// resource marker.
WString ImageChoiceName(const WString& path) {
    // The marker is the two characters "::", so "::button.png" is shown as "button.png".
    // ResolveImageName puts it back when there is no workspace.
    const WString name = GetFileNameOfPath(path);
    return IsResourceReference(name) ? name.Mid(2) : name;
}

// The pixel size of the image at path; false, with one debug-output line,
// when it cannot be loaded.
bool LoadImageSize(const WString& path, int32_t& width, int32_t& height) {
    const RCPtr<LBitmap> bitmap = LBitmap::Load(path);
    // An empty bitmap counts as a failed load: FitRanges uses the size minus one as an upper
    // bound, which would fall below its lower bound of 0.
    if (!bitmap || bitmap->GetPixelSize().x <= 0 || bitmap->GetPixelSize().y <= 0) {
        DebugLog(L"TQ::LPartEditPanel: the image \"" + path.ToStdWString() +
                 L"\" cannot be loaded; its rectangle's ranges stay open");
        return false;
    }
    width = bitmap->GetPixelSize().x;
    height = bitmap->GetPixelSize().y;
    return true;
}

} // namespace

const BindingTable& LPartEditPanel::GetBindingTable() {
    return kPartBindings;
}

LPartEditPanel::LPartEditPanel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LPartEditPanel::~LPartEditPanel() = default;

// --- LControl ----------------------------------------------------------------------------------

HRESULT LPartEditPanel::Initialize() {
    return InitializeWithMap(&LPartEditPanel::BindAndSetUp);
}

HRESULT LPartEditPanel::BindAndSetUp() {
    const RCPtr<LControl> keep(this);
    // Changes the set-up makes to the children are not edits; while this flag is set
    // OnControlChanged neither builds a part nor sends a notice.
    const FlagScope updating(m_updating);
    const BindingTable& table = kPartBindings;
    m_header = table.Bind<LPanel>(*this, kHeader);
    m_nameRow = table.Bind<LPanel>(*this, kNameRow);
    m_body = table.Bind<LPanel>(*this, kBody);
    m_imageHeader = table.Bind<LPanel>(*this, kImageHeader);
    m_usesImage = table.Bind<LButton>(*this, kUsesImageToggle);
    m_imageSection = table.Bind<LPanel>(*this, kImageSection);
    m_sizeSection = table.Bind<LPanel>(*this, kSizeSection);
    m_resizeSection = table.Bind<LPanel>(*this, kResizeSection);
    m_alphaMaskHeader = table.Bind<LPanel>(*this, kAlphaMaskHeader);
    m_alphaMaskSection = table.Bind<LPanel>(*this, kAlphaMaskSection);
    m_usesAlphaMask = table.Bind<LButton>(*this, kUsesAlphaMaskToggle);
    m_nameCombo = table.Bind<LComboBox>(*this, kNameCombo);
    m_expandToggle = table.Bind<LButton>(*this, kExpandToggle);
    m_widthField = table.Bind<LNumericUpDown>(*this, kWidthField);
    m_heightField = table.Bind<LNumericUpDown>(*this, kHeightField);
    m_imageCombo = table.Bind<LComboBox>(*this, kImageCombo);
    m_offsetHolder = table.Bind<LControl>(*this, kOffsetHolder);
    m_xField = table.Bind<LNumericUpDown>(*this, kXField);
    m_yField = table.Bind<LNumericUpDown>(*this, kYField);
    m_resizeCombo = table.Bind<LComboBox>(*this, kResizeCombo);
    m_colorizer = table.Bind<LColorizerEditPanel>(*this, kColorizerPanel);
    // One missing child leaves the panel unbound as a whole, so the other methods can test IsBound
    // once and then use the children without null checks.
    m_bound = m_header && m_nameRow && m_body && m_imageHeader && m_usesImage && m_imageSection &&
              m_sizeSection && m_resizeSection && m_alphaMaskHeader && m_alphaMaskSection &&
              m_usesAlphaMask && m_nameCombo && m_expandToggle && m_widthField && m_heightField &&
              m_imageCombo && m_offsetHolder && m_xField && m_yField && m_resizeCombo && m_colorizer;
    if (!m_bound)
        return E_FAIL;

    m_expandToggle->SetAutoValueSet(true);
    RegisterHandler(&LPartEditPanel::OnExpandCollapse, m_expandToggle.Get(), kPartValueChange);
    // Open ranges until FitRanges knows the image. It also raises the lower bound of width and
    // height to 1.
    m_widthField->SetValueRange(0.0, kOpenLimit, 0);
    m_heightField->SetValueRange(0.0, kOpenLimit, 0);
    m_xField->SetValueRange(0.0, kOpenLimit, 0);
    m_yField->SetValueRange(0.0, kOpenLimit, 0);

    // Filled before the box's handler is registered below, so selecting the first image does not
    // count as a choice by the user.
    m_imageCombo->SetItemTexts(ListImageChoices());
    m_imageCombo->SetSelectedIndex(0);

    for (LComboBox* combo : {m_nameCombo.Get(), m_resizeCombo.Get(), m_imageCombo.Get()})
        RegisterHandler(&LPartEditPanel::OnControlChanged, combo, kPartChoiceChange);
    // Boxes and fields share one handler, which tells them apart by sender. They differ only in
    // the notification: the boxes report a selection change, these a value change.
    for (LControl* source :
         {static_cast<LControl*>(m_xField.Get()), static_cast<LControl*>(m_yField.Get()),
          static_cast<LControl*>(m_widthField.Get()), static_cast<LControl*>(m_heightField.Get()),
          static_cast<LControl*>(m_colorizer.Get()), static_cast<LControl*>(m_usesImage.Get()),
          static_cast<LControl*>(m_usesAlphaMask.Get())})
        RegisterHandler(&LPartEditPanel::OnControlChanged, source, kPartValueChange);

    ComponentEditing::InstallRenameMenu(*m_nameCombo, RCPtr<LNotificationReceiver>(this), kRenameLabel);
    // Counts the hold the name box has on this panel as its notification target. ReleaseReferences
    // gives it back, and m_targetHeld records that it is owed.
    AddSelfHeldReference();
    m_targetHeld = true;
    if (FAILED(
            RegisterHandlerAnySender(&LPartEditPanel::OnRenameComponent, ComponentEditing::kRenameCommand)))
        return E_FAIL;
    return S_OK;
}

HRESULT LPartEditPanel::ReleaseReferences() {
    if (m_targetHeld) {
        // Cleared before the reference is dropped, so a second call cannot drop it twice.
        m_targetHeld = false;
        RemoveSelfHeldReference();
        // The target is taken away only while it is still this panel; one that somebody else has
        // set since then stays.
        if (m_nameCombo &&
            m_nameCombo->GetNotificationTarget().Get() == static_cast<LNotificationReceiver*>(this))
            m_nameCombo->SetNotificationTarget(nullptr);
    }
    return WithHandlerMap::ReleaseReferences();
}

// --- Images ------------------------------------------------------------------------------------

StringArray LPartEditPanel::ListImageChoices() const {
    const LControlFactory* factory = LControlFactory::GetCurrent();
    // Without a factory the box simply has no images to offer.
    if (factory == nullptr)
        return StringArray();
    if (!factory->GetWorkspaceRoot().IsEmpty())
        return factory->ListImageNames();
    // Without a workspace the factory knows no image files: the images the
    // loaded skins use are the ones there are.
    StringArray choices;
    if (const RCPtr<LApplicationDescriptor>& descriptor = factory->GetApplicationDescriptor()) {
        // The set orders the names and merges duplicates: two paths that end in the same file name
        // give one entry, because the box shows names and not paths.
        std::set<WString, StringIdLess> names;
        const StringArray files = JsonSkinReader::ListImageFiles(*descriptor);
        for (uint32_t i = 0; i < files.GetCount(); ++i)
            names.insert(ImageChoiceName(*files.GetAt(i)));
        for (const WString& name : names)
            if (!name.IsEmpty())
                choices.Add(name);
    }
    return choices;
}

WString LPartEditPanel::ResolveImageName(const WString& name) const {
    // An empty name must stay empty. With the marker put in front it would look like a path, and
    // ChosenImagePath's callers take an empty path to mean "no image".
    if (name.IsEmpty())
        return WString();
    const LControlFactory* factory = LControlFactory::GetCurrent();
    if (factory != nullptr && !factory->GetWorkspaceRoot().IsEmpty())
        return factory->FindImageFile(name);
    // The reverse of ImageChoiceName: "button.png" becomes "::button.png".
    return WString(L"::") + name;
}

bool LPartEditPanel::UsesImage() const {
    return ComponentEditing::IsOn(m_usesImage.Get());
}

WString LPartEditPanel::ChosenImagePath() const {
    // An empty result stands for a part without an image; BuildPartDescriptor and FitRanges both
    // branch on it.
    if (!UsesImage() || !m_imageCombo)
        return WString();
    // The box holds only a file name, so resolving it could yield another path than the stored
    // one. Without a workspace a stored "icons/a.png" is shown as "a.png" and would resolve to
    // "::a.png", giving a different part although nothing was edited.
    const WString& name = m_imageCombo->GetText();
    // The shown part's own image stays as it was stored while it is chosen.
    if (!m_shownImage.IsEmpty() && name == ImageChoiceName(m_shownImage))
        return m_shownImage;
    return ResolveImageName(name);
}

void LPartEditPanel::ChooseImageItem(const WString& path) {
    // Only the file name reaches the box; the full path stays in m_shownImage, where
    // ChosenImagePath finds it again.
    ComponentEditing::ShowName(*m_imageCombo, ImageChoiceName(path));
}

// --- Ranges ------------------------------------------------------------------------------------

void LPartEditPanel::FitRanges(const WString& path, int32_t x, int32_t y) {
    // The offset comes in as parameters because callers fit the ranges before they write the new
    // rectangle; the fields may still hold the old one.
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    if (path.IsEmpty() || !LoadImageSize(path, imageWidth, imageHeight)) {
        // With no image, or one that cannot be measured, nothing limits the rectangle but
        // kOpenLimit. The size still starts at 1.
        m_widthField->SetValueRange(1.0, kOpenLimit, 0);
        m_heightField->SetValueRange(1.0, kOpenLimit, 0);
        m_xField->SetValueRange(0.0, kOpenLimit, 0);
        m_yField->SetValueRange(0.0, kOpenLimit, 0);
        return;
    }
    // An offset past the image counts as its last pixel, so the size keeps
    // a range of at least one pixel.
    const int32_t left = std::clamp(x, 0, imageWidth - 1);
    const int32_t top = std::clamp(y, 0, imageHeight - 1);
    // For an image of 100 by 50 pixels and the offset 30, 60, left is 30 and top is cut to 49. The
    // offsets then range over 0..99 and 0..49, the width over 1..70 and the height over 1..1, so
    // the rectangle cannot reach past the image.
    m_xField->SetValueRange(0.0, imageWidth - 1, 0);
    m_yField->SetValueRange(0.0, imageHeight - 1, 0);
    m_widthField->SetValueRange(1.0, imageWidth - left, 0);
    m_heightField->SetValueRange(1.0, imageHeight - top, 0);
}

void LPartEditPanel::WriteRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
    // A field clamps what it is shown into its current range, so FitRanges has to run first with
    // the same offset. A width of 100 written into the range 1..70 is shown as 70.
    ShowFieldValue(*m_widthField, width);
    ShowFieldValue(*m_heightField, height);
    ShowFieldValue(*m_xField, x);
    ShowFieldValue(*m_yField, y);
}

void LPartEditPanel::UpdateValueRanges() {
    if (!IsBound())
        return;
    // The four fields' handlers stay disabled until the method returns, since writing the
    // rectangle back would otherwise report changes nobody made.
    const RCPtr<ClassHandlerMap>& handlers = GetClassHandlerMap();
    const CAutoNotificationDisabler<LPartEditPanel> quietWidth(handlers, m_widthField.Get(),
                                                               kPartValueChange);
    const CAutoNotificationDisabler<LPartEditPanel> quietHeight(handlers, m_heightField.Get(),
                                                                kPartValueChange);
    const CAutoNotificationDisabler<LPartEditPanel> quietX(handlers, m_xField.Get(), kPartValueChange);
    const CAutoNotificationDisabler<LPartEditPanel> quietY(handlers, m_yField.Get(), kPartValueChange);
    // Read before FitRanges: a field's number is worked out from its normalised value and its
    // range, so it can only be relied on under the range it was shown with.
    const int32_t x = ReadFieldRounded(*m_xField);
    const int32_t y = ReadFieldRounded(*m_yField);
    const int32_t width = ReadFieldRounded(*m_widthField);
    const int32_t height = ReadFieldRounded(*m_heightField);
    FitRanges(ChosenImagePath(), x, y);
    // Written back under the new ranges, which does the trimming. In an image 100 pixels wide,
    // moving x from 0 to 30 with a width of 100 leaves a width range of 1..70 and so a width of
    // 70.
    WriteRectangle(x, y, width, height);
}

// --- Part --------------------------------------------------------------------------------------

HRESULT LPartEditPanel::BuildPartDescriptor(RCPtr<LVisualPartDescriptor>& out) {
    AssertUIThread();
    // An unbound panel reports success and leaves out as the caller passed it, so callers have to
    // check the descriptor and not just the result.
    if (!IsBound())
        return S_OK;
    const WString path = ChosenImagePath();
    const int32_t width = ReadFieldRounded(*m_widthField);
    const int32_t height = ReadFieldRounded(*m_heightField);
    // The box has no selection when the part's resize rule is not among those it offers. The rule
    // SetPart remembered is used then, so editing another value does not change it.
    const int32_t index = m_resizeCombo->GetSelectedIndex();
    const ResizeType resize =
        index >= 0 && index < kResizeChoices ? static_cast<ResizeType>(index) : m_shownResize;
    RCPtr<LColorizer> colorizer;
    float alphaMod = 1.0f;
    m_colorizer->GetColorizer(colorizer, alphaMod);
    // Whether there is a path decides the kind of part: an image part takes its rectangle from all
    // four fields, a part without an image only its width and height. Both carry on the mask of
    // the part last given to SetPart.
    if (!path.IsEmpty()) {
        const ImageFileRef image(path, ReadFieldRounded(*m_xField), ReadFieldRounded(*m_yField), width,
                                 height);
        out = LVisualPartDescriptor::FindOrCreateFromImage(image, resize, colorizer, alphaMod, m_mask);
    } else {
        out = LVisualPartDescriptor::FindOrCreate(colorizer, PointT<int32_t>(width, height), resize, alphaMod,
                                                  m_mask);
    }
    // The name box reports a new selection, which OnControlChanged would take for the user picking
    // a part and answer with SetPart. The flag prevents that also when this method is called from
    // outside a handler.
    const FlagScope updating(m_updating);
    ComponentEditing::ShowName(*m_nameCombo, out ? out->GetName() : WString());
    return S_OK;
}

void LPartEditPanel::FillNameCombo() {
    // SetPart and OnRenameComponent call this right before they show a name, so that the box lists
    // the names the registry has by then.
    StringArray names;
    LVisualPartDescriptor::GetAllNames(names, false);
    m_nameCombo->SetItemTexts(names);
}

HRESULT LPartEditPanel::SetPart(const RCPtr<LVisualPartDescriptor>& given) {
    AssertUIThread();
    if (!IsBound())
        return S_OK;
    const RCPtr<LControl> keep(this);
    // Covers the whole method: the children report the values written below, and none of these
    // reports may build a part or notify the host.
    const FlagScope updating(m_updating);
    RCPtr<LVisualPartDescriptor> part = given;
    // Null is shown as a real part, a solid black square of kDefaultSide, so that the fields and
    // the name box have values to work with.
    if (!part) {
        const RCPtr<LColorizer> black = LColorizer::FindOrCreate(RGBAColor(0.0f, 0.0f, 0.0f, 1.0f),
                                                                 LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
        part = LVisualPartDescriptor::FindOrCreate(black, PointT<int32_t>(kDefaultSide, kDefaultSide),
                                                   ResizeType::Tile, 1.0f, ImageFileRef());
    }
    // Kept for BuildPartDescriptor, which hands the mask on and falls back to the resize rule when
    // the box has no selection.
    m_mask = part->GetMask();
    m_shownResize = part->GetResize();
    const ImageFileRef& image = part->GetImage();
    // Has to be set before ChosenImagePath runs again; a path left from the previous part could
    // otherwise be matched by file name.
    m_shownImage = image.file;
    // The ranges first, so that no value is cut by the previous part's.
    FitRanges(image.file, image.x, image.y);
    // A part without an image has no offset of its own, so x and y are written back as the fields
    // hold them. Width and height come from the part in both cases.
    WriteRectangle(image.file.IsEmpty() ? ReadFieldRounded(*m_xField) : image.x,
                   image.file.IsEmpty() ? ReadFieldRounded(*m_yField) : image.y, part->GetWidth(),
                   part->GetHeight());

    FillNameCombo();
    ComponentEditing::ShowName(*m_nameCombo, part->GetName());
    const auto resize = static_cast<int32_t>(part->GetResize());
    // A rule beyond the offered ones selects nothing; BuildPartDescriptor then uses m_shownResize.
    m_resizeCombo->SetSelectedIndex(resize < kResizeChoices ? resize : -1);
    m_colorizer->SetColorizer(part->GetColorizer(), 0, part->GetColorizerAlphaMod());
    m_usesImage->SetChecked(!image.file.IsEmpty());
    // For a part without an image the box keeps its earlier choice, which counts again once the
    // image toggle is turned on.
    if (!image.file.IsEmpty())
        ChooseImageItem(image.file);
    // Cannot be left to OnControlChanged: when a name was chosen, SetPart runs inside that handler
    // and m_handling turns the toggle's notice away.
    m_colorizer->SetEnableToggleAvailable(UsesImage());

    // The panel ends up collapsed either way. Unchecking the toggle leads to ShowSections through
    // OnExpandCollapse, which heeds neither m_updating nor m_handling; a toggle that is already
    // off has no change to report, so the sections are closed directly.
    if (!ComponentEditing::IsOn(m_expandToggle.Get()))
        ShowSections(false);
    else
        m_expandToggle->SetChecked(false);
    return S_OK;
}

// --- Sections ----------------------------------------------------------------------------------

void LPartEditPanel::ShowSections(bool expanded) {
    if (!IsBound())
        return;
    LControl* sections[] = {m_imageHeader.Get(), m_imageSection.Get(),    m_resizeSection.Get(),
                            m_sizeSection.Get(), m_alphaMaskHeader.Get(), m_alphaMaskSection.Get()};
    // First the six sections get the same state, then the two that depend on a toggle are
    // corrected. Their headers stay open, because the toggles sit in them.
    for (LControl* section : sections)
        ComponentEditing::ExpandSection(section, expanded);
    if (expanded) {
        ComponentEditing::ExpandSection(m_alphaMaskSection.Get(),
                                        ComponentEditing::IsOn(m_usesAlphaMask.Get()));
        ComponentEditing::ExpandSection(m_imageSection.Get(), UsesImage());
    }
    // The colorizer panel takes the opposite sense: true means collapsed, as in SetEditorHidden.
    m_colorizer->UpdateControlStates(!expanded);
}

HRESULT LPartEditPanel::SetEditorHidden(bool hidden) {
    AssertUIThread();
    if (!IsBound())
        return S_OK;
    // Hiding leaves the toggles as they are, so showing the editor again can restore the same
    // sections from the expand toggle.
    if (!hidden) {
        ComponentEditing::ExpandSection(m_header.Get(), true);
        ComponentEditing::ExpandSection(m_nameRow.Get(), true);
        ShowSections(ComponentEditing::IsOn(m_expandToggle.Get()));
        return S_OK;
    }
    // Unlike collapsing, hiding also closes the header and the name row, which leaves no expand
    // button to open the sections with. Only a call with false brings them back.
    for (LControl* section :
         {static_cast<LControl*>(m_header.Get()), static_cast<LControl*>(m_nameRow.Get()),
          static_cast<LControl*>(m_imageHeader.Get()), static_cast<LControl*>(m_imageSection.Get()),
          static_cast<LControl*>(m_resizeSection.Get()), static_cast<LControl*>(m_sizeSection.Get()),
          static_cast<LControl*>(m_alphaMaskHeader.Get()), static_cast<LControl*>(m_alphaMaskSection.Get())})
        ComponentEditing::ExpandSection(section, false);
    m_colorizer->UpdateControlStates(true);
    return S_OK;
}

// --- Handlers ----------------------------------------------------------------------------------

HRESULT LPartEditPanel::OnControlChanged(const RCPtr<LNotificationDistributor>& sender,
                                         const RCPtr<LNotification>&) {
    // What this change sets off in the other children (the colorizer's
    // toggle forced on, say) belongs to it: one notice for the whole.
    if (m_handling || !IsBound())
        return 1;
    // The notice at the end runs the host's code, which may let go of the panel; this reference
    // keeps it alive until the handler returns.
    const RCPtr<LControl> keep(this);
    const FlagScope handling(m_handling);
    m_colorizer->SetEnableToggleAvailable(UsesImage());
    // The sections follow the two toggles even while m_updating is set, so that they match the
    // values being written. Whatever comes after the check below is for real edits only.
    if (IsSentBy(sender, m_usesImage.Get()) || IsSentBy(sender, m_usesAlphaMask.Get())) {
        ShowSections(ComponentEditing::IsOn(m_expandToggle.Get()));
        if (m_updating)
            return 1;
        if (UsesImage()) {
            // The ranges may still be the open ones of a part without an image; now they are
            // fitted to the image that is chosen.
            UpdateValueRanges();
            // The toggle belongs to the colorizer panel's own children, hence the search by path.
            // If it is missing, is no button or is disabled, it is left alone. The notice its
            // change causes is absorbed by m_handling.
            const RCPtr<LControl> colorizerToggle = FindControlAtPath(*m_colorizer, kColorizerToggle);
            if (auto* toggle = dynamic_cast<LButton*>(colorizerToggle.Get());
                toggle && toggle->IsEnabled(true))
                toggle->SetChecked(false);
        }
    }
    // The notice came from a value the panel wrote itself, so there is no part to build and nobody
    // to tell.
    if (m_updating)
        return 1;

    if (IsSentBy(sender, m_imageCombo.Get())) {
        const RCPtr<ClassHandlerMap>& handlers = GetClassHandlerMap();
        const CAutoNotificationDisabler<LPartEditPanel> quietWidth(handlers, m_widthField.Get(),
                                                                   kPartValueChange);
        const CAutoNotificationDisabler<LPartEditPanel> quietHeight(handlers, m_heightField.Get(),
                                                                    kPartValueChange);
        const CAutoNotificationDisabler<LPartEditPanel> quietX(handlers, m_xField.Get(), kPartValueChange);
        const CAutoNotificationDisabler<LPartEditPanel> quietY(handlers, m_yField.Get(), kPartValueChange);
        // A new image is taken whole.
        const WString path = ChosenImagePath();
        // The current size is the fallback: when the new image cannot be loaded, only the offset
        // goes back to 0.
        int32_t width = ReadFieldRounded(*m_widthField);
        int32_t height = ReadFieldRounded(*m_heightField);
        int32_t imageWidth = 0;
        int32_t imageHeight = 0;
        if (!path.IsEmpty() && LoadImageSize(path, imageWidth, imageHeight)) {
            width = imageWidth;
            height = imageHeight;
        }
        // The ranges are fitted for offset 0, 0 before the size is written, so the full size fits.
        // An image of 64 by 32 gives the ranges 1..64 and 1..32 and the rectangle 0, 0, 64, 32;
        // under the old image's ranges it might be cut.
        FitRanges(path, 0, 0);
        WriteRectangle(0, 0, width, height);
    } else if (IsSentBy(sender, m_widthField.Get()) || IsSentBy(sender, m_heightField.Get()) ||
               IsSentBy(sender, m_xField.Get()) || IsSentBy(sender, m_yField.Get())) {
        // A new offset changes how much of the image is left for the size, so the four fields are
        // refitted together.
        UpdateValueRanges();
    }

    if (IsSentBy(sender, m_nameCombo.Get())) {
        // Choosing a name replaces the values shown, while any other change makes a part from
        // them. If the lookup gives null, SetPart shows its default part.
        SetPart(LVisualPartDescriptor::FindByName(m_nameCombo->GetText(), true));
    } else {
        // The descriptor itself is dropped here. The call is made so that the part exists and its
        // name is shown; the notice below carries no part, so a receiver has to ask the panel for
        // it.
        RCPtr<LVisualPartDescriptor> built;
        BuildPartDescriptor(built);
    }
    // Sent last, when fields, ranges and name box agree. m_handling is still set, so changes a
    // receiver causes in the children meanwhile do not start a second round.
    SendNotification(kPartValueChange);
    return 1;
}

HRESULT LPartEditPanel::OnExpandCollapse(const RCPtr<LNotificationDistributor>&,
                                         const RCPtr<LNotification>&) {
    // No notice goes out, because opening or closing the sections does not change the part.
    ShowSections(ComponentEditing::IsOn(m_expandToggle.Get()));
    return 1;
}

HRESULT LPartEditPanel::OnRenameComponent(const RCPtr<LNotificationDistributor>&,
                                          const RCPtr<LNotification>& notification) {
    if (!GetDescriptor() || !IsBound())
        return 1;
    // Keeps the panel alive while the rename is under way.
    const RCPtr<LControl> keep(this);
    StringArray names;
    LVisualPartDescriptor::GetAllNames(names, true);
    WString shown;
    // On false nothing is refreshed and the box keeps its old name. Otherwise shown holds the name
    // to display after the rename.
    if (!ComponentEditing::RenameFromMenu(notification, WString(kKindLabel), m_nameCombo->GetText(), names,
                                          &LVisualPartDescriptor::Rename, "TQ::LPartEditPanel", shown))
        return 1;
    // Refilling the box and selecting the new name would look like a choice of part. The values
    // shown remain as they are, so SetPart is not needed and the host gets no value change from
    // here.
    const FlagScope updating(m_updating);
    FillNameCombo();
    ComponentEditing::ShowName(*m_nameCombo, shown);
    return 1;
}

} // namespace TQ
