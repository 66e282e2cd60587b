#include "platform/gui/Sound.h"

#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace {

// A WAV file of silence, 8 kHz, 8 bits, mono, lasting seconds.
std::string SilentWav(int seconds)
{
    const uint32_t rate = 8000, samples = rate * uint32_t(seconds);
    std::string bytes;
    const auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += char(value >> (8 * i) & 0xFF);
    };
    bytes += "RIFF";
    put(36 + samples, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);    // PCM
    put(1, 2);    // mono
    put(rate, 4); // samples a second
    put(rate, 4); // bytes a second
    put(1, 2);    // block size
    put(8, 2);    // bits a sample
    bytes += "data";
    put(samples, 4);
    bytes.append(samples, char(0x80));
    return bytes;
}

} // namespace

TEST(Sound, PlayingNeverHoldsTheCaller)
{
    // Whether a device exists or not, the call returns long before the sound
    // could have ended (a bound that only a player waiting for the end meets),
    // and a missing file falls back quietly.
    constexpr int kSoundSeconds = 120;
    test_support::TempFolder folder;
    const std::string longSound = folder.File("Long.wav");
    test_support::WriteBytes(longSound, SilentWav(kSoundSeconds));
    const std::string chime = std::string(DALTO_SOURCE_DIR) + "/data/sound/Chime.wav";
    for (const std::string& path : {longSound, chime, std::string("/no/such/sound.wav"), std::string()}) {
        const auto start = std::chrono::steady_clock::now();
        platform::PlaySoundFile(path);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kSoundSeconds / 4)) << path;
    }
}
