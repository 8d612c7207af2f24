// Input streams of the markup scanner. Both deliver one byte at a time as 1..255 and 0 for
// the end of input (a NUL byte ends the input too), and tell the byte offset of the next
// character, so that the parser can record where parts it leaves in a file lie.
//
// XmlFileStream reads a file as bytes through an 8192-byte buffer and delivers a CR-LF
// pair as one LF (the position still counts both bytes). The same stream, attached to a
// byte range of an open file, reads the parts left on disk, so that what is loaded later
// is read exactly as a full parse reads it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/types/wintypes.h"

// An open source file, shared by the file stream that parses it and the tree that loads
// its lazy parts later.
class XmlSourceFile {
 public:
  // Null when the file cannot be opened for reading.
  static std::shared_ptr<XmlSourceFile> Open(const char* name);
  // Size in bytes; false (with the entry named) when it cannot be had.
  bool GetSize(std::uint64_t* size);
  // Reads up to n bytes at offset; returns the count, 0 at the end or after a read error.
  size_t Read(std::uint64_t offset, void* buffer, size_t n);
  bool ReadFailed() const { return m_failed; }
  const std::string& Name() const { return m_name; }

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> m_file;
  std::string m_name;
  std::uint64_t m_offset = 0;  // where the next fread reads
  bool m_failed = false;
};

class XmlFileStream {
 public:
  static constexpr size_t kBufferSize = 8192;
  // The buffer is refilled as the file is read: what Span shows is gone after the next fill.
  static constexpr bool kInputStaysPut = false;
  // Parts left by a parse lie in the tree's file.
  static constexpr bool kPartsInFile = true;

  // Opens name for a parse: 'W' "Error opening %s\n", "fseek error %s\n" or
  // "ftell error %s\n" and false on failure.
  bool Open(const char* name);
  // Reads the bytes [start, end) of an open file.
  void Attach(std::shared_ptr<XmlSourceFile> file, std::uint64_t start, std::uint64_t end);

  int GetChar() {
    if (m_index == m_fill && !Refill()) return 0;
    unsigned char c = m_buffer[m_index++];
    ++m_position;
    return c == '\r' ? AfterCr() : c;
  }
  // The bytes ready in the buffer, for a scanner that takes runs of plain characters at
  // once; it must leave a CR to GetChar. Skip(n) takes n of them.
  const unsigned char* Span(size_t* available) {
    if (m_index == m_fill && !Refill()) {
      *available = 0;
      return nullptr;
    }
    *available = m_fill - m_index;
    return m_buffer.data() + m_index;
  }
  void Skip(size_t n) {
    m_index += n;
    m_position += n;
  }
  std::uint64_t GetPosition() const { return m_position; }
  std::uint64_t GetSize() const { return m_size; }
  bool ReadFailed() const { return m_file && m_file->ReadFailed(); }
  const std::shared_ptr<XmlSourceFile>& Source() const { return m_file; }

 private:
  bool Refill();
  int AfterCr();

  std::shared_ptr<XmlSourceFile> m_file;
  std::array<unsigned char, kBufferSize> m_buffer;
  size_t m_index = 0;
  size_t m_fill = 0;
  std::uint64_t m_position = 0;  // file offset of the next character
  std::uint64_t m_next = 0;      // file offset of the next buffer fill
  std::uint64_t m_end = 0;       // no byte at or after it is read
  std::uint64_t m_size = 0;
};

class XmlMemStream {
 public:
  // The whole text is in memory for the whole parse: what Span shows stays valid.
  static constexpr bool kInputStaysPut = true;
  // Parts left by a parse lie in a text that is gone after it: they cannot be loaded.
  static constexpr bool kPartsInFile = false;

  int Open(const char* text, DWORD length) {
    m_text = text;
    m_length = length;
    m_position = 0;
    return 1;
  }
  int GetChar() { return m_position < m_length ? static_cast<unsigned char>(m_text[m_position++]) : 0; }
  const unsigned char* Span(size_t* available) {
    *available = static_cast<size_t>(m_length - m_position);
    return reinterpret_cast<const unsigned char*>(m_text) + m_position;
  }
  void Skip(size_t n) { m_position += n; }
  std::uint64_t GetPosition() const { return m_position; }
  std::uint64_t GetSize() const { return m_length; }

 private:
  const char* m_text = nullptr;
  std::uint64_t m_length = 0;
  std::uint64_t m_position = 0;
};
