/*
 * Pins the binary message format byte for byte, so that a change in tags, sizes, padding or
 * envelopes fails here. A table of values is encoded and decoded in both directions; separate
 * tests cover the size prefix, malformed input, and the method calls and envelopes built on the
 * same value encoding.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/standard_codec.h"

using namespace zorbel::engine;

namespace {

// Takes int because values such as 0xfe do not fit a signed char inside braces; each is cut to one
// byte.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

struct CodecCase {
    const char* name;
    EncodableValue value;
    QByteArray encoded;
};

class StandardCodecTable : public ::testing::TestWithParam<CodecCase> {};

TEST_P(StandardCodecTable, EncodesToExactBytesAndBack) {
    const CodecCase& c = GetParam();
    // Compared as hex text, so a failure prints readable bytes.
    EXPECT_EQ(StandardMessageCodec::encode(c.value).toHex(' '), c.encoded.toHex(' '));
    EXPECT_EQ(StandardMessageCodec::decode(c.encoded), c.value);
}

// A tag byte comes first, then the content with its low byte first: -2 is 0xfffffffe and gives fe
// ff ff ff. String sizes count UTF-8 bytes, so "hé" has size 3. Padding counts from the start of
// the message: in the list the double's tag is at offset 3, and four zeros bring its value to
// offset 8.
INSTANTIATE_TEST_SUITE_P(
    Values, StandardCodecTable,
    ::testing::Values(
        CodecCase{"null", EncodableValue(), bytes({0})}, CodecCase{"true", EncodableValue(true), bytes({1})},
        CodecCase{"false", EncodableValue(false), bytes({2})},
        CodecCase{"int32", EncodableValue(std::int32_t{-2}), bytes({3, 0xfe, 0xff, 0xff, 0xff})},
        CodecCase{"int64", EncodableValue(std::int64_t{0x0102030405060708}), bytes({4, 8, 7, 6, 5, 4, 3, 2, 1})},
        // A double is padded so that its 8 bytes start at a multiple of 8.
        CodecCase{"double", EncodableValue(2.5), bytes({6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x40})},
        CodecCase{"string", EncodableValue("hé"), bytes({7, 3, 'h', 0xc3, 0xa9})},
        CodecCase{"bytes", EncodableValue(ByteArray{1, 2, 3}), bytes({8, 3, 1, 2, 3})},
        CodecCase{"list with aligned double", EncodableValue(EncodableList{true, 1.0}),
                  bytes({12, 2, 1, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f})},
        CodecCase{"map", EncodableValue(EncodableMap{{"a", true}}), bytes({13, 1, 7, 1, 'a', 1})}),
    [](const ::testing::TestParamInfo<CodecCase>& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores here: "list with aligned double"
        // becomes "list_with_aligned_double". Names must still differ after that.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(StandardCodec, SizesUseOneThreeOrFiveBytes) {
    const std::string s253(253, 'x');
    const std::string s254(254, 'x');
    const std::string s70000(70000, 'x');
    // 253 is the largest size held in one byte. 254 announces a two-byte size and 255 a four-byte
    // one, low byte first: 70000 is 0x00011170, hence 70 11 01 00.
    EXPECT_EQ(StandardMessageCodec::encode(s253).left(2), bytes({7, 253}));
    EXPECT_EQ(StandardMessageCodec::encode(s254).left(4), bytes({7, 254, 254, 0}));
    EXPECT_EQ(StandardMessageCodec::encode(s70000).left(6), bytes({7, 255, 0x70, 0x11, 0x01, 0x00}));
    EXPECT_EQ(StandardMessageCodec::decode(StandardMessageCodec::encode(s70000)), EncodableValue(s70000));
}

TEST(StandardCodec, RejectsMalformedInput) {
    // The last entry claims 2147483647 elements (ff ff ff 7f) and contains none.
    const QByteArray malformed[] = {
        {},  // nothing at all
        bytes({3, 1, 2}),  // truncated int32
        bytes({7, 5, 'a'}),  // string shorter than its size
        bytes({99}),  // unknown tag
        bytes({0, 0}),  // trailing byte
        bytes({12, 255, 255, 255, 255, 127}),  // absurd list size
    };
    for (const QByteArray& input : malformed)
        EXPECT_THROW(StandardMessageCodec::decode(input), CodecError) << input.toHex(' ').constData();
}

TEST(StandardMethodCodec, CallsAndEnvelopes) {
    const QByteArray call = StandardMethodCodec::encodeMethodCall({"getIdleSeconds", {}});
    // Name and arguments simply follow each other; the final 0 is the null argument.
    EXPECT_EQ(call, bytes({7, 14, 'g', 'e', 't', 'I', 'd', 'l', 'e', 'S', 'e', 'c', 'o', 'n', 'd', 's', 0}));
    EXPECT_EQ(StandardMethodCodec::decodeMethodCall(call).method, "getIdleSeconds");

    EXPECT_EQ(StandardMethodCodec::encodeSuccessEnvelope("didWake"),
              bytes({0, 7, 7, 'd', 'i', 'd', 'W', 'a', 'k', 'e'}));
    EXPECT_EQ(StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeSuccessEnvelope(1.5)),
              EncodableValue(1.5));

    const QByteArray error = StandardMethodCodec::encodeErrorEnvelope("E", "boom");
    // After the leading 1 come code, message and details, here null.
    EXPECT_EQ(error, bytes({1, 7, 1, 'E', 7, 4, 'b', 'o', 'o', 'm', 0}));
    try {
        StandardMethodCodec::decodeEnvelope(error);
        FAIL() << "an error envelope must throw";
    } catch (const MethodError& e) {
        EXPECT_EQ(e.code(), "E");
        EXPECT_EQ(e.errorMessage(), "boom");
    }
    // An empty reply counts as "no handler", unlike an unknown first byte, which is a format
    // error.
    EXPECT_THROW(StandardMethodCodec::decodeEnvelope({}), MissingPluginError);
    EXPECT_THROW(StandardMethodCodec::decodeEnvelope(bytes({2})), CodecError);
}

}  // namespace
