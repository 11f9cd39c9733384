// Links handed to the device's opener: web and store addresses only, with nothing a shell acts on.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/headless_platform.h"

namespace {

TEST(Links, ShellCharactersArePercentEncodedBeforeOpening) {
    // A percent sign followed by two hex digits passes through as an escape, and any other one
    // becomes %25: "%41%2f" stays as it is, while "%zz" turns into "%25zz". Bytes above ASCII are
    // encoded one at a time, so the two bytes of é give %C3%A9.
    const std::pair<std::string, std::string> cases[] = {
        {"market://details?id=com.studio.taxigame", "market://details?id=com.studio.taxigame"},
        {"https://example.com/a-b_c.d~e/f#top", "https://example.com/a-b_c.d~e/f#top"},
        {"https://example.com/?q=$(reboot)", "https://example.com/?q=%24%28reboot%29"},
        {"https://example.com/`id`;ls|sh", "https://example.com/%60id%60%3Bls%7Csh"},
        {"https://example.com/?a=1&touch=x", "https://example.com/?a=1%26touch=x"},
        {"https://example.com/'\"\\<>", "https://example.com/%27%22%5C%3C%3E"},
        {"https://example.com/!*[]{}^", "https://example.com/%21%2A%5B%5D%7B%7D%5E"},
        {"https://example.com/caf\xc3\xa9", "https://example.com/caf%C3%A9"},
        {"https://example.com/%41%2f", "https://example.com/%41%2f"},  // escapes kept as they are
        {"https://example.com/100%", "https://example.com/100%25"},
        {"https://example.com/%zz", "https://example.com/%25zz"},
    };
    for (const auto& [url, opened] : cases) {
        SCOPED_TRACE(url);
        eng::HeadlessPlatform platform;
        ASSERT_TRUE(platform.openUrl(url));
        // The size is asserted first because the next line indexes element 0.
        ASSERT_EQ(platform.openedUrls().size(), 1u);
        EXPECT_EQ(platform.openedUrls()[0], opened);
    }
}

TEST(Links, OtherAddressesAreRefused) {
    // The length 21 keeps the NUL, which comes right after the 20 characters of the address. The
    // last two entries meet the limit from different sides: 2100 letters make 2120 characters as
    // given, while 700 dollar signs make 720 and reach 2120 once each becomes %24.
    const std::string refused[] = {
        "", "https://", "javascript:alert(1)", "file:///etc/passwd", "ftp://example.com", "-https://x.com",
        "https://exa mple.com", "https://example.com/\nx", std::string("https://example.com/\0x", 21),
        "https://example.com/" + std::string(2100, 'a'),
        "https://example.com/" + std::string(700, '$'),  // within the limit, but not once encoded
    };
    for (const auto& url : refused) {
        // A fresh platform for each address, so an opening recorded for one cannot show up under
        // another.
        eng::HeadlessPlatform platform;
        EXPECT_FALSE(platform.openUrl(url)) << url.substr(0, 40);
        EXPECT_TRUE(platform.openedUrls().empty());
    }
}

}  // namespace
