/*
 * Serializes the image options as a versioned field list with the change frequency as a nested
 * element. Text, enum, colour and number fields take their defaults from the list. The image
 * folder default is computed from the program's path whenever the list is described, and the
 * frequency resets through SetDefaultChangeFrequency to STARTUP.
 */
#include "model/ImageOptions.h"

#include "model/PrjEnv.h"

CImageOptions::CImageOptions() : AXMLFieldSerializable("ImageOptions", EVersionRule::Required)
{
    SetDefaults();
}

CImageOptions::CImageOptions(const CImageOptions& other) : CImageOptions()
{
    Assign(other);
}

CImageOptions& CImageOptions::operator=(const CImageOptions& other)
{
    Assign(other);
    return *this;
}

// The frequency is reset through SetDefaultChangeFrequency, which its field names.
void CImageOptions::SetDefaults() { SetFieldDefaults(); }

void CImageOptions::SetDefaultChangeFrequency()
{
    // Uses the options defaults of one day and the first day of the week, not those of a fresh
    // CChangeFrequency.
    ChangeFrequency.SetOptionsDefaults(CChangeFrequency::STARTUP);
}

std::string CImageOptions::GetDefaultImageFolder()
{
    // Only "images/" is appended, so the program path must already end in a separator; "/opt/app/"
    // gives "/opt/app/images/".
    return CPrjEnv::GetInstance()->GetExePath() + "images/";
}

void CImageOptions::Assign(const CImageOptions& other)
{
    if (&other == this) return;
    SchemeName = other.SchemeName;
    WallpaperStyle = other.WallpaperStyle;
    BkgColor = other.BkgColor;
    ChangeOrder = other.ChangeOrder;
    DefaultImageFolder = other.DefaultImageFolder;
    EnableGrayScale = other.EnableGrayScale;
    GlassPaneName = other.GlassPaneName;
    Alpha = other.Alpha;
    // Assign copies the frequency's kind, period and day into this object's own members.
    ChangeFrequency.Assign(other.ChangeFrequency);
}

void CImageOptions::DescribeFields(CXMLFields& fields)
{
    // Alpha defaults to 80 on the glass pane's 0 to 255 scale, and the pane defaults to "Rnd -
    // Navy".
    fields.Text("SchemeName", SchemeName, "Default")
        .Enum("WallpaperStyle", WallpaperStyle, CWallpaperStyleEx::AUTO)
        .Color("BkgColor", BkgColor, RGBToColor(0, 128, 192))
        .Enum("ChangeOrder", ChangeOrder, CChangeOrder::SEQUENTIAL)
        .Text("DefaultImageFolder", DefaultImageFolder, GetDefaultImageFolder())
        .Bool("EnableGrayScale", EnableGrayScale, false)
        .Text("GlassPaneName", GlassPaneName, "Rnd - Navy")
        .Int("Alpha", Alpha, 80)
        .Nested("ChangeFrequency", ChangeFrequency, [this] { SetDefaultChangeFrequency(); });
}
