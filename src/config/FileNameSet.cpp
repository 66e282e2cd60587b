/*
 * Keeps the set as a power-of-two table of slots, each holding a name's hash and a pointer to the
 * caller's string, probed linearly from hash & mask. Hashing and comparison both go by case-folded
 * text. Pure ASCII names are folded byte by byte; any other name goes through QString. The table
 * doubles once it is more than half full, so every probe finds a free slot to stop on.
 */
#include "config/FileNameSet.h"

#include <QString>

namespace {

bool IsAscii(const std::string& name)
{
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char FoldedAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names beyond ASCII go by Unicode case folding; plain ASCII folds byte by
// byte to the same text.
std::string Folded(const std::string& name) { return QString::fromStdString(name).toCaseFolded().toStdString(); }

} // namespace

// FNV-1a over the folded name's bytes.
uint64_t CFileNameSet::HashOf(const std::string& name)
{
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](char c) { hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull; };
    // ASCII names skip the QString round trip, and by the rule above they hash the same bytes
    // either way.
    if (IsAscii(name)) {
        for (char c : name) add(FoldedAscii(c));
    } else {
        for (char c : Folded(name)) add(c);
    }
    return hash;
}

bool CFileNameSet::SameName(const std::string& a, const std::string& b)
{
    if (IsAscii(a) && IsAscii(b)) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (FoldedAscii(a[i]) != FoldedAscii(b[i])) return false;
        return true;
    }
    return Folded(a) == Folded(b);
}

namespace {

size_t SlotsFor(size_t expected)
{
    // Smallest power of two, at least 16, that is at least twice expected. For expected 20 it goes
    // 16, 32, 64. The power of two lets Find wrap with a mask.
    size_t count = 16;
    while (count < expected * 2) count *= 2;
    return count;
}

} // namespace

CFileNameSet::CFileNameSet(size_t expected) : m_slots(SlotsFor(expected)) {}

// Open addressing with linear probing; a free slot ends the search.
CFileNameSet::Slot* CFileNameSet::Find(uint64_t hash, const std::string& name)
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.name == nullptr || (slot.hash == hash && SameName(*slot.name, name))) return &slot;
    }
}

bool CFileNameSet::Add(const std::string& name) { return Add(name, HashOf(name)); }

void CFileNameSet::Prefetch(uint64_t hash) const
{
    __builtin_prefetch(&m_slots[static_cast<size_t>(hash) & (m_slots.size() - 1)]);
}

bool CFileNameSet::Add(const std::string& name, uint64_t hash) { return AddOrFind(name, hash) == nullptr; }

const std::string* CFileNameSet::AddOrFind(const std::string& name, uint64_t hash)
{
    Slot* slot = Find(hash, name);
    if (slot->name != nullptr) return slot->name;
    *slot = {hash, &name};
    // Keeps the table at most half full. With 16 slots the ninth name gives 18 > 16, and the table
    // doubles to 32. This leaves the free slot that Find's loop needs to end.
    if (++m_count * 2 > m_slots.size()) Grow();
    return nullptr;
}

void CFileNameSet::Grow()
{
    // After the swap, old holds the previous slots and m_slots holds an empty table of double
    // size. Entries go back in by their stored hash, with no rehashing.
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& slot : old)
        if (slot.name != nullptr) *Find(slot.hash, *slot.name) = slot;
}
