/*
 * Converts text between UTF-8 and a named encoding through ICU. Both directions run the same loop,
 * which opens a strict converter for each side and passes the input through a small UTF-16 pivot,
 * collecting output one buffer at a time. A failure at any point gives nothing, even when part of
 * the output was already collected.
 */
#include "platform/foundation/text_codec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <memory>

namespace platform::text_codec {

namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first character or byte sequence it cannot convert, where ICU's
// default would put a substitute in and carry on.
Converter openStrict(std::string_view encoding) {
  UErrorCode status = U_ZERO_ERROR;
  // Copied into a string because ICU wants a terminated name and a view need not have one.
  Converter converter(ucnv_open(std::string(encoding).c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

std::optional<std::string> convert(std::string_view input, std::string_view from, std::string_view to) {
  Converter source = openStrict(from);
  Converter target = openStrict(to);
  if (!source || !target) return std::nullopt;
  if (input.empty()) return std::string();  // ICU refuses a null source, which an empty input may have
  std::string output;
  std::array<char, 1024> buffer;
  std::array<UChar, 256> pivot;
  // These positions live outside the loop: when the output buffer fills, units already read may
  // still wait in the pivot for the next round.
  UChar* pivotSource = pivot.data();
  UChar* pivotTarget = pivot.data();
  const char* in = input.data();
  UErrorCode status = U_ZERO_ERROR;
  bool first = true;
  do {
    // Cleared each round, since ICU does nothing when handed a status that already holds an error.
    status = U_ZERO_ERROR;
    char* out = buffer.data();
    // The converters are reset on the first round only. The flush flag is true because the whole
    // input is at hand, so a sequence cut off at its end, such as a lone D6 in GB18030, is an
    // error.
    ucnv_convertEx(target.get(), source.get(), &out, buffer.data() + buffer.size(), &in, input.data() + input.size(),
                   pivot.data(), &pivotSource, &pivotTarget, pivot.data() + pivot.size(), first, true, &status);
    first = false;
    output.append(buffer.data(), static_cast<std::size_t>(out - buffer.data()));
  } while (status == U_BUFFER_OVERFLOW_ERROR);
  if (U_FAILURE(status)) return std::nullopt;
  return output;
}

}  // namespace

std::optional<std::string> encode(std::string_view utf8, std::string_view encoding) {
  return convert(utf8, kUtf8, encoding);
}

std::optional<std::string> decode(std::string_view bytes, std::string_view encoding) {
  return convert(bytes, encoding, kUtf8);
}

}  // namespace platform::text_codec
