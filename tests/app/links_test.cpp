// Which links from the settings file the About tab may hand to the system.
#include <gtest/gtest.h>

#include <string>

#include "app/links.h"

TEST(Links, OnlyWebAddressesOverTlsAndPlainMailAddressesOpen) {
  struct Case {
    std::string url;
    bool opens;
  } cases[] = {
      {"https://pelgrin.example", true},
      {"https://pelgrin.example/about/us?lang=bn#team", true},
      {"HTTPS://Pelgrin.Example:8443/", true},
      {"https://127.0.0.1/", true},
      {"mailto:hello@tarimbo.example", true},
      {"mailto:first.last+books@mail.tarimbo.example", true},
      // Other schemes, and web links without TLS.
      {"file:///etc/passwd", false},
      {"http://pelgrin.example", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"ftp://pelgrin.example", false},
      {"tel:+8801700000000", false},
      {"/etc/passwd", false},
      {"", false},
      // Web links that hide something.
      {"https://", false},
      {"https://user:secret@pelgrin.example", false},
      {"https://pelgrin.example:port/", false},
      {"https://pelgrin..example", false},
      {"https://-pelgrin.example", false},
      {"https://pelgrin.example/a b", false},
      {"https://pelgrin.example/\n--flag", false},
      {"https://pelgrin.example/\\..\\", false},
      {"https://[::1]/", false},
      {"https://pelgrin.example/" + std::string(3000, 'a'), false},
      // Mail links with headers, several recipients, or no plain address.
      {"mailto:", false},
      {"mailto:hello@tarimbo.example?attach=/etc/passwd", false},
      {"mailto:hello@tarimbo.example?body=hi", false},
      {"mailto:a@tarimbo.example,b@tarimbo.example", false},
      {"mailto:hello@localhost", false},
      {"mailto:@tarimbo.example", false},
      {"mailto:hello.@tarimbo.example", false},
      {"mailto:he llo@tarimbo.example", false},
      {"mailto:hello@tarimbo.example@evil.example", false},
  };
  for (auto& c : cases) EXPECT_EQ(tarimbo::isOpenableLink(c.url), c.opens) << c.url;
}
