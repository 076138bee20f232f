// What the soak test expects of the game as the inputs go in: the recorded positions, the
// Redo chance, the score and the win, and the checks made against the game after every input.
#pragma once

#include "platform/platform.h"
#include "rules/position.h"

#include <cstdint>
#include <string>
#include <vector>

// The game as the test has followed it. The history is kept as whole positions, so an Undo,
// a Redo or a Load can be compared with the table afterwards.
struct SoakModel {
    std::vector<Position> history;  // what moveHistory should hold, slot by slot
    bool redoAvailable = false;     // an Undo with nothing since: Redo may be chosen
    Position redoPosition{};        // what that Redo brings back
    bool tableAhead = false;        // moves made with the history full, not recorded
    bool won = false;               // the win was announced and nothing has hidden it since
    std::int16_t scoring = 0;
    std::int16_t score = 0;
};

// The table as the player sees the game: a card in the hand counts as still on its pile.
Position TableWithHand();
bool SamePosition(const Position& a, const Position& b);
// Cards on the foundations, counting the implied ones under each top.
int FoundationCards(const Position& p);
// The rules of one move, from the exposed card of `source` onto `target`.
bool IsLegalMove(const Position& before, Card card, Pile source, Pile target);

// The first broken rule, or "" when the game is whole: every card in exactly one place,
// history count and menu items as the model says, status line and score as the model says,
// the table equal to the last record, and no drawing object, context or block left over.
std::string CheckGame(const SoakModel& model, HWND mainWindow);

// The model's side of each event, applied once the game has handled it.
void ModelDeal(SoakModel& model, bool scored);  // New or Restart: the table is the new deal
// A mouse input: when the table (hand included) changed, a move was accepted. Returns a
// complaint when the game's score or win did something no move can explain.
std::string ModelMouse(SoakModel& model, const Position& before);
void ModelUndo(SoakModel& model);
void ModelRedo(SoakModel& model);
void ModelLoad(SoakModel& model, const std::vector<Position>& records);

std::string Describe(const Position& p);
