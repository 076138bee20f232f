// Global memory: the free-memory figure the system reports as available, and movable
// blocks that are locked for use and counted while they live.
#include "platform/core.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <new>
#include <sstream>

namespace {

struct GlobalBlock {
    std::unique_ptr<unsigned char[]> data;
    DWORD size = 0;
    int locks = 0;
};

std::unordered_map<std::uintptr_t, GlobalBlock> globalBlocks;

std::uintptr_t Key(HGLOBAL h) {
    return reinterpret_cast<std::uintptr_t>(h);
}

DWORD Clamp32(unsigned long long bytes) {
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(bytes);
}

// Handle numbers of every kind (blocks, windows, drawing objects) come from one counter;
// it lives here because memory is the part of the layer that every program links.
std::uintptr_t nextHandleValue = 0x10000;

}  // namespace

std::uintptr_t NewHandleValue() {
    nextHandleValue += 0x10;
    return nextHandleValue;
}

// What a new program could still get without swapping: MemAvailable, in bytes.
DWORD SystemFreeMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        if (line.rfind("MemAvailable:", 0) == 0) {
            std::istringstream fields(line.substr(13));
            unsigned long long kib = 0;
            if (fields >> kib) return Clamp32(kib * 1024ull);
        }
    }
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return Clamp32(static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize));
}

DWORD GetFreeSpace(UINT) {
    return backend::FreeMemory();
}

HGLOBAL GlobalAlloc(UINT, DWORD bytes) {
    GlobalBlock block;
    std::size_t size = bytes == 0 ? 1 : bytes;
    block.data.reset(new (std::nothrow) unsigned char[size]);
    if (!block.data) return nullptr;
    // Always zeroed: nothing may depend on what a previous owner left in the memory.
    std::memset(block.data.get(), 0, size);
    block.size = bytes;
    HGLOBAL h = NewHandle<HGLOBAL>();
    globalBlocks.emplace(Key(h), std::move(block));
    return h;
}

void* GlobalLock(HGLOBAL h) {
    auto it = globalBlocks.find(Key(h));
    if (it == globalBlocks.end()) return nullptr;
    ++it->second.locks;
    return it->second.data.get();
}

BOOL GlobalUnlock(HGLOBAL h) {
    auto it = globalBlocks.find(Key(h));
    if (it == globalBlocks.end()) return FALSE;
    if (it->second.locks > 0) --it->second.locks;
    return it->second.locks > 0 ? TRUE : FALSE;  // still locked
}

HGLOBAL GlobalFree(HGLOBAL h) {
    if (!h) return nullptr;
    auto it = globalBlocks.find(Key(h));
    if (it == globalBlocks.end()) return h;  // the classic failure: the handle comes back
    globalBlocks.erase(it);
    return nullptr;
}

int LiveGlobalBlockCount() {
    return static_cast<int>(globalBlocks.size());
}
