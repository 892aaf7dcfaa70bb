// Paints the five pictures of the game into the folder given on the command
// line. The results are committed; run this (or the `pictures` target) after
// changing a picture's code, so the files match their maker byte for byte.
// With --icons it paints the desktop's icons instead, brindel-SIZE.png at every size an
// icon theme asks for; those are made at build time and installed, not committed.

#include "app_icon.h"
#include "image_files.h"
#include "picture_makers.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    const bool icons = argc == 3 && std::string_view(argv[1]) == "--icons";
    if (argc != 2 && !icons) {
        std::cerr << "usage: make_pictures OUTDIR\n       make_pictures --icons OUTDIR\n";
        return 2;
    }
    const std::filesystem::path folder = argv[argc - 1];
    try {
        if (icons) {
            for (int size : applicationIconSizes)
                writeFile((folder / ("brindel-" + std::to_string(size) + ".png")).string(),
                          rgbaPng(applicationIcon(size)));
            return 0;
        }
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
