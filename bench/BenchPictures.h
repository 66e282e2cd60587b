// Pictures the benchmarks work on, made at start so nothing is downloaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a width x height JPEG at quality 90 that codes like a photograph: a
// colour gradient under grain, detail in every block, about 0.85 bytes per
// pixel (a smooth picture decodes several times faster than a photograph of
// its size). Returns its bytes per pixel; exits the program when it cannot
// write it.
double WritePhotoLikeJpeg(const std::string& path, int width, int height);

// libjpeg-turbo alone decoding a JPEG file's bytes as the programs ask it to at
// best quality (accurate DCT, smooth upsampling, 32-bit pixels) into fresh
// memory: the floor of any decode of the picture. Returns a pixel to keep the
// work from being optimised away.
uint32_t DecodeWithLibjpegTurbo(const std::vector<uint8_t>& jpeg);
