#include "baselib/platform/CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace zolib2::platform {
namespace {

// "CP932" rather than "SHIFT_JIS": the two map 0x8160 (wave dash) and a few
// other codes differently, and games are written in Windows' code page.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from))
    {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts text; at an invalid input sequence appends the replacement
    // and goes on after `skip(rest)` bytes.
    template <typename Skip>
    std::string convert(std::string_view text, std::string_view replacement, Skip skip)
    {
        std::string out;
        out.reserve(text.size() * 3 / 2 + 4);
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t result = iconv(handle_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, outPtr - buffer);
            if (result != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (truncated sequence at the end).
            out.append(replacement);
            size_t n = skip(std::string_view(in, inLeft));
            in += n;
            inLeft -= n;
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        }
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        iconv(handle_, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
        return out;
    }

private:
    iconv_t handle_;
};

size_t skipOneByte(std::string_view)
{
    return 1;
}

size_t skipOneUtf8Character(std::string_view rest)
{
    size_t n = 1;
    while (n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

} // namespace

std::string cp932ToUtf8(std::string_view text)
{
    thread_local Converter converter("UTF-8", "CP932");
    return converter.convert(text, "\xEF\xBF\xBD", skipOneByte);
}

std::string utf8ToCp932(std::string_view text)
{
    thread_local Converter converter("CP932", "UTF-8");
    return converter.convert(text, "?", skipOneUtf8Character);
}

} // namespace zolib2::platform
