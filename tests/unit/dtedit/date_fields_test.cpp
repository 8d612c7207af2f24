// The date field's text logic on tables of cases: stepping by the picture, the character
// filter, the separators and the range limits.
#include "mfcctrls/dtedit/date_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dtedit::FieldPlace;

struct StepCase {
  const char* picture;
  const char* separators;
  const char* text;
  int caret;
  int steps;  // positive: Up that often, negative: Down
  const char* expected;
  int fieldStart, fieldEnd;
};

// Steps as the edit does: each further step starts from the selected field.
dtedit::t_fieldstep Step(const StepCase& c) {
  dtedit::t_fieldstep step{c.text, c.caret, c.caret};
  const int count = c.steps < 0 ? -c.steps : c.steps;
  for (int i = 0; i < count; ++i) step = dtedit::StepDateField(step.text, step.fieldEnd, c.picture, c.separators, c.steps < 0 ? -1 : 1);
  return step;
}

TEST(DateFieldStep, StepsTheFieldUnderTheCaretWithinItsPictureBounds) {
  const StepCase cases[] = {
      {"dd-MM-yyyy", "-", "31-12-2008", 1, 1, "01-12-2008", 0, 2},     // day wraps 31 -> 1
      {"dd-MM-yyyy", "-", "31-12-2008", 8, -2, "31-12-2006", 6, 10},   // year written with four digits
      {"dd-MM-yyyy", "-", "31-12-2008", 4, 1, "31-01-2008", 3, 5},     // month wraps 12 -> 1
      {"dd-MM-yyyy", "-", "01-01-2008", 3, -1, "01-12-2008", 3, 5},    // month wraps 1 -> 12
      {"dd-MM-yyyy", "-", "01-01-0000", 10, -1, "01-01-9999", 6, 10},  // year 0 wraps to 9999
      {"yy", "/", "00", 0, -1, "99", 0, 2},                            // no separator: the last field
      {"MM", "/", "12", 2, 1, "01", 0, 2},
      {"d/M/yy", "/", "6/3/08", 0, 1, "7/3/08", 0, 1},                 // one letter: no leading zero
      {"d/M/yy", "/", "6/12/08", 3, 1, "6/1/08", 2, 3},
      {"d/M/yy", "/", "6/3/99", 5, 1, "6/3/00", 4, 6},                 // two-digit year wraps 99 -> 00
      {"d/M/y", "/", "6/3/9", 4, 1, "6/3/0", 4, 5},                    // one-digit year wraps at 9
      {"MM/dd/yyyy", "/", "12/31/2008", 4, 1, "12/01/2008", 3, 5},
      {"MM/dd/yyyy", "/", "", 0, 1, "0001", 0, 4},                     // empty text: the year field from 0
      {"", "/", "5", 1, 1, "06", 0, 2},                                // no picture: 1..12 with two digits
      {"dd.MM.yyyy", ".-", "31-12.2008", 1, 1, "01-12.2008", 0, 2},    // any separator of the set
  };
  for (const StepCase& c : cases) {
    dtedit::t_fieldstep step = Step(c);
    EXPECT_EQ(step.text, c.expected) << c.picture << " " << c.text << " caret " << c.caret;
    EXPECT_EQ(step.fieldStart, c.fieldStart) << c.text << " caret " << c.caret;
    EXPECT_EQ(step.fieldEnd, c.fieldEnd) << c.text << " caret " << c.caret;
  }
}

TEST(DateFieldStep, TextWithMoreFieldsThanThePictureStaysInBounds) {
  // A fourth field is a middle field, bounded by the picture's middle part; a picture
  // without the separator gives the whole picture to every place.
  EXPECT_EQ(dtedit::StepDateField("1/2/3/4", 5, "M/d/y", "/", 1).text, "1/2/4/4");
  EXPECT_EQ(dtedit::PicturePart("yyyy", "/", FieldPlace::middle), "");
  EXPECT_EQ(dtedit::PicturePart("yyyy", "/", FieldPlace::first), "yyyy");
  EXPECT_EQ(dtedit::PicturePart("yyyy", "/", FieldPlace::last), "yyyy");
  EXPECT_EQ(dtedit::PicturePart("dd/MM", "/", FieldPlace::middle), "MM");
  // A caret past the end or before the start is taken at the nearest end.
  EXPECT_EQ(dtedit::StepDateField("12/31/2008", 99, "MM/dd/yyyy", "/", 1).text, "12/31/2009");
  EXPECT_EQ(dtedit::StepDateField("12/31/2008", -3, "MM/dd/yyyy", "/", 1).text, "01/31/2008");
}

TEST(DateFieldBounds, FollowThePicturePart) {
  struct Case {
    const char* part;
    int lower, upper, width;
  } const cases[] = {
      {"", 1, 12, 2}, {"dd", 1, 31, 2}, {"d", 1, 31, 0}, {"MM", 1, 12, 2}, {"M", 1, 12, 0},
      {"y", 0, 9, 0}, {"yy", 0, 99, 2}, {"yyyy", 0, 9999, 4}, {"Y", 0, 9, 0}, {"x", 1, 12, 0},
  };
  for (const Case& c : cases) {
    dtedit::t_fieldbounds b = dtedit::FieldBounds(c.part);
    EXPECT_EQ(b.lower, c.lower) << c.part;
    EXPECT_EQ(b.upper, c.upper) << c.part;
    EXPECT_EQ(b.width, c.width) << c.part;
  }
}

TEST(DateFieldFilter, LetsThroughDigitsTheSeparatorOrTheAllowedCharacters) {
  struct Case {
    unsigned ch;
    const char* allowed;
    bool passes;
  } const cases[] = {
      {'7', "", true},  {'/', "", true},   {'a', "", false},  {'-', "", false},  {' ', "", false},
      {8, "", true},    {3, "", true},     {'a', "ab", true}, {'7', "ab", false}, {'/', "0123.", false},
      {'.', "0123.", true}, {0xE9, "", false}, {0x141, "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(dtedit::IsCharAllowed(c.ch, c.allowed, "/"), c.passes) << c.ch << " " << c.allowed;
}

TEST(DateFieldFilter, SeparatorsAreTheAllowedNonDigitsOrTheDateSeparator) {
  EXPECT_EQ(dtedit::SteppingSeparators("/", ""), "/");
  EXPECT_EQ(dtedit::SteppingSeparators(". ", ""), ".");
  EXPECT_EQ(dtedit::SteppingSeparators("/", "0123456789.-"), ".-");
  EXPECT_EQ(dtedit::SteppingSeparators("/", "0123456789"), "");
}

TEST(DateFieldHelpers, FindFirstAndLastOf) {
  EXPECT_EQ(FindFirstOf("12/31/2008", "/", 0), 2);
  EXPECT_EQ(FindFirstOf("12/31/2008", "/", 3), 5);
  EXPECT_EQ(FindFirstOf("12/31/2008", "/", 6), -1);
  EXPECT_EQ(FindFirstOf("12/31/2008", "/", 40), -1);
  EXPECT_EQ(FindFirstOf(nullptr, "/", 0), -1);
  EXPECT_EQ(FindLastOf("12/31-2008", "/-"), 5);
  EXPECT_EQ(FindLastOf("2008", "/-"), -1);
  EXPECT_EQ(FindLastOf(nullptr, "/"), -1);
}

TEST(DateRange, ALimitIsPassedOnlyByAValidDateOutsideIt) {
  const COleDateTime low(2008, 1, 1, 0, 0, 0), high(2008, 12, 31, 0, 0, 0);
  COleDateTime bad;
  bad.SetStatus(COleDateTime::invalid);
  EXPECT_EQ(dtedit::PassedLimit(COleDateTime(2007, 12, 31, 0, 0, 0), &low, &high), &low);
  EXPECT_EQ(dtedit::PassedLimit(COleDateTime(2009, 1, 1, 0, 0, 0), &low, &high), &high);
  EXPECT_EQ(dtedit::PassedLimit(COleDateTime(2008, 6, 1, 0, 0, 0), &low, &high), nullptr);
  EXPECT_EQ(dtedit::PassedLimit(COleDateTime(2001, 6, 1, 0, 0, 0), nullptr, &high), nullptr);
  EXPECT_EQ(dtedit::PassedLimit(COleDateTime(2011, 6, 1, 0, 0, 0), &low, nullptr), nullptr);
  EXPECT_EQ(dtedit::PassedLimit(bad, &low, &high), nullptr);
}

}  // namespace
