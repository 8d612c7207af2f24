// TraversAndPrint: the tree as 'I' entries of the log, for diagnostics.
#include <cstdio>

#include "common/log/log.h"
#include "common/xml/xml.h"
#include "common/xml/xmlcontents.h"
#include "common/xml/xmltrace.h"

namespace {

// Depths are counted from 0, so levels 0 to 10 are printed. A node at depth 11 fails the whole
// dump.
constexpr unsigned kMaxDumpDepth = 10;

// The text shown for a node's contents: at most the first 79 characters.
const char* ContentsText(const xmlitem& node, const char* onDisk) {
  // Contents in memory are shown first. Contents left in the file show as the caller's marker, and
  // a node without contents shows as NULL.
  if (node.HasContents()) return node.ContentsText();
  if (node.Flags() & xmlitem::kContentsOnDisk) return onDisk;
  return "NULL";
}

}  // namespace

bool xml::TraversAndPrint(DWORD fromCurrent, DWORD flags) {
  XML_T("TraversAndPrint %s\n", m_hasFileName ? m_fileName.c_str() : "");
  xmlitem* start;
  // Both 0 and -1 mean the dump starts from the root.
  if (fromCurrent == 0 || fromCurrent == static_cast<DWORD>(-1)) {
    if (!m_root) {
      LOG_W("No root\n");
      return false;
    }
    start = m_root.get();
  } else {
    if (!m_current) {
      LOG_W("No current node\n");
      return false;
    }
    start = m_current;
  }
  return DumpNode(start, 0, flags);
}

bool xml::DumpNode(xmlitem* node, unsigned depth, DWORD flags) {
  if (depth > kMaxDumpDepth) {
    // A deep file is no reason to end the program.
    LOG_W("XML level execeeds 10\n");
    return false;
  }
  DWORD nodeFlags = node->Flags();
  if ((nodeFlags & xmlitem::kContentsOnDisk) && (nodeFlags & xmlitem::kChildrenOnDisk)) LOG_W("Not possible\n");
  char p[32];  // depth as "%02u" and one blank per level
  // Depth 3 gives "03" followed by three blanks. Depth is capped at 10, so the prefix fits the
  // buffer.
  std::snprintf(p, sizeof p, "%02u%*s", depth, static_cast<int>(depth), "");
  const char* name = node->GetName();
  // Children still in the file are loaded unless the caller keeps them there. They are not
  // unloaded afterwards.
  bool childrenOnDisk = (nodeFlags & xmlitem::kChildrenOnDisk) && !(nodeFlags & xmlitem::kChildrenLoaded);
  if (childrenOnDisk && !(flags & kDumpKeepChildrenOnDisk)) {
    if (!node->LoadChildren(this)) {
      LOG_W("Error loading tree\n");
      return false;
    }
    childrenOnDisk = false;
  }
  // Contents left in the file are loaded for this node only and freed again when DumpNode returns.
  ContentsForRead contents(this, node, !(flags & kDumpKeepContentsOnDisk));
  xmlitem* child = node->FirstChildInMemory();
  if (!child) {
    // The children stay in the file, so a placeholder stands for them.
    if (childrenOnDisk) {
      LOG_I("%s<%s>\n", p, name);
      LOG_I("%s **TREELINK**\n", p);
      LOG_I("%s</%s>\n", p, name);
    } else if (node->HasContents() && node->Contents().size() >= 79) {
      LOG_I("%s<%s>%.79s .....</%s>\n", p, name, node->ContentsText(), name);
    } else {
      LOG_I("%s<%s>%.79s</%s>\n", p, name, ContentsText(*node, "**ISLINK**"), name);
    }
    return true;
  }
  LOG_I("%s<%s>\n", p, name);
  LOG_I("%s %.79s\n", p, ContentsText(*node, "**ISLINK**´"));
  for (; child; child = child->GetNext())
    if (!DumpNode(child, depth + 1, flags)) return false;
  LOG_I("%s</%s>\n", p, name);
  return true;
}
