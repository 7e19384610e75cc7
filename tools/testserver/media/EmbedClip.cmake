# Writes OUTPUT, a C++ source holding the bytes of INPUT as
# testserver::info::kVideoClipBytes (and its size).
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Made by EmbedClip.cmake from the test server's video; do not edit.\n#include <cstddef>\n\nnamespace testserver::info {\nextern const unsigned char kVideoClipBytes[];\nextern const std::size_t kVideoClipSize;\nconst unsigned char kVideoClipBytes[] = {\n${bytes}\n};\nconst std::size_t kVideoClipSize = ${size};\n}  // namespace testserver::info\n")
