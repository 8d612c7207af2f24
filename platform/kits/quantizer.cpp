/*
 * Implements the tree steps a subclass drives. InsertColor walks down from a slot, making nodes
 * until a leaf takes the sample. MergeDeepestNode turns one inner node into a leaf and keeps the
 * leaf count in step. FillColorTable walks the finished tree and writes one averaged entry per
 * leaf.
 */
#include "platform/kits/quantizer.h"

#include <algorithm>

namespace {

constexpr UINT kMaxColorBits = 8;

// Picks the child from one bit of each channel. For example, at level 0 (shift 7) with r=0x80,
// g=0x00, b=0xFF the index is (1<<2)|(0<<1)|1 = 5.
int ChildIndex(BYTE r, BYTE g, BYTE b, UINT level) {
  int shift = 7 - static_cast<int>(level);
  return (((r >> shift) & 1) << 2) | (((g >> shift) & 1) << 1) | ((b >> shift) & 1);
}

}  // namespace

CQuantizer::CQuantizer(UINT nMaxColors, UINT nColorBits)
    : m_nMaxColors(std::max(nMaxColors, 1u)), m_nColorBits(std::min(nColorBits, kMaxColorBits)) {}

CQuantizer::~CQuantizer() = default;

void CQuantizer::InsertColor(std::unique_ptr<Node>* ppNode, BYTE r, BYTE g, BYTE b, UINT nColorBits, UINT nLevel,
                             UINT* pLeafCount, ReducibleLists& reducibleNodes) {
  if (!ppNode || !pLeafCount) return;
  // Clamping keeps every inner level at 7 or less, so ChildIndex's shift stays at 0 or more and
  // reducibleNodes[level] stays inside its eight lists.
  nColorBits = std::min(nColorBits, kMaxColorBits);
  for (UINT level = nLevel;; ++level) {
    std::unique_ptr<Node>& slot = *ppNode;
    if (!slot) {
      slot = std::make_unique<Node>();
      // With nColorBits 5, nodes made at levels 0 to 4 are inner and level 5 is a leaf.
      slot->leaf = level >= nColorBits;
      if (slot->leaf)
        ++*pLeafCount;
      else
        reducibleNodes[level].push_back(slot.get());
    }
    Node& node = *slot;
    // Checked on the node rather than the level, because a leaf made by MergeDeepestNode can sit
    // above nColorBits and must stop the descent there.
    if (node.leaf) {
      ++node.pixels;
      node.red_sum += r;
      node.green_sum += g;
      node.blue_sum += b;
      return;
    }
    ppNode = &node.children[ChildIndex(r, g, b, level)];
  }
}

BOOL CQuantizer::MergeDeepestNode(UINT /*nColorBits*/, UINT* pLeafCount, ReducibleLists& reducibleNodes) {
  if (!pLeafCount) return FALSE;
  // Always the deepest level that has reducible nodes, whatever the caller's colour bits:
  // the children folded away are then leaves that no list points at.
  auto deepest = std::find_if(reducibleNodes.rbegin(), reducibleNodes.rend(),
                              [](const std::vector<Node*>& list) { return !list.empty(); });
  if (deepest == reducibleNodes.rend()) return FALSE;
  // The back of the list is the node most recently made at that level.
  Node* node = deepest->back();
  deepest->pop_back();
  UINT children = 0;
  for (std::unique_ptr<Node>& child : node->children) {
    if (!child) continue;
    node->pixels += child->pixels;
    node->red_sum += child->red_sum;
    node->green_sum += child->green_sum;
    node->blue_sum += child->blue_sum;
    child.reset();
    ++children;
  }
  node->leaf = true;
  if (children == 0)
    ++*pLeafCount;  // an inner node left without children: it still becomes one leaf
  else
    *pLeafCount -= children - 1;
  return TRUE;
}

void CQuantizer::FillColorTable(RGBQUAD* prgb) const {
  if (!prgb || !m_pTree) return;
  UINT index = 0;
  FillFrom(*m_pTree, prgb, &index);
}

void CQuantizer::FillFrom(const Node& node, RGBQUAD* prgb, UINT* index) {
  if (node.leaf) {
    // Using at least 1 keeps a leaf with no samples, such as a childless merged node, from
    // dividing by zero; its entry is black.
    std::uint64_t n = std::max<std::uint64_t>(node.pixels, 1);
    // The caller's table must hold GetLeafCount() entries, since each leaf advances the index by
    // one.
    RGBQUAD& entry = prgb[(*index)++];
    entry.rgbRed = static_cast<BYTE>(node.red_sum / n);
    entry.rgbGreen = static_cast<BYTE>(node.green_sum / n);
    entry.rgbBlue = static_cast<BYTE>(node.blue_sum / n);
    entry.rgbReserved = 0;
    return;
  }
  for (const std::unique_ptr<Node>& child : node.children)
    if (child) FillFrom(*child, prgb, index);
}
