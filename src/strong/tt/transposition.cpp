// The transposition table: one entry per slot, a power of two of slots. A slot is taken over
// by a new position unless it holds a deeper result of the current search.
#include "strong/tt/transposition.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace full {

namespace {

uint16_t pack(const Move& m) {
    const int from      = m.from_file + 8 * m.from_rank;
    const int to        = m.to_file + 8 * m.to_rank;
    const int promotion = m.promotion >= 2 && m.promotion <= 5 ? m.promotion : 0;
    return static_cast<uint16_t>(from | (to << 6) | (promotion << 12));
}

Move unpack(uint16_t packed) {
    Move m{};
    m.from_file         = static_cast<int8_t>(packed & 7);
    m.from_rank         = static_cast<int8_t>((packed >> 3) & 7);
    m.to_file           = static_cast<int8_t>((packed >> 6) & 7);
    m.to_rank           = static_cast<int8_t>((packed >> 9) & 7);
    const int promotion = (packed >> 12) & 7;
    m.promotion         = promotion == 0 ? NO_PROMOTION : static_cast<int8_t>(promotion);
    return m;
}

constexpr uint16_t NO_MOVE = 0;  // a1a1 is no move

// A slot's data word: the move in bits 0-15, the score in 16-31, then a byte each for the
// depth, the bound and the generation.
struct Data {
    uint16_t move      = NO_MOVE;
    int16_t score      = 0;
    int8_t depth       = 0;
    uint8_t bound      = BOUND_NONE;
    uint8_t generation = 0;
};

uint64_t pack_data(const Data& d) {
    return uint64_t{d.move} | uint64_t{static_cast<uint16_t>(d.score)} << 16 |
           uint64_t{static_cast<uint8_t>(d.depth)} << 32 | uint64_t{d.bound} << 40 |
           uint64_t{d.generation} << 48;
}

Data unpack_data(uint64_t word) {
    Data d;
    d.move       = static_cast<uint16_t>(word);
    d.score      = static_cast<int16_t>(static_cast<uint16_t>(word >> 16));
    d.depth      = static_cast<int8_t>(static_cast<uint8_t>(word >> 32));
    d.bound      = static_cast<uint8_t>(word >> 40);
    d.generation = static_cast<uint8_t>(word >> 48);
    return d;
}

// Relaxed atomic accesses: other threads may write the word at any time, and the key check
// (not the memory order) tells a whole slot from a torn one.
uint64_t load_word(const uint64_t& word) {
    return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(word)).load(std::memory_order_relaxed);
}

void store_word(uint64_t& word, uint64_t value) {
    std::atomic_ref<uint64_t>(word).store(value, std::memory_order_relaxed);
}

}  // namespace

void TranspositionTable::write_slot(Slot& slot, uint64_t key, uint64_t data) {
    store_word(slot.data, data);
    store_word(slot.check, key ^ data);
}

bool TranspositionTable::read_slot(const Slot& slot, uint64_t key, uint64_t& data) {
    const uint64_t word  = load_word(slot.data);
    const uint64_t check = load_word(slot.check);
    if ((check ^ word) != key) {
        return false;
    }
    data = word;
    return true;
}

TranspositionTable::TranspositionTable(int megabytes) {
    resize_mb(megabytes, nullptr);
}

int TranspositionTable::resize_mb(int megabytes, ThreadPool* pool) {
    megabytes = std::clamp(megabytes, 1, 32768);
    for (bool first = true;; megabytes /= 2, first = false) {
        const uint64_t n = static_cast<uint64_t>(megabytes) * 1024 * 1024 / sizeof(Slot);
        uint64_t slots   = 1;
        while (slots * 2 <= n) {
            slots *= 2;
        }
        if (first && slots == entries_.size()) {
            clear(pool);  // the size it has: emptied in place
            return megabytes;
        }
        decltype(entries_)().swap(entries_);  // the old block goes first: never two at once
        try {
            entries_.resize(slots);  // left as the memory comes: emptied below, by every thread
            mask_ = slots - 1;
            clear(pool);
            return megabytes;
        } catch (const std::bad_alloc&) {
            if (megabytes <= 1) {
                break;
            }
        }
    }
    entries_.assign(1, Slot{});  // not even a megabyte: one slot keeps the search working
    mask_ = 0;
    return 0;
}

void TranspositionTable::clear(ThreadPool* pool) {
    const auto clear_part = [this](int part, int parts) {
        const std::size_t size  = entries_.size();
        const std::size_t begin = size * static_cast<std::size_t>(part) / parts;
        const std::size_t end   = size * static_cast<std::size_t>(part + 1) / parts;
        std::memset(static_cast<void*>(entries_.data() + begin), 0, (end - begin) * sizeof(Slot));
    };
    if (pool != nullptr && pool->size() > 0) {
        pool->run_everywhere(clear_part);
    } else {
        clear_part(0, 1);
    }
}

int TranspositionTable::used_permille() const {
    const std::size_t sample = std::min<std::size_t>(entries_.size(), 1000);
    int used                 = 0;
    for (std::size_t i = 0; i < sample; ++i) {
        const Data d = unpack_data(load_word(entries_[i].data));
        used += d.bound != BOUND_NONE && d.generation == generation_ ? 1 : 0;
    }
    return sample == 0 ? 0 : static_cast<int>(used * 1000 / static_cast<int>(sample));
}

int TranspositionTable::to_table(int score, int ply) {
    if (score > MATE_BOUND) {
        return score + ply;
    }
    if (score < -MATE_BOUND) {
        return score - ply;
    }
    return score;
}

int TranspositionTable::from_table(int score, int ply) {
    if (score > MATE_BOUND) {
        return score - ply;
    }
    if (score < -MATE_BOUND) {
        return score + ply;
    }
    return score;
}

TableHit TranspositionTable::probe(uint64_t key, int ply) const {
    TableHit hit;
    uint64_t word = 0;
    if (!read_slot(entries_[key & mask_], key, word)) {
        return hit;
    }
    const Data e = unpack_data(word);
    if (e.bound == BOUND_NONE) {
        return hit;
    }
    hit.found    = true;
    hit.has_move = e.move != NO_MOVE;
    hit.move     = unpack(e.move);
    hit.score    = from_table(e.score, ply);
    hit.depth    = e.depth;
    hit.bound    = static_cast<Bound>(e.bound);
    return hit;
}

void TranspositionTable::store(uint64_t key, int ply, const Move* move, int score, int depth,
                               Bound bound) {
    Slot& slot      = entries_[key & mask_];
    uint64_t word   = 0;
    const bool same = read_slot(slot, key, word);
    Data e          = same ? unpack_data(word) : Data{};
    if (same && e.generation == generation_ && depth < e.depth - 2 && bound != BOUND_EXACT) {
        return;  // keep the deeper result of this search
    }
    if (move != nullptr) {
        e.move = pack(*move);
    }
    e.score      = static_cast<int16_t>(to_table(score, ply));
    e.depth      = static_cast<int8_t>(std::clamp(depth, -1, 127));
    e.bound      = bound;
    e.generation = generation_;
    write_slot(slot, key, pack_data(e));
}

}  // namespace full
