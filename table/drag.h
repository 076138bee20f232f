// Picking a card up with the left button, dragging its image, and letting it go.
#pragma once

#include "platform/platform.h"
#include "rules/card.h"

#include <cstdint>

// A release this close to the press point, on each axis, over the card's own pile is a click.
constexpr int CLICK_SLOP = 2;

struct DragState {
    std::int16_t pressX, pressY;  // pointer at the last press, whatever it picked up
    Card heldCard;                // NO_CARD when the hand is empty
    Pile sourcePile;              // where the held card came from
    HBITMAP dragImage;            // W x H copy of the held card's image, while one is held
    std::int16_t imageX, imageY;  // where the image was last drawn
    std::int16_t gripX, gripY;    // image place minus pointer at the press
};

extern DragState dragState;

// The pile whose pick (or drop) zone holds the point, foundations first; NO_PILE if none.
Pile HitTestPick(int x, int y);
Pile HitTestDrop(int x, int y);

void MakeDragImage(HWND window);
// Handlers of WM_LBUTTONDOWN / WM_LBUTTONDBLCLK, WM_MOUSEMOVE and WM_LBUTTONUP.
void BeginDrag(HWND window, int x, int y);
void TrackDrag(HWND window, WPARAM wParam, LPARAM lParam);
void EndDrag(HWND window, int x, int y);

// For a new deal: drops the held card without putting it anywhere and frees its image.
void EmptyHand();
// Puts a held card back on its source exactly as a refused drop does; nothing if none held.
void ReturnHeldCard(HWND window);
