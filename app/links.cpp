/*
 * Decides whether a link is handed to the system. openLink asks isOpenableLink, which tests the
 * length and then accepts either a web or a mail form; both ignore the case of the scheme and
 * share isHostName. Whatever matches neither is only traced.
 */
#include "app/links.h"

#include <algorithm>
#include <cctype>

#include "engine/base/trace.h"
#include "engine/frame/runtime.h"

namespace tarimbo {

namespace {

constexpr size_t kMaxLinkBytes = 2048;

// prefix must be given in lower case, as only s is lowered. The size test comes first because
// std::equal reads as many characters of s as prefix has.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char lower, char c) {
           return std::tolower(static_cast<unsigned char>(c)) == lower;
         });
}

bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Dot-separated labels of letters, digits and inner hyphens; at least `minLabels` of them.
bool isHostName(std::string_view host, int minLabels) {
  int labels = 0;
  // at may equal the size, so an empty host or a trailing dot yields an empty label and is
  // refused. For "a.bc" at goes 0, 2, 5 and two labels are counted; for "a." it reaches 2, the
  // size, and fails.
  for (size_t at = 0; at <= host.size();) {
    size_t dot = std::min(host.find('.', at), host.size());
    std::string_view label = host.substr(at, dot - at);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    if (!std::all_of(label.begin(), label.end(), [](char c) { return isAlnum(c) || c == '-'; })) return false;
    ++labels;
    at = dot + 1;
  }
  return labels >= minLabels;
}

// The part after the host: printable characters a URL may hold as they are.
bool isPlainPath(std::string_view rest) {
  return std::all_of(rest.begin(), rest.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f && std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
  });
}

bool isWebLink(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (!startsWithNoCase(url, kScheme)) return false;
  std::string_view rest = url.substr(kScheme.size());
  size_t end = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, end), host = authority;
  // A user part needs no test of its own: in user@host the @ stays in the host, in user:word@host
  // it lands in the port, and neither allows it.
  if (size_t colon = authority.find(':'); colon != std::string_view::npos) {
    std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return false;
    host = authority.substr(0, colon);
  }
  return isHostName(host, 1) && isPlainPath(rest.substr(end));
}

bool isMailLink(std::string_view url) {
  constexpr std::string_view kScheme = "mailto:";
  if (!startsWithNoCase(url, kScheme)) return false;
  std::string_view address = url.substr(kScheme.size());
  size_t at = address.find('@');
  // An empty local part must stop here, since front and back below need at least one character.
  if (at == std::string_view::npos || at == 0) return false;
  std::string_view local = address.substr(0, at);
  if (!std::all_of(local.begin(), local.end(), [](char c) { return isAlnum(c) || std::string_view("._+-").find(c) != std::string_view::npos; }))
    return false;
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) return false;
  // The split was at the first @, so a second one stays in the host and is refused, as is a ? that
  // would start headers.
  return isHostName(address.substr(at + 1), 2);
}

}  // namespace

bool isOpenableLink(std::string_view url) {
  return url.size() <= kMaxLinkBytes && (isWebLink(url) || isMailLink(url));
}

void openLink(const std::string& url) {
  if (isOpenableLink(url)) {
    eng::runtime().system.openURL(url);
    return;
  }
  // The settings may hold anything; the trace line shows at most the start of it.
  eng::trace().warn("link not opened (only https: and plain mailto: links open): " + url.substr(0, 200));
}

}  // namespace tarimbo
