// Shared parts of the XML benchmark: the documents it reads and the parsers it compares.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace xmlbench {

struct Document {
  std::string name;
  std::string text;
};

// The three shapes: a terminal-information reply, a directory listing of about 100 KB and
// a record file of about 10 MB. Generated the same way on every run.
std::vector<Document> MakeDocuments();

// A tree built by one parser from a document held in memory.
class Tree {
 public:
  virtual ~Tree() = default;
  // One line per element in document order: depth, name and the text after its last
  // child as the XML store keeps it (leading tabs, line feeds and blanks and a trailing
  // run of blanks dropped).
  virtual std::string Canonical() const = 0;
  virtual bool Save(const std::string& path) const = 0;
};

class Peer {
 public:
  virtual ~Peer() = default;
  virtual const char* Name() const = 0;
  // Null when the document is rejected.
  virtual std::unique_ptr<Tree> Parse(const std::string& text) const = 0;
};

// The XML store, pugixml, expat (with a small tree builder) and libxml2.
std::vector<std::unique_ptr<Peer>> MakePeers();

// The store's text rule applied to a text gathered after an element's last child.
std::string StoreText(const std::string& text);

}  // namespace xmlbench
