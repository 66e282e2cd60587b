// Pictures the benchmarks work on, made at start so nothing is downloaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a width x height JPEG of a noisy gradient (the entropy of a
// photograph) at quality 90; exits the program when it cannot.
void WriteGradientJpeg(const std::string& path, int width, int height);

// libjpeg-turbo alone decoding a JPEG file's bytes as the programs ask it to at
// best quality (accurate DCT, smooth upsampling, 32-bit pixels) into fresh
// memory: the floor of any decode of the picture. Returns a pixel to keep the
// work from being optimised away.
uint32_t DecodeWithLibjpegTurbo(const std::vector<uint8_t>& jpeg);
