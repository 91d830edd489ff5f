// Internal pieces of the package shared by its source files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/byte_stream.h"
#include "package/package.h"

namespace folio::package_detail {

// Data ended before the expected count (as opposed to bad data).
class TruncatedError : public StreamError {
 public:
  using StreamError::StreamError;
};

std::shared_ptr<PackageSource> OpenFileSource(const std::string& path);
std::shared_ptr<PackageSource> MakeMemorySource(std::string data);

// A stream over an entry's data: a window of the source, or an inflater over
// it. Throws TruncatedError when the data ends early and StreamError on bad
// data or an I/O error.
std::unique_ptr<ByteStream> MakeEntryStream(std::shared_ptr<PackageSource> source,
                                            const PackageEntry& entry);

// errno to the file error codes of the message table.
int FileErrorCode(int err);

}  // namespace folio::package_detail
