// The XML store against pugixml, expat (with a small tree builder) and libxml2: building
// the tree of a document held in memory, and saving it, for a terminal-information reply,
// a 100 KB directory listing and a 10 MB record file. Before timing, every parser's tree
// must hold the same elements and texts as the store's; a difference stops the program.
//
// BM_AppendSiblings shows that appending siblings costs the same per sibling at any count.
//
// Each figure comes twice: "log" with the log as the program configures it (log file,
// trace ring on) and "notrace" with the trace ring off.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/log/log.h"
#include "common/xml/xml.h"
#include "xml_bench.h"

namespace {

using xmlbench::Document;
using xmlbench::Peer;

std::string TempDir() {
  char pattern[] = "/tmp/tavelon-xml-bench-XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir ? dir : "/tmp";
}

void ConfigureLogAsTheProgramDoes(const std::string& dir) {
  static std::string path = dir + "/Tavelon.txt";
  LogSetFileName(path.c_str());
  LogSetMaxSize(10485760);
  LogInit(16);
}

void SetTrace(bool on) { LogSetFlags(on ? 0x1 : 0, 0x1); }

void CheckSameContent(const std::vector<Document>& docs, const std::vector<std::unique_ptr<Peer>>& peers) {
  for (const Document& doc : docs) {
    std::string reference;
    for (const auto& peer : peers) {
      auto tree = peer->Parse(doc.text);
      if (!tree) {
        std::fprintf(stderr, "%s rejects %s\n", peer->Name(), doc.name.c_str());
        std::exit(1);
      }
      std::string canonical = tree->Canonical();
      if (reference.empty()) reference = canonical;
      if (canonical != reference) {
        std::fprintf(stderr, "%s reads %s differently from %s\n", peer->Name(), doc.name.c_str(), peers[0]->Name());
        std::exit(1);
      }
    }
  }
}

// Appending n siblings one after the other: the time per sibling must not grow with n.
void BM_AppendSiblings(benchmark::State& state) {
  SetTrace(false);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    xml tree;
    tree.StartTag("DIR", 0);
    for (int i = 0; i < n; ++i) tree.AddValue("FILE", "x");
    benchmark::DoNotOptimize(tree.GetRoot());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_AppendSiblings)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

void Register(const std::vector<Document>& docs, const std::vector<std::unique_ptr<Peer>>& peers,
              const std::string& dir) {
  for (bool trace : {true, false}) {
    const char* mode = trace ? "log" : "notrace";
    for (const Document& doc : docs) {
      for (const auto& owned : peers) {
        const Peer* peer = owned.get();
        std::string name = "Build/" + doc.name + "/" + peer->Name() + "/" + mode;
        benchmark::RegisterBenchmark(name.c_str(), [peer, &doc, trace](benchmark::State& state) {
          SetTrace(trace);
          for (auto _ : state) {
            auto tree = peer->Parse(doc.text);
            benchmark::DoNotOptimize(tree.get());
          }
          state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.text.size()));
        })->Unit(benchmark::kMicrosecond);
        name = "Save/" + doc.name + "/" + peer->Name() + "/" + mode;
        std::string path = dir + "/" + doc.name + "." + peer->Name() + ".xml";
        benchmark::RegisterBenchmark(name.c_str(), [peer, &doc, trace, path](benchmark::State& state) {
          SetTrace(trace);
          auto tree = peer->Parse(doc.text);
          for (auto _ : state) {
            if (!tree->Save(path)) state.SkipWithError("save failed");
          }
          state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.text.size()));
        })->Unit(benchmark::kMicrosecond);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  static std::vector<Document> docs = xmlbench::MakeDocuments();
  static std::vector<std::unique_ptr<Peer>> peers = xmlbench::MakePeers();
  static std::string dir = TempDir();
  ConfigureLogAsTheProgramDoes(dir);
  SetTrace(false);
  CheckSameContent(docs, peers);
  Register(docs, peers, dir);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The saved files go with their directory; a run leaves nothing behind.
  if (dir != "/tmp") {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  return 0;
}
