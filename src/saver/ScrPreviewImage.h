// The built-in picture that the preview window shows.
#pragma once

#include <QImage>

constexpr int kScrPreviewImageWidth = 150;
constexpr int kScrPreviewImageHeight = 104;

// A small landscape of 150 x 104 pixels, drawn once on the first call.
const QImage& ScrPreviewImage();
