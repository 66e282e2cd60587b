// The fields of a settings class, described once in their stored order, so that
// loading, saving and the defaults of every class follow one set of rules:
// - an attribute field reads an absent attribute as the empty text;
// - an element field whose element has no text takes its default;
// - a text that does not convert gives integers and bools their default, colours
//   white, and leaves enumerations unchanged;
// - a nested object loads from its own element; should that raise an error, it
//   takes its defaults.
// Element and nested names match without regard to case; attribute names exactly.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AXMLSerializable;
class TiXmlElement;

class CXMLFields {
public:
    using Loader = std::function<void(const std::string& text)>;
    using Saver = std::function<std::string()>;
    using Resetter = std::function<void()>;

    // Attribute fields.
    CXMLFields& AttrText(const char* name, std::string& field, const std::string& def = {});
    CXMLFields& AttrInt(const char* name, int32_t& field, int32_t def);
    CXMLFields& AttrBool(const char* name, bool& field, bool def);
    CXMLFields& AttrColor(const char* name, TColor& field, TColor def);
    template <class TEnum> CXMLFields& AttrEnum(const char* name, TEnum& field, int32_t def)
    {
        return Add(Form::Attribute, name, EnumLoader(field), EnumSaver(field), EnumResetter(field, def));
    }

    // Element fields.
    CXMLFields& Text(const char* name, std::string& field, const std::string& def);
    CXMLFields& Int(const char* name, int32_t& field, int32_t def);
    CXMLFields& Bool(const char* name, bool& field, bool def);
    CXMLFields& Color(const char* name, TColor& field, TColor def);
    CXMLFields& Font(const char* name, TFont& field, const std::string& defText);
    template <class TEnum> CXMLFields& Enum(const char* name, TEnum& field, int32_t def)
    {
        return Add(Form::Element, name, EnumLoader(field), EnumSaver(field), EnumResetter(field, def));
    }

    // A field with its own text form. Errors its loader raises are not caught:
    // they end the load of the whole file.
    CXMLFields& Custom(const char* name, Loader load, Saver save, Resetter reset);
    CXMLFields& CustomAttr(const char* name, Loader load, Saver save, Resetter reset);

    // A nested object saved as a child element of its own.
    CXMLFields& Nested(const char* name, AXMLSerializable& object, Resetter setDefaults);

    void SetDefaults() const;
    // Reads every field the element holds; fields it lacks keep their values.
    void Load(const TiXmlElement& element) const;
    // Writes the attributes, then the element fields and nested objects, in order.
    void Save(TiXmlElement& element) const;

private:
    enum class Form { Attribute, Element, Nested };
    struct Field {
        Form form;
        const char* name;
        Loader load;
        Saver save;
        Resetter reset;
        AXMLSerializable* nested;
        bool catchesErrors;
    };

    CXMLFields& Add(Form form, const char* name, Loader load, Saver save, Resetter reset,
                    AXMLSerializable* nested = nullptr, bool catchesErrors = true);
    void LoadText(const Field& field, const std::string* text) const;
    void LoadNested(const Field& field, const TiXmlElement& child) const;

    template <class TEnum> static Loader EnumLoader(TEnum& field)
    {
        return [&field](const std::string& text) { field.FromString(text); };
    }
    template <class TEnum> static Saver EnumSaver(TEnum& field)
    {
        return [&field] { return field.ToString(); };
    }
    template <class TEnum> static Resetter EnumResetter(TEnum& field, int32_t def)
    {
        return [&field, def] { field.value = def; };
    }

    std::vector<Field> m_fields;
};
