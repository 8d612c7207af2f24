// Firmware files and the upload images made from them. The processor's user code comes
// as a legacy hexadecimal text ("update.dat") or as raw bytes, and becomes a user-code
// image (a 56-byte header, a 32-byte block header with the byte sum, the image bytes);
// the core and safe-core files lose their first 44 bytes and are packed with RleEncode2
// behind a 256-byte header, in 256-byte blocks padded with 0xFF. The microcontroller's
// code is uploaded as it is. The same files carry their versions: a "VERSION:" text, or
// for a core file a user code spread over bit 2 of its bytes 77 to 108.
//
// Every failure is a 'W' entry where it happens and a 0 result; a failed conversion
// leaves no image file behind.
#pragma once

#include "common/firmware/firmware_file.h"
#include "platform/types/wintypes.h"

class Version;

namespace firmware {

// The user code's image area: the largest image of the user-code conversions.
constexpr DWORD kUserCodeImageMax = 0x300000;
// The core conversion's buffers: the largest raw part, and the largest packed part.
constexpr DWORD kCoreRawMax = 0x80000;
constexpr DWORD kCorePackedMax = 0x80000;
// Sizes and marks of the image layouts.
constexpr DWORD kUserCodeHeaderSize = 56;
constexpr DWORD kBlockHeaderSize = 32;
constexpr DWORD kUserCodeMagic = 0x12345678;
constexpr DWORD kUserCodeFixed = 0x200000;
constexpr DWORD kCoreHeaderSize = 256;
constexpr DWORD kCoreMagic = 0x11114242;
constexpr DWORD kCoreSkippedBytes = 44;
constexpr DWORD kCoreBlockSize = 256;
// Core files: bit 2 of bytes 77 to 108 hold the user code's bits 0 to 31.
constexpr DWORD kUserCodeFirstByte = 77;
// ExtractVersionString's output holds at least this much.
constexpr DWORD kVersionTextSize = 80;

}  // namespace firmware

// The length of the image written (n + 88), or 0.
DWORD ConvertNios1Image(const char* textFile, const char* imageFile,
                        firmware::ImageCreation creation = firmware::ImageCreation::Replace);
DWORD ConvertNios2Image(const char* rawFile, const char* imageFile,
                        firmware::ImageCreation creation = firmware::ImageCreation::Replace);
// type 0 core, 1 safe core.
BOOL ConvertCoreImage(const char* coreFile, const char* imageFile, DWORD type,
                      firmware::ImageCreation creation = firmware::ImageCreation::Replace);

// The up to 31 characters after the first "VERSION:" in the file (cut at a zero byte).
// 0 for a null or empty name (out untouched), or with out empty when the file does not
// open or has no marker.
BOOL ExtractVersionString(const char* file, char* out);
// 0 for a null or empty name (code untouched), or with code 0 when the file does not open.
BOOL GetCoreFileUserCode(const char* file, DWORD* code);
BOOL GetImageFileVersion(const char* file, Version* version);
BOOL GetCoreFileVersion(const char* file, Version* version);
// A core file's user code read as a version: its "%08X" text parsed (so 0x200 is the
// version 200, and a code with a hexadecimal letter ends at that letter).
bool ParseCoreUserCode(DWORD code, Version* version);

// 0 to 15 for a hexadecimal digit, any other character 0 (see IsHexDigit).
DWORD HexDigitValue(char c);
bool IsHexDigit(char c);
