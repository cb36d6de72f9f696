/*
 * Turns the text of the skin layout into lookup tables and a tree of controls, all within the
 * DesignData constructor; the const getters then serve the result. ReadPalette runs first, because
 * roles and looks are checked against the colours and fonts, and controls against the roles, looks
 * and templates. ReadControls then has AddEntries build each control through MakeControl, link it
 * to its parent and call itself for the children of a template. The tree owns its controls through
 * unique_ptr, while m_all, byId and the parent links are plain pointers into it. Duplicate sibling
 * names are settled and the geometry is checked only once the whole tree stands.
 */
#include "DesignData.h"

#include <algorithm>
#include <cstdio>

namespace SkinGen {

namespace {

// The look fields that name a colour of the palette.
constexpr const char* kColourFields[] = {
    "fill",     "border", "text",   "ring", "lineTop",     "lineBottom", "chevron",  "bar",
    "hover",    "sel",    "selBar", "hot",  "stepper",     "thumb",      "arrow",    "cell",
    "cap",      "band",   "beat",   "on",   "blackKey",    "labelCol",   "headFill", "headLine",
    "barTrack", "grid",   "curve",  "dot",  "swatchFrame", "frame"};

// Kinds that have no look entry of their own: their look comes from their text role or image.
constexpr const char* kKindsWithoutLookEntry[] = {"label", "image"};

// Being noreturn lets the lookups below use their iterator straight after the check, with no
// return path for the failed case.
[[noreturn]] void Fail(const std::string& id, const std::string& what) {
    throw DesignError("skin-layout.json, entry \"" + id + "\": " + what);
}

// Accepts any JSON number and drops the fraction towards zero: 12.7 gives 12 and -0.5 gives 0.
int ReadInt(const Json& value, const std::string& id, const char* what) {
    if (!value.is_number())
        Fail(id, std::string(what) + " is not a number");
    return static_cast<int>(value.get<double>());
}

// A size of 0 is accepted, a negative one is not. A negative x or y passes here; Check refuses it
// later for whatever has a parent.
Rect ReadRect(const Json& entry, const std::string& id) {
    const auto found = entry.find("rect");
    if (found == entry.end() || !found->is_array() || found->size() != 4)
        Fail(id, "\"rect\" must be [x, y, w, h]");
    const Json& r = *found;
    Rect rect{ReadInt(r[0], id, "x"), ReadInt(r[1], id, "y"), ReadInt(r[2], id, "w"), ReadInt(r[3], id, "h")};
    if (rect.w < 0 || rect.h < 0)
        Fail(id, "a rectangle has a negative size");
    return rect;
}

// text with every "{name}" of args replaced by its value.
std::string Fill(std::string text, const std::map<std::string, std::string>& args) {
    // With n set to 3, "Band {n}" becomes "Band 3". Keys are taken in sorted order over the whole
    // text, so a value that itself holds the token of a later key is filled in turn.
    for (const auto& [key, value] : args) {
        const std::string token = "{" + key + "}";
        // The search resumes behind the inserted value, so a value that contains its own token
        // cannot keep the loop running.
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return text;
}

// A missing key and a value that is not a string both give the fallback, which is returned as it
// stands, without filling in arguments.
std::string String(const Json& entry, const char* key, const std::map<std::string, std::string>& args,
                   const std::string& fallback = {}) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string())
        return fallback;
    return Fill(found->get<std::string>(), args);
}

// Takes a JSON boolean or, so that a template can pass the choice on, a text that reads true or
// false once filled: "{shown}" with the argument true gives true, because AddEntries stores a
// boolean argument as its JSON text. Only a missing key gives the fallback; any other value fails.
bool Flag(const Json& entry, const char* key, const std::map<std::string, std::string>& args, bool fallback,
          const std::string& id) {
    const auto found = entry.find(key);
    if (found == entry.end())
        return fallback;
    if (found->is_boolean())
        return found->get<bool>();
    const std::string text = found->is_string() ? Fill(found->get<std::string>(), args) : std::string();
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    Fail(id, std::string("\"") + key + "\" is neither true nor false");
}

// Items that are not strings are kept as their JSON text, so the number 5 becomes "5". A missing
// key or a value that is not an array gives an empty list.
std::vector<std::string> Strings(const Json& entry, const char* key,
                                 const std::map<std::string, std::string>& args) {
    std::vector<std::string> out;
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_array())
        return out;
    for (const Json& item : *found)
        out.push_back(item.is_string() ? Fill(item.get<std::string>(), args) : item.dump());
    return out;
}

// The text must be exactly one of the letters in allowed, so an empty one fails too. Callers that
// treat alignment as optional must test for the key first.
char Alignment(const std::string& text, const std::string& id, const char* allowed) {
    if (text.size() != 1 || std::string(allowed).find(text[0]) == std::string::npos)
        Fail(id, "alignment \"" + text + "\" is not one of " + allowed);
    return text[0];
}

// Strict comparisons let neighbours share an edge: x 0 with w 10 and x 10 with w 10 do not
// overlap, since 10 < 10 is false. A rectangle of no width that lies strictly within the other one
// still counts as overlapping.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace

std::string Colour::Text() const {
    // Holds the hash sign, eight digits and the closing zero.
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", r, g, b, a);
    return text;
}

// "#FF8000FF" gives 255, 128, 0, 255; digits may be of either case. Bad input gives nullopt rather
// than an error, so the caller can report which entry held it.
std::optional<Colour> ParseColour(const std::string& text) {
    if (text.size() != 9 || text[0] != '#')
        return std::nullopt;
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        for (int j = 0; j < 2; ++j) {
            // Skips the hash sign and steps by pairs: the second digit of blue (i = 2, j = 1) is
            // at index 6.
            const char c = text[1 + 2 * i + j];
            int digit = 0;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else
                return std::nullopt;
            // The first digit of a pair is the high one: "80" gives 8 * 16 + 0 = 128.
            value = value * 16 + digit;
        }
        bytes[i] = static_cast<uint8_t>(value);
    }
    return Colour{bytes[0], bytes[1], bytes[2], bytes[3]};
}

// Worked out on each call, so it follows the renaming that ReadControls does after the tree is
// built. A root's path is its name alone.
std::string Control::Path() const {
    return parent ? parent->Path() + "/" + name : name;
}

DesignData::DesignData(const std::string& text) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& error) {
        throw DesignError(std::string("skin-layout.json does not parse: ") + error.what());
    }
    // Json::value, used from here on, throws the library's own type error on anything but an
    // object; this check turns that case into a DesignError.
    if (!document.is_object())
        throw DesignError("skin-layout.json: the document is not an object");
    // The order matters: building the controls looks up roles and looks and expands templates, all
    // of which this call loads.
    ReadPalette(document);
    ReadControls(document);
}

// Fills the tables in order of dependence: colours and fonts first, then the text roles that name
// them, then the looks. A section missing from the document reads as empty, though fonts must at
// least give the family.
void DesignData::ReadPalette(const Json& document) {
    // Kept in a named variable because items() only refers to the object; called on the temporary
    // that value() returns, it would outlive it in the loop.
    const Json palette = document.value("palette", Json::object());
    for (const auto& [name, value] : palette.items()) {
        // A value that is not a string becomes nullopt as well, so both kinds of mistake share the
        // one error below.
        const auto colour = value.is_string() ? ParseColour(value.get<std::string>()) : std::nullopt;
        if (!colour)
            Fail("palette/" + name, "the colour " + value.dump() + " is not #RRGGBBAA");
        m_palette[name] = *colour;
    }
    // Counts only for the error text, as pad colours have a position instead of a name.
    size_t index = 0;
    const Json padColours = document.value("padColors", Json::array());
    for (const Json& value : padColours) {
        const auto colour = value.is_string() ? ParseColour(value.get<std::string>()) : std::nullopt;
        if (!colour)
            Fail("padColors/" + std::to_string(index), "the colour " + value.dump() + " is not #RRGGBBAA");
        m_padColours.push_back(*colour);
        ++index;
    }
    const Json fonts = document.value("fonts", Json::object());
    m_family = fonts.value("family", std::string());
    if (m_family.empty())
        Fail("fonts", "no \"family\"");
    // The family sits in the same object as the fonts, so entries that are not objects are passed
    // over.
    for (const auto& [name, value] : fonts.items()) {
        if (!value.is_object())
            continue;
        m_fonts[name] = Font{value.value("pt", 0.0), value.value("bold", false)};
        // A font without "pt" reads as 0 and is refused here; the default of 9 in the Font struct
        // never stands in for a missing size.
        if (!(m_fonts[name].pt > 0))
            Fail("fonts/" + name, "no size");
    }
    const Json roles = document.value("textRoles", Json::object());
    for (const auto& [name, value] : roles.items()) {
        if (!value.is_object())
            continue;
        const std::string id = "textRoles/" + name;
        TextRole role;
        role.font = value.value("font", std::string());
        // Called for its check alone: it throws when the role names a font that was not loaded
        // above. The colour lookup below does the same.
        GetFont(role.font, id);
        role.colour = value.value("color", std::string());
        GetColour(role.colour, id);
        role.align = Alignment(value.value("align", std::string("l")), id, "lcr");
        role.valign = Alignment(value.value("valign", std::string("m")), id, "tmb");
        // A "pad" of any other shape is ignored and leaves both insets at 0.
        if (const auto pad = value.find("pad"); pad != value.end() && pad->is_array() && pad->size() == 2) {
            role.padLeft = ReadInt((*pad)[0], id, "pad");
            role.padRight = ReadInt((*pad)[1], id, "pad");
        }
        m_roles[name] = role;
    }
    m_looks = document.value("looks", Json::object());
    for (const auto& [key, look] : m_looks.items()) {
        if (!look.is_object())
            continue;
        for (const char* field : kColourFields) {
            // The returned name is dropped; the call is there to fail on an unknown colour now
            // rather than when a skin is written. A null field means no colour and is allowed.
            if (const auto found = look.find(field); found != look.end() && !found->is_null())
                LookColour(look, field, "looks/" + key);
        }
        if (const auto font = look.find("font"); font != look.end())
            GetFont(font->get<std::string>(), "looks/" + key);
    }
    // Kept as raw JSON and expanded afresh by AddEntries at each use, so the entries of a template
    // that no control uses are not checked.
    m_templates = document.value("templates", Json::object());
}

// The reference points into m_palette and stays valid as long as this object does. usedBy only
// serves the error text, naming the entry that asked.
const Colour& DesignData::GetColour(const std::string& name, const std::string& usedBy) const {
    const auto found = m_palette.find(name);
    if (found == m_palette.end())
        Fail(usedBy, "unknown colour \"" + name + "\"");
    return found->second;
}

const Colour& DesignData::GetPadColour(size_t index) const {
    if (index >= m_padColours.size())
        throw DesignError("skin-layout.json: no pad colour " + std::to_string(index));
    return m_padColours[index];
}

const Font& DesignData::GetFont(const std::string& name, const std::string& usedBy) const {
    const auto found = m_fonts.find(name);
    if (found == m_fonts.end())
        Fail(usedBy, "unknown font \"" + name + "\"");
    return found->second;
}

const TextRole& DesignData::GetRole(const std::string& name, const std::string& usedBy) const {
    const auto found = m_roles.find(name);
    if (found == m_roles.end())
        Fail(usedBy, "unknown text role \"" + name + "\"");
    return found->second;
}

// An entry that exists but is not an object counts as absent. The pointer refers into m_looks, so
// the caller does not own it.
const Json* DesignData::FindLook(const std::string& key) const {
    const auto found = m_looks.find(key);
    return found == m_looks.end() || !found->is_object() ? nullptr : &*found;
}

const Json& DesignData::GetLook(const std::string& kind, const std::string& usedBy) const {
    const Json* look = FindLook(kind);
    if (!look)
        Fail(usedBy, "unknown look kind \"" + kind + "\"");
    return *look;
}

// Returns the colour's name, not its value, after making sure the palette has it. Callers must
// take an empty result as no colour and not look it up.
std::string DesignData::LookColour(const Json& look, const char* field, const std::string& usedBy) const {
    const auto found = look.find(field);
    if (found == look.end() || found->is_null())
        return {};
    if (!found->is_string())
        Fail(usedBy, std::string("\"") + field + "\" is not a colour name");
    const std::string name = found->get<std::string>();
    GetColour(name, usedBy);
    return name;
}

// Works in three passes: build the tree, settle duplicate names, check the geometry. byId is
// shared by all levels of template expansion, which makes ids unique over the whole document, and
// it is needed only while building.
void DesignData::ReadControls(const Json& document) {
    std::map<std::string, Control*> byId;
    AddEntries(document.value("controls", Json::array()), "", nullptr, {}, byId);
    // A parent refuses a second child of a name: siblings that share a name
    // (the key-curve dialog's "ms" labels) take their ids' last parts. The
    // menu bar's entries stay: they are one template.
    for (const Control* control : m_all) {
        // All names under one parent are counted before any is changed, so every sibling of a
        // shared name is renamed, not just the later ones: two "ms" children with ids "curve/low"
        // and "curve/high" become "low" and "high".
        std::map<std::string, int> names;
        for (const std::unique_ptr<Control>& child : control->children)
            if (child->kind != "menuentry")
                ++names[child->name];
        for (const std::unique_ptr<Control>& child : control->children) {
            if (child->kind == "menuentry" || names[child->name] < 2)
                continue;
            // "curve/low" gives "low"; an id without a slash is used whole.
            const size_t slash = child->id.find_last_of('/');
            child->name = slash == std::string::npos ? child->id : child->id.substr(slash + 1);
        }
    }
    // Comes last because the overlap test needs each parent's full list of children. A root has no
    // parent to lie in, so only its contents are checked.
    for (const std::unique_ptr<Control>& root : m_roots)
        Check(*root);
}

// Reads one entry into a control that is not yet linked; AddEntries sets the parent and adds the
// children. Only fields read through String, Strings and Flag have template arguments filled in;
// the id, numbers and plain booleans are taken as written.
std::unique_ptr<Control> DesignData::MakeControl(const Json& entry, const std::string& id,
                                                 const std::map<std::string, std::string>& args) {
    auto control = std::make_unique<Control>();
    control->id = id;
    const std::string ownId = entry.value("id", std::string());
    // The part behind the last slash, or the whole id when there is none: "a/b/c" gives "c".
    const std::string last =
        ownId.substr(ownId.find_last_of('/') == std::string::npos ? 0 : ownId.find_last_of('/') + 1);
    control->name = String(entry, "name", args, last);
    // A name in parentheses describes an unnamed control: it takes its id's last part.
    if (!control->name.empty() && control->name.front() == '(')
        control->name = last;
    // May still be empty here. AddEntries puts the template's kind in its place where one is used,
    // and only then requires one.
    control->kind = String(entry, "kind", args);
    control->dataClass = String(entry, "class", args);
    control->look = String(entry, "look", args);
    control->templateName = String(entry, "use", args);
    control->rect = ReadRect(entry, id);
    // Tells an entry that gives an empty text from one that gives none, as text is empty for both.
    control->hasText = entry.contains("text");
    control->text = String(entry, "text", args);
    control->placeholder = entry.value("placeholder", false);
    control->title = String(entry, "title", args);
    control->role = String(entry, "role", args);
    // Without the key, align stays 0, which is none of the letters and so marks that the entry
    // made no choice.
    if (entry.contains("align"))
        control->align = Alignment(String(entry, "align", args), id, "lcr");
    if (entry.contains("valign"))
        control->valign = Alignment(String(entry, "valign", args), id, "tmb");
    control->wrap = entry.value("wrap", false);
    control->visible = Flag(entry, "visible", args, true, id);
    control->z = entry.contains("z") ? ReadInt(entry["z"], id, "z") : 0;
    control->image = String(entry, "image", args);
    control->items = Strings(entry, "items", args);
    control->nodot = entry.value("nodot", false);
    control->overlapOK = Strings(entry, "overlapOK", args);
    // Besides its numbers, an anchor has an effect in Check: a control with a non-empty one may
    // overlap its siblings.
    if (const auto anchor = entry.find("anchor"); anchor != entry.end() && anchor->is_array())
        for (const Json& value : *anchor)
            control->anchor.push_back(value.get<double>());
    // The key serves both to find the array and to name it in an error; the second member of each
    // pair is the list that receives the numbers.
    for (const auto& [key, out] :
         {std::pair{"gridX", &control->gridX}, std::pair{"gridY", &control->gridY}}) {
        if (const auto found = entry.find(key); found != entry.end() && found->is_array())
            for (const Json& value : *found)
                out->push_back(ReadInt(value, id, key));
    }
    control->grid = entry.value("grid", Json());
    // The caption's rectangle is relative to this control, and Check holds it inside. Once the
    // object is present its role must exist, unlike the control's own role, which may be left out.
    if (const auto label = entry.find("label"); label != entry.end() && label->is_object()) {
        EditorPart part;
        part.name = String(*label, "name", args, "label");
        part.text = String(*label, "text", args);
        part.role = String(*label, "role", args);
        part.rect = ReadRect(*label, id + " (label)");
        part.codeText = label->value("codeText", false);
        GetRole(part.role, id + " (label)");
        control->label = part;
    }
    // The data's "value" ends up in the part's text. The kind needs a look entry here, without the
    // exception AddEntries makes for labels and images.
    if (const auto working = entry.find("ctl"); working != entry.end() && working->is_object()) {
        EditorPart part;
        part.kind = String(*working, "kind", args);
        part.rect = ReadRect(*working, id + " (ctl)");
        part.items = Strings(*working, "items", args);
        part.text = String(*working, "value", args);
        part.tooltip = String(*working, "tooltip", args);
        GetLook(part.kind, id + " (ctl)");
        control->working = part;
    }
    // Role and look are optional, but a given one must exist. The kind is not checked yet because
    // a template may still replace it.
    if (!control->role.empty())
        GetRole(control->role, id);
    if (!control->look.empty())
        GetLook(control->look, id);
    return control;
}

// Adds the entries in data order and calls itself for each template used. prefix is empty at the
// top level and the using control's id plus a slash inside a template; templateRoot is that
// control, or null at the top.
void DesignData::AddEntries(const Json& entries, const std::string& prefix, Control* templateRoot,
                            const std::map<std::string, std::string>& args,
                            std::map<std::string, Control*>& byId) {
    if (!entries.is_array())
        throw DesignError("skin-layout.json: a control list is not an array");
    for (const Json& entry : entries) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string())
            throw DesignError("skin-layout.json: a control has no \"id\"");
        const std::string ownId = entry["id"].get<std::string>();
        // A template child "min" used by the control "dlg/row1" becomes "dlg/row1/min", so one
        // template can be used many times without its ids clashing.
        const std::string id = prefix + ownId;
        if (byId.count(id))
            Fail(id, "the id is used twice");
        std::unique_ptr<Control> control = MakeControl(entry, id, args);
        Control* parent = templateRoot;
        // The parent's id takes the same prefix, so entries of a template refer to each other by
        // their short ids. The parent must already be in byId, which makes the order of the data
        // matter. An entry that names none goes under templateRoot, or becomes a root when that is
        // null.
        if (const auto parentId = entry.find("parent"); parentId != entry.end() && parentId->is_string()) {
            const auto found = byId.find(prefix + parentId->get<std::string>());
            if (found == byId.end())
                Fail(id, "the parent \"" + parentId->get<std::string>() + "\" comes later or does not exist");
            parent = found->second;
        }
        control->parent = parent;
        // Taken before the move empties control. The object stays at its address when its owner
        // moves or the vector grows, so the pointers kept in byId, m_all and the children stay
        // valid.
        Control* made = control.get();
        if (parent)
            parent->children.push_back(std::move(control));
        else
            m_roots.push_back(std::move(control));
        byId[id] = made;
        // Must come before the template is expanded below: the recursive call appends the
        // descendants, and m_all promises parents ahead of children.
        m_all.push_back(made);

        if (!made->templateName.empty()) {
            const auto found = m_templates.find(made->templateName);
            if (found == m_templates.end() || !found->is_object())
                Fail(id, "unknown template \"" + made->templateName + "\"");
            // The arguments of an inner template may use the outer ones.
            std::map<std::string, std::string> inner = args;
            // Argument values are filled from the outer arguments, not from each other: with n = 3
            // outside, "Band {n}" is passed on as "Band 3". A given key replaces an outer one of
            // the same name, and the other outer ones stay visible inside.
            const Json given = entry.value("args", Json::object());
            for (const auto& [key, value] : given.items())
                inner[key] = value.is_string() ? Fill(value.get<std::string>(), args) : value.dump();
            // The template decides the kind; one written on the using entry is dropped, even when
            // the template has none.
            made->kind = found->value("kind", std::string());
            AddEntries(found->value("children", Json::array()), id + "/", made, inner, byId);
        }
        if (made->kind.empty())
            Fail(id, "no \"kind\"");
        // Stands after the expansion so that it tests the final kind, whether that came from the
        // entry or from its template.
        if (!FindLook(made->kind) && std::find_if(std::begin(kKindsWithoutLookEntry),
                                                  std::end(kKindsWithoutLookEntry), [&](const char* kind) {
                                                      return made->kind == kind;
                                                  }) == std::end(kKindsWithoutLookEntry))
            Fail(id, "unknown look kind \"" + made->kind + "\"");
    }
}

// Tests one control's parts and children, then descends. Every rectangle is relative to its direct
// parent, so the parent's x and y play no part and its width and height are the limits.
void DesignData::Check(const Control& control) const {
    // Touching the far edge is allowed: x 10 with w 90 fits a width of 100, since 100 > 100 is
    // false.
    const auto inside = [](const Rect& r, const Rect& outer, const std::string& id, const std::string& what) {
        if (r.x < 0 || r.y < 0 || r.x + r.w > outer.w || r.y + r.h > outer.h)
            Fail(id, what + " [" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " +
                         std::to_string(r.w) + ", " + std::to_string(r.h) + "] lies outside its parent");
    };
    if (control.label)
        inside(control.label->rect, control.rect, control.id, "the label");
    if (control.working)
        inside(control.working->rect, control.rect, control.id, "the working control");
    // Gives the same answer whichever sibling comes first: each condition about a single control
    // is tried on both, and one of them is enough.
    const auto overlapAllowed = [&](const Control& a, const Control& b) {
        // Compares with the sibling's full id, so an overlapOK entry inside a template has to
        // spell out the prefix as well.
        const auto lists = [](const Control& c, const Control& other) {
            return std::find(c.overlapOK.begin(), c.overlapOK.end(), other.id) != c.overlapOK.end();
        };
        // Deliberate: a control covering its whole parent (the tab control over
        // the header), pages of one holder, labels the code places at points,
        // and a colour bar with its frame.
        const auto covers = [&](const Control& c) {
            // Here control is the parent of the two siblings, so the test is for position 0, 0 and
            // exactly the parent's size.
            return c.rect.x == 0 && c.rect.y == 0 && c.rect.w == control.rect.w && c.rect.h == control.rect.h;
        };
        const auto placedByCode = [](const Control& c) { return !c.anchor.empty(); };
        const bool barAndFrame =
            (a.kind == "chip" && b.kind == "frame") || (a.kind == "frame" && b.kind == "chip");
        return lists(a, b) || lists(b, a) || covers(a) || covers(b) || control.kind == "pageholder" ||
               placedByCode(a) || placedByCode(b) || barAndFrame;
    };
    for (size_t i = 0; i < control.children.size(); ++i) {
        const Control& child = *control.children[i];
        // Applies to hidden children too; the overlap test and the descent into their own children
        // are left out for them.
        inside(child.rect, control.rect, child.id, "the rectangle");
        if (!child.visible)
            continue;
        // Looks only at earlier siblings, so each pair is tested once and the error names the
        // later of the two first.
        for (size_t j = 0; j < i; ++j) {
            const Control& other = *control.children[j];
            if (other.visible && Overlap(child.rect, other.rect) && !overlapAllowed(child, other))
                Fail(child.id, "overlaps its sibling \"" + other.id + "\"");
        }
        Check(child);
    }
}

} // namespace SkinGen
