/*
 * Splits a date-time picture into pieces and uses them in both directions: FormatPicture writes a
 * SYSTEMTIME into the picture, and ParsePicture reads text laid out in the picture back into one.
 * Split is the shared step. A run of one field letter becomes a field piece whose length picks the
 * width. Quoted text and every other character gather into literal pieces. Parsing matches
 * literals exactly and takes a bounded run of digits per field. It settles the 12-hour clock and
 * AM/PM only after the whole text is read.
 */
#include "platform/comctl/datetime_format.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::user {
namespace {

// One piece of a picture: a field letter repeated `count` times, or literal text.
struct Piece {
  char letter = 0;  // 0 for literal text
  int count = 0;
  std::string text;
};

bool IsField(char c) { return c != 0 && std::strchr("dMyHhmst", c) != nullptr; }

// Adjacent literal characters merge into one piece. "d.M.yyyy" gives d×1, ".", M×1, ".", y×4, and
// "h 'o''clock'" gives h×1 and " o'clock". An unclosed quote takes the rest of the picture as
// literal text.
std::vector<Piece> Split(const std::string& picture) {
  std::vector<Piece> pieces;
  auto literal = [&](char c) {
    if (pieces.empty() || pieces.back().letter) pieces.push_back(Piece{});
    pieces.back().text += c;
  };
  for (std::size_t i = 0; i < picture.size();) {
    char c = picture[i];
    if (c == '\'') {
      ++i;
      if (i < picture.size() && picture[i] == '\'') {  // '' is a quote
        literal('\'');
        ++i;
        continue;
      }
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            literal('\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        literal(picture[i++]);
      }
    } else if (IsField(c)) {
      std::size_t end = i;
      while (end < picture.size() && picture[end] == c) ++end;
      pieces.push_back(Piece{c, static_cast<int>(end - i), {}});
      i = end;
    } else {
      literal(c);
      ++i;
    }
  }
  return pieces;
}

std::string Number(unsigned value, int width) {
  char text[16];
  // Pads with zeros to at least width but never cuts: Number(7, 2) is "07" and Number(2024, 2) is
  // "2024".
  std::snprintf(text, sizeof text, "%0*u", width, value);
  return text;
}

}  // namespace

std::string FormatPicture(const std::string& picture, const SYSTEMTIME& time) {
  std::string out;
  for (const Piece& piece : Split(picture)) {
    // Any count above two still means two digits, except for y, where three or more means the
    // four-digit year.
    const int two = piece.count >= 2 ? 2 : 1;
    // Hours 0 and 12 both show as 12, so hour 0 reads as 12 AM and hour 13 as 1 PM.
    const unsigned hour12 = time.wHour % 12 == 0 ? 12u : time.wHour % 12u;
    switch (piece.letter) {
      case 0: out += piece.text; break;
      case 'd': out += Number(time.wDay, two); break;
      case 'M': out += Number(time.wMonth, two); break;
      case 'y': out += piece.count >= 3 ? Number(time.wYear, 4) : Number(time.wYear % 100u, 2); break;
      case 'H': out += Number(time.wHour, two); break;
      case 'h': out += Number(hour12, two); break;
      case 'm': out += Number(time.wMinute, two); break;
      case 's': out += Number(time.wSecond, two); break;
      // t gives A or P; tt or longer gives AM or PM.
      case 't': out += std::string(time.wHour < 12 ? "AM" : "PM").substr(0, piece.count >= 2 ? 2 : 1); break;
    }
  }
  return out;
}

bool ParsePicture(const std::string& picture, const char* text, const SYSTEMTIME& base, SYSTEMTIME* out) {
  if (!text || !out) return false;
  // Changes go to a copy, so *out is written only on a full match.
  SYSTEMTIME time = base;
  int hour12 = -1;
  int pm = -1;
  const char* at = text;
  for (const Piece& piece : Split(picture)) {
    if (!piece.letter) {
      // strncmp stops at the end of the text, so text that is too short fails here.
      if (std::strncmp(at, piece.text.c_str(), piece.text.size()) != 0) return false;
      at += piece.text.size();
      continue;
    }
    if (piece.letter == 't') {
      // At the end of the text *at is the terminator, which fails the A/P test.
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*at)));
      if (c != 'A' && c != 'P') return false;
      pm = c == 'P';
      ++at;
      if (piece.count >= 2) {
        if (std::toupper(static_cast<unsigned char>(*at)) != 'M') return false;
        ++at;
      }
      continue;
    }
    const int most = piece.letter == 'y' && piece.count >= 3 ? 4 : 2;
    int digits = 0;
    unsigned value = 0;
    while (digits < most && std::isdigit(static_cast<unsigned char>(at[digits]))) value = value * 10 + static_cast<unsigned>(at[digits++] - '0');
    // yy needs exactly two digits: "24" gives 2024 and "85" gives 1985. yyyy keeps the value as
    // read, so "24" is year 24.
    if (digits == 0 || (piece.letter == 'y' && piece.count < 3 && digits != 2)) return false;
    at += digits;
    switch (piece.letter) {
      case 'd': time.wDay = static_cast<WORD>(value); break;
      case 'M': time.wMonth = static_cast<WORD>(value); break;
      case 'y': time.wYear = static_cast<WORD>(piece.count >= 3 ? value : (value < 30 ? 2000 + value : 1900 + value)); break;
      case 'H': time.wHour = static_cast<WORD>(value); break;
      case 'h': hour12 = static_cast<int>(value); break;
      case 'm': time.wMinute = static_cast<WORD>(value); break;
      case 's': time.wSecond = static_cast<WORD>(value); break;
    }
  }
  // Text left over after the last piece means no match.
  if (*at) return false;
  // Settled last because tt may follow hh. With "hh:mm tt", "11:30 PM" gives 23 and "12:05 AM"
  // gives 0. Without h, PM adds 12 only to an H hour below 12: "3 PM" gives 15, and "15 PM" stays
  // 15.
  if (hour12 >= 0) {
    if (hour12 < 1 || hour12 > 12) return false;
    time.wHour = static_cast<WORD>(hour12 % 12 + (pm == 1 ? 12 : 0));
  } else if (pm >= 0 && time.wHour < 12) {
    time.wHour = static_cast<WORD>(time.wHour + (pm == 1 ? 12 : 0));
  }
  *out = time;
  return true;
}

}  // namespace platform::user
