// The octree colour quantizer: colours are added one sample at a time into a tree that
// splits on one bit of red, green and blue per level, from the most significant bit down;
// a node at the depth given by the colour bits is a leaf that sums its samples. Folding
// the children of the deepest reducible node into it lowers the number of leaves, so a
// subclass keeps the tree within a maximum number of colours while it feeds pixels in, and
// the leaves' averages become a palette.
//
// Fixed choices a palette depends on: a child's index is (red bit << 2) | (green bit << 1)
// | blue bit, taken at bit 7 - level; the merged node is the most recently made one of the
// deepest level that has reducible nodes; palettes list leaves depth first, children in
// index order 0 to 7.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/types/wintypes.h"

class CQuantizer {
 public:
  // Colour bits above 8 count as 8; a maximum of 0 counts as 1, so that merging always
  // brings the tree within it.
  CQuantizer(UINT nMaxColors, UINT nColorBits);
  virtual ~CQuantizer();
  CQuantizer(const CQuantizer&) = delete;
  CQuantizer& operator=(const CQuantizer&) = delete;

  // The number of leaves, that is of palette entries FillColorTable writes.
  UINT GetLeafCount() const { return m_nLeafCount; }
  // Writes GetLeafCount() entries: each channel the integer average of the leaf's samples,
  // reserved byte 0. A null table is left alone.
  void FillColorTable(RGBQUAD* prgb) const;

 protected:
  struct Node {
    bool leaf = false;
    std::uint64_t pixels = 0;
    std::uint64_t red_sum = 0;
    std::uint64_t green_sum = 0;
    std::uint64_t blue_sum = 0;
    std::array<std::unique_ptr<Node>, 8> children;
  };
  // Levels 0 to 7 can hold reducible nodes (leaves sit at most at level 8). The lists
  // only point into the tree, which owns every node.
  using ReducibleLists = std::array<std::vector<Node*>, 8>;

  // Adds one sample below *ppNode, making missing nodes on the way; a new leaf raises
  // *pLeafCount and a new inner node joins its level's reducible list.
  void InsertColor(std::unique_ptr<Node>* ppNode, BYTE r, BYTE g, BYTE b, UINT nColorBits, UINT nLevel,
                   UINT* pLeafCount, ReducibleLists& reducibleNodes);
  // Folds the children of the most recent node of the deepest non-empty reducible list
  // into it, which becomes a leaf; *pLeafCount falls by the children less one. FALSE when
  // no node is left to reduce.
  BOOL MergeDeepestNode(UINT nColorBits, UINT* pLeafCount, ReducibleLists& reducibleNodes);

  std::unique_ptr<Node> m_pTree;
  UINT m_nLeafCount = 0;
  ReducibleLists m_pReducibleNodes;
  UINT m_nMaxColors;
  UINT m_nColorBits;

 private:
  static void FillFrom(const Node& node, RGBQUAD* prgb, UINT* index);
};
