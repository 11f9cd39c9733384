// The scene reader's guards: depth and value count are refused with the place they were passed.
#include <gtest/gtest.h>

#include "engine/scene/scene_json.h"

namespace {

// Turns the outcome into text, so a case compares the whole error line, and "accepted" stands for
// a parse that threw nothing.
std::string refusal(const std::string& text, eng::scene::LoadLimits limits) {
    try {
        eng::scene::parseDoc({"t.json", text}, limits);
    } catch (const eng::scene::DataException& e) {
        return e.error().line();
    }
    return "accepted";
}

TEST(SceneJsonLimits, RefusalsNameWhereTheLimitWasPassed) {
    eng::scene::LoadLimits limits;
    limits.maxJsonDepth = 3;
    limits.maxJsonValues = 8;
    // Seven values, counting objects and arrays but not keys, and three levels: just inside both
    // limits.
    EXPECT_EQ(refusal(R"({"a": [1, [2]], "b": {"c": 3}})", limits), "accepted");
    EXPECT_EQ(refusal(R"({"a": [1, [2, [3]]]})", limits), "t.json: /a/1/1: nested deeper than 3 levels");
    // The root, 0, 1, the object, its list and 2, 3, 4 make eight, so the 5 at /2/k/3 is the ninth
    // and the one named.
    EXPECT_EQ(refusal(R"([0, 1, {"k": [2, 3, 4, 5, 6]}])", limits), "t.json: /2/k/3: holds more than 8 values");
    // The text is 13 characters long, so its end is reported at column 14.
    EXPECT_EQ(refusal(R"({"objects": [)", limits), "t.json: line 1, column 14: syntax error while parsing value - "
                                                 "unexpected end of input; expected '[', '{', or a literal");
}

TEST(SceneJsonLimits, DocumentsReadAsBefore) {
    const auto doc = eng::scene::parseDoc({"t.json", R"(// a comment
        {"name": "A", "name": "B", "list": [1, 2.5, "x", null, true, {}], "big": 18446744073709551615})"},
                                          {});
    EXPECT_EQ(doc.root["name"], "B");  // the last of a repeated key wins
    EXPECT_EQ(doc.root["list"].size(), 6u);
    // 2^64 - 1, the largest unsigned 64-bit number; it fits no signed type of that width.
    EXPECT_TRUE(doc.root["big"].is_number_unsigned());
}

}  // namespace
