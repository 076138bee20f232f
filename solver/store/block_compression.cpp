#include "solver/store/block_compression.h"

// For the estimates of a context's memory, which the shared library has too.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <mutex>
#include <new>

namespace {

// Level 1 is the fastest; 3 squeezes the walk's records a fifth further for a little more
// time: the disk is what bounds the walk, and its threads mostly wait on expanding states.
constexpr int LEVEL = 3;

// Contexts are costly to make and hold a megabyte or two each, so the threads borrow them
// from a pool that grows to as many as ever compress at once.
template <class Context, Context* (*Make)(), std::size_t (*Free)(Context*)>
class Pool {
public:
    ~Pool() {
        for (Context* context : free_) {
            Free(context);
        }
    }
    Context* Borrow() {
        {
            const std::lock_guard<std::mutex> lock(lock_);
            if (!free_.empty()) {
                Context* context = free_.back();
                free_.pop_back();
                return context;
            }
        }
        return Make();
    }
    void GiveBack(Context* context) {
        const std::lock_guard<std::mutex> lock(lock_);
        try {
            free_.push_back(context);
        } catch (const std::bad_alloc&) {
            Free(context);
        }
    }

private:
    std::mutex lock_;
    std::vector<Context*> free_;
};

Pool<ZSTD_CCtx, ZSTD_createCCtx, ZSTD_freeCCtx>& Compressors() {
    static Pool<ZSTD_CCtx, ZSTD_createCCtx, ZSTD_freeCCtx> pool;
    return pool;
}
Pool<ZSTD_DCtx, ZSTD_createDCtx, ZSTD_freeDCtx>& Decompressors() {
    static Pool<ZSTD_DCtx, ZSTD_createDCtx, ZSTD_freeDCtx> pool;
    return pool;
}

}  // namespace

std::size_t CompressedBound(std::size_t size) { return ZSTD_compressBound(size); }

bool CompressBlock(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& out) {
    ZSTD_CCtx* context = Compressors().Borrow();
    if (context == nullptr) {
        return false;
    }
    const std::size_t at = out.size();
    bool done = false;
    try {
        out.resize(at + ZSTD_compressBound(size));
        const std::size_t made = ZSTD_compressCCtx(context, out.data() + at, out.size() - at, bytes, size, LEVEL);
        done = ZSTD_isError(made) == 0;
        out.resize(done ? at + made : at);
    } catch (const std::bad_alloc&) {
        out.resize(at);
    }
    Compressors().GiveBack(context);
    return done;
}

std::size_t DecompressBlock(const std::uint8_t* bytes, std::size_t size, std::uint8_t* out, std::size_t capacity) {
    // A frame that says it is bigger than out is refused before it is read.
    const unsigned long long content = ZSTD_getFrameContentSize(bytes, size);
    if (content == ZSTD_CONTENTSIZE_ERROR || content == ZSTD_CONTENTSIZE_UNKNOWN || content > capacity) {
        return 0;
    }
    ZSTD_DCtx* context = Decompressors().Borrow();
    if (context == nullptr) {
        return 0;
    }
    const std::size_t made = ZSTD_decompressDCtx(context, out, capacity, bytes, size);
    Decompressors().GiveBack(context);
    return ZSTD_isError(made) != 0 || made != content ? 0 : made;
}

std::size_t CompressionBytesAThread() { return ZSTD_estimateCCtxSize(LEVEL) + ZSTD_estimateDCtxSize(); }
