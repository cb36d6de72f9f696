// What a rename, a class change or a removal in the skin editor takes from
// the program's code, which the control factory knows: the classes it has
// code for, the names its code finds controls by and the classes it needs
// them to be. Before an edit the next start would miss, the editor says
// what that start needs and lets the user keep the control as it is. Stateless;
// user-interface thread.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

class LControlDescriptor;
class NextStartTrial;

class RenameNeeds {
public:
    static constexpr const wchar_t* kCaption = L"Rename";
    static constexpr const wchar_t* kClassChangeCaption = L"Change Class";
    static constexpr const wchar_t* kRenameAndClassChangeCaption = L"Rename and Change Class";

    // What the next start needs once the class className is newName; empty
    // when the program has code for newName too, or had none for className.
    static WString OfClassRename(const WString& className, const WString& newName);
    // What it needs once control (a sub-control of parent, or a top-level
    // control when parent is null) is named newName, of the class newClass;
    // empty when the code neither finds it by its name nor lacks the class
    // nor needs it of its class, and the start, when tried, makes it. The
    // question says whether the name, the class or both change. With start
    // (the edit's trial, for a sub-control) it is tried where the code finds
    // or needs something, and for every class change, and the question says
    // whether the start fails (and why) or goes on.
    static WString OfControlRename(const LControlDescriptor& control, const LControlDescriptor* parent,
                                   const WString& newName, const WString& newClass,
                                   NextStartTrial* start = nullptr);
    // The title of OfControlRename's question: what changes, the name, the
    // class or both.
    static const wchar_t* CaptionOfControlRename(const LControlDescriptor& control, const WString& newName,
                                                 const WString& newClass);
    // What it needs once control (as above) is removed; empty when the code
    // does not find it by its name (it binds it optionally, or not at all).
    // For a sub-control the program's control holding it is made without it
    // first, as the next start would make it, and the question says whether
    // that start fails or goes on with that part of the window not working.
    static WString OfControlRemoval(const LControlDescriptor& control, const LControlDescriptor* parent);
    // What the editor says when the running control name, made as a
    // runningClass, keeps its class while its skin takes newClass: the
    // window stays as it was, and what the next start does, from start.
    static WString OfRunningClassChange(const WString& name, const WString& runningClass,
                                        const WString& newClass, NextStartTrial& start);
    // Says needs in a box and answers whether to go on all the same (Yes);
    // true at once without needs.
    static bool Confirm(const WString& needs, const wchar_t* caption = kCaption);
};

} // namespace TQ
