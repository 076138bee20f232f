// Helpers for the rules tests: building positions by hand and checking that one is sound.
#pragma once

#include "rules/position.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// Every column empty, every foundation empty.
void ClearPosition(Position& p = position);
// Column c holds exactly these cards, slot 0 first.
void SetColumn(int c, std::initializer_list<Card> cards, Position& p = position);
void SetFoundations(Card f8, Card f9, Card f10, Card f11, Position& p = position);
bool SamePosition(const Position& a, const Position& b);
// Only codes 0..51 and NO_CARD, no gap in a column, foundation tops of different suits,
// and no card twice among the columns and the cards under the foundation tops.
testing::AssertionResult IsSound(const Position& p);
// Sound and all 52 cards present.
testing::AssertionResult IsComplete(const Position& p);
std::string Describe(const Position& p);
