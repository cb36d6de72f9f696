// The base of every on-screen element: a node of the control tree (parent,
// children in three orders), its geometry in the parent's coordinates, its
// state bits, value and text, its input interface (UITarget), and a
// notification client (a handler map per class level) and distributor at
// once. Controls are held through RCPtr; a parent owns its children, and a
// child's reference to its parent is counted as held, so releasing the last
// outside reference tears a whole tree down. User-interface thread only.
//
// The declarations are grouped by concern, and each concern's definitions
// have a file: Control.cpp (tree, creation protocol and descriptors, string
// table, handler-map dispatch, leaving the window, deferred removal,
// teardown), ControlLayout.cpp (placement from the layout record, size limits
// against children and text, the scroll offset and client extent),
// ControlConditions.cpp (the condition word and its notifications, looks and
// their weights, the font over the parent's or the application's, value
// range and text), ControlDrawing.cpp (window positions, the hit test,
// layered drawing with the deferred non-clipping controls, invalidation),
// ControlInput.cpp (presses, the capture, clicks, the wheel passed up the
// tree and beneath a control that shows outside its parent, dragging in six
// modes with drop targets and auto-scroll), ControlMotion.cpp (idle
// processing, scroll motions, flings, expand and collapse) and
// ControlFocus.cpp (focus and Tab, keys through the control's bindings, its
// siblings and the hot keys, edit operations, context menus and tool tips
// through the pop-up menu and tool-tip interfaces). Its state by concern is
// in bases that LControl alone writes: ControlInputState.h (the pointer, the
// drag, the cursor), ControlMotionState.h (idle requests, timed motions),
// ControlFontState.h (the font, the text fit), ControlKeyState.h (keys, focus
// marks, menus, tool tip), ControlValueState.h (value, range, text),
// ControlLookState.h (the looks, their weights and the rules of that list)
// and ControlReapplyState.h (what a re-apply leaves as the program made it);
// beside them ChildControlList.h (the children), ControlLayoutState.h (the
// layout record), ControlLayoutEdit.h (the scoped layout edit),
// ControlLayoutPass.h (a layout pass's records) and ControlTemplates.h (the
// template members).
#pragma once

#include "TQFramework/ControlBase/ChildControlList.h"
#include "TQFramework/ControlBase/ControlFontState.h"
#include "TQFramework/ControlBase/ControlInputState.h"
#include "TQFramework/ControlBase/ControlKeyState.h"
#include "TQFramework/ControlBase/ControlLayoutEdit.h"
#include "TQFramework/ControlBase/ControlLayoutPass.h"
#include "TQFramework/ControlBase/ControlLayoutState.h"
#include "TQFramework/ControlBase/ControlLookState.h"
#include "TQFramework/ControlBase/ControlMotionState.h"
#include "TQFramework/ControlBase/ControlReapplyState.h"
#include "TQFramework/ControlBase/ControlValueState.h"
#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Skin/Look.h"
#include "TQFramework/ControlBase/UITarget.h"
#include "TQFramework/ControlBase/Window/WindowOSServices.h"
#include "TQFramework/Notification/NotificationClient.h"
#include "TQFramework/Notification/NotificationDistributor.h"
#include "TQFramework/Notification/NotificationHandler.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Graphics/RectList.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace TQ {

class LBitmap;
class LConditionsParam;
class LControlDescriptor;
class LFont;
class LLookTextDescriptor;
class LKeyParam;
class LMenuItemUpdater;
class LMouseButtonParam;
class LMouseWheelParam;
class LNotificationCenter;
class LPointWithModifiersParam;
class IPopupMenu;
class LRenderer;
class LRootWindow;
class LSiblingKeyParam;
class LStringTable;
class LVisualPart;
enum class ResizeType : int32_t;

class LControl : public LNotificationClient,
                 public UITarget,
                 public LNotificationDistributor,
                 public LTaggableObject,
                 public LControlInputState,
                 public LControlMotionState,
                 public LControlFontState,
                 public LControlKeyState,
                 public LControlValueState,
                 public LControlLookState,
                 public LControlReapplyState {
public:
    // The layout record's spec types, as the control's operations name them.
    using PositionSpec = TQ::PositionSpec;
    using SizeSpec = TQ::SizeSpec;
    using SizeLimitSpec = TQ::SizeLimitSpec;
    using HandlerMap = LNotificationHandler<LControl>;
    using Handler = HandlerMap::Method;

    // Order selectors of the child list's positional access.
    static constexpr int32_t kInsertionOrder = LChildControlList::kInsertionOrder;
    static constexpr int32_t kDrawOrder = LChildControlList::kDrawOrder;
    static constexpr int32_t kTabOrder = LChildControlList::kTabOrder;

    // The bits of the condition word (all others are 0).
    static constexpr uint32_t kConditionHasFocus = 0x1;
    static constexpr uint32_t kConditionContainsFocus = 0x2;
    static constexpr uint32_t kConditionMouseOver = 0x4;
    static constexpr uint32_t kConditionCapture = 0x8;
    static constexpr uint32_t kConditionLeftPressed = 0x10;
    static constexpr uint32_t kConditionMiddlePressed = 0x20;
    static constexpr uint32_t kConditionRightPressed = 0x40;
    static constexpr uint32_t kConditionLeftDragging = 0x80;
    static constexpr uint32_t kConditionMiddleDragging = 0x100;
    static constexpr uint32_t kConditionRightDragging = 0x200;
    // Enabled along the whole ancestor chain.
    static constexpr uint32_t kConditionEnabled = 0x400;
    // Visible with an area, along the whole ancestor chain.
    static constexpr uint32_t kConditionShowing = 0x800;
    // The mouse is over the control or the hover is forced: the hover looks use.
    static constexpr uint32_t kConditionHover = 0x1000;
    // The z-level of controls that clip inside clipping ancestors.
    static constexpr int32_t kLowestZLevel = INT32_MIN;

    // The children of one control (ChildControlList.h).
    using ChildControlList = LChildControlList;

    // Attaches the new control to parent (may be null) as its child named name.
    LControl(const RCPtr<LControl>& parent, const WString& name);

    // The creation protocol, the create function of a control class T: T is
    // made under parent with the descriptor's name, takes the descriptor's
    // string table, applies the descriptor, creates its sub-controls,
    // initialises, runs OnCreated and from then on receives notifications.
    // Registered with the control factory as &LControl::CreateFromDescriptor<T>.
    template <class T>
    static RCPtr<LControl>& CreateFromDescriptor(RCPtr<LControl>& out, LControl* parent,
                                                 const RCPtr<LControlDescriptor>& descriptor);
    // Whether descriptor's create parameter id is present (value then says
    // whether its text, trimmed and lower-cased, is "true").
    static bool GetCreateParamFlag(const LControlDescriptor* descriptor, const wchar_t* id, bool& value);
    LControl(const LControl&) = delete;
    LControl& operator=(const LControl&) = delete;
    ~LControl() override;

    // --- Tree ----------------------------------------------------------------------
    const WString& GetName() const { return m_name; }
    // Renames through the parent's list (unique names); S_FALSE when name is
    // the current one, E_FAIL when a sibling has it. Without a parent the
    // name is set.
    HRESULT SetName(const WString& name);
    const RCPtr<LControl>& GetParent() const { return m_parent; }
    // S_FALSE when newParent is the parent already; else leaves the old
    // parent and joins newParent (none for null): the child list's answer.
    HRESULT SetParent(const RCPtr<LControl>& newParent);
    ChildControlList& GetChildren() { return m_children; }
    const ChildControlList& GetChildren() const { return m_children; }
    // The last direct child named exactly name, or the shared null pointer.
    const RCPtr<LControl>& FindChildByName(const WString& name) const;
    // FindChildByName, making the sub-control of that name first when there
    // is none and it waits (WaitsToCreate).
    const RCPtr<LControl>& GetOrCreateChild(const WString& name);
    // Every descendant, depth first, each child before its own descendants.
    uint32_t GetDescendants(RCPtrArray<LControl>& out) const;
    // Whether this control is ancestor or lies below it.
    bool IsWithin(const LControl& ancestor) const;
    // The descendants named name, children from last to first, each followed
    // by its own matches in reverse.
    uint32_t FindDescendantsByName(const WString& name, RCPtrArray<LControl>& out) const;
    // The position of child in order, or -1; throws for an unknown order.
    int32_t GetChildIndex(const LControl* child, int32_t order) const;
    // The topmost ancestor's root window (null while not installed).
    const RCPtr<LRootWindow>& GetRootWindow() const;
    LControl* GetTopLevelControl();
    // Installs a root control in window (null: takes it out) and registers
    // the tree's window notifications. E_FAIL for a control with a parent.
    HRESULT SetRootWindow(const RCPtr<LRootWindow>& window);
    // Moves the control in its parent's draw order.
    HRESULT SetZOrder(int32_t zOrder);

    // --- Creation and descriptors --------------------------------------------------
    const RCPtr<LControlDescriptor>& GetDescriptor() const { return m_descriptor; }
    bool IsCreated() const { return m_created; }
    // Builds the children from descriptor's sub-controls, but those that
    // wait (WaitsToCreate).
    virtual HRESULT CreateSubControls(const RCPtr<LControlDescriptor>& descriptor);
    // Whether the sub-control of sub waits until it is asked for
    // (GetOrCreateChild) instead of being made with this control or again
    // on a re-apply: those marked "DEFER_CREATE", and those a class keeps
    // back itself (it may remember sub to make the child later).
    virtual bool WaitsToCreate(const RCPtr<LControlDescriptor>& sub);
    // Makes the child of sub when GetOrCreateChild asks for it.
    virtual void CreateWaitingChild(const RCPtr<LControlDescriptor>& sub);
    // Second stage: handler map, create parameters, tool tip and key bindings.
    virtual HRESULT Initialize();
    virtual HRESULT ApplyCreateParams();
    virtual HRESULT AttachSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor);
    virtual HRESULT OnCreated();
    // Applies descriptor. Applied again to a created control (a skin switch,
    // a live edit in the skin editor) it keeps what the program made of the
    // last one: the text, the visible and enabled states and the tool tip
    // change only where descriptor changed them since, the children it
    // still names take their new descriptors, those it no longer names go,
    // and children the program built itself or retired stay as they are.
    virtual HRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor);
    virtual HRESULT OnRootRectReapplied(const RectT<int32_t>& rect);
    // Closes this control, one of the parent's descriptor children that the
    // program used as a template to build copies from: a re-apply of the
    // parent does not make it again.
    HRESULT RetireTemplate();

    // --- String table --------------------------------------------------------------
    // The text of the control's own string-table entry id; empty without a
    // table or entry.
    WString GetStringTableText(const WString& id) const;
    // The control's string table becomes a copy of table (none for null).
    void SetStringTable(const RCPtr<LStringTable>& table);
    // A copy of the descriptor's string table, when it has one.
    void SetStringTable(const RCPtr<LControlDescriptor>& descriptor);
    virtual const RCPtr<LStringTable>& GetStringTable() const;

    // --- Notifications -------------------------------------------------------------
    const RCPtr<LNotificationCenter>& GetNotificationCenter() const { return m_notificationCenter; }
    const RCPtr<HandlerMap>& GetHandlerMap() const { return m_handlerMap; }
    // Routes (distributor, text) to handler at the control's own level after
    // registering the control there. E_INVALIDARG for a null distributor,
    // E_FAIL when the registration failed or there is no map yet.
    HRESULT Register(Handler handler, LNotificationDistributor* distributor, const wchar_t* text,
                     uint32_t flags = 0);
    // Routes notifications of text handed over without a distributor.
    HRESULT RegisterAnySender(Handler handler, const wchar_t* text);
    // Sends notification to this control's own clients, then hands it to
    // the parent when the parent takes its id from its children.
    HRESULT SendNotification(const wchar_t* text, const RCPtr<LRefCountedObject>& param = nullptr);
    // A notification child sent of an id this control takes from its
    // children (WithHandlerMap::RegisterChildHandler): the class levels'
    // child routes, most derived first, until one answers non-zero. The
    // control's own level has none. Nothing before creation.
    virtual void ReceiveChildNotification(const RCPtr<LControl>& child,
                                          const RCPtr<LNotification>& notification);
    // Whether the children's notifications of id come to this control.
    bool TakesFromChildren(NotificationID id) const;
    // Dispatches through the handler maps once the control is created.
    void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification) override;
    // Removes the route at every class level, then the registration.
    HRESULT UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) override;

    // --- Leaving the window, deferred removal and teardown -------------------------
    // Takes the control out of its parent (a root control out of its
    // window), hidden, clipped, without capture or idle requests.
    virtual HRESULT Close();
    virtual HRESULT OnRemovingFromWindow();
    virtual HRESULT RegisterWindowNotifications();
    virtual HRESULT OnChildRemoved(LControl* child, int32_t index);
    // E_INVALIDARG when child is not a child of this control.
    HRESULT DeferredRemoveChild(const RCPtr<LControl>& child);
    // Closes the children DeferredRemoveChild queued and ends their idle request.
    void ProcessDeferredRemovals();
    // Breaks the tree's cycles once only held references remain: the
    // control's clients, its menu-item updater, its children and its own
    // registrations go.
    HRESULT ReleaseReferences() override;

    // --- Layout --------------------------------------------------------------------
    // The layout the control is placed by. Controls made from one descriptor
    // share its layout until one of them changes its own.
    const ConstRCPtr<LLayoutDescriptor>& GetLayout() const { return m_layout.GetRecord(); }
    // A scoped edit of the control's layout (ControlLayoutEdit.h).
    using LayoutEdit = LControlLayoutEdit;
    LayoutEdit EditLayout() { return LayoutEdit(*this); }
    bool DependsOnParent() const { return m_layout.DependsOnParent(); }
    bool DependsOnChildren() const { return m_layout.DependsOnChildren(); }
    const RectT<double>& GetBounds() const { return m_bounds; }
    // The specs of axis 0 (x) or 1 (y); E_INVALIDARG for another axis.
    HRESULT GetPlacement(int32_t axis, PositionSpec& position, SizeSpec& size) const;
    HRESULT GetSizeLimits(int32_t axis, SizeLimitSpec& minimum, SizeLimitSpec& maximum) const;
    // Stores the rectangle layout computed for the control (parent content
    // coordinates) and lays its looks out at the new size, rounded half away
    // from zero. Nothing is invalidated: the layout that calls it does that.
    void SetBounds(const RectT<double>& bounds);
    // Places the control from its layout record: the specs against the parent
    // (or, for a root control, against its window or the application's
    // active window before creation), the size limits, whole units, then
    // ApplyPlacement. S_OK when the rectangle changed, S_FALSE when not,
    // E_FAIL without a window to measure against.
    HRESULT UpdateLayout();
    // The rectangle layout's position and size specs give. With a parent the
    // references are its client area, its whole look and its children;
    // without one, "client" is referenceRect, "parent" spans referenceExtent
    // from 0 and a named reference is referencePoint. Edges are rounded half
    // away from zero. E_INVALIDARG without a layout.
    static HRESULT ComputePlacement(const LLayoutDescriptor* layout, const LControl* parent,
                                    const RectT<double>& referenceRect, const PointT<double>& referenceExtent,
                                    const PointT<double>& referencePoint, RectT<double>& out);
    // The minimum sizes (absolute, grown by the text fit, or reaching the
    // children) applied to position and size, x then y, keeping each axis's
    // anchor point. S_FALSE when something changed, E_FAIL when a children
    // minimum needs an anchor its side does not allow (that axis unchanged);
    // the y axis's answer wins when it has one.
    HRESULT ComputeSize(PointT<double>& position, PointT<double>& size);
    // The maximum sizes (absolute, 0 meaning none, or shrinking to the
    // children) applied likewise. S_FALSE when something changed.
    HRESULT ComputeSizeLimits(PointT<double>& position, PointT<double>& size);
    // How far the children first to last (insertion order) reach on one axis
    // in this control, plus the current look's margin beyond its content; only
    // clipping children count, but for a range of one. 0 for an empty or
    // negative range and when nothing reaches past the origin.
    double GetChildrenExtent(int32_t first, int32_t last, bool vertical) const;
    // Stores a new rectangle: invalidates old and new, relays the children
    // when the size changed, then the later siblings until one changes (a
    // root control moves its window instead). S_FALSE when it is the current one.
    HRESULT ApplyPlacement(const PointT<double>& position, const PointT<double>& size);
    // Replace the specs of axis 0 (x) or 1 (y), or of both, and lay the
    // control out again. S_OK when the record holds them afterwards, else
    // S_FALSE (an axis other than 0 or 1 stores nothing).
    HRESULT SetPlacement(int32_t axis, const PositionSpec& position, const SizeSpec& size);
    HRESULT SetPlacements(const PositionSpec& xPosition, const SizeSpec& xSize, const PositionSpec& yPosition,
                          const SizeSpec& ySize);
    HRESULT SetSizeLimits(int32_t axis, const SizeLimitSpec& minimum, const SizeLimitSpec& maximum);
    // The union of the children docked on neither axis, in whole units;
    // (0, 0, 0, 0) without any.
    RectT<int32_t> GetChildrenBounds() const;
    bool IsLayoutInProgress() const { return m_layoutInProgress; }
    virtual HRESULT BeginLayoutUpdate();
    virtual HRESULT EndLayoutUpdate();
    virtual double GetDesiredExtent(int32_t axis);
    virtual PointT<double> GetDesiredSize();
    virtual double GetLayoutExtent(int32_t axis);
    virtual PointT<double> GetLayoutSize();
    virtual HRESULT OnChildResized(LControl* child);
    HRESULT OnLayoutChanged(const PointT<double>& size) override;

    // --- Scrolling and the client extent -------------------------------------------
    const PointT<double>& GetScrollOffset() const { return m_scrollOffset; }
    virtual HRESULT SetScrollOffset(const PointT<double>& offset);
    virtual HRESULT OnScrollOffsetChanged(const PointT<double>& oldOffset);
    virtual HRESULT OnParentScrolled(const PointT<double>& oldOffset, const PointT<double>& newOffset);
    virtual HRESULT UpdateClientExtentForChild(LControl* child);
    // Whether the control keeps a scrollable client extent (the base keeps
    // none), and its recomputation (nothing to do in the base).
    virtual bool IsClientExtentTracked() const;
    virtual HRESULT RefreshClientExtent();
    virtual RectT<double> GetClientExtent();

    // --- Conditions ----------------------------------------------------------------
    const RCPtr<LConditionsParam>& GetConditionsParam() const { return m_conditions; }
    // The condition word of the current flags (no side effects).
    uint32_t ComputeConditions() const;
    uint32_t GetConditions() const { return ComputeConditions(); }
    // Recomputes the word; on a change keeps the cursor, the drags, the
    // window's hover control and the children's words in step and sends the
    // condition notifications through the control's own distributor.
    void UpdateConditions();
    // Own enabled flag; throughAncestors: and every ancestor's.
    bool IsEnabled(bool throughAncestors = true) const;
    // Visible with width and height above 0; throughAncestors: every
    // ancestor too.
    bool IsShowing(bool throughAncestors = true) const;
    // Keeps the hover bit on without the mouse. S_FALSE when unchanged.
    HRESULT SetForcedHover(bool forced);
    bool IsForcedHover() const { return m_forcedHover; }
    // The cursor shown while the mouse is over the control (null: none),
    // applied at once while it is. S_FALSE when unchanged.
    HRESULT SetCursor(CursorHandle cursor);
    CursorHandle GetCursor() const { return m_cursor; }
    virtual HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param);
    virtual HRESULT SetVisible(bool visible);
    virtual HRESULT SetEnabled(bool enabled);

    // --- Looks (the list and its rules: ControlLookState.h) ------------------------
    // The entry at index (null included); out of range, the current look:
    // the first with a weight above 0, else the first present, else null.
    const RCPtr<LLook>& GetLook(int32_t index) const;
    // Stores the weight by the list's rules (StoreLookWeight); any change
    // invalidates the control. E_INVALIDARG for an index without a weight.
    HRESULT SetLookWeight(uint32_t index, float weight, bool exclusive);
    // The look at index (GetLook's fallback) draws only inside rects;
    // invalidates. E_INVALIDARG without a look.
    HRESULT SetLookClipRects(int32_t index, const RectListT<long>& rects);
    // Look a draws where look b's clip rectangles are not: the control's
    // rectangle minus b's list. E_INVALIDARG when either look is missing.
    HRESULT SetLookClipToComplement(uint32_t a, uint32_t b);
    // The look at index shows bitmap (made into a visual part of this
    // control with resize) over its client part, or instead of it with
    // replacesClient; a null bitmap takes the image away. 0 set, 1 nothing
    // to do (the same image again too), E_FAIL without a look at index. Invalidates when the look is
    // the active one.
    HRESULT UpdateLookPart(const RCPtr<LBitmap>& bitmap, ResizeType resize, int32_t index,
                           bool replacesClient);
    // UpdateLookPart on every look from the last, stopping at a failure: the
    // last answer.
    HRESULT UpdateAllLookParts(const RCPtr<LBitmap>& bitmap, ResizeType resize, bool replacesClient);
    // The image of every look, stretched (fitted with fit): 1 when nothing
    // changed.
    HRESULT SetLookImage(const RCPtr<LBitmap>& bitmap, bool replacesClient, bool fit);
    // The look at index draws part as its client part. E_INVALIDARG for
    // null, E_FAIL without a look.
    HRESULT SetLookVisualPart(const RCPtr<LVisualPart>& part, int32_t index);
    // Whether the current look's first text line is wider than its text box.
    bool IsTextTruncated();
    // The text placement and font the control's text is laid out with: the
    // last weighted look's text over the control's font.
    RCPtr<LLookTextDescriptor> GetEffectiveTextDescriptor() const;
    virtual uint32_t GetLookColor(const PointT<double>& point, int32_t index);
    virtual WString GetLookIndexName(uint32_t index);
    virtual HRESULT SelectLook(uint32_t index);
    // Appends look by the list's rules (AppendLook) and lays it out at the
    // control's size. The list's answer.
    virtual int32_t AddLook(const RCPtr<LLook>& look);

    // --- Font ----------------------------------------------------------------------
    // Resolves the control's font over the parent's font (while the control
    // inherits and has a parent) or the application's default: an empty
    // family, a size of 0 or less and a style of -1 take the base font's; a
    // relative size multiplies the base size. Every look gets the font; a
    // change relays out, repaints and reaches the inheriting descendants.
    // S_OK changed, S_FALSE the same font, E_FAIL when no font can be made.
    HRESULT SetFont(const WString& family, float size, int32_t style, bool sizeIsRelative);
    virtual HRESULT OnFontChanged();
    virtual HRESULT UpdateInheritedFont();

    // --- Value and text ------------------------------------------------------------
    // Value range units from the normalised value and back (clamped into the
    // range; 0 for an empty range).
    double NormalizedToValue(double normalised) const;
    double ValueToNormalized(double value) const;
    // SetValue of the value's normalised position: the stored value in range units.
    double SetScaledValue(double value);
    // Stores text, hands it to every look and invalidates; a root control
    // also titles its window. False when text is the current one.
    bool UpdateText(const WString& text, bool relayout);
    virtual HRESULT SetText(const WString& text);
    // Clamped to 0..1; a change is stored, OnValueChanged runs and
    // "NID_VALUE_CHANGE" goes out. NaN is ignored. The stored value.
    virtual double SetValue(double normalised);
    virtual HRESULT OnValueChanged();
    virtual HRESULT SetValueRange(double minimum, double maximum, int32_t type);

    // --- Geometry and hit testing --------------------------------------------------
    // Where the control's own (0, 0) lies in the window.
    PointT<double> GetWindowPosition() const;
    // point, in other's coordinates, in this control's: other's window
    // position (rounded) added, this one's (rounded) subtracted.
    PointT<double> ConvertPointFrom(const LControl* other, const PointT<double>& point) const;
    // The content rectangle of the look at index (the current look for an
    // index out of range), each value limited to +-2^52; the control's
    // (0, 0, width, height) without a look.
    RectT<double> GetLookBounds(int32_t index) const;
    // zOrder of the outermost non-clipping control along the chain that has
    // the largest, kLowestZLevel when the control and every ancestor clip.
    int32_t GetZLevel() const;
    // The deepest control at point (own coordinates) that may take the
    // click, null for none. inside: the point lies inside every ancestor;
    // level: the lowest z-level the answer must beat (a non-clipping one),
    // set to the answer's. localPoint: the point in the answer's coordinates.
    virtual LControl* FindControlAt(const PointT<double>& point, bool inside, PointT<double>& localPoint,
                                    int32_t& level);
    virtual bool ContainsPoint(const PointT<double>& point);
    virtual bool IsTransparentAt(const PointT<double>& point);

    // --- Drawing and invalidation --------------------------------------------------
    int32_t GetNonClippingCount() const { return m_nonClippingCount; }
    // The new flag. Keeps the ancestors' non-clipping counts and invalidates
    // the area the control may draw outside its parent.
    virtual bool SetClip(bool clip);
    // Draws the control and its clipping subtree where dirty (surface
    // coordinates) needs it; non-clipping children go to deferred for the
    // window to draw on top. E_INVALIDARG when unclippedPass equals the
    // clip flag: a clipping control is drawn in place, a non-clipping one
    // in the deferred pass.
    virtual HRESULT Draw(LRenderer* renderer, const RectListT<long>& dirty, RCPtrArray<LControl>& deferred,
                         bool unclippedPass);
    virtual HRESULT DrawContent(LRenderer* renderer);
    virtual HRESULT DrawOverlay(LRenderer* renderer);
    // Appends the non-clipping controls of the subtree (the control itself
    // with includeSelf) in draw order; showingOnly skips hidden or empty
    // subtrees. The number appended.
    uint32_t CollectDeferred(RCPtrArray<LControl>& list, bool showingOnly, bool includeSelf);
    // Invalidates, unclipped, the control when it does not clip and every
    // non-clipping control below it: after a change that can move them.
    void InvalidateUnclipped();
    // windowRect (window coordinates, rect in the control's) clipped by the
    // clipping ancestors up to the first non-clipping one, then handed to the
    // root window. 0 when it reached the window (or there is none), 1 when
    // clipped away or not showing.
    virtual HRESULT InvalidateInWindow(const RectT<double>& windowRect, bool clip, const RectT<double>& rect);
    virtual HRESULT Invalidate(const RectT<double>& rect, bool clip);

    // --- Mouse input (UITarget) ----------------------------------------------------
    HRESULT OnMouseEnter(const RCPtr<LPointWithModifiersParam>& param) override;
    HRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) override;
    HRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& param) override;
    HRESULT OnMouseUp(const RCPtr<LMouseButtonParam>& param) override;
    HRESULT OnMouseLeave(const RCPtr<LPointWithModifiersParam>& param) override;
    HRESULT BeginMouseCapture(int32_t button, int32_t x, int32_t y) override;
    HRESULT CancelMouseCapture() override;
    virtual HRESULT OnMouseActivate(LControl* pressed);
    // Whether a press on the control, or on a part of it that takes no
    // focus, runs its SetFocus: yes for a control that takes the focus
    // itself or already has or contains it. A container that would only
    // hand the focus on to a child the press did not land on leaves it
    // where it was. A field made of parts (TakeFocusAsOneField) answers yes
    // when it or a part of it can take the focus.
    virtual bool TakesFocusOnPress();
    // Makes the control a field made of parts (a number field with its
    // arrows, a drop-down with its list): a press on any part gives the
    // whole field the focus.
    void TakeFocusAsOneField() { m_takesFocusAsOneField = true; }
    virtual HRESULT OnLeftButtonDown(const RCPtr<LMouseButtonParam>& param);
    virtual HRESULT OnLeftButtonUp(const RCPtr<LMouseButtonParam>& param);
    virtual HRESULT OnMiddleButtonDown(const RCPtr<LMouseButtonParam>& param);
    virtual HRESULT OnMiddleButtonUp(const RCPtr<LMouseButtonParam>& param);
    virtual HRESULT OnRightButtonDown(const RCPtr<LMouseButtonParam>& param);
    virtual HRESULT OnRightButtonUp(const RCPtr<LMouseButtonParam>& param);
    virtual HRESULT OnClick(const RCPtr<LMouseButtonParam>& param);
    virtual HRESULT OnLeftClick(const RCPtr<LMouseButtonParam>& param);
    virtual HRESULT OnMiddleClick(const RCPtr<LMouseButtonParam>& param);
    virtual HRESULT OnRightClick(const RCPtr<LMouseButtonParam>& param);
    virtual HRESULT HandleLeftClick(const RCPtr<LMouseButtonParam>& param);
    virtual HRESULT HandleMiddleClick(const RCPtr<LMouseButtonParam>& param);
    virtual HRESULT HandleRightClick(const RCPtr<LMouseButtonParam>& param);
    // The control's own answer to the wheel (directions 0 and 1) and the
    // tilt wheel: 1 passes it on. The window delivers through
    // DispatchMouseWheel, which asks these along the way.
    HRESULT OnMouseWheel(const RCPtr<LMouseWheelParam>& param) override;
    HRESULT OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& param) override;
    // Offers the wheel to the control, then up its parents; a control that
    // may show outside its parent hands it to the control under the wheel
    // point (window coordinates) not asked yet. The first answer other than
    // 1; 1 when nobody took it, -1 for a missing record.
    HRESULT DispatchMouseWheel(const RCPtr<LMouseWheelParam>& param);
    bool CanAcceptDrop(const StringArray& files) override;
    HRESULT AcceptDrop(const StringArray& files) override;

    // --- Dragging ------------------------------------------------------------------
    HRESULT SetDragThreshold(int32_t threshold);
    // The release of a pan drag at releaseTime (milliseconds): within 99 ms
    // of the last move, each panned axis whose velocity reaches 1,000 units
    // per second flings the content. S_FALSE when nothing flings.
    HRESULT FlingOnRelease(uint32_t releaseTime);
    virtual HRESULT SetDragMode(int32_t mode, uint32_t flags);
    virtual HRESULT BeginDrag();
    virtual HRESULT SaveDragOrigin();
    virtual HRESULT DragTo(const RCPtr<LPointWithModifiersParam>& param);
    virtual HRESULT OnDragMoved(const RCPtr<LPointWithModifiersParam>& param);
    virtual HRESULT EndDrag();
    virtual RCPtr<LControl> FindDropTarget(LControl* dragged, const PointT<double>& point);
    virtual bool CanDropControl(LControl* dragged);
    virtual int32_t GetDropScrollDirections(LControl* dragged);
    virtual RectT<double> GetScrollRange();
    virtual RectT<double> GetViewportRect();
    virtual HRESULT GetDragLimits(RectT<double>& rect);
    virtual HRESULT DragEnter(LControl* dragged);
    // point: the pointer in this control's coordinates.
    virtual HRESULT DragOver(LControl* dragged, const PointT<double>& point);
    virtual HRESULT DragLeave(LControl* dragged);
    virtual HRESULT DropControl(LControl* dragged);

    // --- Idle processing and timed motions -----------------------------------------
    // Opens a request for the idle step: while any is open the control gets
    // "NID_IDLE" from its root window (registered once the tree is installed
    // when it is not yet). A failed registration gives back only this request.
    HRESULT StartIdleProcessing();
    // Closes one request; S_FALSE when none was open (the count stays at 0).
    HRESULT StopIdleProcessing();
    virtual HRESULT OnIdle();
    // When the open requests need the next idle step also while no input
    // comes (a motion, a repeat, a delay, a blink): in milliseconds, 0 for
    // as soon as the steady pace allows, negative for not at all. Only for
    // these does the program wake up by itself. Any open request needs the
    // steady pace by default; a control whose step only takes what is
    // posted to it (posting wakes the program) leaves that request out, and
    // one that waits for a known time says when.
    virtual int32_t GetIdleStepDelayMs() const { return m_idleRequests > 0 ? 0 : -1; }
    // Grows (shrinks) the "self" size of axis 0 (x) or 1 (y) by one unit per
    // millisecond from the current size until the layout stops changing it:
    // at the maximum (the minimum, or 0). S_FALSE when already running;
    // E_FAIL for another axis, a size that does not refer to the control
    // itself, a maximum (minimum) that refers to children, or no maximum.
    HRESULT StartExpand(int32_t axis);
    HRESULT StartCollapse(int32_t axis);
    // Moves the scroll offset of axis by speed units per second on every
    // idle step, kept between the two limits (either order), re-dragging
    // redragControl under the pointer after every move. A running motion
    // takes the new speed, limits and control. E_INVALIDARG for another axis.
    HRESULT StartScrollMotion(int32_t axis, double speed, double lowerLimit, double upperLimit,
                              const RCPtr<LControl>& redragControl);
    // Drops the re-drag control; S_FALSE when no motion was running.
    HRESULT StopScrollMotion(int32_t axis);

    // --- Focus ---------------------------------------------------------------------
    // The control's own NOT_FOCUSABLE mark; inherited: this control's or an
    // ancestor's, up to the first control that stops the inheritance.
    bool IsNotFocusable(bool inherited = false) const;
    // Showing and enabled through the ancestors, not NOT_FOCUSABLE (nor
    // inside a NOT_FOCUSABLE ancestor without a stop) and without a child
    // that could take the focus instead.
    bool IsFocusable();
    bool HasFocus() const { return m_hasFocus; }
    bool ContainsFocus() const { return m_containsFocus; }
    bool HasOrContainsFocus() const { return m_hasFocus || m_containsFocus; }
    // The last child (insertion order) that has or contains the focus.
    LControl* GetFocusChild() const;
    // The first (last) child in tab order that is focusable or contains a
    // focusable child; null for none.
    LControl* GetFirstFocusableChild();
    LControl* GetLastFocusableChild();
    // On the parent of a control taking the focus: marks the focus as
    // inside and takes it from the child that had it. False on failure.
    bool PropagateContainsFocus(LControl* child);
    // The position in the parent's tab order less the leading children that
    // are not focusable; 0 without a parent, -1 when NOT_FOCUSABLE.
    int32_t GetTabIndex() const;
    // Gives the control, or the first (forward) or last focusable control
    // inside it, the focus. E_FAIL when the focused control refuses to let
    // go or nothing can take it.
    virtual HRESULT SetFocus(bool forward);
    // Marks the control (not) focusable; the tab stop's sign follows (0
    // becomes -1, and -1 becomes 1 again) and the focus moves as needed.
    virtual HRESULT SetNotFocusable(bool notFocusable);
    // Showing, enabled and focusable itself, with a child that is focusable
    // or contains one.
    virtual bool ContainsFocusableChild();
    bool CanReleaseFocus() override;
    bool ReleaseFocus() override;
    // The next showing, enabled child after current in tab order (before it
    // when backwards), wrapping; null when current is not a child or none is.
    virtual LControl* GetNextTabChild(LControl* current, bool backwards);

    // --- Keys ----------------------------------------------------------------------
    // The first key the control's own "LHK" bindings bind to name (the
    // empty key code for none).
    KeyCode GetKeyBinding(const wchar_t* name) const;
    HRESULT OnKey(const RCPtr<LKeyParam>& param) override;
    // 1 (the base): not handled.
    virtual HRESULT OnKeyDown(const RCPtr<LKeyParam>& key);
    // Offers key as "NID_SIBLING_KEY" to the children that take their
    // parent's keys (RouteKeysFromParent) and to the clients registered here
    // for it, never to the control it came from: 0 when one took it, 1 when
    // none did.
    virtual HRESULT OnSiblingKey(const RCPtr<LKeyParam>& key);
    // A key none of the controls below took: the siblings, then the global
    // hot keys.
    virtual HRESULT HandleHotKey(const RCPtr<LKeyParam>& key);
    // Tab arriving from the child that is the key's last target: the focus
    // moves on among the children (wrapping with the key's flag 1), or up
    // past the container's end (flag 0, and always for Ctrl+Tab).
    virtual HRESULT HandleNavigationKey(const RCPtr<LKeyParam>& key);
    // The order OnSiblingKey offers key to clients in, walked from its end:
    // the children just before the key's origin in tab order, then those
    // after it, then clients that are not focusable children.
    virtual HRESULT CollectKeyTargets(const RCPtr<LKeyParam>& key,
                                      const std::vector<RCPtr<LNotificationReceiver>>& clients,
                                      std::vector<RCPtr<LNotificationReceiver>>& order);
    // Offers key to the root window's global hot keys, then to the
    // application's: S_OK when one of them took it, else S_FALSE.
    HRESULT OfferToGlobalHotKeys(const KeyCode& key);

    // --- Edit operations -----------------------------------------------------------
    virtual bool SupportsEdit() const;
    virtual LControl* GetEditTarget();
    virtual bool CanPerformEdit(int32_t operation);
    virtual HRESULT PerformEdit(int32_t operation);

    // --- Context menu and tool tip -------------------------------------------------
    // Replaces the context menu: the old menu's commands are unregistered,
    // the new one's registered (each command bound by a global hot-key map
    // is forwarded to that map's receiver). 0.
    HRESULT SetContextMenu(const RCPtr<LMenuDescriptor>& menu);
    virtual const RCPtr<LMenuDescriptor>& GetContextMenu() const;
    // The receiver the control's pop-up menus send their commands to
    // (null: the control itself). 0.
    HRESULT SetNotificationTarget(const RCPtr<LNotificationReceiver>& target);
    // Opens menu as a pop-up child made from the "contextMenu" descriptor.
    // E_INVALIDARG for null; E_FAIL (logged, nothing shown) when there is no
    // such descriptor or it does not make a pop-up menu.
    HRESULT ShowContextMenu(const RCPtr<LMenuDescriptor>& menu);
    // Appends the menus of the control's "CONTEXT_MENU" string-table entries:
    // one for "CONTEXT_MENU." keys, else one per group "CONTEXT_MENUn", in
    // code-unit order of the group names. 1.
    HRESULT CreateMenuFromStringTable(RCPtrArray<LMenuDescriptor>& menus);
    // Asked before a menu opens: the control may change the entry's state
    // (enabled, checked, label). 0 answered; 1 (the base) no answer.
    virtual HRESULT GetCommandState(LMenuDescriptor* menu, int32_t item, const WString& command,
                                    LMenuDescriptor::ItemState& state);
    // The new pop-up of a context menu, its menu set, before it is placed.
    virtual HRESULT OnContextMenuShowing(IPopupMenu* popupMenu);
    // Asked after a right click on child and the click's notice, before the
    // child's own context menu: true when this control showed a menu for the
    // click (a combo box its own, for a click on its text), which is then the
    // click's only one. The base shows none.
    virtual bool ShowMenuForChildRightClick(LControl& child);
    // Created on first use; its reference back to the control counts as held.
    const RCPtr<LMenuItemUpdater>& GetMenuItemUpdater();
    virtual WString GetToolTipText() const;
    // true: a non-empty tool-tip text shows in a child "toolTip" made from
    // the "toolTip" descriptor (E_FAIL, logged, when there is no such
    // descriptor or it makes no tool tip); false: that child hides.
    virtual HRESULT ShowToolTip(bool show);

protected:
    // --- Creation and dispatch -----------------------------------------------------
    // Sets the flag that lets notifications through: the last step of creation.
    void SetCreated() { m_created = true; }
    // The creation protocol after construction (string table to created).
    // A step answering a failure is logged with the class, the name and the
    // result; the protocol goes on and the control is kept.
    void FinishCreation(const RCPtr<LControlDescriptor>& descriptor);
    void ReportCreationStep(const char* step, HRESULT result) const;
    // Joins parent (none for null) as a new control does; a refusal (a
    // sibling has the name) is logged and leaves the control without one.
    void JoinParent(const RCPtr<LControl>& parent);
    // The descriptor's name; empty without a descriptor or identifier.
    static WString NameOf(const RCPtr<LControlDescriptor>& descriptor);
    // The dispatch of a derived class level with a map of its own: true when
    // a handler there consumed the notification (answered non-zero), so the
    // levels below must not see it. Nothing is dispatched before creation.
    // A derived ReceiveNotification calls LControl's when this is false.
    template <class T>
    bool DispatchAtLevel(const RCPtr<LNotificationHandler<T>>& map,
                         const RCPtr<LNotificationDistributor>& sender,
                         const RCPtr<LNotification>& notification);
    // The child routes of a derived class level: true when a handler there
    // consumed the child's notification (answered non-zero).
    template <class T>
    bool DispatchChildAtLevel(const RCPtr<LNotificationHandler<T>>& map, const RCPtr<LControl>& child,
                              const RCPtr<LNotification>& notification);
    // The key of the routes a level keeps for its children's notifications.
    static const void* ChildRouteKey();
    // From now on the children's notifications of id come to this control
    // too (ReceiveChildNotification): one route for every child, those made
    // later as well, instead of a registration at each of them.
    void TakeFromChildren(NotificationID id);
    // The key offers of the control's parent ("NID_SIBLING_KEY", the parent
    // as the sender) reach handler through map, a level's handler map, from
    // now on: the parent walks its children for them instead of holding a
    // registration for each. S_FALSE without a parent; a control taken out
    // of its parent, or moved to another, gets no offers from either.
    template <class Map, class Method>
    HRESULT RouteKeysFromParent(Map& map, Method handler);
    // "NID_SIBLING_KEY": the key offers a parent makes its children.
    static const wchar_t* SiblingKeyNotice();
    // The unregistration of a derived level: forgets the route there; the
    // derived UnregisterNotification then calls LControl's.
    template <class T>
    static void EraseAtLevel(const RCPtr<LNotificationHandler<T>>& map, LNotificationDistributor* distributor,
                             NotificationID id);

    // --- Input ---------------------------------------------------------------------
    // The pressed and dragging flags of a button (LMouseButtonParam's
    // kLeft, kMiddle, kRight) as the input handling finds them; updates the
    // conditions.
    void SetButtonState(int32_t button, bool pressed, bool dragging);
    // Showing through its ancestors and enabled through them: the control
    // takes presses, captures and clicks.
    bool IsUsable() const { return IsShowing(true) && IsEnabled(true); }

    // --- Idle processing -----------------------------------------------------------
    // The idle step registered for "NID_IDLE" while idle requests are pending.
    HRESULT OnIdleNotification(const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification);

    // --- Keys and context menu -----------------------------------------------------
    // Offers the key to the control's own bindings (routed for
    // "NID_SIBLING_KEY" when it has some).
    HRESULT OnSiblingKeyNotification(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>& notification);
    // A command of the context menu: handed to the receiver of the global
    // hot-key manager that binds it, as its key would be.
    HRESULT OnContextMenuCommand(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification);

private:
    friend class LChildControlList;
    friend class LControlLayoutEdit;

    // --- Tree ----------------------------------------------------------------------
    // Adds delta to the non-clipping count of this control and every ancestor.
    void AddNonClippingCount(int32_t delta);
    void TakeHeldReference() { AddSelfHeldReference(); }
    void DropHeldReference() { RemoveSelfHeldReference(); }

    // --- Descriptors ---------------------------------------------------------------
    // Steps of ApplyDescriptor: a root control's rectangle kept through a
    // re-apply, the visible, enabled and focusable flags of a re-apply, the
    // looks and text fit, the font, and the children given back by name.
    void ReapplyRootRect();
    void ReapplyStateFlags(bool wasVisible, bool wasEnabled);
    void ApplyDescriptorLooks(const LControlDescriptor& descriptor);
    void ApplyDescriptorFont(const LControlDescriptor& descriptor);
    void ReattachSubControls(const LControlDescriptor& descriptor, std::vector<RCPtr<LControl>>& previous);

    // --- Layout --------------------------------------------------------------------
    // The one writer of the control's layout record: change(LLayoutDescriptor&)
    // writes the control's own copy, and the parent takes what changed.
    template <class Change>
    void ChangeLayout(const Change& change) {
        TakeLayoutChange(m_layout.Write(change));
    }
    // The control is placed by record from now on; the parent takes what changed.
    void ReplaceLayout(const ConstRCPtr<LLayoutDescriptor>& record);
    // The parent's draw and tab orders, its count of children outside its
    // pass and the ancestors' non-clipping counts, after change.
    void TakeLayoutChange(const LControlLayoutState::Change& change);
    // The end of a LayoutEdit: the control takes edited as described there.
    void TakeLayoutEdit(const RCPtr<LLayoutDescriptor>& edited);
    // Invalidates the control, or with its non-clipping descendants when it
    // has any.
    void InvalidateForMove();
    // What ApplyPlacement does after relaying the later siblings: tells the
    // parent (`parent`, null for a root control), hands the focus on from a
    // control of no size, invalidates and ends the layout update.
    void FinishPlacement(LControl* parent);
    // The screen rectangle of the window's client origin with the control's
    // size: where a root control's window goes.
    HRESULT MoveWindowToControlSize();
    // The minimum of one axis (0 x, 1 y) applied to f and d; see ComputeSize.
    HRESULT ComputeMinimum(int32_t axis, double& f, double& d, double width);
    // A minimum or maximum size of the layout, or a text the size follows,
    // may change the size the placement gives: a layout pass over plain
    // children measures none of them.
    bool LimitsOwnSize() const;
    HRESULT ComputeMaximum(int32_t axis, double& f, double& d);
    // The children target edge of a limit spec, or false when it does not apply.
    bool ChildrenTarget(const SizeLimitSpec& spec, bool vertical, double anchor, double f, double d,
                        double& target) const;
    // The minimum the text of the current look needs on one axis at size d
    // (width: the line width the height is measured at).
    double TextFitMinimum(int32_t axis, double d, double minimum, double width);

    // --- Looks ---------------------------------------------------------------------
    // The image of every look from the last, stopping at a failure: the last
    // look's answer; anyChanged tells whether any look changed. Invalidates
    // when the active look changed.
    HRESULT SetAllLookOverlays(const RCPtr<LBitmap>& bitmap, ResizeType resize, bool replacesClient,
                               bool& anyChanged);
    // The look at index with GetLook's fallback, or null.
    LLook* LookAt(int32_t index) const;
    // The look at index (in range), made now from its descriptor when it is
    // asked for the first time, with the control's font, text and size.
    const RCPtr<LLook>& MakeLook(uint32_t index) const;

    // --- Conditions ----------------------------------------------------------------
    // The enabled and showing bits the ancestors leave on (both for a root).
    uint32_t GetInheritedConditions() const;
    // The condition word with the ancestors' enabled and showing bits given,
    // so that a walk down the tree does not climb back up for every control.
    uint32_t ComputeConditions(uint32_t inherited) const;
    void UpdateConditions(uint32_t inherited);

    // --- Geometry and drawing ------------------------------------------------------
    // Visible flag set and width and height above 0.
    bool HasArea() const { return m_layout->visible && m_bounds.width > 0.0 && m_bounds.height > 0.0; }
    // Where the control's (0, 0) lies in its parent's own coordinates.
    PointT<double> GetPositionInParent() const;
    bool IsClipping() const { return m_layout->clip; }
    // Steps of Draw: the looks' passes and the children under each look.
    void DrawLookPass(LRenderer* renderer, const RectListT<long>& dirty, int32_t pass);
    // Whether drawing the control at full alpha paints its whole box opaque
    // (a look at full weight covers it).
    bool PaintsBoxOpaque() const;
    // Adds to covers the device rectangles that this control's clipping
    // children, drawn at full alpha with this control's (0, 0) at origin,
    // paint opaque within limit, where nothing this control's looks draw
    // would show; through children that do not cover their box, their
    // children's, down to depth more levels. Only whole-pixel geometry
    // counts, where a fill covers exactly its rectangle.
    void AddOpaqueCovers(const PointT<double>& origin, const RectT<double>& limit, uint32_t depth,
                         std::vector<RectEdgesT<long>>& covers) const;
    void DrawChildren(LRenderer* renderer, const RectListT<long>& dirty, RCPtrArray<LControl>& deferred,
                      uint32_t lookIndex);
    // The content or overlay hook once per dirty rectangle, clipped to it.
    void DrawHookPerDirtyRect(LRenderer* renderer, const RectListT<long>& dirty, bool overlay);
    // Invalidate ((0, 0, width, height), the clip flag).
    void InvalidateAll();
    // InvalidateAll, and the non-clipping controls below it unclipped.
    void InvalidateWithDescendants();

    // --- Dragging ------------------------------------------------------------------
    // The steps of DragTo: the limits of modes 2 to 5, the pan, the drop
    // target of mode 1 and the auto-scroll of the scrolled control.
    void DragWithinLimits(const PointT<double>& raw, double requested[2]);
    void DragPan(const PointT<double>& raw);
    void TrackDropTarget(const PointT<double>& pointerInWindow, double requested[2]);
    // The control under at (window coordinates) in window, with also and the
    // controls of hidden left out of the hit test; they take part again
    // afterwards, also when the test throws. Null for none, and for one of
    // those left out, so that a walk beneath controls cannot go round.
    static RCPtr<LControl> FindControlBeneath(LRootWindow& window, const PointT<int32_t>& at, LControl* also,
                                              const RCPtrArray<LControl>& hidden);
    void AutoScroll(LControl* scrolled, const double requested[2]);
    // Takes the size, the parent's scroll offset and the four absolute
    // offsets as the drag's origin.
    void TakeDragOrigin();
    // Shows the named application cursor in the window, when there is one.
    void ShowNamedCursor(const wchar_t* name);

    // --- Timed motions -------------------------------------------------------------
    // The idle step's work on one axis: the scroll motion, the fling's
    // slowing down, then expand or collapse.
    void StepScrollMotion(int32_t axis, double nowSeconds);
    void StepExpandOrCollapse(int32_t axis, int32_t nowMs);
    // Starts expand (expand true) or collapse on axis after the checks.
    HRESULT StartSizeMotion(int32_t axis, bool expand);

    // --- Focus, keys and context menu ----------------------------------------------
    // Showing and enabled through the ancestors and not NOT_FOCUSABLE, also
    // not through an ancestor: IsFocusable without the question of children.
    bool TakesFocusItself() const;
    // IsFocusable() or ContainsFocusableChild(): the control or something
    // inside it can take the focus.
    bool CanTakeFocus();
    // Hands the key up: the parent's HandleNavigationKey, or the root
    // window's focus cycling for a root control.
    HRESULT PassNavigationUp(const RCPtr<LKeyParam>& key);
    // GetFirstFocusableChild (last: GetLastFocusableChild).
    LControl* FindFocusableChildFromEnd(bool last);
    // Registers (or unregisters) the context-menu command handler for the
    // commands of menu and its sub-menus that a global hot-key map binds.
    void RegisterMenuCommands(const LMenuDescriptor& menu, bool registering);
    // A control of the framework descriptor name (pop-up menu, tool tip)
    // under this control; null when there is no such descriptor (logged).
    RCPtr<LControl> CreateFrameworkChild(const wchar_t* name);

    RCPtr<HandlerMap> m_handlerMap;
    WString m_name;
    RCPtr<LControlDescriptor> m_descriptor;
    PointT<double> m_scrollOffset;
    RCPtr<LConditionsParam> m_conditions;
    RCPtr<LRootWindow> m_rootWindow;
    RCPtr<LStringTable> m_stringTable;
    bool m_created = false;
    // The records of a layout pass over the children (ControlLayoutPass.h).
    using ChildRelay = LControlChildRelay;
    using LayoutPass = LControlLayoutPass;
    // Whether the parent is laying its children out (so that it holds this
    // control, and itself is held, until its pass ends).
    bool IsHeldByPass() const;
    // The control takes the focus on a press as one field (TakeFocusAsOneField).
    bool m_takesFocusAsOneField = false;
    RCPtrArray<LControl> m_pendingRemovals;
    RCPtr<LNotificationCenter> m_notificationCenter;
    // The ids the children's SendNotification hands here as well (few:
    // searched in order).
    std::vector<NotificationID> m_childNotices;
    // What a layout pass reads of each of the children it places, side by
    // side: the bounds, the tree links, the layout record with the flags kept
    // of it, and the pass's own state.
    RectT<double> m_bounds;
    RCPtr<LControl> m_parent;
    LControlLayoutState m_layout;
    // The place in the parent's insertion order, kept by the parent's list.
    uint32_t m_siblingIndex = 0;
    int32_t m_nonClippingCount = 0;
    bool m_hasFocus = false;
    bool m_containsFocus = false;
    bool m_layoutInProgress = false;
    // The children that are not placed by this control's pass
    // (LControlLayoutState::IsPlacedByPass), kept by the child list and
    // TakeLayoutChange: a pass looks for them only when there are any.
    uint32_t m_childrenOffPass = 0;
    ChildRelay* m_childRelay = nullptr;
    LayoutPass* m_layoutPass = nullptr;
    ChildControlList m_children;
};

} // namespace TQ

#include "TQFramework/ControlBase/ControlTemplates.h"
