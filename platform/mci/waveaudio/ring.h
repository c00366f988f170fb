#pragma once
// A single-producer single-consumer byte ring: one thread writes, another reads, no locks.
// The audio callbacks sit on one side of it, so neither side ever blocks or allocates.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class SpscRing {
public:
    // The capacity is rounded up to a power of two so that indices wrap with a mask.
    explicit SpscRing(size_t minCapacity) {
        size_t capacity = 1;
        while (capacity < minCapacity)
            capacity <<= 1;
        m_buffer = std::make_unique<uint8_t[]>(capacity);
        m_mask = capacity - 1;
    }

    size_t Capacity() const noexcept { return m_mask + 1; }

    // Producer side.
    size_t Writable() const noexcept {
        return Capacity() - (m_head.load(std::memory_order_relaxed) - m_tail.load(std::memory_order_acquire));
    }
    // Copies as much of the data as fits and returns how much that was.
    size_t Write(const void* data, size_t n) noexcept {
        n = std::min(n, Writable());
        const size_t head = m_head.load(std::memory_order_relaxed);
        const size_t at = head & m_mask;
        const size_t first = std::min(n, Capacity() - at);
        std::memcpy(m_buffer.get() + at, data, first);
        std::memcpy(m_buffer.get(), static_cast<const uint8_t*>(data) + first, n - first);
        m_head.store(head + n, std::memory_order_release);
        return n;
    }

    // Consumer side.
    size_t Readable() const noexcept {
        return m_head.load(std::memory_order_acquire) - m_tail.load(std::memory_order_relaxed);
    }
    size_t Read(void* out, size_t n) noexcept {
        n = std::min(n, Readable());
        const size_t tail = m_tail.load(std::memory_order_relaxed);
        const size_t at = tail & m_mask;
        const size_t first = std::min(n, Capacity() - at);
        std::memcpy(out, m_buffer.get() + at, first);
        std::memcpy(static_cast<uint8_t*>(out) + first, m_buffer.get(), n - first);
        m_tail.store(tail + n, std::memory_order_release);
        return n;
    }
    // The readable bytes that lie in one piece, to hand to write() without a copy.
    const uint8_t* Peek(size_t* n) const noexcept {
        const size_t tail = m_tail.load(std::memory_order_relaxed);
        const size_t at = tail & m_mask;
        *n = std::min(Readable(), Capacity() - at);
        return m_buffer.get() + at;
    }
    void Consume(size_t n) noexcept { m_tail.store(m_tail.load(std::memory_order_relaxed) + n, std::memory_order_release); }

private:
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_mask = 0;
    alignas(64) std::atomic<size_t> m_head{0};  // bytes ever written
    alignas(64) std::atomic<size_t> m_tail{0};  // bytes ever read
};
