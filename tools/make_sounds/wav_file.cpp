/*
 * Writes a 44-byte header and then the samples, splitting each number with shifts so the file is
 * low byte first whatever the machine's own order.
 */
#include "wav_file.h"

#include <cstdint>
#include <fstream>

namespace {

void put32(std::ofstream& out, std::uint32_t v)
{
    const char bytes[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    out.write(bytes, 4);
}

void put16(std::ofstream& out, std::uint16_t v)
{
    const char bytes[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    out.write(bytes, 2);
}

} // namespace

bool writeWav(const std::string& path, const cell_sounds::Sound& sound, int sampleRate)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    out.write("RIFF", 4);
    // Counts what follows this field: 36 more header bytes and the samples.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // Length of the format fields from here up to "data".
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 2); // stereo
    put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: a stereo frame takes 4 bytes, so 48000 Hz gives 192000.
    put32(out, static_cast<std::uint32_t>(sampleRate) * 4);
    put16(out, 4);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (std::int16_t s : sound.samples)
        put16(out, static_cast<std::uint16_t>(s));
    return static_cast<bool>(out);
}
