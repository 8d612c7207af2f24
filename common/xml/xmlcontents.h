// ContentsForRead: holds a node's contents in memory for one read. Contents left in the
// file are loaded and freed again at the end of the read.
#pragma once

#include "common/xml/xmlitem.h"

class ContentsForRead {
 public:
  ContentsForRead(xml* tree, xmlitem* node, bool load = true) : m_node(node) {
    DWORD flags = node->Flags();
    if (!load || !(flags & xmlitem::kContentsOnDisk) || (flags & xmlitem::kContentsLoaded)) return;
    m_loaded = node->LoadContents(tree);
    m_failed = !m_loaded;
  }
  ~ContentsForRead() {
    if (m_loaded) m_node->UnloadContents();
  }
  ContentsForRead(const ContentsForRead&) = delete;
  ContentsForRead& operator=(const ContentsForRead&) = delete;
  bool Failed() const { return m_failed; }

 private:
  xmlitem* m_node;
  bool m_loaded = false;
  bool m_failed = false;
};
