#pragma once

#include <cstdint>

// Counts what a thread does inside a guarded window that a real-time audio
// thread must never do: allocate or free memory, or take a lock. The program
// that links AudioThreadGuard.cpp replaces the C library's allocator entry
// points and the pthread lock functions with counting versions that call
// through to the real ones. Only the thread that opened a window is counted,
// and only while the window is open.
namespace audio_thread_guard
{
struct Counts
{
    std::uint64_t allocations = 0; // malloc, calloc, realloc, the aligned allocators
    std::uint64_t frees = 0;       // free of a non-null pointer (realloc to a new block counts as both)
    std::uint64_t locks = 0;       // mutex and read-write lock acquisitions, including attempts

    bool clean() const noexcept { return allocations == 0 && frees == 0 && locks == 0; }
};

// Counts since the last reset, of every thread's windows.
Counts counts() noexcept;
void resetCounts() noexcept;

// Opens a window on the calling thread for its lifetime. Not nestable.
class Window
{
public:
    Window() noexcept;
    ~Window();
    Window (const Window&) = delete;
    Window& operator= (const Window&) = delete;
};
} // namespace audio_thread_guard
