/*
 * Builds the list of fields a settings class describes, then walks that list to load from and save
 * to an XML element. Each adder stores a Field whose closures hold references to the described
 * members, so a CXMLFields must not outlive the object it describes. Loading reads attributes
 * first, then gives each child element to the first field of its name; saving writes the
 * attributes, then one child per element or nested field, in list order.
 */
#include "model/XMLFields.h"

#include "model/XMLSerializable.h"
#include "modules/xUtils/XUtils.h"
#include "platform/Conversions.h"

#include <tinyxml.h>

// Every adder ends here; only Custom and CustomAttr pass false for catchesErrors.
CXMLFields& CXMLFields::Add(Form form, const char* name, Loader load, Saver save, Resetter reset,
                            AXMLSerializable* nested, bool catchesErrors)
{
    m_fields.push_back({form, name, std::move(load), std::move(save), std::move(reset), nested, catchesErrors});
    return *this;
}

namespace {

// A text TryStrToInt rejects sets the field to def, so a bad value never leaves the previous value
// in place.
CXMLFields::Loader IntLoader(int32_t& field, int32_t def)
{
    return [&field, def](const std::string& text) {
        if (!platform::TryStrToInt(text, field)) field = def;
    };
}

CXMLFields::Loader BoolLoader(bool& field, bool def)
{
    return [&field, def](const std::string& text) {
        if (!platform::TryStrToBool(text, field)) field = def;
    };
}

// def is captured by value, so the default outlives the caller's argument; the field is captured
// by reference.
template <class T> CXMLFields::Resetter ValueResetter(T& field, T def)
{
    return [&field, def] { field = def; };
}

} // namespace

// An absent attribute reaches the loader as the empty text, so this field becomes empty rather
// than def; def applies only through reset.
CXMLFields& CXMLFields::AttrText(const char* name, std::string& field, const std::string& def)
{
    return Add(Form::Attribute, name, [&field](const std::string& text) { field = text; },
               [&field] { return field; }, ValueResetter(field, def));
}

CXMLFields& CXMLFields::AttrInt(const char* name, int32_t& field, int32_t def)
{
    return Add(Form::Attribute, name, IntLoader(field, def), [&field] { return platform::IntToStr(field); },
               ValueResetter(field, def));
}

CXMLFields& CXMLFields::AttrBool(const char* name, bool& field, bool def)
{
    return Add(Form::Attribute, name, BoolLoader(field, def), [&field] { return platform::BoolToStr(field); },
               ValueResetter(field, def));
}

CXMLFields& CXMLFields::AttrColor(const char* name, TColor& field, TColor def)
{
    return Add(Form::Attribute, name, [&field](const std::string& text) { field = HexStrToColor(text); },
               [&field] { return ColorToHexStr(field); }, ValueResetter(field, def));
}

// The loader itself never fails, so def applies only when the element holds no text or the
// defaults are set.
CXMLFields& CXMLFields::Text(const char* name, std::string& field, const std::string& def)
{
    return Add(Form::Element, name, [&field](const std::string& text) { field = text; },
               [&field] { return field; }, ValueResetter(field, def));
}

CXMLFields& CXMLFields::Int(const char* name, int32_t& field, int32_t def)
{
    return Add(Form::Element, name, IntLoader(field, def), [&field] { return platform::IntToStr(field); },
               ValueResetter(field, def));
}

CXMLFields& CXMLFields::Bool(const char* name, bool& field, bool def)
{
    return Add(Form::Element, name, BoolLoader(field, def), [&field] { return platform::BoolToStr(field); },
               ValueResetter(field, def));
}

CXMLFields& CXMLFields::Color(const char* name, TColor& field, TColor def)
{
    return Add(Form::Element, name, [&field](const std::string& text) { field = HexStrToColor(text); },
               [&field] { return ColorToHexStr(field); }, ValueResetter(field, def));
}

// The default of a font field is a font text applied to the font, so only the
// parts that text holds are reset.
CXMLFields& CXMLFields::Font(const char* name, TFont& field, const std::string& defText)
{
    return Add(Form::Element, name, [&field](const std::string& text) { StringToFont(text, field, true); },
               [&field] { return FontToString(field, true); },
               [&field, defText] { StringToFont(defText, field, true); });
}

CXMLFields& CXMLFields::Custom(const char* name, Loader load, Saver save, Resetter reset)
{
    return Add(Form::Element, name, std::move(load), std::move(save), std::move(reset), nullptr, false);
}

CXMLFields& CXMLFields::CustomAttr(const char* name, Loader load, Saver save, Resetter reset)
{
    return Add(Form::Attribute, name, std::move(load), std::move(save), std::move(reset), nullptr, false);
}

// A nested field has no loader or saver: the object's own LoadFromXML and SaveToXML run instead.
CXMLFields& CXMLFields::Nested(const char* name, AXMLSerializable& object, Resetter setDefaults)
{
    return Add(Form::Nested, name, nullptr, nullptr, std::move(setDefaults), &object);
}

// Runs in list order; for a nested field this is the setDefaults closure passed to Nested.
void CXMLFields::SetDefaults() const
{
    for (const Field& field : m_fields) field.reset();
}

// text is null for an element without text, which gives the field its default.
void CXMLFields::LoadText(const Field& field, const std::string* text) const
{
    if (!field.catchesErrors) {
        text ? field.load(*text) : field.reset();
        return;
    }
    try {
        // A loader that throws partway still leaves the field at its default, because reset runs
        // after it.
        text ? field.load(*text) : field.reset();
    } catch (const std::exception&) {
        field.reset();
    }
}

// The nested object checks its own element name; when it refuses the element
// it keeps its values and the parent goes on.
void CXMLFields::LoadNested(const Field& field, const TiXmlElement& child) const
{
    try {
        field.nested->LoadFromXML(&child);
    } catch (const std::exception&) {
        // Only std::exception is caught here; the reset is the setDefaults closure passed to
        // Nested.
        field.reset();
    }
}

void CXMLFields::Load(const TiXmlElement& element) const
{
    for (const Field& field : m_fields) {
        if (field.form != Form::Attribute) continue;
        // Attributes are looked up by their exact name, and the loader runs even when the
        // attribute is missing.
        const char* value = element.Attribute(field.name);
        const std::string text = value ? value : "";
        LoadText(field, &text);
    }
    // Children are visited in document order, so when two children match one field the later one
    // wins.
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        for (const Field& field : m_fields) {
            // A child goes only to the first matching field; the break below keeps a second field
            // of the same name from also reading it.
            if (field.form == Form::Attribute || !platform::SameText(child->ValueStr(), field.name)) continue;
            if (field.form == Form::Nested) {
                LoadNested(field, *child);
            } else {
                // Only a text node as the very first child counts: an element whose first child is
                // a comment or an element is read as having no text, and its field is reset.
                const TiXmlNode* first = child->FirstChild();
                const TiXmlText* textNode = first ? first->ToText() : nullptr;
                const std::string text = textNode ? textNode->ValueStr() : std::string();
                LoadText(field, textNode ? &text : nullptr);
            }
            break;
        }
    }
}

void CXMLFields::Save(TiXmlElement& element) const
{
    // Attributes are set before any child is added, whatever their place in the list.
    for (const Field& field : m_fields)
        if (field.form == Form::Attribute) element.SetAttribute(field.name, field.save());
    for (const Field& field : m_fields) {
        if (field.form == Form::Attribute) continue;
        // The child is linked before it is filled, so the parent owns it even if the save below
        // throws.
        auto* child = new TiXmlElement("");
        element.LinkEndChild(child);
        if (field.form == Form::Nested) {
            // The child has no name at this point; the nested object's SaveToXML is left to give
            // it one.
            field.nested->SaveToXML(*child);
        } else {
            child->SetValue(field.name);
            // The saved text goes into one text node, which is the first child Load reads back.
            child->LinkEndChild(new TiXmlText(field.save()));
        }
    }
}
