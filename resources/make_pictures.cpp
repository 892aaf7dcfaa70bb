// Paints the five pictures of the game into the folder given on the command
// line. The results are committed; run this (or the `pictures` target) after
// changing a picture's code, so the files match their maker byte for byte.

#include "image_files.h"
#include "picture_makers.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_pictures OUTDIR\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        writeFile((folder / "celda_apagada.bmp").string(), indexedBitmap(unlitCell()));
        writeFile((folder / "celda_encendida.bmp").string(), trueColourBitmap(litCell()));
        writeFile((folder / "jugar.bmp").string(), indexedBitmap(playButtonStrip()));
        writeFile((folder / "salir.bmp").string(), indexedBitmap(quitButtonStrip()));
        writeFile((folder / "brindel.ico").string(), sixteenColourIcon(windowIcon()));
    } catch (const std::exception& e) {
        std::cerr << "make_pictures: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
