// Loads and frees the card image set and draws cards from it.
#include "table/card_images.h"

HBITMAP cardImages[CARD_IMAGE_SLOTS] = {};

bool LoadCardImages(HINSTANCE instance, SizeClass cls) {
    char name[] = "card000";
    name[4] = static_cast<char>('0' + cls);
    for (int n = 0; n < CARD_IMAGE_SLOTS; ++n) {
        if (n >= DECK_SIZE && n < CARD_BACK) continue;  // no images of their own
        name[5] = static_cast<char>('0' + n / 10);
        name[6] = static_cast<char>('0' + n % 10);
        cardImages[n] = LoadBitmap(instance, name);
        if (cardImages[n] == nullptr) return false;
    }
    return true;
}

void FreeCardImages() {
    for (HBITMAP& image : cardImages) {
        if (image != nullptr) {
            DeleteObject(image);
            image = nullptr;
        }
    }
}

void DrawCard(HDC dc, Card card, int x, int y) {
    // A code with no image (never stored in a sound position) draws nothing rather than
    // reading outside the set.
    if (card >= CARD_IMAGE_SLOTS || cardImages[card] == nullptr) return;
    BlitBitmap(dc, cardImages[card], x, y, cardMetrics.cardWidth, cardMetrics.cardHeight);
}

void BlitBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height) {
    HDC memory = CreateCompatibleDC(dc);
    SelectObject(memory, bitmap);
    BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    DeleteDC(memory);
}
