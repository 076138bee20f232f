// cardgen: writes the game's card images, logo and icon, then reads each file back to check it.
// Usage: cardgen OUTPUT_DIR [--icons DIR] [--preview DIR]
#include "bmp_file.h"
#include "card_face.h"
#include "preview.h"
#include "title_art.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The game finds a card image by "card", the size class digit and a two-digit number.
std::string CardFileName(int sizeClass, int code) {
    char name[16];
    std::snprintf(name, sizeof name, "card%d%02d.bmp", sizeClass, code);
    return name;
}

// Reads a written file the way the game will and compares it with what was drawn: the
// size, the 16-colour depth and every pixel.
bool CheckBitmap(const std::string& path, const Canvas& drawn) {
    QImage image;
    if (!image.load(QString::fromStdString(path), "BMP")) {
        std::fprintf(stderr, "cardgen: %s does not load\n", path.c_str());
        return false;
    }
    if (image.width() != drawn.width || image.height() != drawn.height) {
        std::fprintf(stderr, "cardgen: %s loads as %d x %d, drew %d x %d\n", path.c_str(),
                     image.width(), image.height(), drawn.width, drawn.height);
        return false;
    }
    if (image.format() != QImage::Format_Indexed8 || image.colorCount() != 16) {
        std::fprintf(stderr, "cardgen: %s loads with format %d and %d colours\n", path.c_str(),
                     static_cast<int>(image.format()), image.colorCount());
        return false;
    }
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            const Rgb& want = PALETTE[drawn.At(x, y)];
            if (image.pixel(x, y) != qRgb(want.r, want.g, want.b)) {
                std::fprintf(stderr, "cardgen: %s differs at (%d, %d)\n", path.c_str(), x, y);
                return false;
            }
        }
    }
    return true;
}

// A column shows a covered card W / 4 or W / 4 + 1 pixels wide (the quarter offsets are
// truncated separately), so the column between the two must be plain white: anything
// there would show on some covered cards and not on others.
bool CheckCoveredStrip(int sizeClass, int code, const Canvas& card) {
    const int narrow = card.width / 4, wide = (card.width + 3) / 4;
    for (int x = narrow; x < wide; ++x) {
        for (int y = 1; y < card.height - 1; ++y) {
            if (card.At(x, y) != WHITE) {
                std::fprintf(stderr, "cardgen: card%d%02d has ink at (%d, %d), which only some "
                             "covered cards show\n", sizeClass, code, x, y);
                return false;
            }
        }
    }
    return true;
}

bool WriteChecked(const std::string& dir, const std::string& name, const Canvas& picture) {
    const std::string path = dir + "/" + name;
    if (!WriteBmp16(path, picture)) {
        std::fprintf(stderr, "cardgen: cannot write %s\n", path.c_str());
        return false;
    }
    return CheckBitmap(path, picture);
}

// The icon is true colour with transparency: the desktop shows it over any background. It
// is read back and compared pixel for pixel, as the bitmaps are.
bool WriteIcon(const std::string& path, const Canvas& icon) {
    QImage image(icon.width, icon.height, QImage::Format_ARGB32);
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            const std::uint8_t c = icon.At(x, y);
            image.setPixel(x, y, c == CLEAR ? qRgba(0, 0, 0, 0)
                                            : qRgb(PALETTE[c].r, PALETTE[c].g, PALETTE[c].b));
        }
    }
    const QString file = QString::fromStdString(path);
    QImage back;
    if (!image.save(file, "PNG") || !back.load(file, "PNG") ||
        back.convertToFormat(QImage::Format_ARGB32) != image) {
        std::fprintf(stderr, "cardgen: cannot write or read back %s\n", path.c_str());
        return false;
    }
    return true;
}

// The desktop's icon sizes beside the game's own 64-pixel one: tollvane-<size>.png.
bool WriteDesktopIcons(const std::string& dir) {
    bool ok = true;
    for (int size : DESKTOP_ICON_SIZES) {
        if (size != 64) {
            ok = WriteIcon(dir + "/tollvane-" + std::to_string(size) + ".png", DrawIcon(size)) && ok;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const char* previewDir = nullptr;
    const char* iconDir = nullptr;
    bool usage = argc < 2 || argv[1][0] == '-' || argc % 2 != 0;
    for (int i = 2; i + 1 < argc && !usage; i += 2) {
        if (std::strcmp(argv[i], "--preview") == 0) {
            previewDir = argv[i + 1];
        } else if (std::strcmp(argv[i], "--icons") == 0) {
            iconDir = argv[i + 1];
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr, "usage: cardgen OUTPUT_DIR [--icons DIR] [--preview DIR]\n");
        return 2;
    }
    const std::string dir = argv[1];
    int written = 0;
    bool ok = true;
    for (int sizeClass = 1; sizeClass <= 3; ++sizeClass) {
        for (int code = 0; code <= CARD_BACK_IMAGE; ++code) {
            if (code == 52 || code == 53) {
                continue;  // the game never loads these two numbers
            }
            const Canvas card = DrawCardImage(sizeClass, code);
            if (code != CARD_BACK_IMAGE) {
                ok = CheckCoveredStrip(sizeClass, code, card) && ok;
            }
            ok = WriteChecked(dir, CardFileName(sizeClass, code), card) && ok;
            ++written;
        }
    }
    ok = WriteChecked(dir, "logo.bmp", DrawLogo()) && ok;
    ok = WriteIcon(dir + "/tollvane.png", DrawIcon()) && ok;
    if (iconDir && !WriteDesktopIcons(iconDir)) {
        ok = false;
    }
    if (previewDir && !WritePreviews(previewDir)) {
        std::fprintf(stderr, "cardgen: cannot write the previews into %s\n", previewDir);
        ok = false;
    }
    if (!ok) {
        return 1;
    }
    std::printf("cardgen: wrote and checked %d card images, the logo and the icon in %s\n",
                written, dir.c_str());
    return 0;
}
