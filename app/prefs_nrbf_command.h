// `drawfix prefs nrbf-decode BASE64` and `drawfix prefs nrbf-encode-dict JSON`: the stored-text
// codec from the command line, for testers who read or forge a stored list or dictionary.
#pragma once

#include <string>
#include <vector>

namespace app {

// Prints the decoded object as one line of JSON with its type; exit 2 with the reason on bad input.
int RunPrefsNrbfDecode(const std::vector<std::string>& args);
// Prints the text that PrefsUtility.SaveDict stores for a Dictionary<int,bool> given as a JSON
// object; exit 2 on bad JSON, a key that is not a 32-bit integer or a value that is not a boolean.
int RunPrefsNrbfEncodeDict(const std::vector<std::string>& args);

}  // namespace app
