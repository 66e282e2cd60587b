// The values of the graphics device interface that metafile records carry:
// mapping modes, pen, brush and hatch styles, text alignment, raster
// operations and the stock objects.
#pragma once

#include <cstdint>

namespace gdi {

// Mapping modes as the records give them; the isotropic and anisotropic modes take their scale
// from the window and viewport extents.
constexpr int kMmText = 1;
constexpr int kMmLoMetric = 2;
constexpr int kMmHiMetric = 3;
constexpr int kMmLoEnglish = 4;
constexpr int kMmHiEnglish = 5;
constexpr int kMmTwips = 6;
constexpr int kMmIsotropic = 7;
constexpr int kMmAnisotropic = 8;

// The pen's line style is the low four bits of its style word (kPsStyleMask); the end cap and the
// join have their own nibbles and are combined with it by OR.
constexpr uint32_t kPsSolid = 0;
constexpr uint32_t kPsDash = 1;
constexpr uint32_t kPsDot = 2;
constexpr uint32_t kPsDashDot = 3;
constexpr uint32_t kPsDashDotDot = 4;
constexpr uint32_t kPsNull = 5;
constexpr uint32_t kPsStyleMask = 0x0000000F;
constexpr uint32_t kPsEndCapMask = 0x00000F00;
constexpr uint32_t kPsEndCapSquare = 0x00000100;
constexpr uint32_t kPsEndCapFlat = 0x00000200;
constexpr uint32_t kPsJoinMask = 0x0000F000;
constexpr uint32_t kPsJoinBevel = 0x00001000;
constexpr uint32_t kPsJoinMiter = 0x00002000;
// The geometric-pen flag lies outside all three masks above.
constexpr uint32_t kPsGeometric = 0x00010000;

// Brush styles; the pattern styles carry a bitmap that MetafileBrush keeps as its pattern image.
constexpr uint32_t kBsSolid = 0;
constexpr uint32_t kBsNull = 1;
constexpr uint32_t kBsHatched = 2;
constexpr uint32_t kBsPattern = 3;
constexpr uint32_t kBsDibPattern = 5;
constexpr uint32_t kBsDibPatternPt = 6;

// Hatch styles for MetafileBrush::hatch, whose default is horizontal.
constexpr uint32_t kHsHorizontal = 0;
constexpr uint32_t kHsVertical = 1;
constexpr uint32_t kHsFDiagonal = 2;
constexpr uint32_t kHsBDiagonal = 3;
constexpr uint32_t kHsCross = 4;
constexpr uint32_t kHsDiagCross = 5;

// Background modes: MetafileAttributes starts opaque, and the text painter fills the text box only
// in opaque mode.
constexpr int kTransparent = 1;
constexpr int kOpaque = 2;

constexpr int kAlternate = 1;
constexpr int kWinding = 2;

// kTaCenter holds both bits of kTaHorizontalMask, and kTaBaseline holds kTaBottom's bit. Alignment
// must therefore be compared by equality after masking, not by a single-bit test; 0 means left and
// top.
constexpr uint32_t kTaUpdateCp = 0x0001;
constexpr uint32_t kTaRight = 0x0002;
constexpr uint32_t kTaCenter = 0x0006;
constexpr uint32_t kTaHorizontalMask = 0x0006;
constexpr uint32_t kTaBottom = 0x0008;
constexpr uint32_t kTaBaseline = 0x0018;
constexpr uint32_t kTaVerticalMask = 0x0018;

// Flags of the extended text output records.
constexpr uint32_t kEtoOpaque = 0x0002;
constexpr uint32_t kEtoClipped = 0x0004;
constexpr uint32_t kEtoPdy = 0x2000;

constexpr int kArcCounterClockwise = 1;
constexpr int kArcClockwise = 2;

constexpr int kStretchHalftone = 4;

// Raster operations as the blit records carry them; MetafileBlit defaults to kSrcCopy.
constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr uint32_t kSrcPaint = 0x00EE0086;
constexpr uint32_t kSrcAnd = 0x008800C6;
constexpr uint32_t kSrcInvert = 0x00660046;
constexpr uint32_t kSrcErase = 0x00440328;
constexpr uint32_t kNotSrcCopy = 0x00330008;
constexpr uint32_t kNotSrcErase = 0x001100A6;
constexpr uint32_t kMergePaint = 0x00BB0226;
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr uint32_t kPatInvert = 0x005A0049;
constexpr uint32_t kDstInvert = 0x00550009;
constexpr uint32_t kBlackness = 0x00000042;
constexpr uint32_t kWhiteness = 0x00FF0062;

constexpr uint32_t kDibRgbColors = 0;

// Stock objects, selected in enhanced metafiles by index | kStockObjectFlag.
constexpr uint32_t kStockObjectFlag = 0x80000000;
// Stock object indexes: brushes 0 to 5, pens 6 to 8, fonts 10 to 17, and the DC brush and pen at
// 18 and 19.
constexpr uint32_t kWhiteBrush = 0;
constexpr uint32_t kLtGrayBrush = 1;
constexpr uint32_t kGrayBrush = 2;
constexpr uint32_t kDkGrayBrush = 3;
constexpr uint32_t kBlackBrush = 4;
constexpr uint32_t kNullBrush = 5;
constexpr uint32_t kWhitePen = 6;
constexpr uint32_t kBlackPen = 7;
constexpr uint32_t kNullPen = 8;
constexpr uint32_t kOemFixedFont = 10;
constexpr uint32_t kAnsiFixedFont = 11;
constexpr uint32_t kAnsiVarFont = 12;
constexpr uint32_t kSystemFont = 13;
constexpr uint32_t kDeviceDefaultFont = 14;
constexpr uint32_t kSystemFixedFont = 16;
constexpr uint32_t kDefaultGuiFont = 17;
constexpr uint32_t kDcBrush = 18;
constexpr uint32_t kDcPen = 19;

} // namespace gdi
