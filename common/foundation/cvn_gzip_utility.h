#pragma once
// Gzip compression of data for the statistics uploads: CvnGzipUtility grows its output buffer until
// the data fits and logs what it did; NSData_CvnGzip::dataByGzip is the plain form. Both run on
// their caller's thread.

#include <optional>

#include "platform/foundation/value.h"

class CvnGzipUtility {
 public:
  // One gzip member (default level, 32 KiB window) of the data. Empty data is refused with a log
  // line. The output buffer starts at 1.01 × the input + 12 bytes (at least 100) and grows by a
  // tenth of the input for each retry up to twice the input; a zlib failure is logged with its text.
  static std::optional<platform::Data> gzipData(const platform::Data& data);
};

namespace NSData_CvnGzip {

// Gzip bytes of the data that always decompress to it, for any input, empty and short ones
// included (the phone's single fixed buffer could not hold the 18-byte frame of short inputs).
std::optional<platform::Data> dataByGzip(const platform::Data& data);

}  // namespace NSData_CvnGzip
