// The design data the skin generator reads (resources/design/skin-layout.json):
// the named colours, fonts, text roles and looks, and every control of the
// three windows as a tree, the repeated structures (templates) expanded with
// their arguments filled in. Reading checks what the generator relies on and
// fails with a DesignError naming the entry's id: an unknown look kind,
// colour, font, text role or template, a rectangle outside its parent (apart
// from the siblings an entry may overlap on purpose). Build tool; one thread.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace SkinGen {

using Json = nlohmann::ordered_json;

// What the generator reports about bad input: the text names the entry.
class DesignError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// A colour as the skin writes it: "#RRGGBBAA".
struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    std::string Text() const;
};

struct Font {
    double pt = 9;
    bool bold = false;
};

// How a text sits in its control: font, colour, alignment and inset.
struct TextRole {
    std::string font;
    std::string colour;
    char align = 'l';  // l, c, r
    char valign = 'm'; // t, m, b
    int padLeft = 0;
    int padRight = 0;
};

// A parameter editor's caption or working control.
struct EditorPart {
    std::string name;
    std::string kind; // the working control: combo, number, onoff
    std::string text;
    std::string role;
    std::string tooltip;
    Rect rect;
    std::vector<std::string> items;
    bool codeText = false;
};

struct Control {
    std::string id;   // the data's key (a path of ids)
    std::string name; // the descriptor name
    std::string kind;
    std::string dataClass; // the class the data names, if any
    std::string look;      // a look used instead of the kind's
    std::string templateName;
    Rect rect;
    std::string text;
    bool hasText = false;
    bool placeholder = false;
    std::string title;
    std::string role;
    char align = 0;
    char valign = 0;
    bool wrap = false;
    bool visible = true;
    int z = 0;
    std::string image;
    std::vector<std::string> items;
    std::optional<EditorPart> label;
    std::optional<EditorPart> working;
    bool nodot = false;
    std::vector<double> anchor; // a point label's anchor
    std::vector<int> gridX;
    std::vector<int> gridY;
    Json grid; // a step grid's fixed numbers
    std::vector<std::string> overlapOK;
    Control* parent = nullptr;
    std::vector<std::unique_ptr<Control>> children;

    // The names from the window's root down to this control, joined by '/'.
    std::string Path() const;
};

class DesignData {
public:
    // Parses text (the file's content); throws DesignError.
    explicit DesignData(const std::string& text);

    const Colour& GetColour(const std::string& name, const std::string& usedBy) const;
    const Colour& GetPadColour(size_t index) const;
    const Font& GetFont(const std::string& name, const std::string& usedBy) const;
    const TextRole& GetRole(const std::string& name, const std::string& usedBy) const;
    // A look entry ("combo", "combo:open"); null when the data has none.
    const Json* FindLook(const std::string& key) const;
    // The look entry of kind (its base entry); throws when there is none.
    const Json& GetLook(const std::string& kind, const std::string& usedBy) const;
    // A colour field of a look entry ("fill", "border"): empty when absent or null.
    std::string LookColour(const Json& look, const char* field, const std::string& usedBy) const;
    const std::string& GetFamily() const { return m_family; }
    size_t GetPadColourCount() const { return m_padColours.size(); }

    // The windows' roots, in the order of the data.
    const std::vector<std::unique_ptr<Control>>& GetRoots() const { return m_roots; }
    // Every control, parents before children.
    const std::vector<const Control*>& GetControls() const { return m_all; }

private:
    void ReadPalette(const Json& document);
    void ReadControls(const Json& document);
    // The controls of entries (data order), with ids prefixed and the
    // template arguments filled in; top-level entries have no parent id.
    void AddEntries(const Json& entries, const std::string& prefix, Control* templateRoot,
                    const std::map<std::string, std::string>& args, std::map<std::string, Control*>& byId);
    std::unique_ptr<Control> MakeControl(const Json& entry, const std::string& id,
                                         const std::map<std::string, std::string>& args);
    void Check(const Control& control) const;

    std::map<std::string, Colour> m_palette;
    std::vector<Colour> m_padColours;
    std::map<std::string, Font> m_fonts;
    std::map<std::string, TextRole> m_roles;
    Json m_looks;
    Json m_templates;
    std::string m_family;
    std::vector<std::unique_ptr<Control>> m_roots;
    std::vector<const Control*> m_all;
};

// Parses "#RRGGBBAA" (eight digits only: six would be read as transparent).
std::optional<Colour> ParseColour(const std::string& text);

} // namespace SkinGen
