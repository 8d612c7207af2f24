/*
 * Tests three run-length codec variants. The encoders are checked against hand-written byte
 * vectors. Each encoder and decoder pair must round-trip crafted inputs and seeded random ones,
 * and every encoded size must stay within RleEncodeBound. The decoders must return kRleDecodeError
 * for input that ends inside a code or needs more room than allowed. kCodecs holds variant n at
 * index n - 1, and every test reaches a codec that way.
 */
#include "common/firmware/rle_codecs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
using Encoder = DWORD (*)(const BYTE*, BYTE*, DWORD);
using Decoder = DWORD (*)(const BYTE*, BYTE*, DWORD, DWORD);

// The variant number is the one RleEncodeBound takes, so a codec's buffer size and its functions
// come from one entry.
struct Codec {
  int variant;
  Encoder encode;
  Decoder decode;
};

const Codec kCodecs[] = {{1, RleEncode1, RleDecode1}, {2, RleEncode2, RleDecode2}, {3, RleEncode3, RleDecode3}};

// The encoders take no output capacity, so the buffer is first sized by the variant's bound. It is
// then trimmed to the length the encoder returns.
Bytes Encode(const Codec& codec, const Bytes& input) {
  Bytes out(RleEncodeBound(codec.variant, static_cast<DWORD>(input.size())));
  out.resize(codec.encode(input.data(), out.data(), static_cast<DWORD>(input.size())));
  return out;
}

Bytes Same(std::size_t n, BYTE b) { return Bytes(n, b); }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Cycles through 1..255 and never gives 0, so no two neighbours are equal and no zero byte
// appears. For example, i = 254 gives 255 and i = 255 wraps back to 1.
Bytes Distinct(std::size_t n) {
  Bytes out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<BYTE>(i % 255 + 1));
  return out;
}

struct Vector {
  const char* name;
  int variant;
  Bytes input;
  Bytes expected;
};

TEST(RleEncode, KnownVectors) {
  Bytes distinct = Distinct(200);
  // The expected variant 2 output for 200 distinct bytes is header 0x7F and the first 127 bytes,
  // then header 0x49 (73) and the other 73. 127 + 73 = 200.
  Bytes twoGroups = Cat({{0x7F}, Bytes(distinct.begin(), distinct.begin() + 127), {0x49}, Bytes(distinct.begin() + 127, distinct.end())});
  // Lengths after a code byte are little-endian, as the vectors show: 300 is 0x2C 0x01. In variant
  // 2 a run of 70000 becomes 65521 (0xFFF1) plus 4479 (0x117F).
  const Vector vectors[] = {
      {"10 zeros", 2, Same(10, 0), {0x8A}},
      {"200 zeros", 2, Same(200, 0), {0x81, 0xC8}},
      {"300 zeros", 2, Same(300, 0), {0x80, 0x2C, 0x01}},
      {"two zeros are a run", 2, Same(2, 0), {0x82}},
      {"one zero is a literal", 2, {0x00}, {0x01, 0x00}},
      {"three equal bytes stay literal", 2, {5, 5, 5}, {0x03, 5, 5, 5}},
      {"four equal bytes are a run", 2, {5, 5, 5, 5}, {0x00, 0x04, 0x05}},
      {"run of 256", 2, Same(256, 7), {0x00, 0x00, 0x00, 0x01, 0x07}},
      {"run of 70000 is split at 65521", 2, Same(70000, 9), {0x00, 0x00, 0xF1, 0xFF, 9, 0x00, 0x00, 0x7F, 0x11, 9}},
      {"200 distinct bytes", 2, distinct, twoGroups},
      {"300 blanks", 1, Same(300, 0x20), {0x81, 0x2C, 0x01, 0x00, 0x00, 0x20}},
      {"4 blanks", 1, Same(4, 0x20), {0x82, 0x04}},
      {"3 zeros", 1, Same(3, 0), {0x00, 0x03}},
      {"5 equal bytes", 1, Same(5, 9), {0x85, 9}},
      {"200 equal bytes", 1, Same(200, 9), {0x80, 200, 9}},
      {"two equal bytes stay literal", 1, {9, 9}, {0x02, 9, 9}},
      {"single-bit byte", 3, {0x40}, {0x06}},
      {"one zero", 3, {0x00}, {0x82}},
      {"127 zeros", 3, Same(127, 0), {0x81, 0x00}},
      {"381 zeros", 3, Same(381, 0), {0x80, 0x7D, 0x01}},
      {"literal closed by a single-bit byte", 3, {0x41, 0x01, 0x43}, {0x08, 0x41, 0x00, 0x08, 0x43}},
      {"run of four", 3, Same(4, 0x41), {0x81, 0xFE, 0x04, 0x41}},
      {"run of 300", 3, Same(300, 0x41), {0x81, 0xFF, 0x2C, 0x01, 0x41}},
      {"zero run of 70000 is split", 3, Same(70000, 0), {0x80, 0xFF, 0xFF, 0x80, 0x71, 0x11}},
      {"byte run of 70000 is split", 3, Same(70000, 0x41), {0x81, 0xFF, 0xFF, 0xFF, 0x41, 0x81, 0xFF, 0x71, 0x11, 0x41}},
  };
  for (const Vector& v : vectors) {
    // The vector's variant picks the codec, so vectors of all three variants share one table.
    EXPECT_EQ(Encode(kCodecs[v.variant - 1], v.input), v.expected) << v.name;
  }
}

// Runs of the lengths where the codes change, of zeros, blanks, single-bit and other
// bytes, at the start, in the middle and at the end of literal text.
std::vector<Bytes> CraftedInputs() {
  // The empty input and single bytes are included, along with distinct text just under and over
  // 127 bytes.
  std::vector<Bytes> inputs{{}, {0x00}, {0x41}, Distinct(127), Distinct(128), Distinct(1000)};
  // These lengths sit on each side of the points where the vectors show a code's form changing:
  // 127/128, 255/256, 380/381, 65521/65522 and 65535/65536.
  const std::size_t lengths[] = {1, 2, 3, 4, 127, 128, 255, 256, 380, 381, 65521, 65522, 65535, 65536, 70000};
  const BYTE bytes[] = {0x00, 0x20, 0x40, 0x41};
  for (std::size_t n : lengths) {
    for (BYTE b : bytes) {
      inputs.push_back(Same(n, b));
      inputs.push_back(Cat({Distinct(5), Same(n, b), Distinct(3)}));
      // Two runs of the same byte, split by a single 0x01, test a run followed closely by another
      // of its own byte.
      inputs.push_back(Cat({Same(n, b), {0x01}, Same(n, b)}));
    }
  }
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  for (int i = 0; i < 20; ++i) {
    Bytes noise(static_cast<std::size_t>(random() % 5000));
    // Few distinct values, so that short runs of every kind turn up.
    for (BYTE& b : noise) b = static_cast<BYTE>(random() % 4 == 0 ? random() : random() % 3);
    inputs.push_back(noise);
  }
  return inputs;
}

TEST(RleCodecs, EveryDecoderRestoresItsEncodersInput) {
  for (const Codec& codec : kCodecs) {
    for (const Bytes& input : CraftedInputs()) {
      DWORD n = static_cast<DWORD>(input.size());
      Bytes packed = Encode(codec, input);
      ASSERT_LE(packed.size(), RleEncodeBound(codec.variant, n)) << "variant " << codec.variant;
      // The buffer holds one byte beyond the capacity given to the decoder, which receives exactly
      // n.
      Bytes restored(input.size() + 1);
      DWORD size = codec.decode(packed.data(), restored.data(), static_cast<DWORD>(packed.size()), n);
      ASSERT_EQ(size, n) << "variant " << codec.variant << " length " << n;
      restored.resize(size);
      ASSERT_EQ(restored, input) << "variant " << codec.variant << " length " << n;
      if (n > 0) {
        // With room one byte short, the decoder must refuse rather than return a shorter length.
        EXPECT_EQ(codec.decode(packed.data(), restored.data(), static_cast<DWORD>(packed.size()), n - 1), kRleDecodeError)
            << "one byte short of room, variant " << codec.variant;
      }
    }
  }
}

TEST(RleCodecs, WorstCaseInputsStayWithinTheBound) {
  Bytes alternating;
  // 1000 pairs make 2000 bytes in which no byte equals its neighbour and every other byte is zero.
  for (int i = 0; i < 1000; ++i) alternating.insert(alternating.end(), {0x41, 0x00});
  for (const Codec& codec : kCodecs) {
    for (const Bytes& input : {alternating, Distinct(1), Distinct(4000)}) {
      EXPECT_LE(Encode(codec, input).size(), RleEncodeBound(codec.variant, static_cast<DWORD>(input.size())));
    }
  }
  EXPECT_EQ(Encode(kCodecs[2], alternating).size(), 3000u);  // 08 41 82 per pair
}

struct Broken {
  const char* name;
  int variant;
  Bytes input;
  DWORD capacity;
};

TEST(RleDecode, RefusesInputsThatEndInsideACodeOrOverflow) {
  const Broken cases[] = {
      {"literal cut short", 1, {0x05, 1, 2}, 100},
      {"32-bit length cut short", 1, {0x81, 0x01, 0x00, 0x00}, 100},
      {"run without its byte", 1, {0x85}, 100},
      {"run beyond the room", 1, {0x81, 0x00, 0x00, 0x01, 0x00, 0x07}, 100},
      {"lone run code", 2, {0x00}, 100},
      {"16-bit run without its byte", 2, {0x00, 0x00, 0x10, 0x00}, 100},
      {"zero run beyond the room", 2, {0x80, 0xFF, 0xFF}, 100},
      {"literal beyond the room", 2, {0x03, 1, 2, 3}, 2},
      {"extended code alone", 3, {0x81}, 100},
      {"byte run cut short", 3, {0x81, 0xFF, 0x01}, 100},
      {"literal cut short", 3, {0x0A, 1}, 100},
      {"single bit beyond the room", 3, {0x05}, 0},
  };
  for (const Broken& c : cases) {
    // The buffer has 16 bytes beyond the capacity the decoder is told, and each case must still
    // end in kRleDecodeError.
    Bytes out(c.capacity + 16);
    EXPECT_EQ(kCodecs[c.variant - 1].decode(c.input.data(), out.data(), static_cast<DWORD>(c.input.size()), c.capacity),
              kRleDecodeError)
        << c.name;
  }
}

// The call without a capacity still refuses a literal that claims five bytes but carries one. A
// lone 0x84 decodes to 4 bytes, and an input length of 0 yields 0.
TEST(RleDecode, ThreeArgumentFormStillChecksItsInput) {
  Bytes out(16);
  const BYTE cut[] = {0x05, 1};
  EXPECT_EQ(RleDecode2(cut, out.data(), sizeof cut), kRleDecodeError);
  const BYTE fine[] = {0x84};
  EXPECT_EQ(RleDecode2(fine, out.data(), sizeof fine), 4u);
  EXPECT_EQ(RleDecode2(fine, out.data(), 0), 0u);
}

}  // namespace
