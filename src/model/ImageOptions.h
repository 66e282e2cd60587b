// The image side of a change: the current scheme, how a picture is placed and
// coloured, the order and frequency of changes, and the glass pane.
#pragma once

#include "model/ChangeFrequency.h"
#include "model/ChangeOrder.h"
#include "model/WallpaperStyleEx.h"
#include "model/XMLFieldSerializable.h"
#include "platform/Color.h"

#include <cstdint>
#include <string>

class CImageOptions : public AXMLFieldSerializable {
public:
    CImageOptions();
    CImageOptions(const CImageOptions& other);
    CImageOptions& operator=(const CImageOptions& other);
    ~CImageOptions() override = default;

    void SetDefaults();
    void SetDefaultChangeFrequency();
    void Assign(const CImageOptions& other);

    // The running program's folder + "images/", computed on every call.
    static std::string GetDefaultImageFolder();

    void SetSchemeName(const std::string& schemeName) { SchemeName = schemeName; }
    void SetDefaultImageFolder(const std::string& folder) { DefaultImageFolder = folder; }
    void SetGlassPaneName(const std::string& glassPaneName) { GlassPaneName = glassPaneName; }

    std::string SchemeName;
    CWallpaperStyleEx WallpaperStyle;
    TColor BkgColor;
    CChangeOrder ChangeOrder;
    std::string DefaultImageFolder;
    bool EnableGrayScale;
    // Without folder and extension; empty or "(None)" means no glass pane.
    std::string GlassPaneName;
    // Master alpha of the glass pane, 0 to 255; not limited here.
    int32_t Alpha;
    CChangeFrequency ChangeFrequency;

protected:
    void DescribeFields(CXMLFields& fields) override;
};
