#pragma once
// The argv array that exec and posix_spawn want, made before a fork so that
// the child only has to pass it on.

#include <string>
#include <vector>

namespace q72::platform {

class ArgumentVector {
public:
    ArgumentVector(const std::string& program, const std::vector<std::string>& arguments) : words_{program}
    {
        words_.insert(words_.end(), arguments.begin(), arguments.end());
        for (auto& word : words_) {
            pointers_.push_back(word.data());
        }
        pointers_.push_back(nullptr);
    }
    ArgumentVector(const ArgumentVector&) = delete;
    ArgumentVector& operator=(const ArgumentVector&) = delete;

    char* const* Get() const { return pointers_.data(); }
    const char* Program() const { return pointers_.front(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

}  // namespace q72::platform
