// Random UUIDs: 122 random bits from getrandom(2), the version and variant bits set as RFC 4122
// asks for version 4.
#include "platform/uuid.h"

#include <sys/random.h>

#include <cerrno>

namespace tolv::platform {

std::optional<UUID> UUID::randomVersion4()
{
    Bytes bytes{};
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        filled += static_cast<size_t>(got);
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // variant 10xx
    return fromBytes(bytes);
}

} // namespace tolv::platform
