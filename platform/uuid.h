// uuid.h — 128-bit UUIDs as values.
//
//   UUID::fromString("5E2D9680-5022-40FA-B806-43349622E5B9")  nullopt unless the text is the
//                      8-4-4-4-12 hexadecimal form (either letter case).
//   UUID::fromBytes(array) / bytes()   the 16 bytes in text order.
//   toString()         upper-case 8-4-4-4-12 form.
//   UUID::randomVersion4()  a random UUID (version 4, RFC 4122 variant) from the kernel's
//                      random source; nullopt when that source fails.
//   ==, <=>            byte-wise comparison.
#ifndef TOLV_PLATFORM_UUID_H
#define TOLV_PLATFORM_UUID_H

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolv::platform {

class UUID {
public:
    using Bytes = std::array<uint8_t, 16>;

    constexpr UUID() = default;
    static constexpr UUID fromBytes(const Bytes &bytes)
    {
        UUID uuid;
        uuid.bytes_ = bytes;
        return uuid;
    }
    static std::optional<UUID> fromString(std::string_view text);
    static std::optional<UUID> randomVersion4();

    constexpr const Bytes &bytes() const { return bytes_; }
    std::string toString() const;

    friend constexpr bool operator==(const UUID &, const UUID &) = default;
    friend constexpr auto operator<=>(const UUID &, const UUID &) = default;

private:
    Bytes bytes_{};
};

} // namespace tolv::platform

#endif
