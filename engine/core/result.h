// Result of an operation on outside input: a value, or an error message that names the file,
// key or field at fault. Our compiler's C++20 has no std::expected, so this is ours.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// The error half of a Result; build one with Error("prefs: key 'X' is not an integer").
struct Error {
    std::string message;
    explicit Error(std::string m) : message(std::move(m)) {}
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : _v(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : _v(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return _v.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok() && "Result::value() on an error: check ok() first");
        return std::get<0>(_v);
    }
    const T& value() const& {
        assert(ok() && "Result::value() on an error: check ok() first");
        return std::get<0>(_v);
    }
    T&& value() && {
        assert(ok() && "Result::value() on an error: check ok() first");
        return std::get<0>(std::move(_v));
    }
    T value_or(T fallback) const& { return ok() ? std::get<0>(_v) : std::move(fallback); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // The reason for the failure; empty when the result is a value.
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<1>(_v).message;
    }

private:
    std::variant<T, Error> _v;
};

// Result of an operation that yields nothing but success or a reason.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : _error(std::move(error.message)) {}
    bool ok() const { return !_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const {
        static const std::string none;
        return _error ? *_error : none;
    }

private:
    std::optional<std::string> _error;
};

inline Result<void> Ok() {
    return {};
}

}  // namespace engine
