// A memo that lives as long as the outermost of nested scopes: the first scope opened makes it the
// current one (a memo of its own, or one its holder keeps between scopes), the scopes inside it use
// that one, and the current one is gone when the first scope closes.
#pragma once

#include <memory>

template <typename Memo>
class ScopedMemo {
public:
    explicit ScopedMemo(Memo*& current) : current_(current)
    {
        if (!current_) {
            own_ = std::make_unique<Memo>();
            current_ = own_.get();
            opened_ = true;
        }
    }
    // Reads and fills kept instead of a memo of its own, unless a scope is open already.
    ScopedMemo(Memo*& current, Memo& kept) : current_(current)
    {
        if (!current_) {
            current_ = &kept;
            opened_ = true;
        }
    }
    ~ScopedMemo()
    {
        if (opened_)
            current_ = nullptr;
    }
    ScopedMemo(const ScopedMemo&) = delete;
    ScopedMemo& operator=(const ScopedMemo&) = delete;

private:
    Memo*& current_;
    std::unique_ptr<Memo> own_;
    bool opened_ = false;
};
