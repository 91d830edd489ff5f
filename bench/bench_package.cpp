// Opening a package reads only its directory: a package of 10,000 entries
// opens as fast with 500 MB of data as with 5 MB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "package/package.h"

namespace {

constexpr int kEntries = 10000;

struct TempFolder {
  std::string path;
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "folio_bench_XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

TempFolder& Folder() {
  static TempFolder folder;
  return folder;
}

// A package whose stored entries share out `data_bytes` of zeros; the zero
// region is a hole made with ftruncate, so the file costs no disk space.
std::string MakePackage(int64_t data_bytes) {
  static std::map<int64_t, std::string> made;
  auto it = made.find(data_bytes);
  if (it != made.end()) return it->second;
  std::string path = Folder().path + "/p" + std::to_string(data_bytes) + ".pkg";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::ftruncate(fd, data_bytes) != 0) return "";
  folio::PackageWriter w(fd, 0);
  const int32_t each = static_cast<int32_t>(data_bytes / kEntries);
  for (int i = 0; i < kEntries; ++i) {
    folio::PackageEntry e;
    char name[64];
    std::snprintf(name, sizeof name, "embedded:\\\\\\media\\file%05d.bin", i);
    e.name = name;
    e.offset = i * each;
    e.stored_size = each;
    w.AddRecord(e);
  }
  w.SetPosition(static_cast<uint64_t>(data_bytes));
  std::string error;
  bool ok = w.Finish(folio::PackageSettings{}, &error);
  ::close(fd);
  if (!ok) return "";
  made[data_bytes] = path;
  return path;
}

void BM_OpenPackage(benchmark::State& state) {
  const int64_t data_bytes = state.range(0) << 20;
  std::string path = MakePackage(data_bytes);
  if (path.empty()) {
    state.SkipWithError("could not create the package");
    return;
  }
  for (auto _ : state) {
    folio::Package p;
    int rc = p.Open(path);
    if (rc != 0 || p.Entries().size() != kEntries) {
      state.SkipWithError("open failed");
      return;
    }
    benchmark::DoNotOptimize(p.Entries().data());
  }
  state.SetLabel(std::to_string(state.range(0)) + " MB of entry data");
}
BENCHMARK(BM_OpenPackage)->Arg(5)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
