/*
 * Tests TResourceStream as a read-only stream over resource memory. Most tests open it on a small
 * resource set built here, whose contents make each position recognisable; the lookup tests use
 * the executable's own set. Opening by name and type either gives a stream at position 0 or throws
 * EResNotFound, after which Seek and Read share one 32-bit position.
 */
#include "core/Exceptions.h"
#include "resources/ResourceSet.h"
#include "resources/TResourceStream.h"

#include "tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace {

// Each byte equals its own index, so the bytes read show where the stream stood.
const std::array<std::byte, 10> tenBytes { std::byte { 0 }, std::byte { 1 }, std::byte { 2 }, std::byte { 3 }, std::byte { 4 },
    std::byte { 5 }, std::byte { 6 }, std::byte { 7 }, std::byte { 8 }, std::byte { 9 } };
const std::array<std::byte, 1> iconByte { std::byte { 0x42 } };

// ICON_ONLY allows a lookup with the right name but the wrong type. EMPTY has a valid pointer and
// size 0, so only its size can stop a read.
const ResourceEntry smallEntries[] = {
    { ResourceType::RCData, "DATA_10", 1033, tenBytes.data(), tenBytes.size() },
    { ResourceType::Icon, "ICON_ONLY", 1042, iconByte.data(), iconByte.size() },
    { ResourceType::RCData, "EMPTY", 0, tenBytes.data(), 0 },
};
const ResourceSet smallSet { smallEntries };

// One step on a fresh stream over DATA_10: seek, then read up to `count`.
struct ReadCase {
    // Becomes part of the test name, so only letters, digits and underscores are allowed.
    const char* name;
    std::int32_t seekTo;
    TSeekOrigin origin;
    std::int32_t count;
    std::int32_t expectedPosition; // after the seek
    std::vector<int> expectedBytes;
};

class StreamRead : public testing::TestWithParam<ReadCase> { };

TEST_P(StreamRead, CopiesPositionToEnd)
{
    const ReadCase& c = GetParam();
    TResourceStream stream(smallSet, QStringLiteral("DATA_10"), ResourceType::RCData);
    // The base only matters for soCurrent: RelativeToCurrent goes from 3 by 2 to 5, reads bytes 5
    // and 6 and ends at 7.
    stream.Seek(3, TSeekOrigin::soBeginning); // so soCurrent has a base to add to
    EXPECT_EQ(stream.Seek(c.seekTo, c.origin), c.expectedPosition);

    std::array<std::byte, 32> buffer;
    // 0xEE is no value of the resource, so a byte written beyond the reported count is noticed.
    buffer.fill(std::byte { 0xEE });
    const std::int32_t copied = stream.Read(buffer.data(), c.count);

    ASSERT_EQ(copied, static_cast<std::int32_t>(c.expectedBytes.size()));
    for (std::size_t i = 0; i < c.expectedBytes.size(); ++i)
        EXPECT_EQ(std::to_integer<int>(buffer[i]), c.expectedBytes[i]) << "byte " << i;
    EXPECT_EQ(buffer[c.expectedBytes.size()], std::byte { 0xEE }) << "wrote past what it reported";
    EXPECT_EQ(stream.Position(), c.expectedPosition + copied);
}

// Seek does not clamp: 25 and -4 are kept as positions, and reading there copies nothing and
// leaves them unchanged. From the end, -2 gives 10 - 2 = 8, where a request for five bytes gets
// the two that are left.
INSTANTIATE_TEST_SUITE_P(, StreamRead,
    testing::Values(
        ReadCase { "WholeFromStart", 0, TSeekOrigin::soBeginning, 32, 0, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        ReadCase { "PartFromMiddle", 4, TSeekOrigin::soBeginning, 3, 4, { 4, 5, 6 } },
        ReadCase { "RelativeToCurrent", 2, TSeekOrigin::soCurrent, 2, 5, { 5, 6 } },
        ReadCase { "RelativeToEnd", -2, TSeekOrigin::soEnd, 5, 8, { 8, 9 } },
        ReadCase { "AtEnd", 0, TSeekOrigin::soEnd, 4, 10, {} },
        ReadCase { "PastEnd", 25, TSeekOrigin::soBeginning, 4, 25, {} },
        ReadCase { "NegativePosition", -4, TSeekOrigin::soBeginning, 4, -4, {} },
        ReadCase { "NegativeCount", 0, TSeekOrigin::soBeginning, -1, 0, {} },
        ReadCase { "ZeroCount", 0, TSeekOrigin::soBeginning, 0, 0, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResourceStream, StartsAtZeroAndKeepsTheResourceSize)
{
    TResourceStream stream(smallSet, QStringLiteral("data_10"), ResourceType::RCData);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(stream.Size(), 10);
    // Neither shrinking nor growing has an effect, and neither raises an error.
    stream.SetSize(3);
    stream.SetSize(100);
    EXPECT_EQ(stream.Size(), 10);
}

TEST(ResourceStream, ReadsInPlaceWithoutCopying)
{
    TResourceStream stream(smallSet, QStringLiteral("DATA_10"), ResourceType::RCData);
    // Comparing addresses, not contents, is what shows that no copy was made.
    EXPECT_EQ(stream.Memory(), tenBytes.data());
}

TEST(ResourceStream, WritingFailsWithTheReadOnlyMessage)
{
    TResourceStream stream(smallSet, QStringLiteral("DATA_10"), ResourceType::RCData);
    const std::byte one { 1 };
    try {
        stream.Write(&one, 1);
        // Reached only if Write returns. FAIL records the failure and leaves the test.
        FAIL() << "writing succeeded";
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can't write to a read-only resource stream"));
    }
    // The failed write must not have moved the position, so the next read still yields byte 0.
    std::byte first {};
    EXPECT_EQ(stream.Read(&first, 1), 1);
    EXPECT_EQ(first, std::byte { 0 });
}

TEST(ResourceStream, PositionWrapsAsA32BitNumber)
{
    TResourceStream stream(smallSet, QStringLiteral("DATA_10"), ResourceType::RCData);
    stream.Seek(std::numeric_limits<std::int32_t>::max(), TSeekOrigin::soBeginning);
    // 2147483647 + 1 becomes -2147483648. The position is then negative, so the read below has to
    // return 0 and not touch memory before the resource.
    EXPECT_EQ(stream.Seek(1, TSeekOrigin::soCurrent), std::numeric_limits<std::int32_t>::min());
    std::byte any {};
    EXPECT_EQ(stream.Read(&any, 1), 0);
}

TEST(ResourceStream, EmptyResourceReadsNothing)
{
    TResourceStream stream(smallSet, QStringLiteral("EMPTY"), ResourceType::RCData);
    std::byte any {};
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Read(&any, 1), 0);
}

class ResourceLookup : public testing::TestWithParam<const char*> { };

TEST_P(ResourceLookup, FindsTheNameWhateverItsCase)
{
    TResourceStream stream(ResourceSet::Executable(), QString::fromLatin1(GetParam()), ResourceType::RCData);
    // The size PictureDemoResourcesTest expects for JPGIMAGE_1; replacing that picture changes
    // both tests.
    ASSERT_EQ(stream.Size(), 18035);
    std::array<std::byte, 4> start {};
    ASSERT_EQ(stream.Read(start.data(), 4), 4);
    EXPECT_EQ(start, (std::array { std::byte { 0xFF }, std::byte { 0xD8 }, std::byte { 0xFF }, std::byte { 0xE0 } }));
    std::vector<std::byte> rest(20000);
    // Asking for more than is left is no error: after the first 4 bytes, 18031 of the 20000 are
    // delivered.
    EXPECT_EQ(stream.Read(rest.data(), 20000), 18035 - 4);
}

INSTANTIATE_TEST_SUITE_P(, ResourceLookup, testing::Values("JpgImage_1", "JPGIMAGE_1", "jpgimage_1", "jPgImAgE_1"));

struct MissingCase {
    const char* name;
    const char* resourceName;
    ResourceType type;
};

class MissingResource : public testing::TestWithParam<MissingCase> { };

TEST_P(MissingResource, RaisesResNotFound)
{
    const MissingCase& c = GetParam();
    try {
        // The constructor does the lookup, so it is the statement expected to throw.
        TResourceStream stream(smallSet, QString::fromUtf8(c.resourceName), c.type);
        FAIL() << "found " << c.resourceName;
    } catch (const EResNotFound& e) {
        // The message repeats the name as the caller spelled it, not in the upper case of the
        // table.
        EXPECT_EQ(e.Message(), QStringLiteral("Resource %1 not found").arg(QString::fromUtf8(c.resourceName)));
    }
}

// JpgImage_1 exists in the executable but not in smallSet, so the stream must search only the set
// it is given. The non-ASCII name and DATA_1 differ from DATA_10 by one character more or less,
// which rules out matching by prefix.
INSTANTIATE_TEST_SUITE_P(, MissingResource,
    testing::Values(
        MissingCase { "UnknownName", "JpgImage_1", ResourceType::RCData },
        MissingCase { "IconAsRCData", "Icon_Only", ResourceType::RCData },
        MissingCase { "RCDataAsIcon", "DATA_10", ResourceType::Icon },
        MissingCase { "NonAsciiName", "DATA_10\xC3\xA9", ResourceType::RCData },
        MissingCase { "PrefixOfAName", "DATA_1", ResourceType::RCData },
        MissingCase { "EmptyName", "", ResourceType::RCData }),
    [](const auto& info) { return std::string(info.param.name); });

}
