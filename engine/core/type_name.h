// TypeName<T>(): the unqualified name of a type ("StageManager" for game::stage::StageManager), for
// log lines and for naming the objects that singletons create. Worked out at compile time.
#pragma once

#include <string_view>

namespace engine {

namespace detail {
template <class T>
constexpr std::string_view RawTypeName() {
    // GCC and Clang both spell the type after "T = " in the function signature.
    constexpr std::string_view pretty = __PRETTY_FUNCTION__;
    constexpr std::size_t start = pretty.find("T = ") + 4;
    constexpr std::size_t end = pretty.find_first_of(";]", start);
    return pretty.substr(start, end - start);
}

constexpr std::string_view StripQualifiers(std::string_view name) {
    // Only the namespaces before the outermost name go; template arguments keep theirs.
    std::size_t depth = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':')
            cut = i + 2;
    }
    return name.substr(cut);
}
}  // namespace detail

template <class T>
constexpr std::string_view TypeName() {
    return detail::StripQualifiers(detail::RawTypeName<T>());
}

}  // namespace engine
