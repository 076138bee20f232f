// The hand: a press picks up a movable card, moves drag its image, the release drops it.
#include "table/drag.h"

#include "rules/move.h"
#include "rules/position.h"
#include "rules/variation.h"
#include "table/card_images.h"
#include "table/geometry.h"

#include <cstdint>
#include <cstdlib>

DragState dragState = {0, 0, NO_CARD, NO_PILE, nullptr, 0, 0, 0, 0};

namespace {

// Invalidates, with erasing, the card-sized place whose top-left corner is (x, y).
void InvalidatePlace(HWND window, int x, int y) {
    const RECT place = {x, y, Coord(x + cardMetrics.cardWidth),
                        Coord(y + cardMetrics.cardHeight)};
    InvalidateRect(window, &place, TRUE);
}

void ReleaseDragImage() {
    if (dragState.dragImage != nullptr) {
        DeleteObject(dragState.dragImage);
        dragState.dragImage = nullptr;
    }
}

// Takes the card of pile p into the hand, with its image and its place in the pile.
void PickUp(HWND window, Pile p, POINT place, int x, int y) {
    dragState.sourcePile = p;
    dragState.heldCard = TakeCard(p);
    MakeDragImage(window);
    dragState.imageX = Coord(place.x);
    dragState.imageY = Coord(place.y);
    dragState.gripX = Coord(dragState.imageX - x);
    dragState.gripY = Coord(dragState.imageY - y);
}

// On one axis: the part of the old span [old, old + size) that the new span [now, now + size)
// leaves, as [*from, *to); empty when the two are the same.
void LeftBehind(std::int16_t old, std::int16_t now, std::int16_t size, LONG* from, LONG* to) {
    if (now > old) {
        *from = old;
        *to = now;
    } else {
        *from = Coord(now + size);
        *to = Coord(old + size);
    }
}

// A refused drop, or a click with nowhere to go: the card goes back to the slot it left.
void ReturnToSource(HWND window) {
    const Pile source = dragState.sourcePile;
    POINT place;
    if (IsColumn(source)) {
        place = PileOrigin(source, ColumnLength(source));
    } else {
        place = PileOrigin(source, 0);
    }
    PutCard(dragState.heldCard, source);
    dragState.heldCard = NO_CARD;
    ReleaseDragImage();
    InvalidatePlace(window, place.x, place.y);
}

}  // namespace

void MakeDragImage(HWND window) {
    const int w = cardMetrics.cardWidth;
    const int h = cardMetrics.cardHeight;
    HDC windowDc = GetDC(window);
    HDC imageDc = CreateCompatibleDC(windowDc);
    HDC cardDc = CreateCompatibleDC(windowDc);
    dragState.dragImage = CreateCompatibleBitmap(windowDc, w, h);
    SelectObject(imageDc, dragState.dragImage);
    if (dragState.heldCard < CARD_IMAGE_SLOTS && cardImages[dragState.heldCard] != nullptr) {
        SelectObject(cardDc, cardImages[dragState.heldCard]);
        BitBlt(imageDc, 0, 0, w, h, cardDc, 0, 0, SRCCOPY);
    }
    DeleteDC(imageDc);
    DeleteDC(cardDc);
    ReleaseDC(window, windowDc);
}

void BeginDrag(HWND window, int x, int y) {
    // A press whose release was missed must not lose the held card: it goes home first,
    // and the press is then handled as on an empty hand.
    ReturnHeldCard(window);

    dragState.pressX = Coord(x);
    dragState.pressY = Coord(y);
    const Pile p = HitTestPick(x, y);
    if (IsColumn(p)) {
        const int n = ColumnLength(p);
        if (n == 0) return;
        PickUp(window, p, PileOrigin(p, n - 1), x, y);
    } else if (IsFoundation(p) && (variation & FOUNDATION_MOVABLE) != 0 &&
               position.foundationTops[p - FIRST_FOUNDATION] != NO_CARD) {
        PickUp(window, p, PileOrigin(p, 0), x, y);
    }
    // Nothing is drawn yet: the card shows in its pile until the first move or the release.
}

void TrackDrag(HWND window, WPARAM wParam, LPARAM lParam) {
    if (dragState.heldCard == NO_CARD) return;
    if ((wParam & MK_LBUTTON) == 0) {
        // The button went up where we could not see it: catch the release up here.
        PostMessage(window, WM_LBUTTONUP, wParam, lParam);
        return;
    }
    const std::int16_t w = cardMetrics.cardWidth;
    const std::int16_t h = cardMetrics.cardHeight;
    const std::int16_t nx = Coord(GET_X_LPARAM(lParam) + dragState.gripX);
    const std::int16_t ny = Coord(GET_Y_LPARAM(lParam) + dragState.gripY);
    const std::int16_t ix = dragState.imageX;
    const std::int16_t iy = dragState.imageY;

    // R1 and R2 cover exactly the part of the old place that the new one leaves, so the
    // repaint below clears the trail without touching the image drawn at the new place:
    // R1 the strip left behind across, over the old place's height; R2 the strip left
    // behind down, over the width both places share.
    RECT r1;
    LeftBehind(ix, nx, w, &r1.left, &r1.right);
    r1.top = iy;
    r1.bottom = Coord(iy + h);
    InvalidateRect(window, &r1, TRUE);

    RECT r2;
    r2.left = nx > ix ? nx : ix;
    r2.right = Coord(w + (nx < ix ? nx : ix));
    LeftBehind(iy, ny, h, &r2.top, &r2.bottom);
    InvalidateRect(window, &r2, TRUE);

    dragState.imageX = nx;
    dragState.imageY = ny;
    HDC dc = GetDC(window);
    BlitBitmap(dc, dragState.dragImage, nx, ny, w, h);
    ReleaseDC(window, dc);
    UpdateWindow(window);
}

void EndDrag(HWND window, int x, int y) {
    if (dragState.heldCard == NO_CARD) return;  // a second queued release, or nothing held
    InvalidatePlace(window, dragState.imageX, dragState.imageY);

    const Card card = dragState.heldCard;
    const Pile source = dragState.sourcePile;
    Pile t = HitTestDrop(x, y);
    if (t == source) {
        const bool click = std::abs(x - dragState.pressX) <= CLICK_SLOP &&
                           std::abs(y - dragState.pressY) <= CLICK_SLOP;
        // A card dragged back onto its own pile simply returns.
        t = click ? FindAutoTarget(card, source) : NO_PILE;
    }

    if (t != NO_PILE && CanPlace(card, t, source)) {
        // The card's new place: the column's next slot, or the foundation's place.
        const POINT at = PileOrigin(t, IsColumn(t) ? ColumnLength(t) : 0);
        dragState.heldCard = NO_CARD;
        ReleaseDragImage();
        InvalidatePlace(window, at.x, at.y);
        MoveCard(card, source, t);
    } else {
        ReturnToSource(window);
    }
    // The invalidated places are painted by the next WM_PAINT.
}

void EmptyHand() {
    ReleaseDragImage();
    dragState.heldCard = NO_CARD;
}

void ReturnHeldCard(HWND window) {
    if (dragState.heldCard == NO_CARD) return;
    InvalidatePlace(window, dragState.imageX, dragState.imageY);
    ReturnToSource(window);
}
