// xml: the XML store's tree. Everything is read and built through one current node:
// navigation moves it, the getters read its children's texts, the tag calls append
// children below it. Trees are filled by the parser (xml::Open, xml::LoadFromBuffer),
// which can leave deep or large parts in the file and load them when they are first read,
// and written back by xml::Save. Elements have names and texts only.
//
// Every failure is a log entry where it happens and a false, null or -1 result; nothing
// throws. Bad data (from a file or the machine) gives 'W' entries; 'C' entries are kept
// for failed allocations and for calls the program itself gets wrong.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/xml/xmlarena.h"
#include "common/xml/xmlitem.h"
#include "platform/types/wintypes.h"

class Regexp;
class XmlSourceFile;
struct DateTimeRec;

class xml {
 public:
  static constexpr int kSearchHandles = 10;
  // Limits of Open and LoadFromBuffer that never leave anything in the file.
  static constexpr DWORD kNoContentsLimit = 0x7fffffff;
  static constexpr int kNoLevelLimit = 0x7fffffff;
  // Flag of StartTag: the caller has seen that every character of the name passes the name
  // rule and none is stored escaped; the first character and the length are still tested.
  static constexpr DWORD kPlainName = 0x100;
  // Flag of SetValue and SetDate: add the child when there is none.
  static constexpr DWORD kAddMissing = 0x2;
  // Flags of Save.
  static constexpr DWORD kNoRootEndTag = 0x8;
  static constexpr DWORD kLinePerItem = 0x10;
  // Flags of TraversAndPrint.
  static constexpr DWORD kDumpKeepContentsOnDisk = 16;
  static constexpr DWORD kDumpKeepChildrenOnDisk = 32;

  xml();
  ~xml();
  xml(const xml&) = delete;
  xml& operator=(const xml&) = delete;

  // Frees every node, the search handles, the key table, the key name and the file name.
  void Clear();

  // Navigation; names compare exactly.
  void GoRoot();
  bool Cd(const char* name);
  xmlitem* Find(const char* name);
  int FindFirst(const char* name);
  int FindFirstMatch(const char* pattern);
  bool FindNext(int handle);
  bool FindClose(int handle);
  const char* GetCurrentName() const;
  xmlitem* GetRoot() const { return m_root.get(); }
  xmlitem* GetCurrent() const { return m_current; }

  // Reading. GetValue copies at most size - 1 characters and a NUL; size -1 copies the
  // whole text and is only for a buffer known to be large enough: the array form passes
  // its own size.
  bool GetValue(const char* tag, char* buf, DWORD size);
  template <size_t N>
  bool GetValue(const char* tag, char (&buf)[N]) {
    return GetValue(tag, buf, static_cast<DWORD>(N));
  }
  bool GetUInt(const char* tag, DWORD* value);
  bool GetInt(const char* tag, LONG* value);
  bool GetDouble(const char* tag, double* value);
  bool GetBool(const char* tag, BOOL* value);
  bool GetHex(const char* tag, DWORD* value);
  bool GetDate(const char* tag, DateTimeRec* value);
  DWORD GetBytes(const char* tag, BYTE* out, DWORD max);

  // Building.
  bool StartTag(const char* name, DWORD flags);
  // The same for a name that need not end in a NUL (the parser's names lie in its input).
  bool StartTag(std::string_view name, DWORD flags);
  bool EndTag() {
    xmlitem* parent = m_current ? m_current->GetParent() : nullptr;
    if (!parent) return EndTagAtRoot();
    m_current = parent;
    --m_nesting;
    return true;
  }
  void Close();
  bool SetContents(const char* text);
  bool SetValue(const char* tag, const char* text, DWORD flags);
  bool AddValue(const char* tag, const char* text);
  bool AddInt(const char* tag, int value);
  bool AddUInt(const char* tag, DWORD value);
  bool AddDate(const char* tag, const DateTimeRec* value);
  bool AddFormatted(const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
  bool SetDate(const char* tag, const DateTimeRec* value, DWORD flags);
  bool AddBytes(const char* tag, const BYTE* data, DWORD n);
  static bool CheckTagName(const char* name);
  int GetNestingLevel() const { return m_nesting; }

  // Diagnostics: writes the tree (from the root, or from the current node when
  // fromCurrent is neither 0 nor -1) to the log as 'I' entries.
  bool TraversAndPrint(DWORD fromCurrent, DWORD flags);

  // Parsing. Both parse into this tree: the first element becomes the root of an empty
  // tree, every element a child of the current node. Element texts longer than maxContents
  // and the children of elements deeper than maxLevel stay in the file until read; stop
  // ends the parse after the first top-level element.
  // Open on a tree that still has parts in an earlier file clears the tree first (keeping
  // the key set with SetKey), so that nothing of the new file is read into the old parts.
  bool Open(const char* file, DWORD maxContents, int maxLevel, DWORD stop);
  // True when a node of the tree has its contents or children in the tree's file.
  bool HasPartsInFile() const;
  bool LoadFromBuffer(const char* text, DWORD length, DWORD maxContents, int maxLevel, DWORD stop);
  bool LoadElementFromBuffer(const char* name, const char* text, DWORD length);
  bool LoadElementFromFile(const char* name, const char* file);

  // Key table: while parsing, the text of each element named name that ends at level
  // level leads to its record.
  bool SetKey(const char* name, DWORD level);
  bool FindByKey(const char* key);
  bool FindByKey(DWORD key);
  const char* GetKeyName() const { return m_keyName.c_str(); }
  DWORD GetKeyLevel() const { return m_keyLevel; }
  // Records a key while parsing; false after 'W' "Found it\n" when the key is already there.
  bool AddKey(const char* text, size_t length, xmlitem* record);

  // Saving.
  bool Save(const char* file, DWORD flags);
  int SaveToBuffer(char* buffer, int size);

  // The file the tree was opened from, or null. The tree keeps it open while it has a
  // file name, so that its lazy parts are read from the file as it was parsed even when
  // it has been saved over since.
  const char* GetFileName() const { return m_hasFileName ? m_fileName.c_str() : nullptr; }
  const std::shared_ptr<XmlSourceFile>& GetSource() const { return m_source; }

  XmlArena& Arena() { return m_arena; }

  // Called before children loaded from the file are freed: moves the current node and the
  // search handles out of them.
  void ForgetBelow(xmlitem* node);

 private:
  struct SearchHandle {
    bool used = false;
    xmlitem* next = nullptr;
    std::string text;
    std::unique_ptr<Regexp> pattern;
  };
  struct KeyEntry {
    std::string key;  // the key's first characters, compared so that a checksum clash is no match
    xmlitem* record;
  };

  int TakeSearchHandle(const char* text);
  bool EndTagAtRoot();
  bool DumpNode(xmlitem* node, unsigned depth, DWORD flags);

  std::string m_keyName;
  DWORD m_keyLevel = 0;
  std::unordered_multimap<DWORD, KeyEntry> m_symbols;
  XmlArena m_arena;  // declared before the nodes, so that it outlives them
  XmlItemPtr m_root;
  xmlitem* m_current = nullptr;
  int m_nesting = 0;
  std::array<SearchHandle, kSearchHandles> m_handles;
  std::string m_fileName;
  bool m_hasFileName = false;
  std::shared_ptr<XmlSourceFile> m_source;
};
