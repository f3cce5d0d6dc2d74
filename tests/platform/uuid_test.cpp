// UUIDs as values: their text form, bytes and order.
#include <gtest/gtest.h>

#include "platform/uuid.h"

using namespace tolv::platform;

// Checks that a UUID parses from hex of either case, prints in upper case, survives the round trip
// and compares by value.
TEST(UUID, ParsesFormatsAndCompares)
{
    const auto uuid = UUID::fromString("5e2d9680-5022-40FA-b806-43349622E5B9");
    ASSERT_TRUE(uuid.has_value());
    EXPECT_EQ(uuid->bytes()[0], 0x5E);
    EXPECT_EQ(uuid->bytes()[15], 0xB9);
    EXPECT_EQ(uuid->toString(), "5E2D9680-5022-40FA-B806-43349622E5B9");
    EXPECT_EQ(UUID::fromString(uuid->toString()), uuid);

    const auto other = UUID::fromString("865AF5E0-6D30-4345-951B-D37105754F2D");
    ASSERT_TRUE(other.has_value());
    EXPECT_NE(*uuid, *other);
    // The order agrees with the first bytes, 5E before 86.
    EXPECT_LT(*uuid, *other);

    // Rejected are empty text, missing hyphens, one digit too few, a letter that is no hex digit,
    // a misplaced hyphen and a trailing character.
    for (const char *bad :
         {"", "5E2D9680502240FAB80643349622E5B9", "5E2D9680-5022-40FA-B806-43349622E5B",
          "5E2D9680-5022-40FA-B806-43349622E5BG", "5E2D968-05022-40FA-B806-43349622E5B9",
          "5E2D9680-5022-40FA-B806-43349622E5B9-"}) {
        EXPECT_EQ(UUID::fromString(bad), std::nullopt) << bad;
    }
}
