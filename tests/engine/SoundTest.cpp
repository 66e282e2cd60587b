#include "platform/gui/Sound.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(Sound, PlayingNeverHoldsTheCaller)
{
    // Whether a device exists or not, the call returns at once: the chime
    // lasts longer than the bound, and a missing file falls back quietly.
    const std::string chime = std::string(DALTO_SOURCE_DIR) + "/data/sound/Chime.wav";
    for (const std::string& path : {chime, std::string("/no/such/sound.wav"), std::string()}) {
        const auto start = std::chrono::steady_clock::now();
        platform::PlaySoundFile(path);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100)) << path;
    }
}
