// A set of file names compared without regard to letter case, for finding the
// duplicates among many pictures. It keeps no copies: each name added must stay
// where it is, unchanged, while the set lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CFileNameSet {
public:
    explicit CFileNameSet(size_t expected = 0);

    // Adds the name; false when the set holds it already, in any letter case.
    bool Add(const std::string& name);
    // The same for a name whose HashOf is given (worked out ahead, on any thread).
    bool Add(const std::string& name, uint64_t hash);
    // The same, giving the name the set holds already; null when it added name.
    const std::string* AddOrFind(const std::string& name, uint64_t hash);
    // Whether two names are the same in any letter case, as the set compares them.
    static bool SameName(const std::string& a, const std::string& b);
    static uint64_t HashOf(const std::string& name);
    // Readies the memory that an Add of this hash looks at first: a long run of
    // Adds goes faster when each prefetches a few names ahead.
    void Prefetch(uint64_t hash) const;

private:
    struct Slot {
        uint64_t hash = 0;
        const std::string* name = nullptr;
    };

    void Grow();
    Slot* Find(uint64_t hash, const std::string& name);

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};
