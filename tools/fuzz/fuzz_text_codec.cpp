// The GB 18030 decoders and the encoder under arbitrary bytes. Input: the
// bytes of a server text. The lenient decode never fails, gives UTF-8 of at
// most three bytes per input byte, and agrees with the strict decode
// wherever that one decodes; whatever either gives encodes again and decodes
// back to the same text. The shown form of the text functions holds the same.
#include "core/QMBTextConvert.h"
#include "platform/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Decoded text goes back to bytes that decode to it again.
void checkEncodesBack(const std::string& text) {
    const std::optional<std::string> bytes = platform::utf8ToGb18030(text);
    check(bytes.has_value());
    check(platform::gb18030ToUtf8(*bytes) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string shown = platform::gb18030ToUtf8Lenient(bytes);
    check(platform::isValidUtf8(shown));
    check(shown.size() <= 3 * bytes.size());
    checkEncodesBack(shown);
    if (const std::optional<std::string> strict = platform::gb18030ToUtf8(bytes)) {
        check(*strict == shown);
        checkEncodesBack(*strict);
    }

    const int length = static_cast<int>(size);
    const std::string text = ChangeGBKToUTF8Lenient(bytes.data(), length);
    check(platform::isValidUtf8(text));
    if (const std::optional<std::string> strict = ChangeGBKToUTF8Ex(bytes.data(), length)) check(*strict == text);
    return 0;
}
