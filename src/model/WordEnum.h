// The shape shared by the enumerated settings: a number that the code compares
// and a fixed upper-case word that the files store.
#pragma once

#include <cstdint>
#include <string>

class AWordEnum {
public:
    int32_t value;

    virtual ~AWordEnum() = default;
    // The word of the value; empty for a value without one.
    virtual std::string ToString() const;
    // Upper-cases the text and compares it exactly with the words; an unknown
    // word returns false and leaves the value unchanged.
    virtual bool FromString(const std::string& text);

protected:
    AWordEnum(int32_t initial, const char* const* words, int count) : value(initial), m_words(words), m_count(count) {}

private:
    const char* const* m_words;
    int m_count;
};

// Declares an enumeration class over a fixed table of words.
template <const char* const* Words, int Count> class TWordEnum : public AWordEnum {
public:
    TWordEnum(int32_t initial = 0) : AWordEnum(initial, Words, Count) {}
    TWordEnum& operator=(const TWordEnum& other)
    {
        value = other.value;
        return *this;
    }
    TWordEnum(const TWordEnum& other) : AWordEnum(other.value, Words, Count) {}

    // The value of a word, or fallback when it names none.
    static int32_t ValueOf(const std::string& text, int32_t fallback)
    {
        TWordEnum word(fallback);
        word.FromString(text);
        return word.value;
    }
};
