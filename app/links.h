// The links the About tab opens come from the settings file, which is data: only
// a web address over TLS or a plain mail address is handed to the system. A file
// path, a script, another program's scheme or a mail link that carries headers
// (a body, an attachment, more recipients) is not.
#pragma once

#include <string>
#include <string_view>

namespace tarimbo {

// "https://host[:port][/path...]" with no user part, or "mailto:local@domain.tld".
bool isOpenableLink(std::string_view url);

// Asks the system to open `url` when it may be opened; otherwise a `warn`, and nothing opens.
void openLink(const std::string& url);

}  // namespace tarimbo
