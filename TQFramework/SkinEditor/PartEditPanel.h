// The skin editor's panel of one visual part ("Framework.PartPanel", laid
// out as "partEditPanel" in the editor skin): the part's name, whether it
// takes a rectangle of an image ("buttonUsesImageFile") and which image, the
// rectangle's offset in the image and the part's size, the resize rule
// (stretch, tile, center), an alpha-mask section and the part's colorizer.
// The look and non-client list editors host it as "panelPart".
//
// It never changes a part: every edit asks the registry for the part of the
// values shown (BuildPartDescriptor), shows that part's name ("*..." for an
// unnamed one) and sends "NID_VALUE_CHANGE" once; the host then reads the
// part. A named part changes only by renaming it ("Rename Part..." in the
// name box's context menu, then the rename dialog). SetPart shows a part
// (null: a 16 x 16 tiled opaque black part) without a notice and leaves the
// panel collapsed; the part's mask, which the panel has no fields for, is
// kept through every edit.
//
// Images: with a skin workspace, the workspace's image names, resolved with
// the control factory's FindImageFile; without one, the names of the images
// the loaded descriptor uses, resolved as the program's own resources
// ("::" + name). A part shown keeps its own image path while that image
// stays chosen. An image that cannot be loaded counts as no image for the
// ranges (one line in the debug output), and the values are kept. Choosing
// an image takes its whole area; the offset limits the size to what the
// image holds beyond it. Without an image the colorizer is forced on (its
// toggle disabled); switching the image on switches the colorizer off.
// User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/ImageFileRef.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>

namespace TQ {

class LButton;
class LColorizerEditPanel;
class LComboBox;
class LNumericUpDown;

class LPartEditPanel : public WithHandlerMap<LPartEditPanel, LPanel> {
public:
    // The children it binds, all required: a missing one fails Initialize.
    enum Child : size_t {
        kHeader,
        kNameRow,
        kBody,
        kImageHeader,
        kUsesImageToggle,
        kImageSection,
        kSizeSection,
        kResizeSection,
        kAlphaMaskHeader,
        kAlphaMaskSection,
        kUsesAlphaMaskToggle,
        kNameCombo,
        kExpandToggle,
        kWidthField,
        kHeightField,
        kImageCombo,
        kOffsetHolder,
        kXField,
        kYField,
        kResizeCombo,
        kColorizerPanel,
        kChildCount,
    };
    static const BindingTable& GetBindingTable();

    // The open ranges: sizes 1..kOpenLimit, offsets 0..kOpenLimit.
    static constexpr double kOpenLimit = 9999.0;
    // The part shown for none: kDefaultSide square, tiled, opaque black.
    static constexpr int32_t kDefaultSide = 16;
    static constexpr const wchar_t* kRenameLabel = L"Rename Part...";
    static constexpr const wchar_t* kKindLabel = L"Visual Part";

    LPartEditPanel(const RCPtr<LControl>& parent, const WString& name);
    ~LPartEditPanel() override;

    // --- LControl ------------------------------------------------------------------
    // The panel's own (a negative result comes back at once); then binds the
    // children, sets the ranges, fills the image list, routes the changes,
    // and gives the name box its rename menu. 0; E_FAIL for a missing child
    // or a runtime error on the way.
    HRESULT Initialize() override;
    // Takes the name box's hold on the panel back, then the control's own.
    HRESULT ReleaseReferences() override;

    // --- Part ----------------------------------------------------------------------
    // The registered part of the values shown into out (null when a part
    // without image has no colorizer), its name shown in the name box. 0.
    HRESULT BuildPartDescriptor(RCPtr<LVisualPartDescriptor>& out);
    // Shows part (null: the default part) with the ranges fitted to it
    // first; sends nothing; the panel ends collapsed. 0.
    HRESULT SetPart(const RCPtr<LVisualPartDescriptor>& part);
    // Hidden: the header, the name row and every section collapse; shown:
    // the header and name row expand and the sections follow the expand
    // toggle. 0.
    HRESULT SetEditorHidden(bool hidden);
    // Expands the sections (the image and alpha-mask sections as their
    // toggles say) or collapses them all; the colorizer panel follows.
    void ShowSections(bool expanded);
    // Fits the rectangle's ranges to the image (open without one), keeping
    // the values as far as the new ranges allow.
    void UpdateValueRanges();

    // The image names offered, in code-unit order (above).
    StringArray ListImageChoices() const;
    // The path of the image of that name (above); empty for none.
    WString ResolveImageName(const WString& name) const;

    // Every change of a value, toggle, choice or the colorizer: sends
    // "NID_VALUE_CHANGE" once, unless the panel is writing its own values. 1.
    HRESULT OnControlChanged(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);
    // The expand toggle: the sections follow. 1.
    HRESULT OnExpandCollapse(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);
    // "Rename Part...": the rename dialog, then the registry's rename of the
    // part shown (a failure is logged). 1.
    HRESULT OnRenameComponent(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);

private:
    HRESULT BindAndSetUp();
    bool IsBound() const { return m_bound; }
    bool UsesImage() const;
    // The path of the chosen image; empty without one chosen or switched on.
    WString ChosenImagePath() const;
    // The ranges for the image at path (open for none or one that does not
    // load) with the rectangle's offset at (x, y).
    void FitRanges(const WString& path, int32_t x, int32_t y);
    void WriteRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
    void FillNameCombo();
    void ChooseImageItem(const WString& path);

    RCPtr<LPanel> m_header;
    RCPtr<LPanel> m_nameRow;
    RCPtr<LPanel> m_body;
    RCPtr<LPanel> m_imageHeader;
    RCPtr<LButton> m_usesImage;
    RCPtr<LPanel> m_imageSection;
    RCPtr<LPanel> m_sizeSection;
    RCPtr<LPanel> m_resizeSection;
    RCPtr<LPanel> m_alphaMaskHeader;
    RCPtr<LPanel> m_alphaMaskSection;
    RCPtr<LButton> m_usesAlphaMask;
    RCPtr<LComboBox> m_nameCombo;
    RCPtr<LButton> m_expandToggle;
    RCPtr<LNumericUpDown> m_widthField;
    RCPtr<LNumericUpDown> m_heightField;
    RCPtr<LComboBox> m_imageCombo;
    RCPtr<LControl> m_offsetHolder;
    RCPtr<LNumericUpDown> m_xField;
    RCPtr<LNumericUpDown> m_yField;
    RCPtr<LComboBox> m_resizeCombo;
    RCPtr<LColorizerEditPanel> m_colorizer;
    // What the shown part brings that the fields cannot hold: its mask, its
    // image path (kept while its name stays chosen) and its resize rule
    // (kept while the resize list has none chosen).
    ImageFileRef m_mask;
    WString m_shownImage;
    ResizeType m_shownResize = ResizeType::Stretch;
    bool m_bound = false;
    bool m_updating = false;
    // Set while a change is handled: the reactions it causes are part of it.
    bool m_handling = false;
    // The name box holds the panel as its menu's target.
    bool m_targetHeld = false;
};

} // namespace TQ
