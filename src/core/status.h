#pragma once

#include <string>
#include <utility>
#include <variant>

namespace pricelist {

// The failure of an operation, in the failing component's own words
// (SQLite's message, the PDF writer's, the operating system's). Messages are
// passed up unchanged; only the error dialog upper-cases the first letter.
struct Error {
    std::string message;
};

// Outcome of an operation that yields nothing: success, or an Error.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : m_error(std::move(error.message)), m_failed(true) {}

    static Status success() { return {}; }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return m_error; }

private:
    std::string m_error;
    bool m_failed = false;
};

// Outcome of an operation that yields a value: the value, or an Error.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<T>(m_state); }
    const T& value() const& { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    // Lets `target = *make()` move a move-only value out of a temporary result.
    T&& operator*() && { return std::move(*this).value(); }

    const std::string& message() const { return std::get<Error>(m_state).message; }
    Status status() const { return ok() ? Status() : Status(Error{message()}); }

private:
    std::variant<T, Error> m_state;
};

// The one spelling of a result that is deliberately not examined; a comment
// beside each use says why. Unlike a cast to void, it also quiets the C
// library's warn_unused_result.
template <class T> constexpr void ignoreResult(const T&) noexcept
{
}

}  // namespace pricelist
