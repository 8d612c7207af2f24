/*
 * Implements the file half of the XML streams. XmlSourceFile wraps an opened stdio file, tracks
 * the offset where the next fread lands so it seeks only when a read starts elsewhere, and marks
 * read errors. XmlFileStream::Open gets a source, asks it for its size and attaches to the range
 * [0, size). Refill then reads that range one buffer at a time, and AfterCr folds a CR-LF pair
 * into one LF.
 */
#include "common/xml/xmlstreams.h"

#include <algorithm>

#include "common/log/log.h"
#include "common/xml/xmltrace.h"
#include "platform/kernel/regular_stream.h"

std::shared_ptr<XmlSourceFile> XmlSourceFile::Open(const char* name) {
  std::FILE* file = platform::kernel::OpenRegularStream(name);
  if (!file) return nullptr;
  auto source = std::make_shared<XmlSourceFile>();
  source->m_file.reset(file);
  source->m_name = name;
  // The streams fill buffers of their own; a second buffer here would only copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return source;
}

bool XmlSourceFile::GetSize(std::uint64_t* size) {
  std::FILE* file = m_file.get();
  if (std::fseek(file, 0, SEEK_END) != 0) {
    LOG_W("fseek error %s\n", m_name.c_str());
    return false;
  }
  long end = std::ftell(file);
  if (end == -1) {
    LOG_W("ftell error %s\n", m_name.c_str());
    return false;
  }
  *size = static_cast<std::uint64_t>(end);
  // Seeking to the end moved the file position there, so the next Read at offset 0 seeks back.
  m_offset = *size;
  return true;
}

size_t XmlSourceFile::Read(std::uint64_t offset, void* buffer, size_t n) {
  std::FILE* file = m_file.get();
  // Sequential Refill calls ask for the offset just read, so they read without a seek.
  if (offset != m_offset) {
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
      m_failed = true;
      return 0;
    }
    m_offset = offset;
  }
  size_t got = std::fread(buffer, 1, n, file);
  m_offset += got;
  // A short read at end of file is no failure; only ferror marks one, and clearerr resets the
  // indicator for later reads.
  if (got < n && std::ferror(file)) {
    m_failed = true;
    std::clearerr(file);
  }
  return got;
}

bool XmlFileStream::Open(const char* name) {
  std::shared_ptr<XmlSourceFile> file = XmlSourceFile::Open(name);
  if (!file) {
    LOG_W("Error opening %s\n", name);
    return false;
  }
  XML_T("Opening %s OK\n", name);
  std::uint64_t size = 0;
  if (!file->GetSize(&size)) return false;
  Attach(std::move(file), 0, size);
  m_size = size;
  return true;
}

void XmlFileStream::Attach(std::shared_ptr<XmlSourceFile> file, std::uint64_t start, std::uint64_t end) {
  m_file = std::move(file);
  m_index = m_fill = 0;
  m_position = m_next = start;
  m_end = end;
  m_size = end;
}

bool XmlFileStream::Refill() {
  if (!m_file || m_next >= m_end) return false;
  // Never more than one buffer nor past m_end: with 100 bytes left, want is 100.
  size_t want = static_cast<size_t>(std::min<std::uint64_t>(kBufferSize, m_end - m_next));
  size_t got = m_file->Read(m_next, m_buffer.data(), want);
  if (got == 0) return false;
  m_next += got;
  m_index = 0;
  m_fill = got;
  return true;
}

int XmlFileStream::AfterCr() {
  // A CR at the end of the buffer refills before looking for the LF; with no byte after it, the
  // lone CR is returned.
  if (m_index == m_fill && !Refill()) return '\r';
  if (m_buffer[m_index] != '\n') return '\r';
  ++m_index;
  // The LF is taken here, so the position still counts both bytes of the pair.
  ++m_position;
  return '\n';
}
