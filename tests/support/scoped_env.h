/*
 * Sets or removes environment variables for the life of a ScopedEnv, recording each variable's old
 * value first. The destructor restores the recorded values in reverse order. If one name is set
 * twice, it therefore ends with the value from before the first Set. Copying is deleted, so that
 * no two objects restore the same variables.
 */
#pragma once
// Sets environment variables for the life of the object, then puts back what was there.
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> values) {
        for (const auto& [name, value] : values)
            Set(name, value);
    }
    ~ScopedEnv() {
        // Restores in reverse order, so a variable set twice ends with its value from before the
        // first Set.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // nullopt removes the variable.
    void Set(const char* name, const std::optional<std::string>& value) {
        // Copies the old value into m_saved before setenv or unsetenv can change the string getenv
        // returned.
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
