// How the proverb is chosen, laid out and drawn on the wallpaper.
#pragma once

#include "model/ChangeFrequency.h"
#include "model/ChangeOrder.h"
#include "model/ProverbEffect.h"
#include "model/RowAlignment.h"
#include "model/SquarePosition.h"
#include "model/XMLFieldSerializable.h"
#include "platform/Font.h"

#include <cstdint>
#include <string>

// Copying and assignment both go through Assign. A copy first gets its own base and defaults from
// the default constructor, then takes the fields.
class CProverbOptions : public AXMLFieldSerializable {
public:
    CProverbOptions();
    CProverbOptions(const CProverbOptions& other);
    CProverbOptions& operator=(const CProverbOptions& other);
    ~CProverbOptions() override = default;

    // Resets every field, including the nested effect and frequency.
    void SetDefaults();
    // Resets only ChangeFrequency, leaving the other fields as they are.
    void SetDefaultChangeFrequency();
    void Assign(const CProverbOptions& other);

    // Default font texts shared with DescribeFields.
    static const char kDefaultTextFont[];
    static const char kDefaultOriginFont[];

    std::string SchemeName;
    bool AntiAlias;
    bool ShowOrigin;
    CSquarePosition Position;
    int32_t RectWidth;
    int32_t Margin;
    int32_t ReservedBottomMargin;
    TFont TextFont;
    TFont OriginFont;
    CRowAlignment TextAlignment;
    CRowAlignment OriginAlignment;
    CChangeOrder ChangeOrder;
    // Nested XML elements, each read and written through its own field list.
    CProverbEffect ProverbEffect;
    CChangeFrequency ChangeFrequency;

protected:
    void DescribeFields(CXMLFields& fields) override;
};
