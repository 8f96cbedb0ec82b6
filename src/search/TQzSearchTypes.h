#pragma once
// The search options as one byte, the form the frame set and the search window hand around:
// bit 0 whole words only, bit 1 match case.

#include <cstdint>

namespace morvell {

enum TQzSearchType : std::uint8_t { stWholeWord = 0, stMatchCase = 1 };

struct TQzSearchTypes {
    std::uint8_t bits = 0;

    bool Has(TQzSearchType t) const { return (bits >> t) & 1u; }
    bool WholeWord() const { return Has(stWholeWord); }
    bool MatchCase() const { return Has(stMatchCase); }
    TQzSearchTypes& Set(TQzSearchType t, bool on = true) {
        bits = static_cast<std::uint8_t>(on ? bits | (1u << t) : bits & ~(1u << t));
        return *this;
    }

    // The byte the window's two check boxes make: "ignore case" unchecked means match case.
    static TQzSearchTypes FromChecks(bool wholeWord, bool ignoreCase) {
        TQzSearchTypes t;
        t.Set(stWholeWord, wholeWord).Set(stMatchCase, !ignoreCase);
        return t;
    }
};

} // namespace morvell
