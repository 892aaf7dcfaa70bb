#pragma once

#include "cell_sounds.h"

#include <string>

// Writes sound as a 16-bit stereo PCM WAV file; false when the file cannot be written.
bool writeWav(const std::string& path, const cell_sounds::Sound& sound, int sampleRate);
