// The card image set of the current size class: loading, freeing and drawing one card.
#pragma once

#include "platform/platform.h"
#include "rules/card.h"
#include "table/geometry.h"

// Slot = card code 0..51; 52 and 53 stay empty; 54 is the back. 0 means an empty slot.
constexpr int CARD_BACK = DECK_SIZE + 2;
constexpr int CARD_IMAGE_SLOTS = CARD_BACK + 1;
extern HBITMAP cardImages[CARD_IMAGE_SLOTS];

// Loads "card<class><nn>" of the program's instance for every slot; false at the first
// image that does not load, with the slots before it left filled. Call FreeCardImages first.
bool LoadCardImages(HINSTANCE instance, SizeClass cls);
void FreeCardImages();
// Copies the card's image, W x H, with its top-left corner at (x, y).
void DrawCard(HDC dc, Card card, int x, int y);
// Copies the top-left width x height pixels of a bitmap to (x, y).
void BlitBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height);
