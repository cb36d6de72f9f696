/*
 * Checks that a manifest, filled by file name and content, survives being written as text and
 * parsed back, and still tells unchanged content from edited content.
 */
#include "TQFramework/SkinTools/SkeletonManifest.h"

#include <gtest/gtest.h>

namespace TQ::SkinUtils {
namespace {

TEST(SkeletonManifest, HashesAsThePublishedFnv1aVectors) {
    struct Case {
        const char* text;
        uint64_t hash;
    } cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fnv1a64(c.text), c.hash) << c.text;
}

TEST(SkeletonManifest, RoundTripsAndTellsEditedBytes) {
    SkeletonManifest manifest;
    manifest.Set("FooPanel.cpp", "generated text");
    manifest.Set("FooPanel.h", "header");
    SkeletonManifest read;
    ASSERT_TRUE(read.Parse(manifest.ToText()));
    EXPECT_EQ(read.ToText(), manifest.ToText());
    EXPECT_TRUE(read.Matches("FooPanel.cpp", "generated text"));
    EXPECT_FALSE(read.Matches("FooPanel.cpp", "generated text, edited"));
    // A name with no entry does not match, even when its content is what another entry holds.
    EXPECT_FALSE(read.Matches("Other.cpp", "generated text"));
}

TEST(SkeletonManifest, ABrokenManifestIsRefusedAndLeftEmpty) {
    // In order: truncated JSON, an array at the top level, an entry without its hash, and a hash
    // that is not hexadecimal.
    for (const char* text : {"{", "[]", "{\"files\": {\"a\": {\"length\": 1}}}",
                             "{\"files\": {\"a\": {\"length\": 1, \"fnv1a64\": \"xyz\"}}}"}) {
        SkeletonManifest manifest;
        // An entry is set beforehand, so the emptiness check below shows that a failed Parse also
        // drops what the manifest held.
        manifest.Set("a", "x");
        std::string error;
        EXPECT_FALSE(manifest.Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_TRUE(manifest.IsEmpty()) << text;
    }
}

} // namespace
} // namespace TQ::SkinUtils
