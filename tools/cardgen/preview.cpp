// Contact sheets and fanned columns, drawn in true colour on the table's green.
#include "preview.h"

#include "card_face.h"
#include "suits.h"
#include "title_art.h"

#include <QImage>
#include <QString>

namespace {

const QRgb TABLE = qRgb(0, 127, 0);

void Put(QImage& sheet, const Canvas& picture, int x, int y, int scale) {
    for (int j = 0; j < picture.height; ++j) {
        for (int i = 0; i < picture.width; ++i) {
            const std::uint8_t c = picture.At(i, j);
            if (c == CLEAR) {
                continue;
            }
            const QRgb rgb = qRgb(PALETTE[c].r, PALETTE[c].g, PALETTE[c].b);
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    sheet.setPixel(x + i * scale + dx, y + j * scale + dy, rgb);
                }
            }
        }
    }
}

bool Save(const QImage& image, const std::string& dir, const std::string& name) {
    return image.save(QString::fromStdString(dir + "/" + name), "PNG");
}

// Thirteen ranks across, the four suits down, the back at the end of a fifth row.
bool WriteSheet(const std::string& dir, int sizeClass, int scale) {
    const CardSize size = CardSizeOf(sizeClass);
    const int gap = 4;
    const int cellW = size.width + gap, cellH = size.height + gap;
    QImage sheet((13 * cellW + gap) * scale, (5 * cellH + gap) * scale, QImage::Format_RGB32);
    sheet.fill(TABLE);
    for (int code = 0; code <= CARD_BACK_IMAGE; ++code) {
        if (code == 52 || code == 53) {
            continue;
        }
        const int col = code == CARD_BACK_IMAGE ? 0 : code % 13;
        const int row = code == CARD_BACK_IMAGE ? 4 : code / 13;
        Put(sheet, DrawCardImage(sizeClass, code), (gap + col * cellW) * scale,
            (gap + row * cellH) * scale, scale);
    }
    return Save(sheet, dir, "sheet" + std::to_string(sizeClass) + ".png");
}

// Four rows of 19 cards, each fanned by a quarter card exactly as the table places them,
// so every covered card shows only its left strip.
bool WriteColumns(const std::string& dir, int sizeClass, int scale) {
    const CardSize size = CardSizeOf(sizeClass);
    const int rowGap = sizeClass == 3 ? 6 : (sizeClass == 2 ? 4 : 2);
    const int width = (18 * size.width) / 4 + size.width + 2 * rowGap;
    const int height = 4 * (size.height + rowGap) + rowGap;
    QImage table(width * scale, height * scale, QImage::Format_RGB32);
    table.fill(TABLE);
    for (int row = 0; row < 4; ++row) {
        for (int index = 0; index < 19; ++index) {
            // Walk the deck so all 52 faces appear covered somewhere, kings down to aces.
            const int n = row * 19 + index;
            const int code = (n % 4) * 13 + (12 - (n / 4) % 13);
            Put(table, DrawCardImage(sizeClass, code), (rowGap + (index * size.width) / 4) * scale,
                (rowGap + row * (size.height + rowGap)) * scale, scale);
        }
    }
    return Save(table, dir, "column" + std::to_string(sizeClass) + "x" + std::to_string(scale) +
                                ".png");
}

bool WritePicture(const std::string& dir, const Canvas& picture, const std::string& name,
                  int scale) {
    QImage image(picture.width * scale, picture.height * scale, QImage::Format_RGB32);
    image.fill(TABLE);
    Put(image, picture, 0, 0, scale);
    return Save(image, dir, name);
}

// Every suit symbol the art uses, small to large, to judge their shapes side by side.
bool WriteSuits(const std::string& dir) {
    const int sizes[][2] = {{0, 1}, {0, 2}, {0, 3}, {9, 9}, {11, 11}, {13, 13}, {15, 15},
                            {19, 21}, {29, 31}};
    QImage sheet(4 * 40 * 4, 9 * 40 * 4, QImage::Format_RGB32);
    sheet.fill(qRgb(255, 255, 255));
    for (int suit = 0; suit < 4; ++suit) {
        for (int i = 0; i < 9; ++i) {
            const Canvas shape = sizes[i][0] == 0 ? CornerSuit(sizes[i][1], suit)
                                                  : SuitShape(suit, sizes[i][0], sizes[i][1]);
            Canvas inked(shape.width, shape.height, CLEAR);
            inked.Stamp(shape, 0, 0, SuitColour(suit));
            Put(sheet, inked, (suit * 40 + 4) * 4, (i * 40 + 4) * 4, 4);
        }
    }
    return Save(sheet, dir, "suits.png");
}

}  // namespace

bool WritePreviews(const std::string& dir) {
    bool ok = true;
    for (int sizeClass = 1; sizeClass <= 3; ++sizeClass) {
        ok = WriteSheet(dir, sizeClass, 3) && ok;
        ok = WriteColumns(dir, sizeClass, 1) && ok;
        ok = WriteColumns(dir, sizeClass, sizeClass == 3 ? 2 : 3) && ok;
    }
    ok = WriteSuits(dir) && ok;
    ok = WritePicture(dir, DrawLogo(), "logo.png", 2) && ok;
    ok = WritePicture(dir, DrawIcon(), "icon.png", 4) && ok;
    return ok;
}
