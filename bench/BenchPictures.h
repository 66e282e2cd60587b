// Pictures the benchmarks work on, made at start so nothing is downloaded.
#pragma once

#include <string>

// Writes a width x height JPEG of a noisy gradient (the entropy of a
// photograph) at quality 90; exits the program when it cannot.
void WriteGradientJpeg(const std::string& path, int width, int height);
