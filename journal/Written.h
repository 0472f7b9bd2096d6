// What every writer of the library returns: whether the host (or the disk) took the write whole.
// The mark sits on the type, so no function returning it can have its result dropped, and a new
// writer cannot forget the mark. A caller that truly need not act casts the result to void and says
// why beside it.
#pragma once

class [[nodiscard]] Written {
public:
    constexpr Written(bool done) noexcept : done_(done) {}

    // Explicit: a writer's result is tested, never passed on as a plain bool, so a function that
    // hands it on returns Written too.
    constexpr explicit operator bool() const noexcept { return done_; }

    // Several writes in a row, each read: whole only when every one was.
    constexpr Written& operator&=(Written other) noexcept
    {
        done_ = done_ && other.done_;
        return *this;
    }

private:
    bool done_;
};
