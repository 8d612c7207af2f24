// Parts of a tree left in the file by the parser, loaded when they are first read. They
// are read through the same file stream and scanner as a full parse, so that a part loaded
// later equals what a full parse gives.
#include <new>
#include <string>

#include "common/log/log.h"
#include "common/xml/xml.h"
#include "common/xml/xmlarena.h"
#include "common/xml/xmlitem.h"
#include "common/xml/xmlparser.h"
#include "common/xml/xmlstreams.h"

namespace {

// The open source file of node's parts, or null after a 'W' entry saying why there is none.
const std::shared_ptr<XmlSourceFile>* SourceOf(xml* tree, DWORD flags) {
  if (!tree) {
    LOG_W("No Base\n");
    return nullptr;
  }
  if (!tree->GetSource() || (flags & xmlitem::kRangeInMemory)) {
    const char* file = tree->GetFileName();
    LOG_W("No file given %s\n", file && !(flags & xmlitem::kRangeInMemory) ? file : "");
    return nullptr;
  }
  return &tree->GetSource();
}

}  // namespace

bool xmlitem::LoadContents(xml* tree) {
  if (!(m_flags & kContentsOnDisk) || (m_flags & kContentsLoaded)) return true;
  const std::shared_ptr<XmlSourceFile>* source = SourceOf(tree, m_flags);
  if (!source) return false;
  XmlScanner<XmlFileStream> scanner;
  scanner.Stream().Attach(*source, m_fileStart, m_fileEnd);
  std::string text;
  try {
    if (!XmlReadText(scanner, text) || (*source)->ReadFailed() || scanner.Stream().GetPosition() != m_fileEnd) {
      LOG_W("Fread err\n");
      return false;
    }
  } catch (const std::bad_alloc&) {
    LOG_W("Malloc err %u\n", static_cast<unsigned>(m_fileEnd - m_fileStart + 1));
    return false;
  }
  try {
    SetContents(text);
  } catch (const std::bad_alloc&) {
    LOG_W("Malloc err %u\n", static_cast<unsigned>(m_fileEnd - m_fileStart + 1));
    return false;
  }
  m_flags |= kContentsOnDisk | kContentsLoaded;
  return true;
}

void xmlitem::UnloadContents() {
  if (!(m_flags & kContentsLoaded)) return;
  m_flags &= ~kContentsLoaded;
  FreeContents();
}

bool xmlitem::LoadChildren(xml* tree) {
  if ((m_flags & kChildrenLoaded) || !(m_flags & kChildrenOnDisk)) return true;
  const std::shared_ptr<XmlSourceFile>* source = SourceOf(tree, m_flags);
  if (!source) return false;
  XmlFileStream stream;
  stream.Attach(*source, m_fileStart, m_fileEnd);
  std::string markup;
  try {
    markup.reserve(m_fileEnd - m_fileStart + 32);
    markup = "<ROOT>\n";
    while (int c = stream.GetChar()) markup.push_back(static_cast<char>(c));
    markup += "\n</ROOT>";
  } catch (const std::exception&) {
    LOG_W("Malloc err %u\n", static_cast<unsigned>(m_fileEnd - m_fileStart + 32));
    return false;
  }
  if ((*source)->ReadFailed() || stream.GetPosition() != m_fileEnd) {
    LOG_W("Fread err\n");
    return false;
  }
  xml part;
  if (!part.LoadFromBuffer(markup.data(), static_cast<DWORD>(markup.size()), xml::kNoContentsLimit, xml::kNoLevelLimit, 0)) {
    LOG_W("Error loading tree\n");
    return false;
  }
  if (m_firstChild) {
    LOG_W("Child is not NULL\n");
    return false;
  }
  AdoptChildren(*part.GetRoot());
  XmlArena::Of(this)->Adopt(part.Arena());
  m_flags |= kChildrenLoaded;
  return true;
}

void xmlitem::UnloadChildren(xml* tree) {
  if (!(m_flags & kChildrenOnDisk) || !(m_flags & kChildrenLoaded)) return;
  if (tree) tree->ForgetBelow(this);
  DropChildren();
  m_flags &= ~kChildrenLoaded;
}
