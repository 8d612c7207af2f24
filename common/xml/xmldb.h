// xmldb: a tree of records under one top-level element, each a "RECORD" element with an
// "ID" child, and the lookup of a record by its id.
#pragma once

#include "common/xml/xml.h"

class xmldb {
 public:
  xml& Tree() { return m_tree; }
  // Makes the record whose "ID" reads as id the current node; false when none does.
  bool Lookup(DWORD id);

 private:
  xml m_tree;
};
