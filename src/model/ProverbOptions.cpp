/*
 * Holds the proverb display options. DescribeFields lists every field once with its default, and
 * both construction and SetDefaults reach those defaults through the base. Copying goes through
 * Assign, which copies each field by hand.
 */
#include "model/ProverbOptions.h"

// Font defaults are kept as text: the family in quotes, then the size, the styles and the colour.
const char CProverbOptions::kDefaultTextFont[] = "\"Comic Sans MS\", 16, [Bold], [clYellow]";
const char CProverbOptions::kDefaultOriginFont[] = "\"Comic Sans MS\", 11, [Bold|Italic], [clAqua]";

// Uses the Required version rule, unlike the nested effect records, which use Absent.
CProverbOptions::CProverbOptions() : AXMLFieldSerializable("ProverbOptions", EVersionRule::Required)
{
    SetDefaults();
}

// Delegates to the default constructor first, so the base gets its name and rule and every field
// has a value before the copy.
CProverbOptions::CProverbOptions(const CProverbOptions& other) : CProverbOptions()
{
    Assign(other);
}

CProverbOptions& CProverbOptions::operator=(const CProverbOptions& other)
{
    // Assign returns at once on self-assignment, so a = a changes nothing.
    Assign(other);
    return *this;
}

// The effect and the frequency are reset through the routines their fields name.
void CProverbOptions::SetDefaults() { SetFieldDefaults(); }

// Proverbs follow the picture by default, unlike a fresh frequency's STARTUP.
void CProverbOptions::SetDefaultChangeFrequency()
{
    ChangeFrequency.SetOptionsDefaults(CChangeFrequency::SAMEASIMAGE);
}

void CProverbOptions::Assign(const CProverbOptions& other)
{
    if (&other == this) return;
    // Each field listed in DescribeFields must also be copied here; a field added only there would
    // keep its old value on assignment.
    SchemeName = other.SchemeName;
    AntiAlias = other.AntiAlias;
    ShowOrigin = other.ShowOrigin;
    Position = other.Position;
    RectWidth = other.RectWidth;
    Margin = other.Margin;
    ReservedBottomMargin = other.ReservedBottomMargin;
    TextFont = other.TextFont;
    OriginFont = other.OriginFont;
    TextAlignment = other.TextAlignment;
    OriginAlignment = other.OriginAlignment;
    ChangeOrder = other.ChangeOrder;
    ProverbEffect.Assign(other.ProverbEffect);
    ChangeFrequency.Assign(other.ChangeFrequency);
}

void CProverbOptions::DescribeFields(CXMLFields& fields)
{
    // These defaults are the only ones; the constructor and SetDefaults both reach them through
    // SetFieldDefaults.
    fields.Text("SchemeName", SchemeName, "Default")
        .Bool("AntiAlias", AntiAlias, true)
        .Bool("ShowOrigin", ShowOrigin, true)
        .Enum("Position", Position, CSquarePosition::RIGHTTOP)
        .Int("RectWidth", RectWidth, 440)
        .Int("Margin", Margin, 6)
        .Int("ReservedBottomMargin", ReservedBottomMargin, 34)
        .Font("TextFont", TextFont, kDefaultTextFont)
        .Font("OriginFont", OriginFont, kDefaultOriginFont)
        .Enum("TextAlignment", TextAlignment, CRowAlignment::LEFT)
        .Enum("OriginAlignment", OriginAlignment, CRowAlignment::RIGHT)
        .Enum("ChangeOrder", ChangeOrder, CChangeOrder::SEQUENTIAL)
        .Nested("ProverbEffect", ProverbEffect, [this] { ProverbEffect.SetDefaults(); })
        .Nested("ChangeFrequency", ChangeFrequency, [this] { SetDefaultChangeFrequency(); });
}
