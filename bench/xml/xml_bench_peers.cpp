// The four parsers behind one interface, each building its own tree and writing it back.
#include <expat.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <deque>
#include <pugixml.hpp>

#include "common/xml/xml.h"
#include "common/xml/xmlescape.h"
#include "xml_bench.h"

namespace xmlbench {

namespace {

// A peer whose trees are of type T, built by T::Load.
template <class T>
class PeerOf : public Peer {
 public:
  // Only the pointer is kept, so the name must outlive the peer; MakePeers passes literals.
  explicit PeerOf(const char* name) : m_name(name) {}
  const char* Name() const override { return m_name; }
  // A fresh tree per call, so every timed Build iteration includes constructing and destroying the
  // tree; a failed Load gives null, which CheckSameContent reports as a rejection.
  std::unique_ptr<Tree> Parse(const std::string& text) const override {
    auto tree = std::make_unique<T>();
    return tree->Load(text) ? std::move(tree) : nullptr;
  }

 private:
  const char* m_name;
};

// One canonical line, e.g. "1 Alias [Table 7]"; passing the text through StoreText lets parsers
// that keep surrounding whitespace match the store's line.
void AddLine(std::string& out, int depth, std::string_view name, const std::string& text) {
  out += std::to_string(depth) + " " + std::string(name) + " [" + StoreText(text) + "]\n";
}

// The XML store.
class StoreTree : public Tree {
 public:
  // No size or depth limit, so the 10 MB record file is read like the small documents.
  bool Load(const std::string& text) {
    return m_tree.LoadFromBuffer(text.data(), static_cast<DWORD>(text.size()), xml::kNoContentsLimit,
                                 xml::kNoLevelLimit, 0);
  }
  std::string Canonical() const override {
    std::string out;
    Walk(m_tree.GetRoot(), 0, out);
    return out;
  }
  // The const_cast is needed because the store's Save is not const while Tree::Save is.
  bool Save(const std::string& path) const override { return const_cast<xml&>(m_tree).Save(path.c_str(), 0); }

 private:
  // Pre-order walk, parent line before its children, the same order as the other trees' Walk.
  static void Walk(const xmlitem* node, int depth, std::string& out) {
    AddLine(out, depth, node->Name(), std::string(node->Contents()));
    for (const xmlitem* child = node->FirstChildInMemory(); child; child = child->GetNext()) Walk(child, depth + 1, out);
  }
  xml m_tree;
};

// pugixml, copying the buffer, default options.
class PugiTree : public Tree {
 public:
  bool Load(const std::string& text) { return m_doc.load_buffer(text.data(), text.size()); }
  std::string Canonical() const override {
    std::string out;
    Walk(m_doc.document_element(), 0, out);
    return out;
  }
  // Raw format writes no indentation or line breaks between nodes.
  bool Save(const std::string& path) const override { return m_doc.save_file(path.c_str(), "", pugi::format_raw); }

 private:
  // Text is gathered from pcdata children and cleared at each element child, so only the text
  // after the last child remains, as the store keeps it: for <A>x<B/>y</A> the line holds "y".
  // Other node kinds add nothing.
  static void Walk(pugi::xml_node node, int depth, std::string& out) {
    std::string text;
    for (pugi::xml_node child : node.children()) {
      if (child.type() == pugi::node_element) text.clear();
      if (child.type() == pugi::node_pcdata) text += child.value();
    }
    AddLine(out, depth, node.name(), text);
    for (pugi::xml_node child : node.children())
      if (child.type() == pugi::node_element) Walk(child, depth + 1, out);
  }
  pugi::xml_document m_doc;
};

// libxml2, network access off.
class LibxmlTree : public Tree {
 public:
  ~LibxmlTree() override { xmlFreeDoc(m_doc); }
  bool Load(const std::string& text) {
    // A null encoding leaves the one declared in the document in force; the name is only the
    // document's URL for messages.
    m_doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml", nullptr, XML_PARSE_NONET);
    return m_doc != nullptr;
  }
  std::string Canonical() const override {
    std::string out;
    Walk(xmlDocGetRootElement(m_doc), 0, out);
    return out;
  }
  // xmlSaveFile returns the bytes written, or -1 on failure.
  bool Save(const std::string& path) const override { return xmlSaveFile(path.c_str(), m_doc) >= 0; }

 private:
  // Same rule as PugiTree's Walk, over libxml2 text nodes.
  static void Walk(xmlNode* node, int depth, std::string& out) {
    std::string text;
    for (xmlNode* child = node->children; child; child = child->next) {
      if (child->type == XML_ELEMENT_NODE) text.clear();
      if (child->type == XML_TEXT_NODE) text += reinterpret_cast<const char*>(child->content);
    }
    AddLine(out, depth, reinterpret_cast<const char*>(node->name), text);
    for (xmlNode* child = node->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE) Walk(child, depth + 1, out);
  }
  xmlDoc* m_doc = nullptr;
};

// expat with a small tree builder: nodes in one arena, each keeping its text after its
// last child, as the store does.
class ExpatTree : public Tree {
 public:
  // A new expat parser per Load, with this as user data so the static handlers reach the tree; the
  // whole text is passed as the final chunk. Requiring a node lets Canonical and Save use
  // m_nodes.front(), the root.
  bool Load(const std::string& text) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &Start, &End);
    XML_SetCharacterDataHandler(parser, &Characters);
    bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok && !m_nodes.empty();
  }
  std::string Canonical() const override {
    std::string out;
    Walk(&m_nodes.front(), 0, out);
    return out;
  }
  bool Save(const std::string& path) const override {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", file);
    std::string escaped;
    Write(file, &m_nodes.front(), escaped);
    return std::fclose(file) == 0;
  }

 private:
  // Children form a singly linked list through next; last makes appending a child constant time.
  struct Node {
    std::string name;
    std::string text;
    Node* parent = nullptr;
    Node* first = nullptr;
    Node* last = nullptr;
    Node* next = nullptr;
  };

  // The deque keeps existing nodes in place when one is appended, so parent and sibling pointers
  // stay valid; attributes are not stored. Clearing the parent's text keeps only what follows its
  // newest child.
  static void Start(void* data, const XML_Char* name, const XML_Char**) {
    auto* self = static_cast<ExpatTree*>(data);
    Node& node = self->m_nodes.emplace_back();
    node.name = name;
    node.parent = self->m_current;
    if (Node* parent = self->m_current) {
      parent->text.clear();  // only the text after the last child counts
      (parent->last ? parent->last->next : parent->first) = &node;
      parent->last = &node;
    }
    self->m_current = &node;
  }
  // Closing the root leaves m_current null, so character data after the root is dropped in
  // Characters.
  static void End(void* data, const XML_Char*) {
    auto* self = static_cast<ExpatTree*>(data);
    self->m_current = self->m_current->parent;
  }
  // Expat may hand one text over several calls, so pieces are appended.
  static void Characters(void* data, const XML_Char* text, int length) {
    auto* self = static_cast<ExpatTree*>(data);
    if (self->m_current) self->m_current->text.append(text, static_cast<size_t>(length));
  }
  static void Walk(const Node* node, int depth, std::string& out) {
    AddLine(out, depth, node->name, node->text);
    for (const Node* child = node->first; child; child = child->next) Walk(child, depth + 1, out);
  }
  // Children are written before the node's own text, which holds only what followed its last child
  // after StoreText; the escape buffer is reused and cleared per node. No attributes are written.
  static void Write(std::FILE* file, const Node* node, std::string& escaped) {
    std::fprintf(file, "<%s>", node->name.c_str());
    for (const Node* child = node->first; child; child = child->next) Write(file, child, escaped);
    escaped.clear();
    XmlEscape(StoreText(node->text), escaped);
    std::fputs(escaped.c_str(), file);
    std::fprintf(file, "</%s>", node->name.c_str());
  }

  std::deque<Node> m_nodes;
  Node* m_current = nullptr;
};

}  // namespace

// The store comes first, so its canonical form is the reference in CheckSameContent, and this
// order is also the order of registration.
std::vector<std::unique_ptr<Peer>> MakePeers() {
  std::vector<std::unique_ptr<Peer>> peers;
  peers.push_back(std::make_unique<PeerOf<StoreTree>>("store"));
  peers.push_back(std::make_unique<PeerOf<PugiTree>>("pugixml"));
  peers.push_back(std::make_unique<PeerOf<ExpatTree>>("expat"));
  peers.push_back(std::make_unique<PeerOf<LibxmlTree>>("libxml2"));
  return peers;
}

}  // namespace xmlbench
