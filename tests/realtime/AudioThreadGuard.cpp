// Replaces the allocator (the set the C library documents as replaceable) and
// the pthread lock entry points for the whole program. Every replacement calls
// straight through to the C library; it only counts while the calling thread
// has a window open. operator new and delete reach malloc and free through
// these, so they are counted too.
#include "tests/realtime/AudioThreadGuard.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include <dlfcn.h>
#include <pthread.h>

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void* __libc_valloc (std::size_t);
void* __libc_pvalloc (std::size_t);
void __libc_free (void*);
}

namespace
{
// Initial-exec TLS of the executable: reading it never allocates.
thread_local bool insideWindow = false;

std::atomic<std::uint64_t> allocations { 0 };
std::atomic<std::uint64_t> frees { 0 };
std::atomic<std::uint64_t> locks { 0 };

void count (std::atomic<std::uint64_t>& counter) noexcept
{
    if (insideWindow)
        counter.fetch_add (1, std::memory_order_relaxed);
}

// The C library's own lock functions, found past this program's replacements.
template <typename Function>
Function realFunction (const char* name) noexcept
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

using MutexFunction = int (*) (pthread_mutex_t*);
using RwLockFunction = int (*) (pthread_rwlock_t*);

MutexFunction realMutexLock() noexcept
{
    static const auto function = realFunction<MutexFunction> ("pthread_mutex_lock");
    return function;
}

MutexFunction realMutexTryLock() noexcept
{
    static const auto function = realFunction<MutexFunction> ("pthread_mutex_trylock");
    return function;
}

RwLockFunction realReadLock() noexcept
{
    static const auto function = realFunction<RwLockFunction> ("pthread_rwlock_rdlock");
    return function;
}

RwLockFunction realWriteLock() noexcept
{
    static const auto function = realFunction<RwLockFunction> ("pthread_rwlock_wrlock");
    return function;
}

bool isPowerOfTwo (std::size_t n) noexcept
{
    return n != 0 && (n & (n - 1)) == 0;
}
} // namespace

namespace audio_thread_guard
{
Counts counts() noexcept
{
    return { allocations.load(), frees.load(), locks.load() };
}

void resetCounts() noexcept
{
    allocations = 0;
    frees = 0;
    locks = 0;
}

Window::Window() noexcept
{
    insideWindow = true;
}

Window::~Window()
{
    insideWindow = false;
}
} // namespace audio_thread_guard

extern "C"
{
void* malloc (std::size_t size)
{
    count (allocations);
    return __libc_malloc (size);
}

void* calloc (std::size_t n, std::size_t size)
{
    count (allocations);
    return __libc_calloc (n, size);
}

void* realloc (void* pointer, std::size_t size)
{
    count (allocations);
    if (pointer != nullptr)
        count (frees);
    return __libc_realloc (pointer, size);
}

void* reallocarray (void* pointer, std::size_t n, std::size_t size)
{
    if (size != 0 && n > SIZE_MAX / size)
    {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc (pointer, n * size);
}

void free (void* pointer)
{
    if (pointer != nullptr)
        count (frees);
    __libc_free (pointer);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    count (allocations);
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    return memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    if (! isPowerOfTwo (alignment) || alignment % sizeof (void*) != 0)
        return EINVAL;

    void* pointer = memalign (alignment, size);
    if (pointer == nullptr)
        return ENOMEM;

    *result = pointer;
    return 0;
}

void* valloc (std::size_t size)
{
    count (allocations);
    return __libc_valloc (size);
}

void* pvalloc (std::size_t size)
{
    count (allocations);
    return __libc_pvalloc (size);
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    count (locks);
    return realMutexLock() (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    count (locks);
    return realMutexTryLock() (mutex);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    count (locks);
    return realReadLock() (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    count (locks);
    return realWriteLock() (lock);
}
}
