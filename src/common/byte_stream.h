// A minimal readable stream of bytes, shared by the package (entry data,
// stored or inflated) and the script reader.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace folio {

// Raised by a stream whose underlying read fails (I/O error, bad zlib data).
class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Reads up to n bytes; returns how many were read (0 at the end).
  // Throws StreamError when the underlying read fails.
  virtual size_t Read(void* buf, size_t n) = 0;
  // Bytes delivered so far.
  virtual uint64_t Position() const = 0;
};

// A stream over bytes held in memory (the view must outlive the stream).
class MemoryByteStream : public ByteStream {
 public:
  explicit MemoryByteStream(std::string_view data) : data_(data) {}
  size_t Read(void* buf, size_t n) override {
    size_t k = std::min(n, data_.size() - pos_);
    if (k) data_.copy(static_cast<char*>(buf), k, pos_);
    pos_ += k;
    return k;
  }
  uint64_t Position() const override { return pos_; }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

}  // namespace folio
