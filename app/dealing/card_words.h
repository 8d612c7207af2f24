// A card named in the machine's reply to "STAT", turned into words for the status bar.
#pragma once

#include "platform/afx/cstring.h"

// How the machine names a card it has met twice: suit letter (S spades, H hearts,
// R diamonds, K clubs), rank (K king, D queen, B knight, 1 ace, 2..10 the number), a blank
// and "already read in" with whatever follows.
constexpr const char* kCardReplyPattern = "([SHRK])([KDB0-9]|10) (already read in .*)";

// The reply text the page puts in parentheses after the code's words when a sort fails.
// When the text holds a match of kCardReplyPattern the whole text becomes the card in
// words: the rank ("King ", "Queen ", "Knight ", "Ace " or the number and a blank) then
// the suit ("of Spades", "of Hearts", "of Diamonds", "of Clubs"), so "S10 already read in
// pocket 2" gives "10 of Spades". Any other text comes back as it is; null gives "".
CString ReplyCardInWords(const char* reply);
