// Helpers for package tests: a temporary folder and hand-made package bytes.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace folio::test {

// TempDir makes a uniquely named folder under the system temp directory and removes it, with
// everything inside, when destroyed. If mkdtemp fails, path_ stays empty, the destructor does
// nothing, and operator/ yields "/name".
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "folio_pkg_XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer of tmpl
    // rather than a temporary copy.
    char* p = ::mkdtemp(tmpl.data());
    if (p) path_ = p;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  // Joins with a plain "/", and tests compare the paths Package returns against strings built this
  // way.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Parent folders are created first. An empty data string still creates or truncates the file, and
// WritePackage relies on that because it opens the file without O_CREAT.
inline void WriteFile(const std::string& path, const std::string& data) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Little-endian field builder for directories and records.
struct Bytes {
  std::string s;
  Bytes& u8(int v) {
    s += static_cast<char>(v & 0xff);
    return *this;
  }
  // Keeps the low 32 bits in little-endian order, so negative values come out as two's complement:
  // -1 becomes ff ff ff ff and 800 becomes 20 03 00 00.
  Bytes& i32(int64_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) s += static_cast<char>((u >> (8 * i)) & 0xff);
    return *this;
  }
  // Writes a two-byte little-endian length and then the bytes, so "abc" becomes 03 00 61 62 63.
  // Lengths above 65535 lose their high bits.
  Bytes& str(const std::string& t) {
    s += static_cast<char>(t.size() & 0xff);
    s += static_cast<char>(t.size() >> 8);
    s += t;
    return *this;
  }
  Bytes& raw(const std::string& t) {
    s += t;
    return *this;
  }
  // An entry record (picture fields only for kind 3).
  Bytes& record(const std::string& name, int kind, int32_t unpacked, int32_t offset,
                int32_t stored, int32_t w = 0, int32_t h = 0, int alpha = 0) {
    str(name).u8(kind).i32(unpacked).i32(offset).i32(stored);
    if (kind == 3) i32(w).i32(h).u8(alpha);
    return *this;
  }
};

// compress2 at level 6 writes into a compressBound-sized buffer, and the output is then shrunk to
// the length it reports.
inline std::string Deflate(const std::string& data) {
  uLongf n = compressBound(static_cast<uLong>(data.size()));
  std::string out(n, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &n,
            reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 6);
  out.resize(n);
  return out;
}

// `body` (player bytes and entry data) followed by the gap, the directory
// block and V, declaring the directory's real length unless told otherwise.
constexpr int64_t kRealLength = INT64_MIN;
// The layout is body, 213 zero bytes, a 4-byte directory length, the deflated directory, and
// finally V, which is the body size. With body "DATA", the length sits at bytes 217 to 220 and the
// zlib data starts at byte 221.
inline std::string Assemble(const std::string& body, const std::string& directory,
                            int64_t declared_length = kRealLength) {
  Bytes b;
  b.raw(body).raw(std::string(213, '\0'));
  b.i32(declared_length == kRealLength ? static_cast<int64_t>(directory.size()) : declared_length);
  b.raw(Deflate(directory));
  b.i32(static_cast<int64_t>(body.size()));
  return b.s;
}

}  // namespace folio::test
