// Event sounds through libcanberra.
#pragma once

#include <string>

namespace platform {

// Starts playing a .wav file and returns at once. When the file does not exist
// the desktop's new-mail sound plays in its place. False, without a word, when
// nothing could be started: no sound device or sound server, or the sound
// system refused.
bool PlaySoundFile(const std::string& path);

} // namespace platform
