// Writes the board's sixteen sounds into the folder given, as casilla-ROW-COL.wav (1-based,
// row 1 the top row).
#include "cell_sounds.h"
#include "wav_file.h"

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (int row = 0; row < cell_sounds::Rows; ++row) {
        for (int col = 0; col < cell_sounds::Columns; ++col) {
            const std::string path = folder + "/casilla-" + std::to_string(row + 1) + "-" + std::to_string(col + 1) + ".wav";
            if (!writeWav(path, cell_sounds::make(row, col), cell_sounds::SampleRate)) {
                std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
