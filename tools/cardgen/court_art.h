// The pictures of the jacks, queens and kings: the upper half of each, in text art.
#pragma once

#include "canvas.h"

// The upper half of the framed picture of a court card (rank 10 the jack, 11 the queen,
// 12 the king) for size class 2 (23 x 28) or 3 (33 x 38), coloured for its suit; the
// lower half is the same turned round.
Canvas CourtHalf(int sizeClass, int suit, int rank);
